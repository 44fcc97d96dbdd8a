#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Rigid bodies, colliders and triggers on Bullet, addressed by handles.
// Units are metres, seconds and kilograms; the frame is the engine's (Y up, +Z forward).
// Bullet stays behind this header: game code never includes it.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/math.h"

namespace eng {

enum class ShapeType { Box, Sphere, Capsule, Mesh };

/// Collider geometry in the body's local frame, before the body's scale.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< Box
    float radius = 0.5f;                 ///< Sphere and Capsule
    float height = 2.0f;                 ///< Capsule: total height along Y, caps included
    std::vector<Vec3> meshVertices;      ///< Mesh: static or kinematic bodies only
    std::vector<int> meshIndices;        ///< Mesh: three per triangle
    Vec3 center{};                       ///< offset of the collider from the body's origin
};

enum class BodyKind { Static, Dynamic, Kinematic };

enum class ForceMode {
    Force,           ///< newtons, over the next step
    Acceleration,    ///< m/s^2 whatever the mass, over the next step
    Impulse,         ///< N*s, at once
    VelocityChange,  ///< m/s whatever the mass, at once
};

struct BodyDesc {
    ShapeDesc shape;
    BodyKind kind = BodyKind::Static;
    float mass = 1;  ///< kilograms; must be > 0 for a dynamic body
    bool isTrigger = false;
    bool useGravity = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};  ///< scales the collider (not the mass); fixed at creation
    std::uint64_t userData = 0;
    // Friction and restitution of a contact are the averages of the two bodies' values.
    float friction = 0.5f, restitution = 0.0f, linearDamping = 0.0f, angularDamping = 0.05f;
};

/// Index plus generation; index 0 is "no body". A destroyed body's id stays stale forever
/// (until the 32-bit generation wraps).
struct BodyId {
    std::uint32_t index = 0, generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const BodyId&) const = default;
};

enum class TriggerPhase { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerPhase phase;
    BodyId trigger;  ///< the body with the trigger collider
    BodyId other;    ///< may already be stale on Exit (destroyed body)
    std::uint64_t triggerUser, otherUser;
};

struct RayHit {
    BodyId body;
    std::uint64_t userData;
    Vec3 point, normal;
    float distance;  ///< metres from the ray's origin
};

/// One ray of a batch: from origin along dir (need not be unit length), up to maxDistance metres.
struct Ray {
    Vec3 origin, dir;
    float maxDistance = 0;
};

/// An upright cylinder: the room a walking character takes above the ledges it steps onto.
struct Column {
    Vec3 base;                     ///< centre of its bottom face
    float radius = 0, height = 0;  ///< metres
};

/// Leaves bodies out of a ray test by their user data (true: the ray passes through).
struct RayFilter {
    bool (*skip)(const void* context, std::uint64_t userData) = nullptr;
    const void* context = nullptr;
    bool dynamicBodies = false;  ///< pass through every dynamic body as well
};

/// One physics world. Calls with a zero or stale BodyId do nothing; getters then return
/// zero vectors and the identity rotation. Single-threaded.
class PhysicsWorld {
  public:
    PhysicsWorld();  ///< gravity (0, -9.81, 0)
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Returns {} and logs an error when the description is invalid.
    BodyId createBody(const BodyDesc& desc);
    /// Trigger pairs the body was part of report Exit at the next step, with the stale id and
    /// the user data the body had.
    void destroyBody(BodyId id);
    bool valid(BodyId id) const;
    std::uint64_t userData(BodyId id) const;

    /// A disabled body is out of the simulation: no contacts, no triggers, no ray hits. Trigger
    /// pairs it was part of report Exit at the next step.
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;
    void setTrigger(BodyId id, bool trigger);
    /// Switches a dynamic body to kinematic and back; ignored for bodies created Static.
    void setKinematic(BodyId id, bool kinematic);
    void setUseGravity(BodyId id, bool use);
    /// Kilograms, > 0; kept for kinematic bodies until they turn dynamic.
    void setMass(BodyId id, float mass);
    BodyKind kind(BodyId id) const;

