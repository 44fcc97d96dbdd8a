#pragma once
// The world layer: colliders, rigid bodies and triggers on scene objects (over PhysicsWorld),
// and the navigation mesh of the loaded scene (over NavMesh). One World per Runtime; it plugs
// into the frame as a System.
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"

namespace eng {

class World;
class Rigidbody;

/// A collision shape on a scene object. Without a Rigidbody on the same object it is static;
/// it still follows its transform when moved.
class Collider : public Component {
  public:
    Collider() = default;
    // A copy (a template's instance) gets a body of its own when it enables.
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
    bool isTrigger = false;
    Vec3 center{};
    /// Marks the collider's body for a rebuild before the next physics step (after changing
    /// its shape or trigger flag in code).
    void refresh();
    void setTrigger(bool t);
    Rigidbody* attachedRigidbody() const;
    virtual ShapeDesc shape() const = 0;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class World;
    int entry_ = -1;  ///< index in the world's body table
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
  public:
    Vec3 size{1, 1, 1};
    ShapeDesc shape() const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
  public:
    float radius = 0.5f;
    ShapeDesc shape() const override;
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
  public:
    float radius = 0.5f;
    float height = 2;
    ShapeDesc shape() const override;
};

/// Static triangle mesh in the object's local frame.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
  public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    ShapeDesc shape() const override;
};

class Rigidbody : public Behaviour<Rigidbody> {
  public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool k);
    bool useGravity() const { return gravity_; }
    void setUseGravity(bool g);
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    /// Teleports the body and its object.
    void movePosition(Vec3 p);
    static void reflect(Reflect<Rigidbody>& r);

    void onEnable() override;
    void onDisable() override;

  private:
    BodyId body() const;
    void refreshColliders();
    bool kinematic_ = false;
    bool gravity_ = true;
};

/// Marks an object whose box colliders (and those of its children) are walkable ground or
/// obstacles for the navigation bake; `area` is the area type of its surfaces.
class NavSurface : public Behaviour<NavSurface> {
  public:
    int area = 0;
    bool ignore = false;  ///< leave this tree out of the bake
};

/// What a ray passes through: every collider of one object's tree (a character's own body and
/// what it holds) and, when asked, bodies that physics moves (a ball in the way).
struct RayIgnore {
    const GameObject* tree = nullptr;
    bool dynamicBodies = false;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point, normal;
    float distance = 0;
};

class World final : public System {
  public:
    explicit World(Runtime& rt);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world of the current runtime (null when none was made).
    static World* current();

    PhysicsWorld& physics() { return physics_; }
    Vec3 gravity() const { return physics_.gravity(); }
    void setGravity(Vec3 g) { physics_.setGravity(g); }
    bool raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit,
                 bool hitTriggers = false, RayIgnore ignore = {});
    /// Several rays close together (a character's probes around itself) cast as one; hits[i]
    /// answers rays[i], with no collider for a miss. Triggers are never hit.
    void raycastBatch(std::span<const Ray> rays, std::span<RaycastHit> hits, RayIgnore ignore = {});
    /// A sphere moved along dir (see PhysicsWorld::sphereCast); by default only static
    /// colliders stop it.
    bool sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, RaycastHit& hit,
                    bool staticOnly = true);
    /// A walking character's column moved along dir (see PhysicsWorld::columnCast); triggers
    /// never stop it.
    bool columnCast(const Column& column, Vec3 dir, float maxDistance, RaycastHit& hit,
                    RayIgnore ignore = {});
    /// The horizontal move out of the solid colliders the column overlaps, zero when clear.
    Vec3 columnPushOut(const Column& column, RayIgnore ignore = {});

    // ---- Navigation --------------------------------------------------------------------------
    /// The loaded scene's mesh (null when the scene has nothing walkable or the bake failed).
    NavMesh* navMesh() { return nav_.get(); }
    /// Path over all area types; NotFound without a mesh.
    NavPathStatus calculatePath(Vec3 from, Vec3 to, NavPath& out);
    /// Bakes from the loaded scenes' box colliders now (the world does this at each scene
    /// load). Returns false with a logged reason when nothing walkable exists.
    bool bakeNavigation();
    NavBuildSettings navSettings;
    /// Folder for cached bakes; empty disables the cache.
    std::string navCacheDir;

    // System hooks.
    void physicsStep(double dt) override;
    void sceneLoaded(Scene& s) override;

    // Used by the components.
    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    BodyId bodyOf(const Collider& c) const;
    BodyId bodyOf(const GameObject& o) const;  ///< first live collider's body
    void markDirty(Collider& c);
    void markDirty(GameObject& o);
    std::size_t bodyCount() const { return physics_.bodyCount(); }

  private:
    struct Entry {
        Ref<Collider> collider;
        BodyId body;
        Vec3 lastPos;
        Quat lastRot;
        bool dirty = true;
        bool used = false;
    };
    void rebuild(Entry& e, std::uint32_t index);
    RayFilter rayFilter(const RayIgnore& ignore);
    RaycastHit hitOf(const RayHit& h) const;
    void syncIn();
    void syncOut();
    void dispatchTriggers();

    Runtime& rt_;
    PhysicsWorld physics_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    bool anyDirty_ = false;
    const GameObject* rayTree_ = nullptr;  ///< the tree the current ray test passes through
    std::vector<RayHit> rayHits_;          ///< scratch of raycastBatch
    std::unique_ptr<NavMesh> nav_;
    World* previous_ = nullptr;
};

}  // namespace eng
