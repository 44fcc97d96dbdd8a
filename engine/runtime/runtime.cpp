#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event.h"
#include "engine/runtime/ui.h"

namespace eng {

namespace {
Runtime* g_current = nullptr;
// Times are sums of frame lengths in double, and content gives waits as floats (0.1f is
// 1.5e-9 above 0.1); this absorbs both so that a wait of 0.05 s at 60 frames per second ends on
// the third frame, not the fourth. Far below any frame length.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

Runtime* Runtime::current() {
    return g_current;
}

Runtime& rt() {
    if (!g_current) {
        log::error("no runtime is running");
        std::abort();
    }
    return *g_current;
}

Runtime::Runtime()
    : ownDevice_(std::make_unique<RecordingDevice>()), ui_(std::make_unique<ui::UiState>()) {
    device_ = ownDevice_.get();
    previous_ = g_current;
    g_current = this;
    log::setClock([this](std::uint64_t& frame, double& t) {
        frame = time_.frameCount;
        t = time_.time;
    });
    updates_.items.reserve(1024);
    fixedUpdates_.items.reserve(256);
    lateUpdates_.items.reserve(256);
    pendingStarts_.reserve(256);
    delayed_.reserve(256);
    routines_.reserve(256);
    destroyQueue_.reserve(64);
    pointerQueue_.reserve(16);
}

Runtime::~Runtime() {
    unloadAll();
    // Kept objects go last: the process is ending.
    while (!scenes_.empty()) {
        Scene& s = *scenes_.back();
        while (!s.roots.empty()) destroyNow(*s.roots.back());
        scenes_.pop_back();
    }
    for (auto& r : routines_)
        if (r && r->root) r->root.destroy();
    routines_.clear();
    g_current = previous_;
    if (previous_) {
        Runtime* p = previous_;
        log::setClock([p](std::uint64_t& frame, double& t) {
            frame = p->time_.frameCount;
            t = p->time_.time;
        });
    } else {
        log::setClock({});
    }
}

void Runtime::setDevice(DeviceServices* d) {
    device_ = d ? d : ownDevice_.get();
}

void Runtime::removeSystem(System* s) {
    std::erase(systems_, s);
}

// ---- The frame ------------------------------------------------------------------------------

namespace {
template <int Which>
void callHook(Component* c) {
    if constexpr (Which == 0) c->update();
    if constexpr (Which == 1) c->fixedUpdate();
    if constexpr (Which == 2) c->lateUpdate();
}
}  // namespace

#define ENG_DISPATCH(list, which)                                      \
    do {                                                               \
        if ((list).holes) (list).compact(which);                       \
        const std::size_t n_ = (list).items.size();                    \
        for (std::size_t i_ = 0; i_ < n_; ++i_)                        \
            if (Component* c_ = (list).items[i_]) callHook<which>(c_); \
    } while (0)

void Runtime::frame(double realSeconds) {
    // A load asked for between frames takes effect before this one begins.
    if (pendingLoad_) {
        int idx = *pendingLoad_;
        pendingLoad_.reset();
        doLoad(idx);
    }
    inFrame_ = true;

    // Time: game time is the real frame time, capped, times the time scale.
    ++time_.frameCount;
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    double dt = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = dt;
    time_.time += dt;
    input_.beginFrame();

    // Objects loaded or created since the last frame start before anything steps them.
    flushStarts();

    // Fixed steps from the accumulated game time (none while the time scale is 0); each is
    // followed by the physics step, whose trigger callbacks see the fixedUpdate results.
    fixedAccumulator_ += dt;
    const int maxSteps = static_cast<int>(time_.maximumDeltaTime / time_.fixedDeltaTime + 0.5) + 1;
    int steps = 0;
    while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        ENG_DISPATCH(fixedUpdates_, 1);
        for (auto* s : systems_) s->physicsStep(time_.fixedDeltaTime);
        time_.deltaTime = dt;
        time_.inFixedStep = false;
        flushStarts();
    }
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, time_.fixedDeltaTime);

