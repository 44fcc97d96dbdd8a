#include "engine/physics/physics.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "engine/base/log.h"

namespace eng {
namespace {

// Broadphase groups. Bullet's defaults drop static-kinematic pairs, but a kinematic character
// walking into a static trigger must be seen, so every body gets its own group and a mask
// that lists exactly the pairs worth looking at.
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kMovingTrigger = 1 << 4;

// Two triggers never pair, two static things never pair, kinematic-static and
// kinematic-kinematic only pair when one of them is a trigger.
constexpr int maskOf(int group) {
    switch (group) {
        case kDynamic:
            return kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;
        case kStatic:
            return kDynamic | kMovingTrigger;
        case kKinematic:
            return kDynamic | kStaticTrigger | kMovingTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic;
        case kMovingTrigger:
            return kDynamic | kStatic | kKinematic;
        default:
            return 0;
    }
}

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion toBt(Quat q) {
    Quat n = q.normalized();
    return {n.x, n.y, n.z, n.w};
}
Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool finite(float f) {
    return std::isfinite(f);
}
bool finite(Vec3 v) {
    return finite(v.x) && finite(v.y) && finite(v.z);
}

// Content values are tuned for averaged materials; Bullet multiplies them by default, which
// would make a bouncy ball dead on a floor with restitution 0.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

struct Slot {
    std::uint32_t generation = 1;
    // Shapes outlive the body that points at them: declared before it.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> child;  // the real collider when offset inside a compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    BodyKind kind = BodyKind::Static;
    BodyKind createdKind = BodyKind::Static;
    ShapeType shapeType = ShapeType::Box;
    float mass = 1;
    float minExtent = 0;  // smallest half size of the collider, for continuous collision
    std::uint64_t user = 0;
    bool trigger = false;
    bool useGravity = true;
    bool enabled = true;
    bool inWorld = false;
    bool wasAwake = false;
    // For ray tests worked out here (boxes, spheres, capsules; meshes go to Bullet): the
    // shape's sizes (box half extents; radius and half the straight part for a capsule; the
    // radius for a sphere) and its offset from the body's origin.
    ShapeType rayShape = ShapeType::Mesh;
    btVector3 raySize{0, 0, 0};
    btVector3 rayOffset{0, 0, 0};
};

struct TriggerPair {
    BodyId trigger, other;
    std::uint64_t triggerUser, otherUser;
};

bool pairLess(const TriggerPair& a, const TriggerPair& b) {
    auto key = [](const TriggerPair& p) {
        return std::tuple(p.trigger.index, p.trigger.generation, p.other.index, p.other.generation);
    };
    return key(a) < key(b);
}
bool pairSame(const TriggerPair& a, const TriggerPair& b) {
    return a.trigger == b.trigger && a.other == b.other;
}

// ---- Ray tests against simple shapes ---------------------------------------------------------
// Bullet tests a ray against a convex shape by a general convex cast, a microsecond or two for
// each shape the ray passes near, and a character casts dozens of rays a step. Boxes, spheres
// and capsules are worked out directly. Each finds the entering hit of o + t d (d of unit
// length, 0 <= t <= len); a ray that starts inside the shape does not hit it.

bool rayBox(const btVector3& o, const btVector3& d, btScalar len, const btVector3& half,
            btScalar& t, btVector3& n) {
    btScalar enter = 0, leave = len;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        const btScalar inv = 1 / d[i];
        btScalar t1 = (-half[i] - o[i]) * inv, t2 = (half[i] - o[i]) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1, axis = i, side = d[i] > 0 ? -1 : 1;
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // inside on every axis
    t = enter;
    n = btVector3(0, 0, 0);
    n[axis] = side;
    return true;
}

// A sphere (halfHeight 0) or a capsule along y: the segment from -halfHeight to +halfHeight,
// swollen by radius. Met as Bullet's convex cast meets round shapes, which the characters'
// walking is tuned to: the ray advances by the distance to the shape over its approach speed
// and stops once within a centimetre, so a grazing ray stops a little early; a ray starting
// that close (or inside) does not hit.
bool rayRound(const btVector3& o, const btVector3& d, btScalar len, btScalar r, btScalar halfHeight,
              btScalar& t, btVector3& n) {
    constexpr btScalar kClose2 = btScalar(0.0001);  // Bullet's: a centimetre, squared
    auto gap = [&](const btVector3& x, btVector3& normal) {
        const btVector3 m = x - btVector3(0, std::clamp(x.y(), -halfHeight, halfHeight), 0);
        const btScalar l = m.length();
        normal = l > 0 ? m / l : btVector3(0, 1, 0);
        return l - r;
    };
    btScalar dist = gap(o, n);
    if (dist <= 0 || dist * dist <= kClose2) return false;
    btScalar at = 0;
    for (int i = 0; i < 32; ++i) {
        const btScalar approach = -n.dot(d);
        if (approach <= btScalar(1e-6)) return false;  // moving past or away
        at += dist / approach;
        if (at > len) return false;
        dist = gap(o + d * at, n);
        if (dist * dist <= kClose2) {
            t = at;
            return true;
        }
    }
    return false;
}

// The entering hit of a ray (origin o, unit direction d, world space) on a body of simple
// shape, within reach metres: distance and world normal.
bool raySimple(const Slot& s, const btCollisionObject& obj, const btVector3& from,
               const btVector3& dir, btScalar reach, btScalar& t, btVector3& normal) {
    // Into the shape's own frame (its offset is a translation in the body's frame).
    const btTransform& tr = obj.getWorldTransform();
    const btMatrix3x3& basis = tr.getBasis();
    const btVector3 o = (from - tr.getOrigin()) * basis - s.rayOffset;
    const btVector3 d = dir * basis;
    btVector3 n;
    bool hit = false;
    switch (s.rayShape) {
        case ShapeType::Box:
            hit = rayBox(o, d, reach, s.raySize, t, n);
            break;
        case ShapeType::Sphere:
            hit = rayRound(o, d, reach, s.raySize.x(), 0, t, n);
            break;
        case ShapeType::Capsule:
            hit = rayRound(o, d, reach, s.raySize.x(), s.raySize.y(), t, n);
            break;
        case ShapeType::Mesh:
            break;
    }
    if (hit) normal = basis * n;
    return hit;
}

// ---- Columns against simple shapes -----------------------------------------------------------
// A walking character's column against an upright box or capsule, or a sphere, is a circle
// against that shape's cross-section in the ground plane, worked out here; meshes and tilted
// shapes go to Bullet's convex tests. Plane coordinates are (x, z).

struct Flat {
    btScalar x = 0, z = 0;
};

// A body cut across at the column's heights: a rectangle (a box) or a disc.
struct Footprint {
    bool rect = false;
    btVector3 centre{0, 0, 0};           // world; y unused
    btVector3 ax{1, 0, 0}, az{0, 0, 1};  // the rectangle's axes, horizontal
    btScalar hx = 0, hz = 0;             // half sizes; a disc's radius is hx
    Flat local(const btVector3& v) const { return {v.dot(ax), v.dot(az)}; }
    btVector3 world(Flat f) const { return ax * f.x + az * f.z; }
};

enum class Cut { None, Simple, Bullet };

// How the heights bottom..top cut the body.
Cut footprintOf(const Slot& s, const btCollisionObject& obj, btScalar bottom, btScalar top,
                Footprint& f) {
    const btTransform& tr = obj.getWorldTransform();
    const btMatrix3x3& basis = tr.getBasis();
    const btVector3 c = tr * s.rayOffset;
    const bool upright = std::fabs(basis.getColumn(1).y()) > btScalar(1 - 1e-4);
    f.centre = btVector3(c.x(), 0, c.z());
    // The vertical gap between the column and a segment along y, swollen to a round shape.
    auto disc = [&](btScalar r, btScalar half) {
        const btScalar dy = std::max({btScalar(0), bottom - (c.y() + half), (c.y() - half) - top});
        if (dy >= r) return Cut::None;
        f.rect = false;
        f.hx = std::sqrt(r * r - dy * dy);
        f.ax = btVector3(1, 0, 0), f.az = btVector3(0, 0, 1);
        return Cut::Simple;
    };
    switch (s.rayShape) {
        case ShapeType::Box: {
            if (!upright) return Cut::Bullet;
            const btScalar hy = s.raySize.y();
            if (c.y() + hy <= bottom || c.y() - hy >= top) return Cut::None;
            f.rect = true;
            f.ax = basis.getColumn(0), f.az = basis.getColumn(2);
            f.ax.setY(0), f.az.setY(0);
            f.ax.normalize(), f.az.normalize();
            f.hx = s.raySize.x(), f.hz = s.raySize.z();
            return Cut::Simple;
        }
        case ShapeType::Sphere:
            return disc(s.raySize.x(), 0);
        case ShapeType::Capsule:
            return upright ? disc(s.raySize.x(), s.raySize.y()) : Cut::Bullet;
        case ShapeType::Mesh:
            break;
    }
    return Cut::Bullet;
}

btScalar signOf(btScalar v) {
    return v < 0 ? btScalar(-1) : btScalar(1);
}

// Signed distance from a circle of radius r at p to the footprint (negative: overlapping),
// with the direction that leads out of it.
btScalar gapTo(const Footprint& f, Flat p, btScalar r, Flat& out) {
    if (!f.rect) {
        const btScalar d = std::sqrt(p.x * p.x + p.z * p.z);
        out = d > 0 ? Flat{p.x / d, p.z / d} : Flat{1, 0};
        return d - f.hx - r;
    }
    const btScalar qx = std::fabs(p.x) - f.hx, qz = std::fabs(p.z) - f.hz;
    if (qx > 0 || qz > 0) {
        const btScalar ox = std::max(qx, btScalar(0)), oz = std::max(qz, btScalar(0));
        const btScalar d = std::sqrt(ox * ox + oz * oz);
        out = {signOf(p.x) * ox / d, signOf(p.z) * oz / d};
        return d - r;
    }
    // Inside the rectangle itself: out through the nearer side.
    if (qx > qz) {
        out = {signOf(p.x), 0};
        return qx - r;
    }
    out = {0, signOf(p.z)};
    return qz - r;
}

// Entering hit of p + t d (d of unit length, p outside) on a circle of radius r at c.
bool enterCircle(Flat p, Flat d, btScalar len, Flat c, btScalar r, btScalar& t, Flat& n) {
    const Flat m{p.x - c.x, p.z - c.z};
    const btScalar b = m.x * d.x + m.z * d.z, cc = m.x * m.x + m.z * m.z - r * r;
    if (cc <= 0 || b >= 0) return false;
    const btScalar disc = b * b - cc;
    if (disc < 0) return false;
    const btScalar at = -b - std::sqrt(disc);
    if (at > len) return false;
    t = std::max(at, btScalar(0));
    n = {(m.x + d.x * t) / r, (m.z + d.z * t) / r};
    return true;
}

// Entering hit of p + t d on the rectangle |x| <= hx, |z| <= hz.
bool enterRect(Flat p, Flat d, btScalar len, btScalar hx, btScalar hz, btScalar& t, Flat& n) {
    btScalar enter = 0, leave = len;
    int axis = -1;
    const btScalar po[2] = {p.x, p.z}, dd[2] = {d.x, d.z}, half[2] = {hx, hz};
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(dd[i]) < btScalar(1e-12)) {
            if (po[i] < -half[i] || po[i] > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - po[i]) / dd[i], t2 = (half[i] - po[i]) / dd[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1, axis = i;
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    t = enter;
    n = axis == 0 ? Flat{-signOf(d.x), 0} : Flat{0, -signOf(d.z)};
    return true;
}

// First touch of a circle of radius r moved from p along d (unit) within len, on the
// footprint: the footprint grown by r, a rounded rectangle or a larger disc, against a ray.
bool castOn(const Footprint& f, Flat p, Flat d, btScalar len, btScalar r, btScalar& t, Flat& n) {
    Flat out;
    if (gapTo(f, p, r, out) <= 0) {
        // Already in it: only a move further in is stopped.
        if (out.x * d.x + out.z * d.z >= 0) return false;
        t = 0, n = out;
        return true;
    }
    if (!f.rect) return enterCircle(p, d, len, {0, 0}, f.hx + r, t, n);
    bool hit = false;
    btScalar best = len, at = 0;
    Flat nn;
    if (enterRect(p, d, best, f.hx + r, f.hz, at, nn)) hit = true, best = at, n = nn;
    if (enterRect(p, d, best, f.hx, f.hz + r, at, nn)) hit = true, best = at, n = nn;
    for (int i = 0; i < 4; ++i) {
        const Flat corner{(i & 1) ? f.hx : -f.hx, (i & 2) ? f.hz : -f.hz};
        if (enterCircle(p, d, best, corner, r, at, nn)) hit = true, best = at, n = nn;
    }
    t = best;
    return hit;
}

// Bullet's sweep of the column's cylinder against one body, for the shapes not worked out here.
struct ColumnSweep : btCollisionWorld::ClosestConvexResultCallback {
    ColumnSweep(const btVector3& from, const btVector3& to, const btVector3& dir)
        : ClosestConvexResultCallback(from, to), along(dir) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world) override {
        const btVector3 n =
            world ? r.m_hitNormalLocal
                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(along) >= 0) return 1;  // moving along it or away from it
        return ClosestConvexResultCallback::addSingleResult(r, world);
    }
    btVector3 along;
};

// The deepest overlap Bullet finds between the column's cylinder and one body.
struct ColumnContact : btCollisionWorld::ContactResultCallback {
    explicit ColumnContact(const btCollisionObject* self) : column(self) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        btVector3 n = cp.m_normalWorldOnB;
        if (a->getCollisionObject() != column) n = -n;  // the column was B
        n.setY(0);
        if (n.length2() < btScalar(1e-8)) return 0;
        const btVector3 p = n.normalized() * -cp.getDistance();
        if (p.length2() > push.length2()) push = p;
        return 0;
    }
    const btCollisionObject* column;
    btVector3 push{0, 0, 0};
};

