/*
 * Ties scene objects to a PhysicsWorld and to a navigation mesh. Components find the world through
 * g_world and reach a body through a slot in entries_, whose index is kept both in the collider
 * and as the body's userData. Changes that need a new body only set a dirty flag; the body is
 * rebuilt at the next syncIn, or earlier if bodyOf asks for it. A physics step copies transforms
 * in, simulates, copies moved bodies out and then delivers trigger events. Navigation runs apart
 * from this and is baked from box colliders when a scene loads.
 */
#include "engine/world/world.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/log.h"

namespace eng {

namespace {
// Worlds nest: a new one saves this pointer in previous_ and restores it when destroyed, so they
// must be destroyed in the reverse order of creation.
World* g_world = nullptr;

// q and -q are the same rotation, so the dot product is compared without its sign. The tolerances
// absorb rounding: a turn well under a thousandth of a radian counts as no move.
bool samePose(Vec3 a, Quat qa, Vec3 b, Quat qb) {
    return nearlyEqual(a, b, 1e-5f) && std::fabs(dot(qa, qb)) > 1.0f - 1e-7f;
}

void setEnabledIfNeeded(PhysicsWorld& p, BodyId id, bool on) {
    if (p.enabled(id) != on) p.setEnabled(id, on);
}
}  // namespace

// ---- Components -----------------------------------------------------------------------------

void Collider::refresh() {
    if (World* w = World::current()) w->markDirty(*this);
}
void Collider::setTrigger(bool t) {
    if (isTrigger == t) return;
    // Stored before bodyOf runs, because bodyOf may rebuild a dirty body on the spot and the
    // rebuild reads this field.
    isTrigger = t;
    if (World* w = World::current())
        if (BodyId b = w->bodyOf(*this)) w->physics().setTrigger(b, t);
}
Rigidbody* Collider::attachedRigidbody() const {
    return getComponent<Rigidbody>();
}
void Collider::onEnable() {
    if (World* w = World::current()) w->colliderEnabled(*this);
}
void Collider::onDisable() {
    if (World* w = World::current()) w->colliderDisabled(*this);
}

// The shapes are given unscaled, in the object's local frame; rebuild passes the transform's scale
// separately.
ShapeDesc BoxCollider::shape() const {
    ShapeDesc s;
    s.type = ShapeType::Box;
    // A size of (2, 1, 4) becomes half extents of (1, 0.5, 2).
    s.halfExtents = size * 0.5f;
    s.center = center;
    return s;
}
ShapeDesc SphereCollider::shape() const {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}
ShapeDesc CapsuleCollider::shape() const {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}
ShapeDesc MeshCollider::shape() const {
    ShapeDesc s;
    s.type = ShapeType::Mesh;
    s.meshVertices = vertices;
    s.meshIndices = indices;
    s.center = center;
    return s;
}

// A Rigidbody owns no body itself. It borrows the one of the first registered collider on its
// object, so without such a collider the result is empty and the calls below do nothing.
BodyId Rigidbody::body() const {
    World* w = World::current();
    return w ? w->bodyOf(gameObject()) : BodyId{};
}
void Rigidbody::refreshColliders() {
    if (World* w = World::current()) w->markDirty(gameObject());
}
// Kinematic, gravity and the velocities go through their setters so that a value written by
// reflection also reaches a live body. Mass and drag are plain fields, which physics sees at the
// next rebuild.
void Rigidbody::reflect(Reflect<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass);
    r.field("drag", &Rigidbody::drag);
    r.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
    r.property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity);
    r.property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity);
    r.property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
}

