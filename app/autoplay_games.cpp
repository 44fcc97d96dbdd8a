// The bot at the mini-games: what a player does once a game's screen is up. Each function
// returns true while its game has the screen, so that the bot does nothing else meanwhile.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/autoplay.h"
#include "core/level_manager.h"
#include "dialogue/book_reading_script.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/ui.h"
#include "interactions/locker_handler.h"
#include "minigames/balloon_filling.h"
#include "minigames/basketball.h"
#include "minigames/slingshot_spray.h"
#include "missions/step_handler.h"

using eng::GameObject;
using eng::Vec3;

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
    return turnDial() || playBasketball() || fillBalloons() || boxBout() || readBook();
}

namespace {

/// Where a step's game is started from, and the button that starts it there.
struct WayIn {
    StepKind kind;
    const char* stand;  ///< object to stand on; "" for the target itself
    const char* start;  ///< button offered there, or nullptr
};
constexpr WayIn kWaysIn[] = {
    {StepKind::Basketball, "PlayingSpot", "BasketballStart"},
    {StepKind::Balloons, "", "BalloonStart"},
    {StepKind::Boxing, "RingEntry", "BoxingStart"},
    {StepKind::Plane, "PlaneLaunch", "PlaneStart"},
    {StepKind::Spray, "SprayZone", nullptr},
    {StepKind::Locker, "LockerSpot", nullptr},
    {StepKind::Book, "", nullptr},
};

/// The nearest pick-up point under `group` whose pebbles are there to take.
GameObject* nearestPebbles(GameObject& group, Vec3 from) {
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (GameObject* p : group.children()) {
        if (p->name().rfind("PebblePoint", 0) != 0 || p->children().empty() ||
            !p->children()[0]->activeSelf())
            continue;
        const float d = (p->transform().position() - from).length();
        if (!best || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

}  // namespace

bool Autoplay::approachStep(const MissionStepData& step, GameObject& target) {
    if (step.kind == StepKind::CutScene) {
        stopWalking();
        doing_ = "watching the cut-scene";
        return true;
    }
    if (step.kind == StepKind::Spray && sprayWall()) return true;
    GameObject* stand = nullptr;
    const char* start = nullptr;
    if (step.kind == StepKind::Pebbles) {
        const LevelManager& lm = *LevelManager::instance;
        stand = nearestPebbles(target, lm.Player ? lm.Player->transform().position() : Vec3{});
        if (!stand) {
            stopWalking();
            doing_ = "waiting for the pebbles to come back";
            return true;
        }
    }
    for (const WayIn& w : kWaysIn) {
        if (w.kind != step.kind) continue;
        start = w.start;
        stand = *w.stand == 0 ? &target : findChildNamed(target, w.stand);
        if (!stand) stand = findObjectNamed(w.stand);
    }
    if (start)
        if (GameObject* b = findObjectNamed(start); b && offered(b->getComponent<eng::Button>())) {
            stopWalking();
            doing_ = std::string("pressing ") + start;
            // A thrown plane gets its flight before another is thrown.
            if (step.kind == StepKind::Plane && sinceStart_ < 8) {
                doing_ = "watching the paper plane fly";
                return true;
            }
            if (clickWhenReady(b->getComponent<eng::Button>(), start)) sinceStart_ = 0;
            return true;
        }
    if (!stand) return false;
    walkTo(*stand, false);
    return true;
}

bool Autoplay::boxBout() {
    GameObject* punch = findObjectNamed("Punch");
    if (!punch || !punch->activeInHierarchy()) return false;
    stopWalking();
    doing_ = "boxing";
    auto* b = punch->getComponent<eng::Button>();
    const MissionStepData* step = currentStepData();
    // The bout won and its step done: out of the ring.
    if (!step || step->kind != StepKind::Boxing) {
        if (GameObject* leave = findObjectNamed("LeaveRing"))
            clickWhenReady(leave->getComponent<eng::Button>(), "Leave ring");
        return true;
    }
    // A jab as often as the glove comes back; the reaction time spaces them.
    if (offered(b)) clickWhenReady(b, "Punch");
    return true;
}

bool Autoplay::readBook() {
    BookReadingScript* book = rt_.findObjectOfType<BookReadingScript>();
    if (!book || !book->gameObject().activeInHierarchy()) return false;
    stopWalking();
    doing_ = "reading the story book";
    if (!book->finished()) return true;
    if (GameObject* close = findChildNamed(book->gameObject(), "Close"))
        clickWhenReady(close->getComponent<eng::Button>(), "Close");
    return true;
}

bool Autoplay::lookAt(Vec3 point) {
    GameObject* camera =
        LevelManager::instance ? LevelManager::instance->PlayerCamera.get() : nullptr;
    if (!camera) return false;
    const Vec3 f = camera->transform().forward();
    const Vec3 d = (point - camera->transform().position()).normalized();
    const float toDeg = 180.0f / 3.14159265f;
    const float yawNow = std::atan2(f.x, f.z) * toDeg, yawWanted = std::atan2(d.x, d.z) * toDeg;
    const float pitchNow = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * toDeg;
    const float pitchWanted = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * toDeg;
    const float dYaw = turnBetween(yawNow, yawWanted), dPitch = pitchWanted - pitchNow;
    // The look drag turns 3 degrees of yaw and 2 of pitch per unit and frame.
    rt_.input().setAxis("Mouse X", std::clamp(dYaw / 3.0f, -0.6f, 0.6f));
    rt_.input().setAxis("Mouse Y", std::clamp(-dPitch / 2.0f, -0.6f, 0.6f));
    return std::fabs(dYaw) < 1.5f && std::fabs(dPitch) < 1.5f;
}

bool Autoplay::sprayWall() {
    SprayBarFilling* bar = rt_.findObjectOfType<SprayBarFilling>();
    // The bar shows while the player stands in front of the wall.
    if (!bar || !bar->gameObject().activeInHierarchy()) {
        if (held_) release();
        return false;
    }
    stopWalking();
    LevelManager& lm = *LevelManager::instance;
    // The ink in hand first.
    if (!shownObject(lm.InkObject.get())) {
        doing_ = "taking the spray can";
        if (GameObject* ink = findObjectNamed("Ink"))
            clickWhenReady(ink->getComponent<eng::Button>(), "Ink");
        return true;
    }
    if (GameObject* done = bar->ExitButton.get(); done && done->activeInHierarchy()) {
        if (held_) release();
        rt_.input().setAxis("Mouse X", 0);
        rt_.input().setAxis("Mouse Y", 0);
        doing_ = "pressing Done at the painted wall";
        clickWhenReady(done->getComponent<eng::Button>(), "Done");
        return true;
    }
    GameObject* wall = findObjectNamed("Spray Wall");
    GameObject* face = wall ? findChildNamed(*wall, "Face") : nullptr;
    GameObject* can = findObjectNamed("SprayButton");
    auto* spray = can ? can->getComponent<eng::Button>() : nullptr;
    if (!face || !offered(spray)) return true;
    doing_ = "painting the wall";
    // Row by row over the wall, 0.4 m apart, the spray held all the while.
    constexpr int kColumns = 9, kRows = 5;
    const Vec3 centre = face->transform().position();
    const std::size_t k = sprayPoint_ % (kColumns * kRows);
    const int row = static_cast<int>(k) / kColumns, col = static_cast<int>(k) % kColumns;
    const int across = row % 2 == 0 ? col : kColumns - 1 - col;
    const Vec3 point = centre + Vec3{-1.6f + 0.4f * static_cast<float>(across),
                                     0.9f - 0.45f * static_cast<float>(row), 0};
    if (lookAt(point)) ++sprayPoint_;
    if (held_ != spray) press(*spray);
    return true;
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
