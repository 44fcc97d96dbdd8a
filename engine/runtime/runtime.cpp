/*
 * Runs the game loop and carries objects and components through their lives within it. frame()
 * advances the clocks, then steps physics, input, scripts, routines, tweens and destruction in a
 * fixed order, and a requested scene load waits until none of that is running. Component callbacks
 * go through three hook lists, which a component joins only after its start() and leaves when it
 * is disabled or destroyed. Callbacks may create, disable or destroy objects at nearly any point,
 * so the code queues that work, re-checks flags after a callback, and loops by index over
 * containers that may grow.
 */
#include "engine/runtime/runtime.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/runtime/content_check.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event.h"
#include "engine/runtime/ui.h"

namespace eng {

// Aborts instead of returning, because rt() dereferences the current runtime straight after this
// check.
void noRuntime() {
    log::error("no runtime is running");
    std::abort();
}

Runtime::Runtime() : ownDevice_(std::make_unique<RecordingDevice>()) {
    device_ = ownDevice_.get();
    // Runtimes nest like a stack: the one that was current is remembered here and put back by the
    // destructor, so they must end in reverse order of creation.
    previous_ = current_;
    current_ = this;
    // The clock captures this runtime by pointer, which is why the destructor has to replace it
    // before the object is gone.
    log::setClock([this](std::uint64_t& frame, double& t) {
        frame = time_.frameCount;
        t = time_.time;
    });
    // Room reserved up front keeps the usual frame from reallocating; the lists still grow past
    // these sizes when needed.
    for (HookList* l : {&updates_, &fixedUpdates_, &lateUpdates_}) {
        l->items.reserve(l == &updates_ ? 1024 : 256);
        l->runs.reserve(64);
    }
    pendingStarts_.reserve(256);
    destroyQueue_.reserve(64);
    pointerQueue_.reserve(16);
}

Runtime::~Runtime() {
    // This leaves the kept-objects scene in place, so the loop below has that one still to empty.
    unloadAll();
    // Kept objects go last: the process is ending.
    while (!scenes_.empty()) {
        Scene& s = *scenes_.back();
        while (!s.roots.empty()) destroyNow(*s.roots.back());
        scenes_.pop_back();
    }
    // Cleared only after the objects, since destroying them still stops routines and cancels
    // delayed calls through the scheduler.
    scheduler_.clear();
    current_ = previous_;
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
    // Null goes back to the runtime's own recording device, so device() has something to refer to
    // at any time.
    device_ = d ? d : ownDevice_.get();
}

void Runtime::removeSystem(System* s) {
    std::erase(systems_, s);
}

// ---- The frame ------------------------------------------------------------------------------

void Runtime::compactHooks(HookList& list, int which) {
    // In place: the items and the stretches only move towards the front.
    std::size_t w = 0, runs = 0, r = 0;
    // A run is a stretch of neighbouring items sharing one runner, and its end is exclusive. Items
    // [A, null, B, null] with runs ending at 2 and 4 become [A, B] with ends 1 and 2. The run is
    // copied because the same array is being rewritten from the front.
    for (const HookList::Run run : list.runs) {
        for (; r < run.end; ++r)
            if (Component* c = list.items[r]) {
                list.items[w] = c;
                // The component's slot must follow its item, or a later removeHook would null
                // somebody else's entry.
                c->listSlot_[which] = static_cast<int>(w);
                ++w;
            }
        // When the run between two runs of the same runner has emptied, those two become
        // neighbours and merge. A run that kept no items is dropped by the test below.
        if (runs > 0 && list.runs[runs - 1].runner == run.runner)
            list.runs[runs - 1].end = w;
        else if (w > (runs > 0 ? list.runs[runs - 1].end : 0))
            list.runs[runs++] = {w, run.runner};
    }
    list.items.resize(w);
    list.runs.resize(runs);
    list.holes = false;
}

template <int Which>
void Runtime::runHookList(HookList& list) {
    // Holes are closed only here, before the pass begins. Hooks removed while it runs leave a null
    // in place, so the items behind them keep their positions and none is skipped or called twice.
    if (list.holes) compactHooks(list, Which);
    // What the hooks add to the list waits for the next frame.
    const std::size_t n = list.items.size(), runs = list.runs.size();
    std::size_t begin = 0;
    for (std::size_t k = 0; k < runs; ++k) {
        // Copied, because a hook that adds components can make the runs vector reallocate during
        // the call.
        const HookList::Run run = list.runs[k];
        // addHook may have lengthened the last run since the pass began. If its end went from 5 to
        // 6 while n is 5, the clamp leaves the sixth item for the next pass.
        run.runner(list, begin, std::min(run.end, n));
        begin = run.end;
    }
}

void Runtime::frame(double realSeconds) {
    // A suspended frame touches neither the clocks nor the frame count, and a pending load, queued
    // starts and queued destructions all stay as they are until the game resumes.
    if (suspended_) {
        // Input meanwhile is for what covers the game, not for the game when it comes back.
        input_.discardFed();
        pointerQueue_.clear();
        for (auto* s : systems_) s->suspendedFrame(realSeconds);
        return;
    }
    // A load asked for between frames takes effect before this one begins.
    if (pendingLoad_) {
        int idx = *pendingLoad_;
        // Reset before loading: an awake() in the new scene may itself ask for a load, and
        // clearing afterwards would lose that request.
        pendingLoad_.reset();
        doLoad(idx);
    }
    inFrame_ = true;

    // Time: game time is the real frame time, capped, times the time scale.
    ++time_.frameCount;
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    // The cap applies before the scale: a 0.5 s frame at time scale 0.5 gives 1/3 * 0.5, about
    // 0.167 game seconds. The unscaled times above keep the full 0.5.
    double dt = std::min(realSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = dt;
    time_.time += dt;
    input_.beginFrame();

    // Objects loaded or created since the last frame start before anything steps them.
    flushStarts();

    // Fixed steps from the accumulated game time (none while the time scale is 0); each is
    // followed by the physics step, whose trigger callbacks see the fixedUpdate results.
    fixedAccumulator_ += dt;
    // With the default times this is 16.67 + 0.5, cut to 17, plus 1: at most 18 steps in a frame.
    const int maxSteps = static_cast<int>(time_.maximumDeltaTime / time_.fixedDeltaTime + 0.5) + 1;
    int steps = 0;
    // The epsilon lets a step run when rounding has left the accumulator a hair short of a full
    // step; the remainder may then dip slightly below zero.
    while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        // Code in the fixed step reads the step length as its deltaTime; the frame's own value is
        // restored before the queued starts run.
        time_.deltaTime = time_.fixedDeltaTime;
        runHookList<1>(fixedUpdates_);
        for (auto* s : systems_) s->physicsStep(time_.fixedDeltaTime);
        time_.deltaTime = dt;
        time_.inFixedStep = false;
        flushStarts();
    }
    // At the cap the backlog is cut to at most one step, so a slow spell isn't replayed later.
    // From an empty accumulator, a frame of 1 game second (time scale 3) runs 18 steps, or 0.36 s,
    // and the remaining 0.64 s shrinks to 0.02.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, time_.fixedDeltaTime);

    // Input and UI events: clicks reach buttons before the frame's update calls read state.
    ui::dispatchPointers(pointerQueue_);
    pointerQueue_.clear();
    // A drag that began on the UI moves its slider, joystick or dial, not the view.
    if (ui::heldByUi(PointerEvent::kMouse)) input_.discardMouseDelta();
    // Objects made by a click handler start here, early enough to join the update pass that
    // follows.
    flushStarts();

    // Scripts step the world once per frame.
    runHookList<0>(updates_);

    // Routines resume after update (as the content expects: a wait started in update ends in a
    // later frame), then delayed calls run.
    scheduler_.resumeRoutines(false);
    scheduler_.runDelayedCalls();

    // Tweens after the scripts, so a tween wins over a script moving the same transform.
    tweens_.step(time_.deltaTime);

    // Late update sees every move of the frame (cameras follow what moved).
    runHookList<2>(lateUpdates_);

    // End-of-frame waits resume once everything of the frame has run.
    scheduler_.resumeRoutines(true);

    // Objects created during this frame get their start before it ends.
    flushStarts();

    // Destruction last, so every phase above saw a consistent world.
    runDestroyQueue();
    for (auto* s : systems_) s->endFrame();
    inFrame_ = false;

    // A load asked for during the frame replaces the scenes once nothing of the frame runs.
    if (pendingLoad_) {
        int idx = *pendingLoad_;
        pendingLoad_.reset();
        doLoad(idx);
    }
}

void Runtime::addHook(HookList& list, Component& c, int which) {
    // The slot is the component's index in this list, or negative when it isn't listed. The check
    // makes adding twice harmless, which flushStarts relies on.
    int& slot = c.listSlot_[which];
    if (slot >= 0) return;
    slot = static_cast<int>(list.items.size());
    list.items.push_back(&c);
    // Only the last run is ever extended. Adding kinds X, X, Y, X gives three runs ending at 2, 3
    // and 4 when their runners differ, so order of arrival is kept over grouping.
    const detail::HookRunner runner = detail::hookRunners(c.hookKind_).run[which];
    if (!list.runs.empty() && list.runs.back().runner == runner)
        list.runs.back().end = list.items.size();
    else
        list.runs.push_back({list.items.size(), runner});
}
void Runtime::removeHook(HookList& list, int& slot) {
    if (slot < 0) return;
    // Nulled rather than erased, since this may be called from a hook while the list is being run.
    // The slot is a reference into the component, so resetting it also marks the component as
    // unlisted.
    list.items[static_cast<std::size_t>(slot)] = nullptr;
    list.holes = true;
    slot = -1;
}

// ---- Lifecycle ------------------------------------------------------------------------------

void Runtime::componentAttached(Component& c) {
    if (c.owner_->activeInHierarchy_) activateComponent(c);
}

void Runtime::activateComponent(Component& c) {
    // Takes a component as far as it can go now: awake() once in its life, then onEnable(), then
    // either the hook lists or the start queue. Both callbacks may disable or destroy the
    // component or its object, so the flags are read again after each.
    GameObject& o = *c.owner_;
    if (c.destroying_ || o.destroying_) return;
    if (!c.awoken_) {
        // Set before the call, so activation re-entered from inside awake() doesn't run it a
        // second time.
        c.awoken_ = true;
        c.awake();
        if (c.destroying_ || o.destroying_ || !o.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        c.onEnable();
        if (!c.live_ || c.destroying_ || o.destroying_) return;
        // A component that is re-enabled after its start() resumes its hooks at once; a new one
        // gets them from flushStarts.
        if (c.started_)
            addToLists(c);
        else
            queueStart(c);
    }
}

void Runtime::activateTree(GameObject& o) {
    // Size and active flag are read again on each turn: a callback may add components or children,
    // or switch this object off, which ends the walk.
    for (std::size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i)
        activateComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size() && o.activeInHierarchy_; ++i)
        if (o.children_[i]->activeInHierarchy_) activateTree(*o.children_[i]);
}

void Runtime::deactivateComponent(Component& c) {
    // Only a component that had its onEnable() gets an onDisable(). The flag drops before the
    // callback, so disabling again from inside it does nothing.
    if (!c.live_) return;
    c.live_ = false;
    removeFromLists(c);
    c.onDisable();
}

void Runtime::enableChanged(Component& c) {
    if (c.enabled_) {
        // On an inactive object nothing happens yet; activateComponent reads enabled_ when the
        // object becomes active.
        if (c.owner_->activeInHierarchy_) activateComponent(c);
    } else {
        deactivateComponent(c);
    }
}

void Runtime::queueStart(Component& c) {
    // Switching a component off and on before its start() would otherwise queue it twice.
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void Runtime::flushStarts() {
    // start() may create objects and queue more starts: they run in this same pass.
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].get();
        if (!c) continue;
        // Cleared even when the start is skipped below, so a component disabled while waiting can
        // be queued again once it is re-enabled.
        c->startQueued_ = false;
        if (!c->live_ || c->started_ || c->destroying_ || c->owner_->destroying_) continue;
        c->started_ = true;
        c->start();
        // start() may have disabled or destroyed the component. If it switched itself off and on
        // again it is already listed, and addHook ignores the repeat.
        if (c->live_ && !c->destroying_ && !c->owner_->destroying_) addToLists(*c);
    }
    pendingStarts_.clear();
}