// Whether a body is static or moving is decided in rebuild from the Rigidbody's enabled state, so
// switching it on or off has to mark the object's colliders dirty.
void Rigidbody::onEnable() {
    refreshColliders();
}
void Rigidbody::onDisable() {
    refreshColliders();
}
void Rigidbody::setKinematic(bool k) {
    if (kinematic_ == k) return;
    // Kept even without a body, since rebuild reads it when the body is made. Velocity has no such
    // field: set without a body, it is lost.
    kinematic_ = k;
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().setKinematic(b, k);
}
void Rigidbody::setUseGravity(bool g) {
    gravity_ = g;
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().setUseGravity(b, g);
}
Vec3 Rigidbody::velocity() const {
    World* w = World::current();
    BodyId b = body();
    return w && b ? w->physics().velocity(b) : Vec3{};
}
void Rigidbody::setVelocity(Vec3 v) {
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().setVelocity(b, v);
}
Vec3 Rigidbody::angularVelocity() const {
    World* w = World::current();
    BodyId b = body();
    return w && b ? w->physics().angularVelocity(b) : Vec3{};
}
void Rigidbody::setAngularVelocity(Vec3 v) {
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().setAngularVelocity(b, v);
}
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().addForce(b, f, mode);
}
void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().addTorque(b, t, mode);
}
// The transform moves first, because body() may rebuild from it. Physics is then told at once, so
// a query before the next step finds the body at p.
void Rigidbody::movePosition(Vec3 p) {
    transform().setPosition(p);
    if (World* w = World::current())
        if (BodyId b = body()) w->physics().setPose(b, p, transform().rotation());
}

// ---- World ----------------------------------------------------------------------------------

World::World(Runtime& rt) : rt_(rt) {
    previous_ = g_world;
    g_world = this;
    rt_.addSystem(this);
    entries_.reserve(256);
    // An empty variable counts as unset. With XDG_CACHE_HOME=/tmp/c the folder is
    // /tmp/c/schoolgame/navmesh; with neither variable set navCacheDir stays empty and bakes are
    // not cached.
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c)
        navCacheDir = std::string(c) + "/schoolgame/navmesh";
    else if (const char* h = std::getenv("HOME"); h && *h)
        navCacheDir = std::string(h) + "/.cache/schoolgame/navmesh";
}

World::~World() {
    rt_.removeSystem(this);
    // Colliders may outlive the world, and an index left in them would point into the table of
    // another one.
    for (auto& e : entries_)
        if (e.collider) e.collider->entry_ = -1;
    g_world = previous_;
}

World* World::current() {
    return g_world;
}

void World::colliderEnabled(Collider& c) {
    // A collider that was disabled earlier still has its slot and usually its body, so it is
    // switched back on. A slot without a body is marked dirty to have one made.
    if (c.entry_ >= 0) {
        Entry& e = entries_[static_cast<std::size_t>(c.entry_)];
        if (e.body) setEnabledIfNeeded(physics_, e.body, true);
        e.dirty = e.dirty || !e.body;
        anyDirty_ = anyDirty_ || e.dirty;
        return;
    }
    std::uint32_t idx;
    // Freed slots are reused before the table grows. With three slots and free_ holding 1, the new
    // collider gets index 1; with free_ empty it gets 3.
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[idx];
    // A fresh Entry starts dirty, so no body is made here. Fields set after enabling but before
    // the next sync are therefore still picked up.
    e = Entry{};
    e.collider = &c;
    e.used = true;
    c.entry_ = static_cast<int>(idx);
    anyDirty_ = true;
}

void World::colliderDisabled(Collider& c) {
    // The body stays, switched off, so that triggers it was inside report their exit; it goes
    // away with the component.
    if (c.entry_ < 0) return;
    Entry& e = entries_[static_cast<std::size_t>(c.entry_)];
    if (e.body) setEnabledIfNeeded(physics_, e.body, false);
}

// An unregistered collider needs no mark, as its first enable gives it a dirty slot.
void World::markDirty(Collider& c) {
    if (c.entry_ < 0) return;
    entries_[static_cast<std::size_t>(c.entry_)].dirty = true;
    anyDirty_ = true;
}

void World::markDirty(GameObject& o) {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) markDirty(*c);
}

// Builds a dirty body on demand, hence the casts in a const method. This lets code enable a
// collider and set a velocity or add a force in the same frame, without waiting for a step.
BodyId World::bodyOf(const Collider& c) const {
    if (c.entry_ < 0) return {};
    auto& e = const_cast<World*>(this)->entries_[static_cast<std::size_t>(c.entry_)];
    if (e.dirty) const_cast<World*>(this)->rebuild(e, static_cast<std::uint32_t>(c.entry_));
    return e.body;
}

BodyId World::bodyOf(const GameObject& o) const {
    for (auto& comp : o.components())
        if (auto* c = dynamic_cast<const Collider*>(comp.get()); c && c->entry_ >= 0)
            return bodyOf(*c);
    return {};
}