    // Input and UI events: clicks reach buttons before the frame's update calls read state.
    runPointerEvents();
    flushStarts();

    ENG_DISPATCH(updates_, 0);

    // Routines resume after update (as the content expects: a wait started in update ends in a
    // later frame), then delayed calls run.
    resumeRoutines(false);
    runDelayedCalls();

    tweens_.step(time_.deltaTime);

    ENG_DISPATCH(lateUpdates_, 2);

    resumeRoutines(true);

    // Objects created during this frame get their start before it ends.
    flushStarts();

    // Destruction last, so every phase above saw a consistent world.
    runDestroyQueue();
    for (auto* s : systems_) s->endFrame();
    inFrame_ = false;

    if (pendingLoad_) {
        int idx = *pendingLoad_;
        pendingLoad_.reset();
        doLoad(idx);
    }
}

#undef ENG_DISPATCH

void Runtime::CallList::add(Component* c, int& slot) {
    if (slot >= 0) return;
    slot = static_cast<int>(items.size());
    items.push_back(c);
}
void Runtime::CallList::remove(int& slot) {
    if (slot < 0) return;
    items[static_cast<std::size_t>(slot)] = nullptr;
    holes = true;
    slot = -1;
}
void Runtime::CallList::compact(int which) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < items.size(); ++r)
        if (Component* c = items[r]) {
            items[w] = c;
            c->listSlot_[which] = static_cast<int>(w);
            ++w;
        }
    items.resize(w);
    holes = false;
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Runtime::componentAttached(Component& c) {
    if (c.owner_->activeInHierarchy_) activateComponent(c);
}

void Runtime::activateComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (c.destroying_ || o.destroying_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        if (c.destroying_ || o.destroying_ || !o.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        c.onEnable();
        if (!c.live_ || c.destroying_ || o.destroying_) return;
        if (c.started_)
            addToLists(c);
        else
            queueStart(c);
    }
}

void Runtime::activateTree(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
        activateComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size() && o.activeInHierarchy_; ++i)
        if (o.children_[i]->activeInHierarchy_) activateTree(*o.children_[i]);
}

void Runtime::deactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    removeFromLists(c);
    c.onDisable();
}

void Runtime::enableChanged(Component& c) {
    if (c.enabled_) {
        if (c.owner_->activeInHierarchy_) activateComponent(c);
    } else {
        deactivateComponent(c);
    }
}

void Runtime::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void Runtime::flushStarts() {
    // start() may create objects and queue more starts: they run in this same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        c->startQueued_ = false;
        if (!c->live_ || c->started_ || c->destroying_ || c->owner_->destroying_) continue;
        c->started_ = true;
        c->start();
        if (c->live_ && !c->destroying_ && !c->owner_->destroying_) addToLists(*c);
    }
    pendingStarts_.clear();
}

void Runtime::addToLists(Component& c) {
    if (c.callbacks_ & kCallsUpdate) updates_.add(&c, c.listSlot_[0]);
    if (c.callbacks_ & kCallsFixedUpdate) fixedUpdates_.add(&c, c.listSlot_[1]);
    if (c.callbacks_ & kCallsLateUpdate) lateUpdates_.add(&c, c.listSlot_[2]);
}

void Runtime::removeFromLists(Component& c) {
    updates_.remove(c.listSlot_[0]);
    fixedUpdates_.remove(c.listSlot_[1]);
    lateUpdates_.remove(c.listSlot_[2]);
}

// ---- Objects --------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *obj;
    o.objectIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        o.scene_ = parent->scene_;
        o.parent_ = parent;
        parent->children_.push_back(&o);
        o.propagateActive(parent->activeInHierarchy_);
        return o;
    }
    Scene* s = building_ ? building_ : active_;
    if (!s) {
        // Tests and tools may create objects without loading a scene first.
        auto scene = std::make_unique<Scene>();
        scene->name = "Untitled";
        scene->loaded = true;
        s = active_ = scene.get();
        scenes_.push_back(std::move(scene));
    }
    o.scene_ = s;
    s->roots.push_back(&o);
    o.propagateActive(s->loaded);
    return o;
}

