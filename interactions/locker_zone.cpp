/*
 * Connects the player's approach to the locker and draws the dial's progress. LockerZone opens the
 * dial for a locked locker or completes the step of an open one. LockerDialFace changes no dial
 * state: it reads the angle, targets and step from the RotateAndAnimateUI on its own object and
 * places the drawn parts to match.
 */
#include "interactions/locker_zone.h"

#include <cmath>

#include "engine/runtime/ui.h"
#include "engine/world/world.h"
#include "interactions/locker_handler.h"
#include "missions/step_handler.h"

void LockerZone::onTriggerEnter(eng::Collider& other) {
    LockerHandler* l = locker.get();
    if (!other.gameObject().compareTag("Player") || !l) return;
    if (!l->isUnlocked) {
        l->StartMiniGame();
        l->SetLocker(l->lockerDoor.get());
    } else if (auto* h = l->getComponent<StepHandler>()) {
        // Opened before its step came up: coming back to it is enough.
        h->completeEvent.invoke();
    }
}

namespace {

// A point on the rim at `degrees` counter-clockwise from the top, as the dial's z angle turns.
eng::Vec2 rim(float degrees, float radius) {
    // 0 degrees gives (0, radius), the top; 90 gives (-radius, 0), the left.
    const float a = degrees * eng::kDeg2Rad;
    return {-std::sin(a) * radius, std::cos(a) * radius};
}

const eng::Color kMet{0.3f, 0.85f, 0.4f};
const eng::Color kNext{0.98f, 0.76f, 0.2f};
const eng::Color kLater{0.55f, 0.58f, 0.66f};

}  // namespace

void LockerDialFace::lateUpdate() {
    RotateAndAnimateUI* dial = getComponent<RotateAndAnimateUI>();
    if (!dial) return;
    if (eng::UiRect* a = arrow.get()) a->anchoredPosition = rim(dial->dialAngle(), radius);
    for (int k = 0; k < 3; ++k) {
        eng::UiRect* m = marks[k].get();
        if (!m) continue;
        // Marks sit 34 outside the arrow's circle: at radius 150 they lie at 184.
        m->anchoredPosition =
            rim(dial->combinationAngles[static_cast<std::size_t>(k)], radius + 34);
        // At step 1, mark 0 is met, mark 1 is next and larger, and mark 2 is later; at step 3 all
        // are met.
        if (auto* img = m->getComponent<eng::Image>())
            img->color = k < dial->step() ? kMet : k == dial->step() ? kNext : kLater;
        const float size = k == dial->step() ? 30 : 20;
        m->sizeDelta = {size, size};
    }
    if (eng::UiRect* p = paddle.get())
        if (eng::GameObject* lifted = dial->LockPaddle.get())
            p->anchoredPosition = {paddleRest.x,
                                   paddleRest.y + lifted->transform().localPosition().y};
}
