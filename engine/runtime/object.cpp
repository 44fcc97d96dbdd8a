#include "engine/runtime/object.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>

#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

namespace eng {

// ---- Object table ---------------------------------------------------------------------------

std::vector<ObjectTable::Slot>& ObjectTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 is the empty reference
    return s;
}
std::vector<std::uint32_t>& ObjectTable::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}
std::uint32_t ObjectTable::add(Object* object, std::uint32_t& generation) {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = object;
    generation = s[index].generation;
    return index;
}
void ObjectTable::remove(std::uint32_t index) {
    auto& s = slots();
    if (index == 0 || index >= s.size()) return;
    s[index].object = nullptr;
    ++s[index].generation;  // every outstanding reference now mismatches
    freeList().push_back(index);
}
std::size_t ObjectTable::liveCount() {
    return slots().size() - 1 - freeList().size();
}

// ---- Values ---------------------------------------------------------------------------------

Value::Value(GameObject* o) : v(Ref<GameObject>(o)) {}

bool Value::convertTo(ArgKind kind, Value& out) const {
    if (this->kind() == kind) {
        out = *this;
        return true;
    }
    switch (kind) {
        case ArgKind::None:
            out = Value();
            return true;
        case ArgKind::Float:
            if (auto* i = std::get_if<int>(&v)) {
                out = Value(static_cast<float>(*i));
                return true;
            }
            return false;
        case ArgKind::Int:
            if (auto* f = std::get_if<float>(&v);
                f && *f == static_cast<float>(static_cast<int>(*f))) {
                out = Value(static_cast<int>(*f));
                return true;
            }
            return false;
        case ArgKind::Bool:
            if (auto* i = std::get_if<int>(&v); i && (*i == 0 || *i == 1)) {
                out = Value(*i == 1);
                return true;
            }
            return false;
        default:
            return false;
    }
}

std::string Value::toString() const {
    switch (kind()) {
        case ArgKind::None:
            return "";
        case ArgKind::Int:
            return std::to_string(std::get<int>(v));
        case ArgKind::Float:
            return fieldToString(std::get<float>(v));
        case ArgKind::Bool:
            return std::get<bool>(v) ? "true" : "false";
        case ArgKind::Text:
            return std::get<std::string>(v);
        case ArgKind::Object:
            return fieldToString(std::get<Ref<GameObject>>(v));
        case ArgKind::Vec3:
            return fieldToString(std::get<Vec3>(v));
        case ArgKind::Many:
            break;
    }
    return "";
}

std::string fieldToString(int v) {
    return std::to_string(v);
}
std::string fieldToString(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
std::string fieldToString(bool v) {
    return v ? "true" : "false";
}
std::string fieldToString(const std::string& v) {
    return "\"" + v + "\"";
}
std::string fieldToString(Vec3 v) {
    std::string out = "(";
    out += fieldToString(v.x);
    out += ", ";
    out += fieldToString(v.y);
    out += ", ";
    out += fieldToString(v.z);
    out += ")";
    return out;
}

// ---- Transform ------------------------------------------------------------------------------

Transform* Transform::parent() const {
    return owner_->parent_ ? owner_->parent_->transform_ : nullptr;
}
std::size_t Transform::childCount() const {
    return owner_->children_.size();
}
Transform& Transform::child(std::size_t i) const {
    return *owner_->children_.at(i)->transform_;
}

Transform* Transform::find(std::string_view path) const {
    const GameObject* at = owner_;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto* c : at->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == owner_ ? nullptr : at->transform_;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}
Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? eng::scale(p->lossyScale(), localScale_) : localScale_;
}
// Points go through each level's own scale, rotation and position in turn: folding the chain
// into one lossy scale misplaces children of a non-uniformly scaled, rotated parent.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * eng::scale(localScale_, local);
    const Transform* par = parent();
    return par ? par->transformPoint(p) : p;
}
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* par = parent();
    Vec3 l = localRotation_.inverse() *
             ((par ? par->inverseTransformPoint(world) : world) - localPosition_);
    auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? 0.0f : a / b; };
    return {div(l.x, localScale_.x), div(l.y, localScale_.y), div(l.z, localScale_.z)};
}
void Transform::setPosition(Vec3 p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}
void Transform::setRotation(Quat q) {
    const Transform* par = parent();
    setLocalRotation(par ? par->rotation().inverse() * q : q);
}
Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    const Transform* par = parent();
    return par ? par->localToWorldMatrix() * local : local;
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