GameObject& Runtime::instantiate(const GameObject& original, GameObject* parent) {
    // Copy the tree inactive so that no copy wakes before the whole tree exists.
    struct Copier {
        Runtime& rt;
        GameObject& copy(const GameObject& src, GameObject* under, bool root) {
            GameObject& o = rt.createObject(root ? src.name() + "(Clone)" : src.name(), under);
            if (root) o.setActive(false);
            o.setTag(src.tag());
            o.layer = src.layer;
            o.transform().setLocalPosition(src.transform().localPosition());
            o.transform().setLocalRotation(src.transform().localRotation());
            o.transform().setLocalScale(src.transform().localScale());
            for (auto& c : src.components()) {
                if (!c->cloneOnto(o))
                    log::error("instantiate: component " + c->typeInfo().name + " on " +
                               src.path() + " cannot be copied; left out");
            }
            if (!root) o.setActive(src.activeSelf());
            for (auto* ch : src.children()) copy(*ch, &o, false);
            return o;
        }
    };
    Copier c{*this};
    GameObject& root = c.copy(original, parent, true);
    if (!parent) {
        root.transform().setPosition(original.transform().position());
        root.transform().setRotation(original.transform().rotation());
    }
    root.setActive(original.activeSelf());
    return root;
}

void Runtime::destroy(GameObject& object, float delay) {
    if (object.destroying_) return;
    if (delay > 0) {
        destroyQueue_.push_back({&object, {}, time_.time + delay});
        return;
    }
    // From now on it receives no more per-frame calls; its onDisable/onDestroy come at the end
    // of the frame, when it is removed.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (auto& c : o->components_) {
            removeFromLists(*c);
            stopRoutinesOf(*c);
        }
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    destroyQueue_.push_back({&object, {}, 0});
}

void Runtime::destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    removeFromLists(component);
    destroyQueue_.push_back({{}, &component, 0});
}

void Runtime::runDestroyQueue() {
    for (std::size_t i = 0; i < destroyQueue_.size();) {
        PendingDestroy e = destroyQueue_[i];
        if (e.due > time_.time + kTimeEpsilon) {
            ++i;
            continue;
        }
        destroyQueue_.erase(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(i));
        if (GameObject* o = e.object.get())
            destroyNow(*o);
        else if (Component* c = e.component.get())
            destroyComponentNow(*c);
    }
}

void Runtime::destroyComponentNow(Component& c) {
    GameObject& o = *c.owner_;
    stopRoutinesOf(c);
    deactivateComponent(c);
    cancelDelayedCalls(c, {});
    if (c.awoken_) c.onDestroy();
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
        if (it->get() == &c) {
            o.components_.erase(it);
            break;
        }
}

void Runtime::destroyNow(GameObject& o) {
    o.destroying_ = true;
    // Disable the whole tree first, then tell each component it is destroyed, then free.
    struct Walk {
        Runtime& rt;
        void disable(GameObject& g) {
            g.destroying_ = true;
            for (std::size_t i = 0; i < g.components_.size(); ++i) {
                rt.stopRoutinesOf(*g.components_[i]);
                rt.deactivateComponent(*g.components_[i]);
            }
            for (std::size_t i = 0; i < g.children_.size(); ++i) disable(*g.children_[i]);
        }
        void notify(GameObject& g) {
            for (std::size_t i = 0; i < g.components_.size(); ++i) {
                Component& c = *g.components_[i];
                if (c.awoken_ && !c.destroyNotified_) {
                    c.destroyNotified_ = true;
                    c.onDestroy();
                }
            }
            for (std::size_t i = 0; i < g.children_.size(); ++i) notify(*g.children_[i]);
        }
        void free(GameObject& g) {
            while (!g.children_.empty()) {
                GameObject* ch = g.children_.back();
                g.children_.pop_back();
                ch->parent_ = nullptr;
                free(*ch);
            }
            rt.eraseObject(g);
        }
    };
    Walk w{*this};
    w.disable(o);
    w.notify(o);
    if (o.parent_) {
        std::erase(o.parent_->children_, &o);
        o.parent_ = nullptr;
    } else {
        detachRoot(o);
    }
    w.free(o);
}