// Replaces the body with one made from the component's current state. The description carries no
// velocity, so a moving body's motion is not handed over to the new one.
void World::rebuild(Entry& e, std::uint32_t index) {
    if (e.body) physics_.destroyBody(e.body);
    e.body = {};
    // Cleared before the outcome is known, so a body that can't be made is logged once and not
    // retried until something marks the entry dirty again.
    e.dirty = false;
    Collider* c = e.collider.get();
    if (!c) return;
    Transform& t = c->transform();
    BodyDesc d;
    d.shape = c->shape();
    d.isTrigger = c->isTrigger;
    d.position = t.position();
    d.rotation = t.rotation();
    // Scale is read here and nowhere else. syncIn compares position and rotation alone, so a
    // changed scale needs refresh() to reach physics.
    d.scale = t.lossyScale();
    // The way back from a physics result to its collider: syncOut, the trigger events and the ray
    // hits look this index up in entries_.
    d.userData = index;
    Rigidbody* rb = c->getComponent<Rigidbody>();
    if (rb && rb->enabled()) {
        d.kind = rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
        d.mass = rb->mass;
        d.useGravity = rb->useGravity();
        d.linearDamping = rb->drag;
        d.angularDamping = rb->angularDrag;
    }
    e.body = physics_.createBody(d);
    if (!e.body)
        log::error("physics: could not make a body for " + c->typeInfo().name + " on " +
                   c->gameObject().path());
    // The body already stands at this pose, so the next syncIn must not see it as moved.
    e.lastPos = d.position;
    e.lastRot = d.rotation;
    // A collider marked dirty while disabled is rebuilt too, and its new body must not start out
    // switched on.
    if (e.body && !c->isActiveAndEnabled()) physics_.setEnabled(e.body, false);
}

// Brings physics up to date with the scene in one pass: frees slots of destroyed colliders,
// rebuilds dirty ones and teleports bodies whose transforms changed.
void World::syncIn() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.used) continue;
        Collider* c = e.collider.get();
        if (!c) {
            if (e.body) physics_.destroyBody(e.body);
            // Resetting the entry clears used, which keeps later passes from pushing the same
            // index onto free_ twice.
            e = Entry{};
            free_.push_back(i);
            continue;
        }
        if (e.dirty) {
            rebuild(e, i);
            continue;
        }
        // A move made while disabled is not lost: lastPos and lastRot stay as they were, so the
        // first pass after enabling sees the difference.
        if (!e.body || !c->isActiveAndEnabled()) continue;
        // Moved by code (or by a moving parent) since the last step: teleport the body.
        Transform& t = c->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!samePose(p, q, e.lastPos, e.lastRot)) {
            physics_.setPose(e.body, p, q);
            e.lastPos = p;
            e.lastRot = q;
        }
    }
    anyDirty_ = false;
}

// Runs right after the step and writes the simulated poses to the transforms.
void World::syncOut() {
    physics_.forEachMovedBody([&](BodyId, std::uint64_t user, Vec3 pos, Quat rot) {
        if (user >= entries_.size()) return;
        Entry& e = entries_[user];
        Collider* c = e.collider.get();
        if (!c) return;
        c->transform().setPositionAndRotation(pos, rot);
        // Remember what the transform reads back, so rounding is not taken for a teleport.
        e.lastPos = c->transform().position();
        e.lastRot = c->transform().rotation();
    });
}

