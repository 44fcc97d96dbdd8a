/*
 * Moves, rotates and scales objects over time by blending from start values to targets along an
 * ease curve. The TweenSystem functions that create tweens fill an Item and pass it to add, which
 * returns a Tween holding only the system and an id; its setters look the item up again through
 * findItem. Each step advances the items, reads start values once the delay is over, applies the
 * pose and fires completion callbacks. Ending a tween only marks it dead, and step erases it
 * afterwards.
 */
#include "engine/runtime/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/object.h"

namespace eng {

namespace {
// Far below a frame, above the rounding of summed frame times and of float durations.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

float applyEase(Ease e, float t) {
    // Also absorbs a slightly negative t, which step can pass when a delay ends within the
    // epsilon.
    t = clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            // Overshoots before settling: t = 0.5 gives u = -0.5 and a result near 1.088, while t
            // = 1 gives exactly 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// The pointer is good only until either list changes, so callers use it at once. Dead items count
// as missing, which makes a setter on an ended tween do nothing.
TweenSystem::Item* TweenSystem::findItem(std::uint64_t id) {
    for (auto& it : tweens_)
        if (it.id == id && !it.dead) return &it;
    for (auto& it : added_)
        if (it.id == id && !it.dead) return &it;
    return nullptr;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* it = sys_ ? sys_->findItem(id_) : nullptr) it->delay = seconds;
    return *this;
}
Tween& Tween::setEase(Ease e) {
    if (auto* it = sys_ ? sys_->findItem(id_) : nullptr) it->ease = e;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* it = sys_ ? sys_->findItem(id_) : nullptr) it->complete = std::move(fn);
    return *this;
}
// Leaves the target at its current pose, and the completion callback does not run.
void Tween::kill() {
    if (auto* it = sys_ ? sys_->findItem(id_) : nullptr) it->dead = true;
}
std::size_t TweenSystem::running() const {
    std::size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        for (const auto& it : *list) n += it.dead ? 0 : 1;
    return n;
}

bool Tween::active() const {
    return sys_ && sys_->findItem(id_) != nullptr;
}

// During a step new items go to added_, because growing tweens_ would invalidate the reference
// step holds to the current item.
Tween TweenSystem::add(Item item) {
    item.id = ++nextId_;
    std::uint64_t id = item.id;
    (stepping_ ? added_ : tweens_).push_back(std::move(item));
    return Tween(this, id);
}

Tween TweenSystem::localMove(GameObject& target, Vec3 to, float duration) {
    Item it;
    it.kind = Kind::Move, it.target = &target, it.to = to, it.duration = duration;
    return add(std::move(it));
}
Tween TweenSystem::localMoveAxis(GameObject& target, int axis, float to, float duration) {
    Item it;
    // An axis outside 0 to 2 is clamped, since it later indexes a vector.
    it.kind = Kind::MoveAxis, it.target = &target, it.axis = std::clamp(axis, 0, 2);
    it.to = {to, to, to}, it.duration = duration;
    return add(std::move(it));
}
Tween TweenSystem::localRotate(GameObject& target, Vec3 toEuler, float duration) {
    Item it;
    it.kind = Kind::Rotate, it.target = &target, it.toRot = Quat::euler(toEuler);
    it.duration = duration;
    return add(std::move(it));
}
Tween TweenSystem::localJump(GameObject& target, Vec3 to, float height, int jumps, float duration) {
    Item it;
    it.kind = Kind::Jump, it.target = &target, it.to = to, it.height = height;
    it.jumps = std::max(1, jumps), it.duration = duration;
    return add(std::move(it));
}
Tween TweenSystem::scaleTo(GameObject& target, Vec3 to, float duration) {
    Item it;
    it.kind = Kind::Scale, it.target = &target, it.to = to, it.duration = duration;
    return add(std::move(it));
}

void TweenSystem::killAll() {
    for (auto& it : tweens_) it.dead = true;
    for (auto& it : added_) it.dead = true;
    // Within a step the lists must stay, as the loop is still walking tweens_; the dead marks
    // suffice and step erases the items itself.
    if (!stepping_) {
        tweens_.clear();
        added_.clear();
    }
}

void TweenSystem::killTweensOf(const GameObject& target) {
    for (auto* v : {&tweens_, &added_})
        for (auto& it : *v)
            if (it.target.get() == &target) it.dead = true;
}

void TweenSystem::begin(Item& it) {
    // The start values are read when the tween starts, after its delay, as tweening libraries do.
    Transform& t = it.target->transform();
    it.started = true;
    // Jump and both moves share the position here; rotation has its own field.
    it.from = it.kind == Kind::Scale ? t.localScale() : t.localPosition();
    it.fromRot = t.localRotation();
}

void TweenSystem::apply(Item& it, float k) {
    Transform& t = it.target->transform();
    float e = applyEase(it.ease, k);
    switch (it.kind) {
        case Kind::Move:
            t.setLocalPosition(lerp(it.from, it.to, e));
            break;
        case Kind::MoveAxis: {
            // Starts from the current position and replaces one component, so tweens on different
            // axes of one object can run together.
            Vec3 p = t.localPosition();
            p[it.axis] = lerp(it.from[it.axis], it.to[it.axis], e);
            t.setLocalPosition(p);
            break;
        }
        case Kind::Rotate:
            t.setLocalRotation(Quat::slerp(it.fromRot, it.toRot, e));
            break;
        case Kind::Jump: {
            // Horizontal progress eased; each hop a parabola over its share of the time.
            Vec3 p = lerp(it.from, it.to, e);
            // Hops follow the uneased k, so they take equal time whatever the ease. With 2 jumps,
            // k = 0.25 gives f = 0.5 and the full height, and k = 0.5 is back on the path.
            float hop = k * static_cast<float>(it.jumps);
            float f = hop - std::floor(hop);
            if (k >= 1.0f) f = 0;
            p.y += it.height * 4.0f * f * (1.0f - f);
            t.setLocalPosition(p);
            break;
        }
        case Kind::Scale:
            t.setLocalScale(lerp(it.from, it.to, e));
            break;
    }
}

void TweenSystem::step(double dt) {
    stepping_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Item& it = tweens_[i];
        if (it.dead) continue;
        // A target that is gone ends the tween without its callback.
        if (!it.target) {
            it.dead = true;
            continue;
        }
        it.elapsed += dt;
        if (it.elapsed + kTimeEpsilon < it.delay) continue;
        if (!it.started) begin(it);
        // With the epsilon a one-second move at 60 frames per second lands on its 60th frame,
        // not the 61st.
        const double run = it.elapsed - it.delay;
        // Time past the delay counts towards the move: delay 0.5, duration 1 and elapsed 0.75 give
        // k = 0.25. A duration of zero or less finishes at once, avoiding the division.
        float k = it.duration <= 0 || run + kTimeEpsilon >= it.duration
                      ? 1.0f
                      : static_cast<float>(run / it.duration);
        apply(it, k);
        if (k >= 1.0f) {
            // Marked before the callback runs, so the tween already reads as inactive inside it.
            it.dead = true;
            if (it.complete) {
                // Move the callback out: it may start new tweens, which land in added_.
                auto fn = std::move(it.complete);
                fn();
            }
        }
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const Item& it) { return it.dead; });
    // Tweens created during this step join now and first advance in the next one, unless they were
    // killed meanwhile.
    for (auto& it : added_)
        if (!it.dead) tweens_.push_back(std::move(it));
    added_.clear();
}

}  // namespace eng