// Whether a ray test looks at this body at all.
bool rayConsiders(const Slot& s, const btCollisionObject& obj, bool hitTriggers,
                  const RayFilter& filter) {
    if (!hitTriggers && !obj.hasContactResponse()) return false;
    if (filter.dynamicBodies && s.kind == BodyKind::Dynamic) return false;
    return !filter.skip || !filter.skip(filter.context, s.user);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers,
                const std::vector<Slot>& bodies, RayFilter skip)
        : ClosestRayResultCallback(from, to),
          hitTriggers(triggers),
          slots(bodies),
          filter(skip),
          length((to - from).length()),
          dir((to - from) / length) {}

    // Called for every body whose bounds the ray crosses: the simple shapes are tested here and
    // kept from Bullet's narrow phase.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Slot& s = slots[static_cast<std::size_t>(obj->getUserIndex())];
        if (!rayConsiders(s, *obj, hitTriggers, filter)) return false;
        if (s.rayShape == ShapeType::Mesh) return true;
        btScalar t = 0;
        btVector3 n;
        if (raySimple(s, *obj, m_rayFromWorld, dir,
                      length * std::min(m_closestHitFraction, ownFraction), t, n)) {
            ownFraction = length > 0 ? t / length : 0;
            ownObject = obj;
            ownNormal = n;
        }
        return false;
    }

    // The closer of Bullet's hit (on a mesh) and the one found here.
    void settle() {
        if (ownObject && (!m_collisionObject || ownFraction < m_closestHitFraction)) {
            m_collisionObject = ownObject;
            m_closestHitFraction = ownFraction;
            m_hitNormalWorld = ownNormal;
            m_hitPointWorld = m_rayFromWorld.lerp(m_rayToWorld, ownFraction);
        }
    }

    bool hitTriggers;
    const std::vector<Slot>& slots;
    RayFilter filter;
    btScalar length;
    btVector3 dir;
    mutable btScalar ownFraction = 1;
    mutable const btCollisionObject* ownObject = nullptr;
    mutable btVector3 ownNormal{0, 0, 0};
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, bool onlyStatic)
        : ClosestConvexResultCallback(from, to), staticOnly(onlyStatic) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return obj->hasContactResponse() && (!staticOnly || obj->isStaticObject());
    }
    bool staticOnly;
};