bool Transform::isChildOf(const Transform& other) const {
    for (const GameObject* o = owner_; o; o = o->parent_)
        if (o == other.owner_) return true;
    return false;
}

namespace {
void setSceneRecursive(GameObject& o, Scene* s, void (*setter)(GameObject&, Scene*)) {
    setter(o, s);
    for (auto* c : o.children()) setSceneRecursive(*c, s, setter);
}
}  // namespace

void Transform::setParent(Transform* newParent, bool keepWorld) {
    GameObject& self = *owner_;
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    if (np == self.parent_) return;
    if (np && newParent->isChildOf(*this)) {
        log::error("setParent: " + self.path() + " cannot become a child of its own descendant");
        return;
    }
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();

    if (self.parent_)
        std::erase(self.parent_->children_, &self);
    else
        self.runtime_->detachRoot(self);
    self.parent_ = np;
    if (np) {
        np->children_.push_back(&self);
        if (np->scene_ != self.scene_)
            setSceneRecursive(self, np->scene_, [](GameObject& o, Scene* s) { o.scene_ = s; });
    } else if (self.scene_) {
        self.scene_->roots.push_back(&self);
    }
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->transform_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        setLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    dropEulerHint();
    ++version_;
    bool parentActive = np ? np->activeInHierarchy_ : (self.scene_ && self.scene_->loaded);
    self.propagateActive(parentActive);
}

// ---- Transform store ------------------------------------------------------------------------

Transform* TransformStore::make(GameObject& owner) {
    void* at;
    if (!free_.empty()) {
        at = free_.back();
        free_.pop_back();
    } else {
        if (usedInLast_ == kBlock) {
            blocks_.push_back(std::make_unique<Block>());
            usedInLast_ = 0;
        }
        at = blocks_.back()->bytes + usedInLast_++ * sizeof(Transform);
    }
    return new (at) Transform(owner);
}

void TransformStore::release(Transform* t) {
    t->~Transform();
    free_.push_back(t);
}

// ---- Component ------------------------------------------------------------------------------

namespace detail {
namespace {
template <int Which>
void runVirtualHooks(const HookList& list, std::size_t i, const std::size_t end) {
    for (; i < end; ++i)
        if (Component* c = list.items[i]) {
            if constexpr (Which == 0) c->update();
            if constexpr (Which == 1) c->fixedUpdate();
            if constexpr (Which == 2) c->lateUpdate();
        }
}

// Never moved, so that a frame reads its entries without a lock; a program has a few hundred
// component types.
constexpr std::size_t kMaxHookKinds = 4096;
HookRunners hookKinds[kMaxHookKinds] = {
    {{&runVirtualHooks<0>, &runVirtualHooks<1>, &runVirtualHooks<2>}}};
std::atomic<std::uint32_t> hookKindCount{1};
}  // namespace

std::uint16_t enrolHookRunners(const HookRunners& runners) {
    const std::uint32_t kind = hookKindCount.fetch_add(1);
    if (kind >= kMaxHookKinds) return 0;
    hookKinds[kind] = runners;
    return static_cast<std::uint16_t>(kind);
}

const HookRunners& hookRunners(std::uint16_t kind) {
    return hookKinds[kind];
}
}  // namespace detail

namespace {
// Sizes up to kPooledMax in steps of a cache line, each with its own blocks and free list.
// The blocks are never handed back: a freed component's place goes to the next of its size.
// Under the address sanitizer each component has its own allocation, so that overruns are caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kPooledMax = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kPooledMax = 0;
#else
constexpr std::size_t kPooledMax = 512;
#endif
#else
constexpr std::size_t kPooledMax = 512;
#endif
constexpr std::size_t kLine = 64;
constexpr std::size_t kPoolBlock = 64 * 1024;

class ComponentPool {
  public:
    void* take(std::size_t size) {
        const std::lock_guard lock(mutex_);
        SizeClass& c = classes_[size / kLine - 1];
        if (c.free) {
            FreeSlot* s = c.free;
            c.free = s->next;
            return s;
        }
        if (c.left < size) {
            c.next =
                static_cast<unsigned char*>(::operator new (kPoolBlock, std::align_val_t{kLine}));
            c.left = kPoolBlock;
            blocks_.push_back(c.next);
        }
        void* at = c.next;
        c.next += size;
        c.left -= size;
        return at;
    }
    void give(void* p, std::size_t size) noexcept {
        const std::lock_guard lock(mutex_);
        SizeClass& c = classes_[size / kLine - 1];
        c.free = new (p) FreeSlot{c.free};
    }