void Runtime::eraseObject(GameObject& g) {
    std::size_t idx = g.objectIndex_;
    if (idx >= objects_.size() || objects_[idx].get() != &g) return;
    std::unique_ptr<GameObject> dying = std::move(objects_[idx]);
    // Keep creation order for lookups: shift the tail down.
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(idx));
    for (std::size_t i = idx; i < objects_.size(); ++i) objects_[i]->objectIndex_ = i;
    dying.reset();
}

void Runtime::detachRoot(GameObject& o) {
    if (o.scene_) std::erase(o.scene_->roots, &o);
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (!keptScene_) {
        auto s = std::make_unique<Scene>();
        s->name = "DontDestroyOnLoad";
        s->loaded = true;
        keptScene_ = s.get();
        scenes_.insert(scenes_.begin(), std::move(s));
    }
    if (root->scene_ == keptScene_) return;
    detachRoot(*root);
    keptScene_->roots.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = keptScene_;
        for (auto* c : g->children_) stack.push_back(c);
    }
}

namespace {
GameObject* findPath(const std::vector<std::unique_ptr<Scene>>& scenes, std::string_view path,
                     bool activeOnly) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& s : scenes)
        for (GameObject* r : s->roots) {
            if (r->name() != head || (activeOnly && !r->activeInHierarchy())) continue;
            if (rest.empty()) return r;
            Transform* t = r->transform().find(rest);
            if (t && (!activeOnly || t->gameObject().activeInHierarchy())) return &t->gameObject();
        }
    return nullptr;
}
}  // namespace

GameObject* Runtime::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(scenes_, nameOrPath, true);
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

GameObject* Runtime::findIncludingInactive(std::string_view path) const {
    if (auto* g = findPath(scenes_, path, false)) return g;
    if (path.find('/') != std::string_view::npos) return nullptr;
    for (auto& o : objects_)
        if (!o->destroying_ && o->name_ == path) return o.get();
    return nullptr;
}

// ---- Scenes ---------------------------------------------------------------------------------

void Runtime::addScene(int buildIndex, std::string name, SceneBuilder build) {
    for (auto& e : buildTable_)
        if (e.index == buildIndex) {
            e.name = std::move(name);
            e.build = std::move(build);
            return;
        }
    buildTable_.push_back({buildIndex, std::move(name), std::move(build)});
}

