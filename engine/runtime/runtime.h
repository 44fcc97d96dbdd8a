#pragma once
// The runtime: owns the scenes and their objects, and runs the frame. One runtime is current
// per process at a time (tests make their own); game code reaches it through rt().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/input.h"
#include "engine/runtime/object.h"
#include "engine/runtime/random.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/tween.h"

namespace eng {

class DeviceServices;

/// Frame times. "Game" time is scaled by timeScale; "real" time is not.
struct TimeState {
    float timeScale = 1;
    double deltaTime = 0;  ///< game seconds of this frame (the fixed step inside fixedUpdate)
    double unscaledDeltaTime = 0;         ///< real seconds of this frame
    double time = 0;                      ///< game seconds since start-up
    double unscaledTime = 0;              ///< real seconds since start-up
    double fixedDeltaTime = 0.02;         ///< game seconds per physics step
    double maximumDeltaTime = 1.0 / 3.0;  ///< cap on one frame's game time, bounding fixed steps
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool loaded = false;  ///< false while its objects are being built
    std::vector<GameObject*> roots;
};

/// Builds a scene's objects; called at each load of the scene.
using SceneBuilder = std::function<void(Runtime&, Scene&)>;

/// Hooks for engine layers that run inside the frame (physics, drawing).
class System {
  public:
    virtual ~System() = default;
    /// After the fixedUpdate calls of one physics step; dispatches its trigger callbacks.
    virtual void physicsStep(double /*dt*/) {}
    /// After the frame's objects were destroyed and before a requested scene load.
    virtual void endFrame() {}
    /// Before the objects of a scene are destroyed by a load.
    virtual void sceneUnloading(Scene&) {}
    /// After a scene was built and activated.
    virtual void sceneLoaded(Scene&) {}
    /// A frame while the game is suspended (see Runtime::setSuspended), with its real seconds.
    virtual void suspendedFrame(double /*realSeconds*/) {}
};

/// A UI event delivered in the frame's input phase.
struct PointerEvent {
    enum Kind { Down, Up, Move } kind = Down;
    Vec2 position;  ///< pixels, origin bottom-left
    int pointerId = 0;
    static constexpr int kMouse = 0;  ///< the desktop mouse's pointer id
};

class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current() { return current_; }

    // ---- The frame ---------------------------------------------------------------------------
    /// Runs one frame of `realSeconds` (see runtime.cpp for the phase order).
    void frame(double realSeconds);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    TweenSystem& tweens() { return tweens_; }