void Runtime::addToLists(Component& c) {
    // The numbers 0, 1 and 2 must agree with the listSlot_ indices in removeFromLists and the
    // runHookList arguments in frame().
    if (c.callbacks_ & kCallsUpdate) addHook(updates_, c, 0);
    if (c.callbacks_ & kCallsFixedUpdate) addHook(fixedUpdates_, c, 1);
    if (c.callbacks_ & kCallsLateUpdate) addHook(lateUpdates_, c, 2);
}

void Runtime::removeFromLists(Component& c) {
    removeHook(updates_, c.listSlot_[0]);
    removeHook(fixedUpdates_, c.listSlot_[1]);
    removeHook(lateUpdates_, c.listSlot_[2]);
}

// ---- Objects --------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *obj;
    // objectIndex_ always mirrors the position in objects_; eraseObject uses it to find the object
    // and renumbers those behind.
    o.objectIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    // A child takes its parent's scene and isn't entered in the scene's roots, which hold only
    // objects without a parent.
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
    // While a scene is being built loaded is false, so its objects stay inactive until doLoad
    // wakes them together.
    o.propagateActive(s->loaded);
    return o;
}

GameObject& Runtime::copyTree(const GameObject& original, GameObject* parent, const Pose* pose) {
    // Copy the tree inactive so that no copy wakes before the whole tree exists.
    struct Copier {
        Runtime& rt;
        GameObject& copy(const GameObject& src, GameObject* under, bool root) {
            GameObject& o = rt.createObject(root ? src.name() + "(Clone)" : src.name(), under);
            // Switched off before any component is added; the descendants are then created under
            // an inactive root and can't wake either.
            if (root) o.setActive(false);
            o.setTag(src.tag());
            o.layer = src.layer;
            o.transform().setLocalPosition(src.transform().localPosition());
            o.transform().setLocalRotation(src.transform().localRotation());
            o.transform().setLocalScale(src.transform().localScale());
            // A component that can't be cloned is logged and left out, and the rest of the tree is
            // still copied.
            for (auto& c : src.components()) {
                if (!c->cloneOnto(o))
                    log::error("instantiate: component " + c->typeInfo().name + " on " +
                               src.path() + " cannot be copied; left out");
            }
            // Restores the child's own flag only; it still sleeps because the root above it is
            // off.
            if (!root) o.setActive(src.activeSelf());
            for (auto* ch : src.children()) copy(*ch, &o, false);
            return o;
        }
    };
    Copier c{*this};
    GameObject& root = c.copy(original, parent, true);
    // A given pose wins. Without pose or parent, the copy takes the original's world pose, because
    // its local one was relative to a parent the copy doesn't have. Under a new parent the copied
    // local values stand.
    if (pose)
        root.transform().setPositionAndRotation(pose->position, pose->rotation);
    else if (!parent)
        root.transform().setPositionAndRotation(original.transform().position(),
                                                original.transform().rotation());
    // The copy wakes here at the earliest, with its tree complete and its pose set.
    root.setActive(original.activeSelf());
    return root;
}

