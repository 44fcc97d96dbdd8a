// The bot at the mini-games: what a player does once a game's screen is up. Each function
// returns true while its game has the screen, so that the bot does nothing else meanwhile.
#include <cmath>

#include "app/autoplay.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "interactions/locker_handler.h"
#include "minigames/balloon_filling.h"
#include "minigames/basketball.h"
#include "missions/step_handler.h"

using eng::GameObject;

namespace {

bool offered(const eng::Button* b) {
    return b && b->interactable && b->isActiveAndEnabled();
}

/// Degrees from `from` to `to` the short way round, in (-180, 180].
float turnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

}  // namespace

void Autoplay::press(eng::Button& b) {
    b.setPressed(true);
    b.onPointerDown.invoke();
    held_ = &b;
}

void Autoplay::release() {
    if (eng::Button* b = held_.get()) {
        b->setPressed(false);
        b->onPointerUp.invoke();
    }
    held_ = {};
}

bool Autoplay::playOpenGame() {
    return turnDial() || playBasketball() || fillBalloons();
}

bool Autoplay::turnDial() {
    RotateAndAnimateUI* dial = RotateAndAnimateUI::instance.get();
    if (!dial || !dial->isActiveAndEnabled() || dial->solved()) {
        if (dragging_) {
            rt_.input().touchEnd(0, dragAt_);
            dragging_ = false;
        }
        return false;
    }
    stopWalking();
    doing_ = "turning the dial to its step " + std::to_string(dial->step() + 1);
    const eng::Vec2 centre{rt_.screenWidth() * 0.5f, rt_.screenHeight() * 0.5f};
    if (!dragging_) {
        if (!clickWhenReady(nullptr, "the dial")) return true;
        dragging_ = true;
        dragFrom_ = dragAt_ = centre;
        dragAngle_ = dial->dialAngle();
        rt_.input().touchBegin(0, centre);
        return true;
    }
    // The target's window is read as the dial does: its lower edge does not wrap at 0, so the
    // smallest angles are met from a few degrees above them.
    const float target = dial->combinationAngles[static_cast<std::size_t>(dial->step())];
    const float aim = target < 3 ? 5 : target;
    // A sideways drag turns the dial against the finger, rotationSpeed degrees per pixel; a
    // player moves the finger over a few frames, a little at a time.
    const float wanted =
        dragFrom_.x - turnBetween(dragAngle_, aim) / std::max(dial->rotationSpeed, 0.01f);
    const float step = std::clamp(wanted - dragAt_.x, -12.0f, 12.0f);
    dragAt_.x += step;
    rt_.input().touchMove(0, dragAt_);
    return true;
}

bool Autoplay::playBasketball() {
    BasketballShooter* game = BasketballShooter::instance.get();
    if (!game || !game->running()) return false;
    stopWalking();
    const StepHandler* h =
        game->stepHandler ? game->stepHandler->getComponent<StepHandler>() : nullptr;
    doing_ = "shooting hoops, " + std::to_string(game->goals()) + " goals";
    // The step counted out: leave the court.
    if (!h || !h->StepActive) {
        if (held_) release();
        if (GameObject* exit = game->ExitButton.get())
            clickWhenReady(exit->getComponent<eng::Button>(), "Exit");
        return true;
    }
    eng::Button* throwButton = game->ThrowingButton.get();
    eng::Slider* bar = game->Bar.get();
    if (!throwButton || !bar) return true;
    if (held_ == throwButton) {
        // Full strength in the bar's middle band; let go near its centre.
        if (std::fabs(bar->value() - releaseAt_) < 0.06f) release();
        return true;
    }
    if (!game->locked() && offered(throwButton) && clickWhenReady(nullptr, "the throw button")) {
        releaseAt_ = random_.range(0.42f, 0.58f);
        press(*throwButton);
    }
    return true;
}

bool Autoplay::fillBalloons() {
    BallonFilling* tap = rt_.findObjectOfType<BallonFilling>();
    if (!tap || !tap->open()) return false;
    stopWalking();
    const StepHandler* h =
        tap->stepHandler ? tap->stepHandler->getComponent<StepHandler>() : nullptr;
    doing_ = "filling a balloon";
    if (!h || !h->StepActive) {
        if (held_) release();
        clickWhenReady(tap->ExitButton.get(), "Exit");
        return true;
    }
    eng::Button* fill = tap->FillingButton.get();
    eng::Slider* bar = tap->Bar.get();
    if (!fill || !bar) return true;
    if (held_ == fill) {
        // Above 0.75 the balloon is full; the bar turns back just past 0.9.
        if (bar->value() >= releaseAt_) release();
        return true;
    }
    if (!tap->resolving() && offered(fill) && clickWhenReady(nullptr, "the fill button")) {
        releaseAt_ = random_.range(0.8f, 0.86f);
        press(*fill);
    }
    return true;
}
