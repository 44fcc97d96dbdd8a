#pragma once
// Scene objects, their transforms and their components.
//
// Lifecycle of a component (the runtime calls these; override the ones you need, publicly):
//   awake      once, when its object is first active in the hierarchy (objects that start
//              inactive get it at their first activation)
//   onEnable   each time it becomes enabled and active in the hierarchy
//   start      once, before its first update or fixedUpdate (and before the frame it was
//              created in ends)
//   update / fixedUpdate / lateUpdate   per frame, per physics step, late per frame
//   onDisable  each time it stops being enabled and active in the hierarchy
//   onDestroy  once, when destroyed, if awake was called
// An object destroyed during its own awake receives nothing more but onDestroy.
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/reflect.h"
#include "engine/runtime/routine.h"

namespace eng {

class Component;
class GameObject;
class Runtime;
class Collider;
struct Scene;

/// Position, rotation and scale of a scene object, relative to its parent.
class alignas(64) Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& child(std::size_t i) const;
    /// Child by name, or by a "a/b/c" path of names below this one; null when absent.
    Transform* find(std::string_view path) const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p, ++version_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(), dropEulerHint(), ++version_; }
    void setLocalScale(Vec3 s) { localScale_ = s, ++version_; }
    /// Degrees, each in [0, 360): the angles last set through setLocalEulerAngles as they were
    /// set (so a script adding to them each frame never goes through a conversion), else the
    /// local rotation converted (after any other change of the rotation or of the parent).
    Vec3 localEulerAngles() const {
        return hasEulerHint() ? localEuler_ : localRotation_.eulerAngles();
    }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::euler(e);  // unit to float rounding
        localEuler_ = inDegrees360(e)
                          ? e
                          : Vec3{wrapDegrees360(e.x), wrapDegrees360(e.y), wrapDegrees360(e.z)};
        ++version_;
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }
    Mat4 localToWorldMatrix() const;

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    /// Rotates by Euler degrees in local space.
    void rotate(Vec3 eulerDeg) {
        localRotation_ = localRotation_.timesEuler(eulerDeg);
        // Each product moves the length by a rounding error; correct it now and then.
        if ((++version_ & 15) == 0) localRotation_ = localRotation_.renormalized();
        dropEulerHint();
    }
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

    /// Re-parents; keeps the world pose when `keepWorld`, else keeps the local values.
    /// A null parent makes the object a root of its scene.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isChildOf(const Transform& other) const;

    /// Counts every change of this transform's local values (for systems that mirror poses).
    std::uint32_t version() const { return version_; }

  private:
    friend class GameObject;
    // No hint: x is not a number (a hint is in [0, 360), or not a number only when it was set so,
    // and then the conversion gives the same). Keeps a transform in one cache line.
    bool hasEulerHint() const { return localEuler_.x == localEuler_.x; }
    void dropEulerHint() { localEuler_.x = std::numeric_limits<float>::quiet_NaN(); }

    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Vec3 localEuler_{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    std::uint32_t version_ = 0;
};
static_assert(sizeof(Transform) == 64, "a transform fills one cache line");

/// Where a runtime keeps its objects' transforms: blocks of them side by side, so that scripts
/// walking many objects each frame read neighbouring memory. A transform stays where it was
/// made until its object goes.
class TransformStore {
  public:
    TransformStore() = default;
    TransformStore(const TransformStore&) = delete;
    TransformStore& operator=(const TransformStore&) = delete;
    Transform* make(GameObject& owner);
    void release(Transform* t);

  private:
    static constexpr std::size_t kBlock = 1024;
    struct Block {
        alignas(Transform) unsigned char bytes[kBlock * sizeof(Transform)];
    };
    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t usedInLast_ = kBlock;  ///< transforms handed out from the last block
    std::vector<Transform*> free_;
};

/// Bits telling the runtime which per-frame hooks a component type overrides, so idle
/// components cost nothing per frame.
enum CallbackBits : std::uint32_t {
    kCallsUpdate = 1,
    kCallsFixedUpdate = 2,
    kCallsLateUpdate = 4,
};