GameObject& Runtime::instantiate(const GameObject& original, GameObject* parent) {
    return copyTree(original, parent, nullptr);
}

GameObject& Runtime::instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    const Pose pose{position, rotation};
    return copyTree(original, nullptr, &pose);
}

void Runtime::destroy(GameObject& object, float delay) {
    if (object.destroying_) return;
    if (delay > 0) {
        // Until it is due the object lives on unmarked: at time 10 with delay 2 it is taken at 12.
        // If it is destroyed sooner by other means, the entry's reference is empty by then and the
        // entry does nothing.
        destroyQueue_.push_back({&object, {}, time_.time + delay});
        return;
    }
    // From now on it receives no more per-frame calls; its onDisable/onDestroy come at the end
    // of the frame, when it is removed.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The whole subtree is marked and silenced, but only its top is queued, since destroyNow
        // takes the descendants along.
        o->destroying_ = true;
        for (auto& c : o->components_) {
            removeFromLists(*c);
            scheduler_.stopRoutinesOf(*c);
        }
        for (auto* ch : o->children_) stack.push_back(ch);
    }
    destroyQueue_.push_back({&object, {}, 0});
}

void Runtime::destroy(Component& component) {
    if (component.destroying_) return;
    // The hooks stop now, while routines, onDisable() and onDestroy() are left to
    // destroyComponentNow.
    component.destroying_ = true;
    removeFromLists(component);
    destroyQueue_.push_back({{}, &component, 0});
}