void World::dispatchTriggers() {
    auto colliderFor = [&](std::uint64_t user, BodyId id) -> Collider* {
        if (user >= entries_.size()) return nullptr;
        Entry& e = entries_[user];
        // The slot may have been reused or its body rebuilt since the event was recorded, so the
        // body id has to match as well as the index.
        return e.used && e.body == id ? e.collider.get() : nullptr;
    };
    auto deliver = [](Collider& to, Collider& other, TriggerPhase phase) {
        // A handler may destroy either collider. These references are tested before each further
        // component so that delivery stops then.
        Ref<Collider> keepTo(&to), keepOther(&other);
        GameObject& o = to.gameObject();
        // The size is read again on each turn, because a handler may add or remove components on
        // this object.
        for (std::size_t i = 0; i < o.components().size(); ++i) {
            if (!keepTo || !keepOther) return;
            Component& c = *o.components()[i];
            if (!c.isActiveAndEnabled()) continue;
            switch (phase) {
                case TriggerPhase::Enter:
                    c.onTriggerEnter(other);
                    break;
                case TriggerPhase::Stay:
                    c.onTriggerStay(other);
                    break;
                case TriggerPhase::Exit:
                    c.onTriggerExit(other);
                    break;
            }
        }
    };
    // An event goes to the components of the trigger's object first and then to those of the other
    // object, each side being passed the opposite collider.
    for (const TriggerEvent& ev : physics_.triggerEvents()) {
        Collider* trig = colliderFor(ev.triggerUser, ev.trigger);
        Collider* other = colliderFor(ev.otherUser, ev.other);
        if (!trig || !other) continue;
        Ref<Collider> b(other);
        deliver(*trig, *other, ev.phase);
        if (b && trig) deliver(*other, *trig, ev.phase);
    }
}

// The order matters: syncIn lets the step see moves made by code, and syncOut comes before the
// triggers so that handlers read transforms as they are after the step.
void World::physicsStep(double dt) {
    syncIn();
    physics_.step(static_cast<float>(dt));
    syncOut();
    dispatchTriggers();
}

RayFilter World::rayFilter(const RayIgnore& ignore) {
    RayFilter filter;
    filter.dynamicBodies = ignore.dynamicBodies;
    // The skip callback reads the tree from here through its context pointer. Each call overwrites
    // it, so a filter is good only for the query it was made for.
    rayTree_ = ignore.tree;
    if (ignore.tree) {
        filter.context = this;
        filter.skip = [](const void* c, std::uint64_t user) {
            const auto& w = *static_cast<const World*>(c);
            if (user >= w.entries_.size()) return false;
            const Collider* col = w.entries_[user].collider.get();
            return col && col->transform().isChildOf(w.rayTree_->transform());
        };
    }
    return filter;
}

RaycastHit World::hitOf(const RayHit& h) const {
    RaycastHit hit;
    // The collider is null when the index is out of range or the component is gone; the casts
    // below report that as a miss.
    hit.collider = h.userData < entries_.size() ? entries_[h.userData].collider.get() : nullptr;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return hit;
}

bool World::raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit, bool hitTriggers,
                    RayIgnore ignore) {
    // Queries sync only when something is marked dirty. A transform that was merely moved by code
    // does not set the flag, so its body is found at the last synced pose until the next sync.
    if (anyDirty_) syncIn();
    RayHit h;
    if (!physics_.raycast(origin, dir, maxDistance, h, hitTriggers, rayFilter(ignore)))
        return false;
    hit = hitOf(h);
    return hit.collider != nullptr;
}

bool World::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, RaycastHit& hit,
                       bool staticOnly) {
    if (anyDirty_) syncIn();
    RayHit h;
    if (!physics_.sphereCast(origin, radius, dir, maxDistance, h, staticOnly)) return false;
    hit = hitOf(h);
    return hit.collider != nullptr;
}

bool World::columnCast(const Column& column, Vec3 dir, float maxDistance, RaycastHit& hit,
                       RayIgnore ignore) {
    if (anyDirty_) syncIn();
    RayHit h;
    if (!physics_.columnCast(column, dir, maxDistance, h, rayFilter(ignore))) return false;
    hit = hitOf(h);
    return hit.collider != nullptr;
}

Vec3 World::columnPushOut(const Column& column, RayIgnore ignore) {
    if (anyDirty_) syncIn();
    return physics_.columnPushOut(column, rayFilter(ignore));
}

void World::raycastBatch(std::span<const Ray> rays, std::span<RaycastHit> hits, RayIgnore ignore) {
    if (anyDirty_) syncIn();
    // The buffer only grows, and the span is cut to the current count: after a batch of 8 rays,
    // one of 3 uses the first 3 slots and allocates nothing.
    if (rayHits_.size() < rays.size()) rayHits_.resize(rays.size());
    std::span<RayHit> out(rayHits_.data(), rays.size());
    physics_.raycastBatch(rays, out, false, rayFilter(ignore));
    // If hits is shorter than rays the surplus results are dropped; if it is longer its tail is
    // left untouched.
    for (std::size_t i = 0; i < rays.size() && i < hits.size(); ++i)
        hits[i] = out[i].body ? hitOf(out[i]) : RaycastHit{};
}