namespace detail {
struct HookList;
/// Calls one hook (update, fixedUpdate or lateUpdate) of the components from `from` up to
/// `end` of a list, all of one component type.
using HookRunner = void (*)(const HookList& list, std::size_t from, std::size_t end);

/// A runtime's components whose hook a frame calls, in the order they came. Each stretch of
/// one type goes through that type's runner: one indirect call for the stretch, and the hook
/// called directly, inlined where its body is seen. A component removed during the frame
/// leaves a null until the next frame compacts the list.
struct HookList {
    struct Run {
        std::size_t end;  ///< one past its last item; it begins where the one before ends
        HookRunner runner;
    };
    std::vector<Component*> items;
    std::vector<Run> runs;
    bool holes = false;
};

/// The runners of one component type's hooks (null for a hook it does not override).
struct HookRunners {
    HookRunner run[3] = {};
};
/// Registers a type's runners; its number for hookRunners (0, the runners that call through
/// the virtual hooks, once the table is full).
std::uint16_t enrolHookRunners(const HookRunners& runners);
const HookRunners& hookRunners(std::uint16_t kind);
}  // namespace detail

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual const TypeInfo& typeInfo() const = 0;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    // Timed routines owned by this component.
    RoutineHandle startCoroutine(Routine routine);
    void stopCoroutine(RoutineHandle handle);
    void stopAllCoroutines();
    /// How many of them are still running (not ended nor stopped).
    int runningRoutines() const { return routines_; }

    // Delayed calls of this component's own operations, by name, after game seconds.
    void invoke(std::string_view operation, float seconds);
    void invokeRepeating(std::string_view operation, float seconds, float interval);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    template <class T>
    T* getComponent() const;

    /// Copies this component onto another object; null when the type cannot be copied.
    virtual Component* cloneOnto(GameObject& target) const = 0;

    // Components of one size sit side by side, each from the start of a cache line, so that a
    // frame walking many scripts reads neighbouring lines and a small script's fields share
    // the line of its base.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

  private:
    friend class GameObject;
    friend class Runtime;
    friend class Scheduler;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  ///< the owner's, kept here as scripts reach it each frame
    int listSlot_[3] = {-1, -1, -1};
    int routines_ = 0;            ///< live routines started by this component
    std::uint16_t hookKind_ = 0;  ///< the runners of its type's hooks, detail::hookRunners
    std::uint8_t callbacks_ = 0;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;  ///< onEnable called and onDisable not yet
    bool startQueued_ : 1 = false;
    bool destroying_ : 1 = false;
    bool destroyNotified_ : 1 = false;
};

/// Base for concrete components: supplies the type's registry entry and copying. `Base` is
/// Component or an abstract component class between them.
template <class T, class Base = Component>
class Behaviour : public Base {
  public:
    const TypeInfo& typeInfo() const override {
        (void)enrolled_;
        return TypeInfo::of<T>();
    }
    Component* cloneOnto(GameObject& target) const override;

  private:
    // Every component type linked into the program is known by name from the start, so a
    // scenario can add one that no scene has made yet.
    static inline const bool enrolled_ = (TypeInfo::of<T>(), true);
};

/// Which per-frame hooks T overrides (a hook that T or any base between T and Component
/// declares counts).
template <class T>
constexpr std::uint32_t callbackBitsOf() {
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        bits |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        bits |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        bits |= kCallsLateUpdate;
    return bits;
}

namespace detail {
template <class T, int Which>
void callHookOf(T& c) {
    // T is the component's own type (addComponent made it), so the hook named through T is
    // the one the virtual call would reach.
    if constexpr (Which == 0) c.T::update();
    if constexpr (Which == 1) c.T::fixedUpdate();
    if constexpr (Which == 2) c.T::lateUpdate();
}

template <class T, int Which>
void runHooks(const HookList& list, std::size_t i, const std::size_t end) {
    // The list is read through its vector each time: a hook may add to it.
    for (; i < end; ++i)
        if (Component* c = list.items[i]) callHookOf<T, Which>(static_cast<T&>(*c));
}

template <class T>
std::uint16_t hookKindOf() {
    static const std::uint16_t kind = [] {
        constexpr std::uint32_t bits = callbackBitsOf<T>();
        HookRunners r;
        if constexpr ((bits & kCallsUpdate) != 0) r.run[0] = &runHooks<T, 0>;
        if constexpr ((bits & kCallsFixedUpdate) != 0) r.run[1] = &runHooks<T, 1>;
        if constexpr ((bits & kCallsLateUpdate) != 0) r.run[2] = &runHooks<T, 2>;
        return enrolHookRunners(r);
    }();
    return kind;
}
}  // namespace detail

class GameObject final : public Object {
  public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    /// Rendering and physics layer, a small integer the content chooses.
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    std::span<GameObject* const> children() const { return children_; }
    Scene* scene() const { return scene_; }
    Runtime& runtime() const { return *runtime_; }
    /// Path from the scene root, "Canvas/Popup/OK".
    std::string path() const;
    bool destroyed() const { return destroying_; }

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        c->callbacks_ = static_cast<std::uint8_t>(callbackBitsOf<T>());
        if constexpr (callbackBitsOf<T>() != 0) c->hookKind_ = detail::hookKindOf<T>();
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// On this object or its descendants (depth first); inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents<T>(out);
        for (auto* ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    /// On this object or its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

  private:
    friend class Transform;
    friend class Runtime;
    friend class Scheduler;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void propagateActive(bool parentActive);
    void markActive();
    void markActiveIfSelf() {
        if (activeSelf_ && !activeInHierarchy_) markActive();
    }

    Runtime* runtime_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform* transform_;  ///< in the runtime's transform store
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::size_t objectIndex_ = 0;  ///< place in the runtime's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

// With the fields of a small script, a component fills one cache line.
static_assert(sizeof(Component) <= 56, "a component's own fields leave room in its cache line");

inline Transform& Component::transform() const {
    return *transform_;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <class T, class Base>
Component* Behaviour<T, Base>::cloneOnto(GameObject& target) const {
    if constexpr (std::is_copy_constructible_v<T>) {
        T& copy = target.addComponent<T>(static_cast<const T&>(*this));
        return &copy;
    } else {
        (void)target;
        return nullptr;
    }
}

}  // namespace eng