constexpr std::size_t kReserve = 256;

// The solver sizes its scratch pools to exactly what a step needs, so every new record island
// size would reallocate them mid-game. Reserving ahead by body count keeps steps allocation-free.
class Solver : public btSequentialImpulseConstraintSolver {
  public:
    void reserveFor(int bodies, int dynamicBodies) {
        int contacts = dynamicBodies * 8;
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(contacts * 2);
        m_orderTmpConstraintPool.reserve(contacts);
        m_orderFrictionConstraintPool.reserve(contacts * 2);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};

    std::vector<Slot> slots;  // slot 0 is never used: index 0 means "no body"
    struct Nearby {
        const btCollisionObject* object;
        btVector3 lo, hi;  // its bounds in the broad phase
    };
    mutable std::vector<Nearby> nearby;  // scratch of raycastBatch
    std::vector<std::uint32_t> freeSlots;
    std::size_t alive = 0;
    int dynamicAlive = 0;
    int dynamicReserved = 0;

    std::vector<TriggerPair> previous, current;
    std::vector<TriggerEvent> events;
    std::vector<BodyId> moved;

    Impl() {
        gCalculateCombinedFrictionCallback = &averageFriction;
        gCalculateCombinedRestitutionCallback = &averageRestitution;
        world.setGravity(toBt(gravity));
        // Only awake bodies move; static ones get their bounds refreshed in setPose.
        world.setForceUpdateAllAabbs(false);
        slots.resize(1);
        previous.reserve(kReserve);
        current.reserve(kReserve);
        events.reserve(kReserve);
        moved.reserve(kReserve);
    }