    // ---- Screen and UI -----------------------------------------------------------------------
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h) {
        screenW_ = w, screenH_ = h;
        if (auto* l = input_.listener()) l->screenSized(w, h);
    }
    /// Queued for the next frame's input phase (the hit test finds the button under it).
    void queuePointer(PointerEvent e) {
        if (auto* l = input_.listener()) l->pointer(e);
        pointerQueue_.push_back(e);
    }

    // ---- Objects -----------------------------------------------------------------------------
    /// A new active object in the scene being built, or else in the active scene.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Copies an object tree (with copyable components) under `parent`, or as a root of the
    /// active scene; the copy's root is named "<name>(Clone)". References that components hold
    /// keep pointing at what the original's pointed at.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Copies as a root of the active scene at a world pose, set before the copy wakes (so its
    /// body starts there).
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation);
    /// Destroys at the end of the frame (after `delay` game seconds when given).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    /// Keeps a root object (and its tree) through scene loads.
    void dontDestroyOnLoad(GameObject& object);
    /// First active object with this name (or "a/b/c" path from a root) in the loaded scenes.
    GameObject* find(std::string_view nameOrPath) const;
    /// Every live object (active or not) with this path from a root, for scenarios.
    GameObject* findIncludingInactive(std::string_view path) const;
    /// First active enabled component of this type in the loaded scenes.
    template <class T>
    T* findObjectOfType() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy_)
                if (auto* t = o->getComponent<T>(); t && t->enabled()) return t;
        return nullptr;
    }
    template <class T>
    void findObjectsOfType(std::vector<T*>& out) const {
        for (auto& o : objects_)
            if (o->activeInHierarchy_) o->getComponents<T>(out);
    }
    std::size_t objectCount() const { return objects_.size(); }
    template <class F>
    void forEachRoot(F&& f) const {
        for (auto& s : scenes_)
            for (GameObject* r : s->roots) f(*r);
    }

    // ---- Scenes ------------------------------------------------------------------------------
    /// Adds a scene to the build table; `source` names the content it is built from in the
    /// content check's messages (default: the scene's name).
    void addScene(int buildIndex, std::string name, SceneBuilder build, std::string source = {});
    int sceneCountInBuildSettings() const { return static_cast<int>(buildTable_.size()); }
    /// Whether the build table has a scene at this index (indices need not be contiguous).
    bool hasBuildIndex(int buildIndex) const;
    /// Single-mode load: takes effect at the end of the current frame, replacing every loaded
    /// scene but the objects kept through loads. Unknown index or name: logged, ignored.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    /// Loads at once, outside a frame (start-up, tests). Unknown index or name: logged, ignored.
    void loadSceneNow(int buildIndex);
    void loadSceneNow(std::string_view name);
    /// Build index of a scene in the build table, or -1.
    int buildIndexOf(std::string_view name) const;
    const Scene* activeScene() const { return active_; }
    int activeSceneIndex() const { return active_ ? active_->buildIndex : -1; }
    const std::string& activeSceneName() const;
    bool loadPending() const { return pendingLoad_.has_value(); }

    // ---- Services ----------------------------------------------------------------------------
    void addSystem(System* s) { systems_.push_back(s); }
    void removeSystem(System* s);
    DeviceServices& device() { return *device_; }
    void setDevice(DeviceServices* d);
    /// Application focus: calls onApplicationPause(paused) on the live components.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    /// While another activity covers the game (a full-screen ad, the consent form) its loop
    /// stops, as a phone's does: a frame then only calls the systems' suspendedFrame with the
    /// real seconds; no update, routine, delayed call, tween, input or game time.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }
    /// Calls onApplicationQuit on the live components and asks the player loop to stop.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    // ---- Routines and delayed calls ----------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    /// Routines started and not yet ended.
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    /// Delayed calls still to run (not cancelled, target alive).
    std::size_t delayedCallCount() const { return scheduler_.delayedCallCount(); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    using HookList = detail::HookList;
    static void addHook(HookList& list, Component& c, int which);
    static void removeHook(HookList& list, int& slot);
    static void compactHooks(HookList& list, int which);
    template <int Which>
    static void runHookList(HookList& list);
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0;
    };

    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    GameObject& copyTree(const GameObject& original, GameObject* parent, const Pose* pose);

    // Lifecycle plumbing.
    void componentAttached(Component& c);
    void activateComponent(Component& c);
    void activateTree(GameObject& o);
    void deactivateComponent(Component& c);
    void enableChanged(Component& c);
    void queueStart(Component& c);
    void flushStarts();
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void runDestroyQueue();
    void doLoad(int buildIndex);
    void unloadAll();
    void detachRoot(GameObject& o);
    void eraseObject(GameObject& o);

    TimeState time_;
    Input input_;
    Random random_;
    Scheduler scheduler_{time_};
    TweenSystem tweens_;
    int screenW_ = 1280, screenH_ = 720;

    TransformStore transforms_;  ///< before the objects, which give theirs back as they go
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;  ///< loaded scenes, the kept-objects scene first
    Scene* keptScene_ = nullptr;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    struct BuildEntry {
        int index;
        std::string name;
        SceneBuilder build;
        std::string source;
    };
    std::vector<BuildEntry> buildTable_;
    std::optional<int> pendingLoad_;

    HookList updates_, fixedUpdates_, lateUpdates_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<System*> systems_;
    DeviceServices* device_ = nullptr;
    std::unique_ptr<DeviceServices> ownDevice_;
    bool paused_ = false;
    bool suspended_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    double fixedAccumulator_ = 0;
    Runtime* previous_ = nullptr;
    static inline Runtime* current_ = nullptr;
};

[[noreturn]] void noRuntime();
/// The current runtime (inline: scripts reach it every frame).
inline Runtime& rt() {
    Runtime* r = Runtime::current();
    if (!r) noRuntime();
    return *r;
}

}  // namespace eng