    /// Teleports the body. A kinematic body is seen at the new pose by the next step, which also
    /// derives its velocity from the move so that it pushes dynamic bodies along.
    void setPose(BodyId id, Vec3 pos, Quat rot);
    void getPose(BodyId id, Vec3& pos, Quat& rot) const;

    /// Metres per second; angular velocity in radians per second about the vector's axis.
    Vec3 velocity(BodyId id) const;
    void setVelocity(BodyId id, Vec3 v);
    Vec3 angularVelocity(BodyId id) const;
    void setAngularVelocity(BodyId id, Vec3 w);
    /// Dynamic bodies only. Force and Acceleration act over the next step only, as continuous
    /// forces applied every step do.
    void addForce(BodyId id, Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, Vec3 t, ForceMode mode = ForceMode::Force);

    void setGravity(Vec3 g);
    Vec3 gravity() const;

    /// Advances exactly one step of dt seconds (no sub-stepping, so the same calls give the same
    /// result) and fills triggerEvents(). Allocates nothing once the body set is settled.
    void step(float dt);
    /// Events of the last step, sorted by (trigger, other); valid until the next step.
    /// Overlaps are those of the step's collision pass: kinematic bodies at the pose set before
    /// the step, dynamic bodies where the previous step left them (one step behind).
    std::span<const TriggerEvent> triggerEvents() const;

    /// Closest hit along dir (need not be unit length) within maxDistance metres. Trigger
    /// colliders are skipped unless hitTriggers, and so are the bodies `filter` skips. A ray
    /// that starts inside a box, sphere or capsule does not hit it.
    bool raycast(Vec3 origin, Vec3 dir, float maxDistance, RayHit& hit, bool hitTriggers = false,
                 RayFilter filter = {}) const;

    /// Casts several rays that stay close together (a character's probes around itself) as one:
    /// the bodies near them are gathered once and each ray is tested against those alone.
    /// hits[i] answers rays[i], with an empty body for a miss; the same answers as raycast.
    void raycastBatch(std::span<const Ray> rays, std::span<RayHit> hits, bool hitTriggers = false,
                      RayFilter filter = {}) const;
    /// Closest contact of a sphere of `radius` moved from origin along dir within maxDistance
    /// metres; distance is how far its centre travels before it touches, point and normal are
    /// on the surface it touches. Triggers are passed through, and with staticOnly every body
    /// that moves by itself (characters, thrown balls) as well.
    bool sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, RayHit& hit,
                    bool staticOnly = true) const;
    /// First solid body the column meets moved along the horizontal part of dir within
    /// maxDistance metres: distance is how far it travels, point and normal (horizontal, towards
    /// the column) where it touches. A body it already overlaps stops it only when the move
    /// goes further in. Triggers are passed through.
    bool columnCast(const Column& column, Vec3 dir, float maxDistance, RayHit& hit,
                    RayFilter filter = {}) const;
    /// The horizontal move that takes the column out of the solid bodies it overlaps (per
    /// axis the largest any of them asks for); zero when it overlaps none.
    Vec3 columnPushOut(const Column& column, RayFilter filter = {}) const;

    /// Dynamic bodies that were awake in the last step, to copy their poses back to the scene.
    /// f(BodyId, std::uint64_t userData, Vec3 pos, Quat rot)
    template <class F>
    void forEachMovedBody(F&& f) const {
        for (BodyId id : movedBodies()) {
            if (!valid(id)) continue;
            Vec3 pos;
            Quat rot;
            getPose(id, pos, rot);
            f(id, userData(id), pos, rot);
        }
    }

    /// Bodies currently alive.
    std::size_t bodyCount() const;

  private:
    std::span<const BodyId> movedBodies() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