    ~Impl() {
        // The world must not outlive its bodies' broadphase entries.
        for (Slot& s : slots) {
            if (s.body && s.inWorld) world.removeRigidBody(s.body.get());
        }
    }

    // Solid bodies whose bounds reach into lo..hi, into nearby.
    void gatherSolid(const btVector3& lo, const btVector3& hi, const RayFilter& filter) const {
        struct Gather : btBroadphaseAabbCallback {
            const Impl* world;
            const RayFilter* filter;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const Slot& s = world->slots[static_cast<std::size_t>(obj->getUserIndex())];
                if (rayConsiders(s, *obj, false, *filter))
                    world->nearby.push_back({obj, proxy->m_aabbMin, proxy->m_aabbMax});
                return true;
            }
        } gather;
        nearby.clear();
        gather.world = this;
        gather.filter = &filter;
        const_cast<btDbvtBroadphase&>(broadphase).aabbTest(lo, hi, gather);
    }

    Slot* get(BodyId id) {
        if (id.index == 0 || id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return (s.body && s.generation == id.generation) ? &s : nullptr;
    }
    const Slot* get(BodyId id) const { return const_cast<Impl*>(this)->get(id); }

    BodyId idOf(const btCollisionObject* obj) const {
        auto index = static_cast<std::uint32_t>(obj->getUserIndex());
        return {index, slots[index].generation};
    }

    int groupOf(const Slot& s) const {
        if (s.trigger) return s.kind == BodyKind::Static ? kStaticTrigger : kMovingTrigger;
        switch (s.kind) {
            case BodyKind::Dynamic:
                return kDynamic;
            case BodyKind::Kinematic:
                return kKinematic;
            case BodyKind::Static:
                break;
        }
        return kStatic;
    }

    // Bodies resting on one that goes away or jumps would otherwise sleep in the air.
    void wakeTouching(const btCollisionObject* obj) {
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate();
            if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate();
        }
    }

    void removeFromWorld(Slot& s) {
        if (!s.inWorld) return;
        wakeTouching(s.body.get());
        world.removeRigidBody(s.body.get());
        s.inWorld = false;
    }

    void countDynamic(int delta) {
        dynamicAlive += delta;
        if (dynamicAlive <= dynamicReserved) return;
        // Grow in halves so a level loading body by body reserves a handful of times.
        dynamicReserved = std::max(dynamicAlive, dynamicReserved + dynamicReserved / 2);
        solver.reserveFor(static_cast<int>(slots.size()), dynamicReserved);
    }

    void applyGravity(Slot& s) {
        btRigidBody* rb = s.body.get();
        if (s.useGravity) {
            rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(toBt(gravity));
        } else {
            rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb->setGravity(btVector3(0, 0, 0));
        }
    }

    void applyMass(Slot& s) {
        btRigidBody* rb = s.body.get();
        if (s.kind == BodyKind::Dynamic) {
            btVector3 inertia(0, 0, 0);
            s.shape->calculateLocalInertia(s.mass, inertia);
            rb->setMassProps(s.mass, inertia);
        } else {
            rb->setMassProps(0, btVector3(0, 0, 0));
        }
        rb->updateInertiaTensor();
    }

    // Brings the Bullet body in line with kind, trigger and enabled. Bullet keys its body lists
    // and broadphase filters off these at insertion, so the body is taken out and put back.
    void rebuild(Slot& s) {
        btRigidBody* rb = s.body.get();
        removeFromWorld(s);
        applyMass(s);  // before the flags: setMassProps toggles CF_STATIC_OBJECT itself
        int flags = rb->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (s.kind == BodyKind::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (s.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb->setCollisionFlags(flags);

        if (s.kind != BodyKind::Dynamic) {
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb->clearForces();
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        rb->setInterpolationLinearVelocity(rb->getLinearVelocity());
        rb->setInterpolationAngularVelocity(rb->getAngularVelocity());

        bool convex = s.shapeType != ShapeType::Mesh;
        if (s.kind == BodyKind::Dynamic && convex) {
            // Sweep only when a step moves the body by more than half its thickness, so a
            // thrown ball does not pass through a thin wall.
            rb->setCcdMotionThreshold(s.minExtent);
            rb->setCcdSweptSphereRadius(s.minExtent * 0.8f);
        } else {
            rb->setCcdMotionThreshold(0);
        }

        // Kinematic bodies and triggers stay awake: a pair is only re-tested when one side is
        // awake, and trigger pairs must be re-tested every step (see clearTriggerContacts).
        // Plain static bodies are put to sleep by Bullet on insertion.
        bool keepAwake = s.kind == BodyKind::Kinematic || s.trigger;
        rb->forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        rb->setDeactivationTime(0);

        applyGravity(s);
        if (s.enabled) {
            int group = groupOf(s);
            world.addRigidBody(rb, group, maskOf(group));
            s.inWorld = true;
        }
    }

    // Returns the collider, or null with the reason in err.
    bool buildShape(const BodyDesc& d, Slot& s, std::string& err) {
        const ShapeDesc& sd = d.shape;
        Vec3 sc{std::fabs(d.scale.x), std::fabs(d.scale.y), std::fabs(d.scale.z)};
        if (!finite(sc) || sc.x == 0 || sc.y == 0 || sc.z == 0) {
            err = "scale must be finite and non-zero";
            return false;
        }
        if (!finite(sd.center)) {
            err = "shape center must be finite";
            return false;
        }
        Vec3 offset = scale(sd.center, d.scale);
        switch (sd.type) {
            case ShapeType::Box: {
                Vec3 h = scale(sd.halfExtents, sc);
                if (!finite(h) || h.x <= 0 || h.y <= 0 || h.z <= 0) {
                    err = "box half extents must be positive";
                    return false;
                }
                s.child = std::make_unique<btBoxShape>(toBt(h));
                s.minExtent = std::min({h.x, h.y, h.z});
                s.rayShape = ShapeType::Box;
                s.raySize = toBt(h);
                break;
            }
            case ShapeType::Sphere: {
                float r = sd.radius * std::max({sc.x, sc.y, sc.z});
                if (!finite(r) || r <= 0) {
                    err = "sphere radius must be positive";
                    return false;
                }
                s.child = std::make_unique<btSphereShape>(r);
                s.minExtent = r;
                s.rayShape = ShapeType::Sphere;
                s.raySize = btVector3(r, 0, 0);
                break;
            }
            case ShapeType::Capsule: {
                float r = sd.radius * std::max(sc.x, sc.z);
                float h = sd.height * sc.y;
                if (!finite(r) || !finite(h) || r <= 0 || h <= 0) {
                    err = "capsule radius and height must be positive";
                    return false;
                }
                // Bullet's height is the straight part between the two caps.
                s.child = std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
                s.minExtent = r;
                s.rayShape = ShapeType::Capsule;
                s.raySize = btVector3(r, std::max(h - 2 * r, 0.0f) * 0.5f, 0);
                break;
            }
            case ShapeType::Mesh: {
                if (d.kind == BodyKind::Dynamic) {
                    err = "a triangle mesh collider cannot be dynamic";
                    return false;
                }
                const auto& v = sd.meshVertices;
                const auto& idx = sd.meshIndices;
                if (v.empty() || idx.empty() || idx.size() % 3 != 0) {
                    err = "mesh needs vertices and a multiple of three indices";
                    return false;
                }
                for (int i : idx) {
                    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) {
                        err = "mesh index " + std::to_string(i) + " out of range (" +
                              std::to_string(v.size()) + " vertices)";
                        return false;
                    }
                }
                for (Vec3 p : v) {
                    if (!finite(p)) {
                        err = "mesh vertices must be finite";
                        return false;
                    }
                }
                // Scale and offset are baked into the vertices: the BVH is built once anyway.
                s.mesh = std::make_unique<btTriangleMesh>(true, false);
                s.mesh->preallocateIndices(static_cast<int>(idx.size()));
                for (std::size_t i = 0; i < idx.size(); i += 3) {
                    auto at = [&](std::size_t k) {
                        return toBt(scale(v[static_cast<std::size_t>(idx[k])], d.scale) + offset);
                    };
                    s.mesh->addTriangle(at(i), at(i + 1), at(i + 2), false);
                }
                s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
                return true;
            }
        }
        s.rayOffset = toBt(offset);
        if (offset == Vec3{}) {
            s.shape = std::move(s.child);
        } else {
            auto compound = std::make_unique<btCompoundShape>(false, 1);
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(offset)),
                                    s.child.get());
            s.shape = std::move(compound);
        }
        return true;
    }

    // A persistent manifold is built for small motions: when a body jumps, its old points stay
    // measured along the old normal and can read as deeper and deeper instead of breaking off.
    // Trigger pairs therefore start each step empty and only hold what this step found.
    void clearTriggerContacts() {
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getBody0()->hasContactResponse() != m->getBody1()->hasContactResponse()) {
                m->clearManifold();
            }
        }
    }

    void collectTriggerPairs() {
        current.clear();
        for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            bool ta = !a->hasContactResponse(), tb = !b->hasContactResponse();
            if (ta == tb) continue;
            bool touching = false;
            for (int k = 0; k < m->getNumContacts() && !touching; ++k) {
                touching = m->getContactPoint(k).getDistance() <= 0;
            }
            if (!touching) continue;
            if (tb) std::swap(a, b);
            BodyId trig = idOf(a), other = idOf(b);
            current.push_back({trig, other, slots[trig.index].user, slots[other.index].user});
        }
        // A pair can own several manifolds (compound colliders).
        std::sort(current.begin(), current.end(), pairLess);
        current.erase(std::unique(current.begin(), current.end(), pairSame), current.end());
    }

    void diffTriggerPairs() {
        events.clear();
        auto emit = [&](TriggerPhase phase, const TriggerPair& p) {
            events.push_back({phase, p.trigger, p.other, p.triggerUser, p.otherUser});
        };
        std::size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && pairLess(previous[i], current[j]))) {
                emit(TriggerPhase::Exit, previous[i++]);
            } else if (i == previous.size() || pairLess(current[j], previous[i])) {
                emit(TriggerPhase::Enter, current[j++]);
            } else {
                emit(TriggerPhase::Stay, current[j++]);
                ++i;
            }
        }
        std::swap(previous, current);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::createBody(const BodyDesc& d) {
    auto fail = [](const std::string& why) {
        log::error("PhysicsWorld::createBody: " + why);
        return BodyId{};
    };
    if (d.kind == BodyKind::Dynamic && !(d.mass > 0 && finite(d.mass))) {
        return fail("a dynamic body needs a positive mass");
    }
    if (!finite(d.position)) return fail("position must be finite");
    if (!finite(d.friction) || !finite(d.restitution) || !finite(d.linearDamping) ||
        !finite(d.angularDamping)) {
        return fail("material and damping values must be finite");
    }

    Slot fresh;
    std::string err;
    if (!impl_->buildShape(d, fresh, err)) return fail(err);

    btTransform pose(toBt(d.rotation), toBt(d.position));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, fresh.shape.get());
    info.m_startWorldTransform = pose;
    info.m_friction = d.friction;
    info.m_restitution = d.restitution;
    info.m_linearDamping = d.linearDamping;
    info.m_angularDamping = d.angularDamping;
    fresh.body = std::make_unique<btRigidBody>(info);
    fresh.kind = fresh.createdKind = d.kind;
    fresh.shapeType = d.shape.type;
    fresh.mass = d.mass;
    fresh.user = d.userData;
    fresh.trigger = d.isTrigger;
    fresh.useGravity = d.useGravity;

    std::uint32_t index;
    if (!impl_->freeSlots.empty()) {
        index = impl_->freeSlots.back();
        impl_->freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(impl_->slots.size());
        impl_->slots.emplace_back();
    }
    Slot& s = impl_->slots[index];
    fresh.generation = s.generation;
    s = std::move(fresh);
    s.body->setUserIndex(static_cast<int>(index));
    impl_->rebuild(s);
    ++impl_->alive;
    if (s.kind == BodyKind::Dynamic) impl_->countDynamic(1);
    return {index, s.generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    Slot* s = impl_->get(id);
    if (!s) return;
    impl_->removeFromWorld(*s);
    if (s->kind == BodyKind::Dynamic) impl_->countDynamic(-1);
    std::uint32_t gen = s->generation + 1;
    // The body goes before the shapes it points at.
    s->body.reset();
    *s = Slot{};
    s->generation = gen == 0 ? 1 : gen;
    impl_->freeSlots.push_back(id.index);
    --impl_->alive;
}