void Runtime::runDestroyQueue() {
    for (std::size_t i = 0; i < destroyQueue_.size();) {
        // Copied and erased before anything is destroyed, because callbacks may queue more
        // destructions and reallocate the vector. The index stays put after the erase, as the next
        // entry has slid into it; entries added meanwhile are reached in this same pass if due.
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
    scheduler_.stopRoutinesOf(c);
    deactivateComponent(c);
    // Cancelled after onDisable(), so calls scheduled from there are dropped as well.
    scheduler_.cancelDelayedCalls(c, {});
    // A component that never woke gets no onDestroy().
    if (c.awoken_) c.onDestroy();
    // Looked up by address only now, as the callbacks above may have changed the order. The erase
    // frees the component, so c must not be used after it.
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
                rt.scheduler_.stopRoutinesOf(*g.components_[i]);
                rt.deactivateComponent(*g.components_[i]);
            }
            for (std::size_t i = 0; i < g.children_.size(); ++i) disable(*g.children_[i]);
        }
        void notify(GameObject& g) {
            for (std::size_t i = 0; i < g.components_.size(); ++i) {
                Component& c = *g.components_[i];
                // The flag keeps onDestroy() to one call per component, even if a callback leads
                // back to this tree.
                if (c.awoken_ && !c.destroyNotified_) {
                    c.destroyNotified_ = true;
                    c.onDestroy();
                }
            }
            for (std::size_t i = 0; i < g.children_.size(); ++i) notify(*g.children_[i]);
        }
        void free(GameObject& g) {
            // Children go before their parent, each unlinked first, so no freed object stays in a
            // child list.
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
    // The top is unlinked from its parent or scene before it is freed. Loops that destroy a
    // scene's last root until none is left depend on this to end.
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
    // Does nothing unless the object is found at its recorded index.
    if (idx >= objects_.size() || objects_[idx].get() != &g) return;
    // Held aside so that its destructor runs only after the list and the indices agree again.
    std::unique_ptr<GameObject> dying = std::move(objects_[idx]);
    // Keep creation order for lookups: shift the tail down.
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(idx));
    // Erasing index 2 of 5 turns the old 3 and 4 into 2 and 3. The cost grows with the number of
    // objects created later.
    for (std::size_t i = idx; i < objects_.size(); ++i) objects_[i]->objectIndex_ = i;
    dying.reset();
}