void Runtime::loadScene(int buildIndex) {
    bool known = std::any_of(buildTable_.begin(), buildTable_.end(),
                             [&](const BuildEntry& e) { return e.index == buildIndex; });
    if (!known) {
        log::error("loadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingLoad_ = buildIndex;
}

void Runtime::loadScene(std::string_view name) {
    for (auto& e : buildTable_)
        if (e.name == name) {
            pendingLoad_ = e.index;
            return;
        }
    log::error("loadScene: no scene named \"" + std::string(name) + "\"");
}

void Runtime::loadSceneNow(int buildIndex) {
    pendingLoad_.reset();
    doLoad(buildIndex);
}

void Runtime::loadSceneNow(std::string_view name) {
    int idx = buildIndexOf(name);
    if (idx < 0) {
        log::error("loadScene: no scene named \"" + std::string(name) + "\"");
        return;
    }
    loadSceneNow(idx);
}

int Runtime::buildIndexOf(std::string_view name) const {
    for (auto& e : buildTable_)
        if (e.name == name) return e.index;
    return -1;
}

const std::string& Runtime::activeSceneName() const {
    static const std::string none;
    return active_ ? active_->name : none;
}

void Runtime::unloadAll() {
    for (auto it = scenes_.begin(); it != scenes_.end();) {
        Scene& s = **it;
        if (&s == keptScene_) {
            ++it;
            continue;
        }
        for (auto* sys : systems_) sys->sceneUnloading(s);
        while (!s.roots.empty()) destroyNow(*s.roots.back());
        if (active_ == &s) active_ = nullptr;
        it = scenes_.erase(it);
    }
}

void Runtime::doLoad(int buildIndex) {
    const BuildEntry* entry = nullptr;
    for (auto& e : buildTable_)
        if (e.index == buildIndex) entry = &e;
    if (!entry) {
        log::error("loadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    unloadAll();
    runDestroyQueue();
    auto scene = std::make_unique<Scene>();
    scene->buildIndex = entry->index;
    scene->name = entry->name;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = s;
    building_ = s;
    // Copy the builder: building may register scenes, which would move the table.
    SceneBuilder build = entry->build;
    if (build) build(*this, *s);
    building_ = nullptr;
    // Activate in creation order once every object exists, so awake can find its neighbours.
    s->loaded = true;
    // Over a copy: an awake that keeps its object through loads moves it out of this scene.
    std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
    for (auto& r : roots) r->markActiveIfSelf();
    for (auto& r : roots)
        if (r && r->activeInHierarchy_) activateTree(*r);
    for (auto* sys : systems_) sys->sceneLoaded(*s);
}

// ---- Application state ----------------------------------------------------------------------

void Runtime::setApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component& c = *objects_[i]->components_[k];
            if (c.live_) c.onApplicationPause(paused);
        }
}

void Runtime::quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component& c = *objects_[i]->components_[k];
            if (c.live_) c.onApplicationQuit();
        }
    device_->quit();
}

// ---- Routines -------------------------------------------------------------------------------

namespace detail {
void beginWait(RoutineState* state, WaitKind kind, double seconds, std::function<bool()> cond) {
    if (!state) return;
    Runtime& r = rt();
    state->wait = kind;
    state->frame = r.time().frameCount;
    state->until = (kind == WaitKind::RealTime ? r.time().unscaledTime : r.time().time) + seconds;
    state->condition = std::move(cond);
    r.scheduleWait(*state);
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->leaf = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::error("routine ended by an exception");
    }
    if (state) state->killed = true;
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> awaiting) {
    // The awaiting frame is one of ours: find its state through the running routine.
    RoutineState* st = Runtime::current() ? Runtime::current()->runningRoutine() : nullptr;
    h_.promise().parent = awaiting;
    h_.promise().state = st;
    if (st) st->leaf = h_;
    return h_;
}

RoutineHandle Runtime::startRoutine(Component& owner, Routine routine) {
    if (!owner.owner_->activeInHierarchy_ || owner.owner_->destroying_) {
        log::error("routine not started: " + owner.owner_->path() + " is inactive");
        return {};
    }
    Routine::Handle h = routine.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!freeRoutineSlots_.empty()) {
        slot = freeRoutineSlots_.back();
        freeRoutineSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    routines_[slot] = std::make_unique<RoutineState>();
    RoutineState& st = *routines_[slot];
    st.id = ++nextRoutineId_;
    st.slot = slot;
    st.owner = &owner;
    st.root = h;
    st.leaf = h;
    h.promise().state = &st;
    ++liveRoutines_;
    ++owner.routines_;
    // Runs at once up to its first wait.
    resume(st);
    return {st.id};
}