bool PhysicsWorld::valid(BodyId id) const {
    return impl_->get(id) != nullptr;
}

std::uint64_t PhysicsWorld::userData(BodyId id) const {
    const Slot* s = impl_->get(id);
    return s ? s->user : 0;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->alive;
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    Slot* s = impl_->get(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    impl_->rebuild(*s);
}

bool PhysicsWorld::enabled(BodyId id) const {
    const Slot* s = impl_->get(id);
    return s && s->enabled;
}

void PhysicsWorld::setTrigger(BodyId id, bool trigger) {
    Slot* s = impl_->get(id);
    if (!s || s->trigger == trigger) return;
    s->trigger = trigger;
    impl_->rebuild(*s);
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Slot* s = impl_->get(id);
    if (!s || s->createdKind == BodyKind::Static) return;
    BodyKind want = kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
    if (s->kind == want) return;
    if (want == BodyKind::Dynamic) {
        if (s->shapeType == ShapeType::Mesh) {
            log::error("PhysicsWorld::setKinematic: a triangle mesh collider cannot be dynamic");
            return;
        }
        if (!(s->mass > 0)) {
            log::error("PhysicsWorld::setKinematic: the body needs a positive mass to be dynamic");
            return;
        }
    }
    s->kind = want;
    impl_->rebuild(*s);
    impl_->countDynamic(kinematic ? -1 : 1);
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    Slot* s = impl_->get(id);
    if (!s || s->useGravity == use) return;
    s->useGravity = use;
    impl_->applyGravity(*s);
    if (s->kind == BodyKind::Dynamic) s->body->activate(true);
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    Slot* s = impl_->get(id);
    if (!s) return;
    if (!(mass > 0) || !finite(mass)) {
        log::error("PhysicsWorld::setMass: mass must be positive");
        return;
    }
    s->mass = mass;
    if (s->kind != BodyKind::Dynamic) return;
    impl_->applyMass(*s);
    s->body->activate(true);
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    const Slot* s = impl_->get(id);
    return s ? s->kind : BodyKind::Static;
}

void PhysicsWorld::setPose(BodyId id, Vec3 pos, Quat rot) {
    Slot* s = impl_->get(id);
    if (!s || !finite(pos)) return;
    btRigidBody* rb = s->body.get();
    if (s->inWorld && s->kind == BodyKind::Static) impl_->wakeTouching(rb);
    btTransform t(toBt(rot), toBt(pos));
    rb->setWorldTransform(t);
    // A kinematic body keeps its last pose as the interpolation pose: Bullet turns the move into
    // a velocity at the next step.
    if (s->kind != BodyKind::Kinematic) rb->setInterpolationWorldTransform(t);
    if (s->kind == BodyKind::Dynamic) rb->activate(true);
    if (s->inWorld) impl_->world.updateSingleAabb(rb);
}

void PhysicsWorld::getPose(BodyId id, Vec3& pos, Quat& rot) const {
    const Slot* s = impl_->get(id);
    if (!s) {
        pos = {};
        rot = {};
        return;
    }
    const btTransform& t = s->body->getWorldTransform();
    pos = fromBt(t.getOrigin());
    rot = fromBt(t.getRotation());
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
    const Slot* s = impl_->get(id);
    return s ? fromBt(s->body->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec3 v) {
    Slot* s = impl_->get(id);
    if (!s || s->kind != BodyKind::Dynamic || !finite(v)) return;
    s->body->setLinearVelocity(toBt(v));
    s->body->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Slot* s = impl_->get(id);
    return s ? fromBt(s->body->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 w) {
    Slot* s = impl_->get(id);
    if (!s || s->kind != BodyKind::Dynamic || !finite(w)) return;
    s->body->setAngularVelocity(toBt(w));
    s->body->activate(true);
}

void PhysicsWorld::addForce(BodyId id, Vec3 f, ForceMode mode) {
    Slot* s = impl_->get(id);
    if (!s || s->kind != BodyKind::Dynamic || !finite(f)) return;
    btRigidBody* rb = s->body.get();
    rb->activate(true);
    switch (mode) {
        case ForceMode::Force:
            rb->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            rb->applyCentralForce(toBt(f * s->mass));
            break;
        case ForceMode::Impulse:
            rb->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            rb->setLinearVelocity(rb->getLinearVelocity() + toBt(f) * rb->getLinearFactor());
            break;
    }
}

void PhysicsWorld::addTorque(BodyId id, Vec3 t, ForceMode mode) {
    Slot* s = impl_->get(id);
    if (!s || s->kind != BodyKind::Dynamic || !finite(t)) return;
    btRigidBody* rb = s->body.get();
    rb->activate(true);
    switch (mode) {
        case ForceMode::Force:
            rb->applyTorque(toBt(t));
            break;
        case ForceMode::Acceleration: {
            // Torque = I * alpha, with the inertia taken in the body's frame.
            const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
            btVector3 local = basis.transpose() * toBt(t);
            btVector3 inv = rb->getInvInertiaDiagLocal();
            for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
            rb->applyTorque(basis * local);
            break;
        }
        case ForceMode::Impulse:
            rb->applyTorqueImpulse(toBt(t));
            break;
        case ForceMode::VelocityChange:
            rb->setAngularVelocity(rb->getAngularVelocity() + toBt(t) * rb->getAngularFactor());
            break;
    }
}

void PhysicsWorld::setGravity(Vec3 g) {
    if (!finite(g)) return;
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    // Bullet only updates awake bodies; sleeping ones would wake up with the old gravity.
    for (Slot& s : impl_->slots) {
        if (!s.body) continue;
        impl_->applyGravity(s);
        if (s.kind == BodyKind::Dynamic) s.body->activate(true);
    }
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.events.clear();
    w.moved.clear();
    if (!(dt > 0) || !finite(dt)) return;

    for (Slot& s : w.slots) {
        s.wasAwake = false;
        if (!s.body || !s.inWorld || s.kind != BodyKind::Dynamic) continue;
        s.wasAwake = s.body->isActive();
        // Bullet's broadphase moves a proxy left alone for two steps to its tree of fixed
        // things and back when it moves again, allocating tree nodes each way. Touching the
        // bounds of sleeping bodies keeps every movable body in one tree; static ones settle in
        // the other for good.
        if (!s.wasAwake) w.world.updateSingleAabb(s.body.get());
    }
    w.clearTriggerContacts();
    // maxSubSteps 0: one internal step of exactly dt, no accumulator, no interpolation.
    w.world.stepSimulation(dt, 0, dt);

    for (std::uint32_t i = 1; i < w.slots.size(); ++i) {
        Slot& s = w.slots[i];
        if (!s.body || !s.inWorld || s.kind != BodyKind::Dynamic) continue;
        // A body that fell asleep in this step still moved in it.
        if (s.wasAwake || s.body->isActive()) w.moved.push_back({i, s.generation});
    }

    // Overlaps come from this step's collision pass, which saw kinematic bodies at the pose
    // set before the step and dynamic ones where the previous step left them.
    w.collectTriggerPairs();
    w.diffTriggerPairs();
}

std::span<const TriggerEvent> PhysicsWorld::triggerEvents() const {
    return impl_->events;
}

std::span<const BodyId> PhysicsWorld::movedBodies() const {
    return impl_->moved;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, float maxDistance, RayHit& hit, bool hitTriggers,
                           RayFilter filter) const {
    Vec3 n = dir.normalized();
    if (n == Vec3{} || !(maxDistance > 0) || !finite(maxDistance) || !finite(origin)) {
        return false;
    }
    btVector3 from = toBt(origin), to = toBt(origin + n * maxDistance);
    RayCallback cb(from, to, hitTriggers, impl_->slots, filter);
    impl_->world.rayTest(from, to, cb);
    cb.settle();
    if (!cb.hasHit()) return false;
    hit.body = impl_->idOf(cb.m_collisionObject);
    hit.userData = impl_->slots[hit.body.index].user;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

void PhysicsWorld::raycastBatch(std::span<const Ray> rays, std::span<RayHit> hits, bool hitTriggers,
                                RayFilter filter) const {
    const Impl& w = *impl_;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    bool any = false;
    for (std::size_t i = 0; i < rays.size() && i < hits.size(); ++i) {
        hits[i] = {};
        const Ray& r = rays[i];
        Vec3 n = r.dir.normalized();
        if (n == Vec3{} || !(r.maxDistance > 0) || !finite(r.maxDistance) || !finite(r.origin))
            continue;
        const btVector3 from = toBt(r.origin), to = toBt(r.origin + n * r.maxDistance);
        lo.setMin(from), lo.setMin(to), hi.setMax(from), hi.setMax(to);
        any = true;
    }
    if (!any) return;

    struct Gather : btBroadphaseAabbCallback {
        std::vector<Impl::Nearby>* out;
        const Impl* world;
        bool triggers;
        const RayFilter* filter;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const Slot& s = world->slots[static_cast<std::size_t>(obj->getUserIndex())];
            if (rayConsiders(s, *obj, triggers, *filter))
                out->push_back({obj, proxy->m_aabbMin, proxy->m_aabbMax});
            return true;
        }
    } gather;
    w.nearby.clear();
    gather.out = &w.nearby;
    gather.world = &w;
    gather.triggers = hitTriggers;
    gather.filter = &filter;
    const_cast<btDbvtBroadphase&>(w.broadphase).aabbTest(lo, hi, gather);

    for (std::size_t i = 0; i < rays.size() && i < hits.size(); ++i) {
        const Ray& r = rays[i];
        Vec3 n = r.dir.normalized();
        if (n == Vec3{} || !(r.maxDistance > 0) || !finite(r.maxDistance) || !finite(r.origin))
            continue;
        const btVector3 from = toBt(r.origin), dir = toBt(n);
        btScalar best = r.maxDistance;
        const btCollisionObject* bestObj = nullptr;
        btVector3 bestNormal(0, 0, 0);
        btVector3 rayLo = from, rayHi = from;
        rayLo.setMin(from + dir * best), rayHi.setMax(from + dir * best);
        for (const Impl::Nearby& near : w.nearby) {
            // Most of what lies near the batch lies away from this one ray.
            if (near.lo.x() > rayHi.x() || near.hi.x() < rayLo.x() || near.lo.y() > rayHi.y() ||
                near.hi.y() < rayLo.y() || near.lo.z() > rayHi.z() || near.hi.z() < rayLo.z())
                continue;
            const btCollisionObject* obj = near.object;
            const Slot& s = w.slots[static_cast<std::size_t>(obj->getUserIndex())];
            btScalar t = 0;
            btVector3 nrm;
            if (s.rayShape != ShapeType::Mesh) {
                if (!raySimple(s, *obj, from, dir, best, t, nrm)) continue;
            } else {
                const btVector3 end = from + dir * best;
                btCollisionWorld::ClosestRayResultCallback cb(from, end);
                btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                                btTransform(btMatrix3x3::getIdentity(), end),
                                                const_cast<btCollisionObject*>(obj),
                                                obj->getCollisionShape(), obj->getWorldTransform(),
                                                cb);
                if (!cb.hasHit()) continue;
                t = cb.m_closestHitFraction * best;
                nrm = cb.m_hitNormalWorld;
            }
            best = t, bestObj = obj, bestNormal = nrm;
        }
        if (!bestObj) continue;
        RayHit& h = hits[i];
        h.body = w.idOf(bestObj);
        h.userData = w.slots[h.body.index].user;
        h.point = fromBt(from + dir * best);
        h.normal = fromBt(bestNormal).normalized();
        h.distance = best;
    }
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, RayHit& hit,
                              bool staticOnly) const {
    Vec3 n = dir.normalized();
    if (n == Vec3{} || !(maxDistance > 0) || !finite(maxDistance) || !finite(origin) ||
        !(radius > 0) || !finite(radius)) {
        return false;
    }
    btVector3 from = toBt(origin), to = toBt(origin + n * maxDistance);
    btSphereShape ball(radius);
    SweepCallback cb(from, to, staticOnly);
    impl_->world.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return false;
    hit.body = impl_->idOf(cb.m_hitCollisionObject);
    hit.userData = impl_->slots[hit.body.index].user;
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

bool PhysicsWorld::columnCast(const Column& column, Vec3 dir, float maxDistance, RayHit& hit,
                              RayFilter filter) const {
    const Vec3 n = Vec3{dir.x, 0, dir.z}.normalized();
    const float r = column.radius, h = column.height;
    if (n == Vec3{} || !(maxDistance > 0) || !finite(maxDistance) || !finite(column.base) ||
        !(r > 0) || !finite(r) || !(h > 0) || !finite(h))
        return false;
    const btVector3 base = toBt(column.base), d = toBt(n);
    const btVector3 end = base + d * maxDistance;
    btVector3 lo = base, hi = base;
    lo.setMin(end), hi.setMax(end);
    impl_->gatherSolid(lo - btVector3(r, 0, r), hi + btVector3(r, h, r), filter);

    const Impl& w = *impl_;
    const btScalar bottom = base.y(), top = base.y() + h;
    btScalar best = maxDistance;
    const btCollisionObject* bestObj = nullptr;
    btVector3 bestNormal(0, 0, 0);
    for (const Impl::Nearby& near : w.nearby) {
        const btCollisionObject* obj = near.object;
        const Slot& s = w.slots[static_cast<std::size_t>(obj->getUserIndex())];
        Footprint f;
        btScalar t = 0;
        btVector3 nrm;
        switch (footprintOf(s, *obj, bottom, top, f)) {
            case Cut::None:
                continue;
            case Cut::Simple: {
                Flat fn;
                if (!castOn(f, f.local(base - f.centre), f.local(d), best, r, t, fn)) continue;
                nrm = f.world(fn);
                break;
            }
            case Cut::Bullet: {
                btCylinderShape cylinder(btVector3(r, h / 2, r));
                const btVector3 up(0, h / 2, 0);
                const btTransform from(btMatrix3x3::getIdentity(), base + up),
                    to(btMatrix3x3::getIdentity(), base + up + d * best);
                ColumnSweep cb(from.getOrigin(), to.getOrigin(), d);
                btCollisionWorld::objectQuerySingle(
                    &cylinder, from, to, const_cast<btCollisionObject*>(obj),
                    obj->getCollisionShape(), obj->getWorldTransform(), cb, 0);
                if (!cb.hasHit()) continue;
                t = cb.m_closestHitFraction * best;
                nrm = cb.m_hitNormalWorld;
                nrm.setY(0);
                if (nrm.length2() < btScalar(1e-8)) continue;  // met from above or below
                nrm.normalize();
                break;
            }
        }
        best = t, bestObj = obj, bestNormal = nrm;
    }
    if (!bestObj) return false;
    hit.body = w.idOf(bestObj);
    hit.userData = w.slots[hit.body.index].user;
    hit.normal = fromBt(bestNormal);
    hit.point = fromBt(base + d * best - bestNormal * r + btVector3(0, h / 2, 0));
    hit.distance = best;
    return true;
}

Vec3 PhysicsWorld::columnPushOut(const Column& column, RayFilter filter) const {
    const float r = column.radius, h = column.height;
    if (!finite(column.base) || !(r > 0) || !finite(r) || !(h > 0) || !finite(h)) return {};
    const btVector3 base = toBt(column.base);
    impl_->gatherSolid(base - btVector3(r, 0, r), base + btVector3(r, h, r), filter);

    const Impl& w = *impl_;
    const btScalar bottom = base.y(), top = base.y() + h;
    Vec3 push{};
    // Per axis the largest: two walls of a corner both count, one wall met twice does not.
    auto take = [&push](Vec3 p) {
        if (std::fabs(p.x) > std::fabs(push.x)) push.x = p.x;
        if (std::fabs(p.z) > std::fabs(push.z)) push.z = p.z;
    };
    for (const Impl::Nearby& near : w.nearby) {
        const btCollisionObject* obj = near.object;
        const Slot& s = w.slots[static_cast<std::size_t>(obj->getUserIndex())];
        Footprint f;
        switch (footprintOf(s, *obj, bottom, top, f)) {
            case Cut::None:
                continue;
            case Cut::Simple: {
                Flat out;
                const btScalar gap = gapTo(f, f.local(base - f.centre), r, out);
                if (gap < 0) take(fromBt(f.world(out) * -gap));
                break;
            }
            case Cut::Bullet: {
                btCylinderShape cylinder(btVector3(r, h / 2, r));
                btCollisionObject probe;
                probe.setCollisionShape(&cylinder);
                probe.setWorldTransform(
                    btTransform(btMatrix3x3::getIdentity(), base + btVector3(0, h / 2, 0)));
                ColumnContact cb(&probe);
                impl_->world.contactPairTest(&probe, const_cast<btCollisionObject*>(obj), cb);
                take(fromBt(cb.push));
                break;
            }
        }
    }
    return push;
}

}  // namespace eng