// ---- Navigation -----------------------------------------------------------------------------

namespace {
// Eight corners of a rotated box, as twelve triangles wound to face outwards.
void addOrientedBox(NavGeometry& g, Vec3 c, Vec3 half, Quat q, unsigned char area) {
    // Several boxes share one vertex list, so corner numbers are offset by what is already there.
    int base = static_cast<int>(g.vertices.size());
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z).
        Vec3 l{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        g.vertices.push_back(c + q * l);
    }
    // Faces as quads of corner indices, counter-clockwise seen from outside in a Y-up frame
    // whose top face must come out with an upward normal for the bake.
    const int quads[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                             {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& f : quads) {
        int a = base + f[0], b = base + f[1], cc = base + f[2], d = base + f[3];
        // Splits the quad along its a-cc diagonal. The top face 2, 6, 7, 3 gives 2, 6, 7 and 2, 7,
        // 3; its first edges run along +Z and then +X, whose cross product is +Y.
        for (int tri : {a, b, cc, a, cc, d}) g.indices.push_back(tri);
        // One area per triangle, so two per quad.
        g.areas.push_back(area);
        g.areas.push_back(area);
    }
}

bool axisAligned(Quat q, bool& swapXZ) {
    // Identity or a quarter turn about Y keeps a box axis-aligned.
    Vec3 f = q * Vec3::forward(), u = q * Vec3::up();
    // The sign is ignored, so an upside-down box passes too. The limit allows a tilt of about 0.8
    // degrees.
    if (std::fabs(u.y) < 0.9999f) return false;
    if (std::fabs(std::fabs(f.z) - 1) < 1e-4f) {
        swapXZ = false;
        return true;
    }
    if (std::fabs(std::fabs(f.x) - 1) < 1e-4f) {
        swapXZ = true;
        return true;
    }
    return false;
}
}  // namespace

bool World::bakeNavigation() {
    // The old mesh goes first, so after a failed bake calculatePath answers NotFound and does not
    // use a mesh of an earlier scene.
    nav_.reset();
    NavGeometry g;
    std::vector<BoxCollider*> boxes;
    rt_.findObjectsOfType<BoxCollider>(boxes);
    for (BoxCollider* b : boxes) {
        // Boxes with a Rigidbody are left out, even kinematic ones, because the mesh describes
        // fixed geometry.
        if (!b->enabled() || b->isTrigger || b->getComponent<Rigidbody>()) continue;
        NavSurface* surf = b->gameObject().getComponentInParent<NavSurface>();
        if (surf && surf->ignore) continue;
        // Clamped before the narrowing cast: 70 becomes 62 and -3 becomes 0. Boxes without a
        // NavSurface get area 0.
        unsigned char area = surf ? static_cast<unsigned char>(std::clamp(surf->area, 0, 62)) : 0;
        Transform& t = b->transform();
        Vec3 size = scale(b->size, t.lossyScale());
        Vec3 centre = t.transformPoint(b->center);
        Quat q = t.rotation();
        bool swap = false;
        // A box of size (4, 1, 2) turned a quarter about Y covers (2, 1, 4), so x and z trade
        // places. addBox is given the full size, addOrientedBox half of it.
        if (axisAligned(q, swap))
            addBox(g, centre, swap ? Vec3{size.z, size.y, size.x} : size, area);
        else
            addOrientedBox(g, centre, size * 0.5f, q, area);
    }
    // Having no boxes to bake returns false without a log line; a failed build below is logged.
    if (g.indices.empty()) return false;
    std::string error;
    nav_ = navCacheDir.empty() ? NavMesh::build(g, navSettings, &error)
                               : NavMesh::buildCached(g, navSettings, navCacheDir, &error);
    if (!nav_) {
        log::error("navigation bake failed: " + error);
        return false;
    }
    return true;
}

NavPathStatus World::calculatePath(Vec3 from, Vec3 to, NavPath& out) {
    if (!nav_) {
        // The caller's path may hold an earlier result, which must not pass for an answer.
        out.clear();
        return NavPathStatus::NotFound;
    }
    return nav_->findPath(from, to, out);
}

void World::sceneLoaded(Scene&) {
    bakeNavigation();
}

}  // namespace eng