void Runtime::resume(RoutineState& s) {
    s.wait = WaitKind::None;
    s.condition = nullptr;
    s.running = true;
    RoutineState* prev = runningRoutine_;
    runningRoutine_ = &s;
    s.leaf.resume();
    runningRoutine_ = prev;
    s.running = false;
    if (s.finished || s.killed) retire(s);
}

void Runtime::retire(RoutineState& s) {
    if (s.retired) return;
    s.retired = true;
    deadRoutines_.push_back(s.slot);
}

void Runtime::stopRoutine(RoutineHandle h) {
    for (auto& r : routines_)
        if (r && r->id == h.id && !r->killed) {
            r->killed = true;
            if (!r->running) retire(*r);
        }
}

void Runtime::stopRoutinesOf(Component& owner) {
    if (owner.routines_ == 0) return;
    for (auto& r : routines_)
        if (r && !r->killed && r->owner.get() == &owner) {
            r->killed = true;
            if (!r->running) retire(*r);
        }
}

void Runtime::scheduleWait(RoutineState& s) {
    // Each wait gets a fresh number, so an entry left by an earlier wait (or by a routine whose
    // slot was reused) is recognised as stale when it comes up.
    WaitEntry e{s.until, ++waitCounter_, s.slot, 0};
    s.waitSeq = e.seq = waitCounter_;
    switch (s.wait) {
        case WaitKind::GameTime:
            gameWaits_.push_back(e);
            std::push_heap(gameWaits_.begin(), gameWaits_.end(), WaitEntry::later);
            break;
        case WaitKind::RealTime:
            realWaits_.push_back(e);
            std::push_heap(realWaits_.begin(), realWaits_.end(), WaitEntry::later);
            break;
        case WaitKind::EndOfFrame:
            endOfFrameWaits_.push_back(e);
            break;
        default:
            frameWaits_.push_back(e);
            break;
    }
}

RoutineState* Runtime::waiting(const WaitEntry& e) const {
    if (e.slot >= routines_.size()) return nullptr;
    RoutineState* s = routines_[e.slot].get();
    if (!s || s->waitSeq != e.seq || s->killed || s->finished || s->running) return nullptr;
    if (!s->owner) return nullptr;
    return s;
}

void Runtime::resumeDue(std::vector<WaitEntry>& heap, double now) {
    // Pops what is due; a wait that began in this very frame goes back for the next one.
    scratchWaits_.clear();
    while (!heap.empty() && heap.front().until <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), WaitEntry::later);
        WaitEntry e = heap.back();
        heap.pop_back();
        RoutineState* s = waiting(e);
        if (!s) continue;
        if (time_.frameCount <= s->frame)
            scratchWaits_.push_back(e);
        else
            resume(*s);
    }
    for (const WaitEntry& e : scratchWaits_) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), WaitEntry::later);
    }
}

void Runtime::resumeRoutines(bool endOfFrame) {
    // Only waits that can end are looked at: timed waits come off heaps by due time, so a
    // thousand long waits cost nothing per frame.
    if (endOfFrame) {
        std::swap(endOfFrameWaits_, scratchList_);
        for (const WaitEntry& e : scratchList_)
            if (RoutineState* s = waiting(e)) resume(*s);
        scratchList_.clear();
    } else {
        std::swap(frameWaits_, scratchList_);
        for (const WaitEntry& e : scratchList_) {
            RoutineState* s = waiting(e);
            if (!s) continue;
            bool over = time_.frameCount > s->frame &&
                        (s->wait != WaitKind::Until || !s->condition || s->condition());
            if (over)
                resume(*s);
            else
                frameWaits_.push_back(e);
        }
        scratchList_.clear();
        resumeDue(gameWaits_, time_.time);
        resumeDue(realWaits_, time_.unscaledTime);
    }
    // Free finished and stopped routines (never while one is running: it may be us).
    if (runningRoutine_) return;
    for (std::uint32_t slot : deadRoutines_) {
        auto& s = routines_[slot];
        if (!s) continue;
        if (Component* o = s->owner.get()) --o->routines_;
        if (s->root) s->root.destroy();
        s.reset();
        --liveRoutines_;
        freeRoutineSlots_.push_back(slot);
    }
    deadRoutines_.clear();
}