  private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct SizeClass {
        FreeSlot* free = nullptr;
        unsigned char* next = nullptr;
        std::size_t left = 0;
    };
    std::mutex mutex_;
    SizeClass classes_[kPooledMax / kLine + 1];
    std::vector<void*> blocks_;
};

// Outlives every component, also those of runtimes that static objects own.
ComponentPool& componentPool() {
    static ComponentPool* pool = new ComponentPool;
    return *pool;
}

std::size_t pooledSize(std::size_t size) {
    return (size + kLine - 1) / kLine * kLine;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    if (size > kPooledMax) return ::operator new(size);
    return componentPool().take(pooledSize(size));
}
void* Component::operator new(std::size_t size, std::align_val_t align) {
    if (size > kPooledMax || static_cast<std::size_t>(align) > kLine)
        return ::operator new(size, align);
    return componentPool().take(pooledSize(size));
}
void Component::operator delete(void* p, std::size_t size) noexcept {
    if (size > kPooledMax) return ::operator delete(p);
    componentPool().give(p, pooledSize(size));
}
void Component::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    if (size > kPooledMax || static_cast<std::size_t>(align) > kLine)
        return ::operator delete(p, align);
    componentPool().give(p, pooledSize(size));
}

Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
Component::~Component() = default;

const std::string& Component::name() const {
    return owner_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->runtime_->enableChanged(*this);
}
bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::startCoroutine(Routine routine) {
    return owner_->runtime_->scheduler().startRoutine(*this, std::move(routine));
}
void Component::stopCoroutine(RoutineHandle handle) {
    owner_->runtime_->scheduler().stopRoutine(handle);
}
void Component::stopAllCoroutines() {
    owner_->runtime_->scheduler().stopRoutinesOf(*this);
}

void Component::invoke(std::string_view operation, float seconds) {
    owner_->runtime_->scheduler().addDelayedCall(*this, operation, seconds, -1);
}
void Component::invokeRepeating(std::string_view operation, float seconds, float interval) {
    owner_->runtime_->scheduler().addDelayedCall(*this, operation, seconds,
                                                 std::max(0.0f, interval));
}
void Component::cancelInvoke(std::string_view operation) {
    owner_->runtime_->scheduler().cancelDelayedCalls(*this, operation);
}
void Component::cancelInvoke() {
    owner_->runtime_->scheduler().cancelDelayedCalls(*this, {});
}
bool Component::isInvoking(std::string_view operation) const {
    return owner_->runtime_->scheduler().hasDelayedCall(*this, operation);
}

// ---- GameObject -----------------------------------------------------------------------------

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)), transform_(runtime.transforms_.make(*this)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still read the transform.
    components_.clear();
    runtime_->transforms_.release(transform_);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded);
    propagateActive(parentActive);
}

void GameObject::propagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    if (now) {
        // The whole subtree is active before any callback runs, so an awake can find its
        // neighbours, as a freshly loaded scene expects.
        markActive();
        runtime_->activateTree(*this);
        return;
    }
    activeInHierarchy_ = false;
    // Index loops: a callback may add components or children, or flip the state back.
    for (std::size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) {
        runtime_->scheduler().stopRoutinesOf(*components_[i]);
        runtime_->deactivateComponent(*components_[i]);
    }
    for (std::size_t i = 0; i < children_.size() && !activeInHierarchy_; ++i)
        children_[i]->propagateActive(false);
}

void GameObject::markActive() {
    activeInHierarchy_ = true;
    for (auto* c : children_)
        if (c->activeSelf_ && !c->activeInHierarchy_) c->markActive();
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->transform_ = transform_;
    Component& ref = *c;
    components_.push_back(std::move(c));
    runtime_->componentAttached(ref);
}

}  // namespace eng