void Runtime::detachRoot(GameObject& o) {
    // Only the roots list changes; scene_ still names the old scene until the caller updates it.
    if (o.scene_) std::erase(o.scene_->roots, &o);
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    // Called on a child, this keeps the entire tree, because only roots are moved between scenes.
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (!keptScene_) {
        auto s = std::make_unique<Scene>();
        s->name = "DontDestroyOnLoad";
        s->loaded = true;
        keptScene_ = s.get();
        // Placed first, so lookups that go through the scenes meet kept objects before those of
        // the active scene.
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
    // "/World/Door/Handle" splits into head "World" and rest "Door/Handle". The head must name a
    // root. If several roots share that name, the next is tried when the rest isn't found under
    // one.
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
    // A slash anywhere means a path from a root, so "/Door" matches only a root, while "Door"
    // matches an object at any depth, the earliest created first.
    if (nameOrPath.find('/') != std::string_view::npos) return findPath(scenes_, nameOrPath, true);
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->destroying_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

GameObject* Runtime::findIncludingInactive(std::string_view path) const {
    if (auto* g = findPath(scenes_, path, false)) return g;
    // Only a plain name falls back to the search at any depth; a path that failed from the roots
    // ends here.
    if (path.find('/') != std::string_view::npos) return nullptr;
    for (auto& o : objects_)
        if (!o->destroying_ && o->name_ == path) return o.get();
    return nullptr;
}

// ---- Scenes ---------------------------------------------------------------------------------

void Runtime::addScene(int buildIndex, std::string name, SceneBuilder build, std::string source) {
    // Registering an index again replaces its entry, so the table holds one entry per index.
    for (auto& e : buildTable_)
        if (e.index == buildIndex) {
            e.name = std::move(name);
            e.build = std::move(build);
            e.source = std::move(source);
            return;
        }
    buildTable_.push_back({buildIndex, std::move(name), std::move(build), std::move(source)});
}

void Runtime::loadScene(int buildIndex) {
    bool known = std::any_of(buildTable_.begin(), buildTable_.end(),
                             [&](const BuildEntry& e) { return e.index == buildIndex; });
    if (!known) {
        log::error("loadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Only noted here; a second request before the load happens replaces the first.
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
    // Drops any waiting request, which would otherwise replace this scene at the next frame.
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

bool Runtime::hasBuildIndex(int buildIndex) const {
    for (const auto& e : buildTable_)
        if (e.index == buildIndex) return true;
    return false;
}

int Runtime::buildIndexOf(std::string_view name) const {
    for (auto& e : buildTable_)
        if (e.name == name) return e.index;
    return -1;
}

const std::string& Runtime::activeSceneName() const {
    // Lets the function return a reference even when no scene is active.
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
        // Systems hear of the unload while the scene's objects still exist.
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
    // Checked before anything is unloaded, so an unknown index leaves the current scenes standing.
    if (!entry) {
        log::error("loadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    unloadAll();
    // Finishes destructions already due, such as those of kept objects, before the new scene
    // exists.
    runDestroyQueue();
    auto scene = std::make_unique<Scene>();
    scene->buildIndex = entry->index;
    scene->name = entry->name;
    Scene* s = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = s;
    // Directs parentless objects made by the builder into this scene; createObject prefers it to
    // the active one.
    building_ = s;
    // Copy the builder: building may register scenes, which would move the table.
    SceneBuilder build = entry->build;
    // Also taken before building, since entry points into the table that may move. With no source,
    // a scene named Menu is reported as scene "Menu".
    const std::string source =
        entry->source.empty() ? "scene \"" + entry->name + "\"" : entry->source;
    if (build) build(*this, *s);
    building_ = nullptr;
    // Before anything wakes, so a fault is told once, where it was made.
    for (const std::string& line : checkContent(*s, source)) log::error(line);
    // Activate in creation order once every object exists, so awake can find its neighbours.
    s->loaded = true;
    // Over a copy: an awake that keeps its object through loads moves it out of this scene.
    std::vector<Ref<GameObject>> roots(s->roots.begin(), s->roots.end());
    // Active flags are set on all roots before the first awake(), so a callback doesn't find a
    // later root still marked inactive. The references are tested again below because an awake()
    // may destroy another root. The start() calls wait for the next flushStarts.
    for (auto& r : roots) r->markActiveIfSelf();
    for (auto& r : roots)
        if (r && r->activeInHierarchy_) activateTree(*r);
    for (auto* sys : systems_) sys->sceneLoaded(*s);
}

// ---- Application state ----------------------------------------------------------------------

void Runtime::setApplicationPaused(bool paused) {
    // Repeating the current state calls nothing, so components hear only of changes. The loops go
    // by index because a callback may create objects or add components.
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
    // Set before the callbacks, so an onApplicationQuit() that calls quit() returns at once. The
    // device is told last, after the live components have been called.
    quitRequested_ = true;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k) {
            Component& c = *objects_[i]->components_[k];
            if (c.live_) c.onApplicationQuit();
        }
    device_->quit();
}

// ---- Operations -----------------------------------------------------------------------------

void callOperation(Component* target, const Operation* op, const Value& arg, std::string_view why) {
    if (!target || !op) {
        log::error(std::string(why) + ": target is gone");
        return;
    }
    // A matching kind passes the argument through untouched; otherwise it is converted first. If
    // that fails, the operation isn't called at all and the error begins with the caller's reason.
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
    // On failure out keeps its previous contents, so the caller must look at the result before
    // using it.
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