// ---- Delayed calls --------------------------------------------------------------------------

void Runtime::addDelayedCall(Component& target, std::string_view op, double seconds,
                             double interval) {
    const Operation* o = target.typeInfo().findOperation(op);
    if (!o || o->arg != ArgKind::None) {
        log::error("delayed call: " + target.typeInfo().name + " on " + target.owner_->path() +
                   " has no operation \"" + std::string(op) + "\" without arguments");
        return;
    }
    DelayedCall d{&target, o, time_.time + seconds, interval, false, ++delayedCounter_};
    // One scheduled while calls run waits for the next frame's run, even when due now.
    if (runningDelayed_) {
        delayedLater_.push_back(d);
        return;
    }
    delayed_.push_back(d);
    std::push_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
}

void Runtime::cancelDelayedCalls(Component& target, std::string_view op) {
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (d.target.get() == &target && (op.empty() || d.op->name == op)) d.cancelled = true;
}

bool Runtime::hasDelayedCall(const Component& target, std::string_view op) const {
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (!d.cancelled && d.target.get() == &target && (op.empty() || d.op->name == op))
                return true;
    return false;
}

std::size_t Runtime::delayedCallCount() const {
    std::size_t n = 0;
    for (auto* v : {&delayed_, &delayedLater_})
        for (auto& d : *v)
            if (!d.cancelled && d.target) ++n;
    return n;
}

void Runtime::runDelayedCalls() {
    // Due calls come off a heap by due time, so calls far in the future cost nothing per frame.
    runningDelayed_ = true;
    while (!delayed_.empty() && delayed_.front().due <= time_.time + kTimeEpsilon) {
        std::pop_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
        DelayedCall d = delayed_.back();
        delayed_.pop_back();
        Component* t = d.target.get();
        if (d.cancelled || !t) continue;
        if (d.interval >= 0) {
            // Repeats go back after this run: an interval of 0 means once per frame.
            DelayedCall again = d;
            again.due += d.interval > 0 ? d.interval : std::max(time_.deltaTime, kTimeEpsilon * 2);
            delayedLater_.push_back(again);
        }
        callOperation(t, d.op, Value(), "delayed call");
    }
    runningDelayed_ = false;
    for (const DelayedCall& d : delayedLater_) {
        if (d.cancelled) continue;
        delayed_.push_back(d);
        std::push_heap(delayed_.begin(), delayed_.end(), DelayedCall::later);
    }
    delayedLater_.clear();
}

void Runtime::runPointerEvents() {
    for (std::size_t i = 0; i < pointerQueue_.size(); ++i)
        ui::dispatchPointer(*this, pointerQueue_[i]);
    pointerQueue_.clear();
}

// ---- Operations -----------------------------------------------------------------------------

void callOperation(Component* target, const Operation* op, const Value& arg, std::string_view why) {
    if (!target || !op) {
        log::error(std::string(why) + ": target is gone");
        return;
    }
    if (arg.kind() == op->arg) {
        op->call(*target, arg);
        return;
    }
    Value converted;
    if (!arg.convertTo(op->arg, converted)) {
        log::error(std::string(why) + ": " + target->typeInfo().name + "." + op->name +
                   " does not take the argument \"" + arg.toString() + "\"");
        return;
    }
    op->call(*target, converted);
}

bool resolveListener(Component& target, std::string_view opName, PersistentListener& out) {
    const Operation* op = target.typeInfo().findOperation(opName);
    if (!op) {
        log::error("event wiring: " + target.typeInfo().name + " on " + target.gameObject().path() +
                   " has no operation \"" + std::string(opName) + "\"");
        return false;
    }
    out.target = &target;
    out.op = op;
    return true;
}

}  // namespace eng
