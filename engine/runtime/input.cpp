/*
 * Buffers key, mouse-motion and touch changes as they are fed and turns them into a state that
 * holds still for a frame. The feeding calls also tell the listener at once, while beginFrame()
 * folds the buffers into what the getters read. Values from setAxis() skip the buffers, so
 * getAxis() sees them immediately.
 */
#include "engine/runtime/input.h"

#include <algorithm>

namespace eng {

int Input::axisId(std::string_view name) {
    if (name == "Horizontal") return Horizontal;
    if (name == "Vertical") return Vertical;
    if (name == "Mouse X") return MouseX;
    if (name == "Mouse Y") return MouseY;
    return -1;
}

// Opposite keys cancel to 0, and two keys for the same direction count once: A with Left is still
// -1.
float Input::keyAxis(KeyCode neg, KeyCode pos, KeyCode neg2, KeyCode pos2) const {
    float v = 0;
    if (getKey(neg) || getKey(neg2)) v -= 1;
    if (getKey(pos) || getKey(pos2)) v += 1;
    return v;
}

float Input::getAxis(std::string_view name) const {
    switch (axisId(name)) {
        case Horizontal:
            // Joystick and keys add up, so 0.6 with D held gives 1.6, cut to 1. The mouse axes are
            // left unclamped, as they carry a distance moved.
            return std::clamp(
                axes_[Horizontal] + keyAxis(KeyCode::A, KeyCode::D, KeyCode::Left, KeyCode::Right),
                -1.0f, 1.0f);
        case Vertical:
            return std::clamp(
                axes_[Vertical] + keyAxis(KeyCode::S, KeyCode::W, KeyCode::Down, KeyCode::Up),
                -1.0f, 1.0f);
        case MouseX:
            return axes_[MouseX] + mouseDelta_.x;
        case MouseY:
            return axes_[MouseY] + mouseDelta_.y;
        default:
            return 0;
    }
}

void Input::setKey(KeyCode k, bool down) {
    const auto i = static_cast<std::size_t>(k);
    // Must come before heldNext_ changes: a repeated "down" for a key already held is then not
    // taken as a new press.
    if (down && !heldNext_[i]) wentDown_[i] = true;
    heldNext_[i] = down;
    if (listener_) listener_->keyChanged(k, down);
}

void Input::setAxis(std::string_view name, float value) {
    int id = axisId(name);
    if (id >= 0) axes_[static_cast<std::size_t>(id)] = value;
    // The listener hears only of names that axisId() knows.
    if (id >= 0 && listener_) listener_->axisSet(name, value);
}

void Input::touchBegin(int finger, Vec2 pos) {
    if (listener_) listener_->touched(TouchPhase::Began, finger, pos);
    if (feedCount_ < static_cast<int>(feed_.size()))
        feed_[static_cast<std::size_t>(feedCount_++)] = {finger, pos, TouchPhase::Began};
}
void Input::touchMove(int finger, Vec2 pos) {
    if (listener_) listener_->touched(TouchPhase::Moved, finger, pos);
    if (feedCount_ < static_cast<int>(feed_.size()))
        feed_[static_cast<std::size_t>(feedCount_++)] = {finger, pos, TouchPhase::Moved};
}
void Input::touchEnd(int finger, Vec2 pos, bool canceled) {
    if (listener_)
        listener_->touched(canceled ? TouchPhase::Canceled : TouchPhase::Ended, finger, pos);
    if (feedCount_ < static_cast<int>(feed_.size()))
        feed_[static_cast<std::size_t>(feedCount_++)] = {
            finger, pos, canceled ? TouchPhase::Canceled : TouchPhase::Ended};
}

void Input::touchStationary(int finger, Vec2 pos) {
    if (listener_) listener_->touched(TouchPhase::Stationary, finger, pos);
    if (feedCount_ < static_cast<int>(feed_.size()))
        feed_[static_cast<std::size_t>(feedCount_++)] = {finger, pos, TouchPhase::Stationary};
}

// heldNext_ is left alone, so only a complete tap is lost; a key still down shows at the next
// beginFrame().
void Input::discardFed() {
    wentDown_.reset();
    mouseDeltaNext_ = {};
    feedCount_ = 0;
}

void Input::beginFrame() {
    // A key that went down and up again since the last frame (a tap shorter than a frame) is
    // down for this frame and comes up in the next, so no tap is lost between two frames.
    const std::bitset<kKeys> tapped = wentDown_ & ~heldNext_ & ~held_;
    // For a tap, wentDown_ is set while heldNext_ and held_ are clear, so the key is down now;
    // next frame wentDown_ is clear too and the key is released.
    const std::bitset<kKeys> now = heldNext_ | tapped;
    // Both edges compare with last frame's held_, so held_ may be overwritten only after them.
    pressed_ = now & ~held_;
    released_ = held_ & ~now;
    held_ = now;
    wentDown_.reset();
    mouseDelta_ = mouseDeltaNext_;
    mouseDeltaNext_ = {};

    // Touches that ended last frame go away; the rest become stationary until fed again.
    int kept = 0;
    // Compacts in place: kept never passes i, so no unread touch is overwritten and the survivors
    // keep their order.
    for (int i = 0; i < touchCount_; ++i) {
        Touch t = touches_[static_cast<std::size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        touches_[static_cast<std::size_t>(kept++)] = t;
    }
    touchCount_ = kept;
    for (int f = 0; f < feedCount_; ++f) {
        const Feed& in = feed_[static_cast<std::size_t>(f)];
        Touch* t = nullptr;
        for (int i = 0; i < touchCount_; ++i)
            if (touches_[static_cast<std::size_t>(i)].fingerId == in.finger)
                t = &touches_[static_cast<std::size_t>(i)];
        if (in.phase == TouchPhase::Began) {
            // With multi-touch off, a second finger gets no touch, and its later moves and end
            // find no match and are skipped.
            if (!multiTouchEnabled && touchCount_ > 0 && !t) continue;
            if (!t) {
                if (touchCount_ == kMaxTouches) continue;
                t = &touches_[static_cast<std::size_t>(touchCount_++)];
            }
            *t = {in.finger, in.pos, {}, TouchPhase::Began};
        } else if (t) {
            // A touch that began this frame and already ended begins now and ends in the next
            // frame, so that the game sees it begin.
            const bool ends = in.phase == TouchPhase::Ended || in.phase == TouchPhase::Canceled;
            // Began can only come from this frame here, because the loop above made every older
            // touch stationary.
            if (ends && t->phase == TouchPhase::Began) {
                if (laterCount_ < kMaxTouches) later_[static_cast<std::size_t>(laterCount_++)] = in;
                continue;
            }
            t->deltaPosition = in.pos - t->position;
            t->position = in.pos;
            // A touch that began this frame keeps Began even if it also moved or held still.
            const bool stays = in.phase == TouchPhase::Moved || in.phase == TouchPhase::Stationary;
            if (!stays || t->phase != TouchPhase::Began) t->phase = in.phase;
        }
    }
    feedCount_ = 0;
    // Held-back ends go to the front of the next frame's feed, ahead of anything fed later. A
    // touch begun and ended before frame 5 thus reads Began in 5, Ended in 6, and is gone in 7.
    for (int i = 0; i < laterCount_; ++i)
        feed_[static_cast<std::size_t>(feedCount_++)] = later_[static_cast<std::size_t>(i)];
    laterCount_ = 0;
}

}  // namespace eng
