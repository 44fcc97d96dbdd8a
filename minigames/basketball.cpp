/*
 * Runs the basketball minigame: places the player on a spot, charges a throw, launches a copy of
 * the ball and counts goals. StartPlayingBasketBall and CancelThrowing are mirror images that swap
 * the normal controls for the game's. In between, ButtonDownHandle starts a charge, update draws
 * the path and moves the bar, ButtonUpHandle starts the throw animation, Shoot launches along the
 * drawn path and WaitToReload readies the next ball. waitingForShoot blocks presses between these
 * stages, and isCharacterInAction tells late calls whether a game is still on. The thrown
 * BasketBall reports a goal through the static instance.
 */
#include "minigames/basketball.h"

#include <algorithm>
#include <string>

#include "audio/sound_manager.h"
#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/runtime.h"
#include "interactions/character_manager.h"
#include "minigames/charge_bar.h"
#include "missions/step_handler.h"

using namespace eng;

namespace {

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void play(const Ref<Animator>& a, const char* state) {
    if (Animator* anim = a.get()) anim->play(state);
}

void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->interactable = on;
}

void showOwner(const Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

void setMiniMap(bool on) {
    if (LevelManager* lm = LevelManager::instance.get()) show(lm->MiniMapObject, on);
}

// Switches only the spot's BoxCollider; the object has to stay active because the player is
// parented to it during the game.
void enablePlayingSpot(const Ref<GameObject>& spot, bool on) {
    if (GameObject* o = spot.get())
        if (auto* box = o->getComponent<BoxCollider>()) box->setEnabled(on);
}

}  // namespace

void BasketballShooter::awake() {
    // The first controller stays; one from a later scene takes over once the first is gone.
    if (!instance) instance = this;
}

void BasketballShooter::start() {
    // A negative resolution counts as 0; cast directly to size_t, -1 would become a huge size.
    const auto n = static_cast<std::size_t>(std::max(trajectoryResolution, 0));
    trajectoryPoints.assign(n, Vec3{});
    if (LineRenderer* line = trajectoryLine.get()) line->points.assign(n, Vec3{});
    isCharacterInAction = false;
    isInBasketBallArea = false;
}

void BasketballShooter::StartPlayingBasketBall() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayEffect(sm->buttonClick);
    // The same call also ends a running game, so one button can serve as a toggle.
    if (isInBasketBallArea) {
        isInBasketBallArea = false;
        CancelThrowing();
        return;
    }
    // Presses are refused until DelayToSetCamera runs a second later.
    waitingForShoot = true;
    isInBasketBallArea = true;

    show(particles, false);
    // CancelThrowing switches this object off, so each new game has to switch it on again.
    gameObject().setActive(true);
    showOwner(ThrowingButton.get(), true);
    // A game ended mid-throw left the button locked and its reload does nothing once the game
    // is over: without this the new game could never throw.
    setInteractable(ThrowingButton, true);

    CharacterManager* hub = CharacterManager::instance.get();
    ThirdPersonController* player = hub ? hub->cc.get() : nullptr;
    if (player && playingPosition) {
        Transform& t = player->transform();
        t.setPosition(playingPosition->transform().position());
        // Parented first and turned second: with the spot as parent, a local rotation of zero is
        // the spot's own rotation.
        t.setParent(&playingPosition->transform());
        // The player faces the way the spot faces.
        t.setLocalRotation(Quat{});
    } else {
        // Names whichever reference is missing. The game still starts, with the player left in
        // place.
        reportSceneFault(*this, player ? "playingPosition" : "CharacterManager.cc", "is not set",
                         "placing the player");
    }
    // Off while the player stands there; CancelThrowing turns it on again.
    enablePlayingSpot(playingPosition, false);
    show(ballInHand, true);
    if (ThirdPersonInput* in = inputManager.get()) in->changeCameraState("BasketBall", true);
    play(playerAnimator, "HoldingBall");

    setMiniMap(false);
    show(MovementCanvas, false);
    show(MovementButtons, false);
    show(InventoryObject, false);
    showOwner(Bar.get(), true);
    show(ExitButton, true);

    isCharacterInAction = true;
    // A press held when the last game ended would otherwise make ButtonDownHandle refuse the first
    // press of this one.
    isPressed = false;
    show(GoalTextObject, true);
    // The shown score starts again with each game; the goals already reported to the step are not
    // touched.
    counterForGoal = 0;
    if (Text* t = GoalTextUI.get()) t->text = "0";
    invoke("DelayToSetCamera", 1);
}

void BasketballShooter::DelayToSetCamera() {
    // Moves no camera: it ends the hold on throwing set by StartPlayingBasketBall.
    waitingForShoot = false;
}

void BasketballShooter::CancelThrowing() {
    show(GoalTextObject, false);
    showOwner(ThrowingButton.get(), false);
    // Has to be false again, or the next StartPlayingBasketBall would take itself for the closing
    // call.
    isInBasketBallArea = false;
    show(ExitButton, false);
    // A WaitToReload still pending finds this false and leaves the hidden ball and texts alone.
    isCharacterInAction = false;

    show(particles, true);
    gameObject().setActive(false);
    show(ballInHand, false);
    if (ThirdPersonInput* in = inputManager.get()) in->resetCameraState();
    play(playerAnimator, "BallCancelThrow");
    enablePlayingSpot(playingPosition, true);
    // Takes the player off the spot, to which StartPlayingBasketBall had parented them.
    if (CharacterManager* hub = CharacterManager::instance.get())
        if (ThirdPersonController* player = hub->cc.get()) player->transform().setParent(nullptr);

    showOwner(Bar.get(), false);
    show(MovementCanvas, true);
    show(MovementButtons, true);
    show(InventoryObject, true);
    show(GoalText, false);
    show(BasketText, false);
    setMiniMap(true);
}

void BasketballShooter::ButtonDownHandle() {
    // Refused outside a game, during the opening hold, from a release until the reload, and while
    // a press is already held.
    if (!isCharacterInAction || waitingForShoot || isPressed) return;
    isPressed = true;
    isOne = false;
    isTwo = true;  // the bar starts upward
    // The first path is drawn before updateCharge has run, so it uses this value and not the one
    // left from the last throw.
    chargeTime = 0.3f;
    isCharging = true;
}

void BasketballShooter::update() {
    if (!isCharging || !isPressed) return;
    // The path drawn this frame uses the charge of the previous one.
    UpdateTrajectory();
    Slider* bar = Bar.get();
    if (!bar) return;
    minigame::moveBar(*bar, speedOfBar, minigame::frameSeconds(*this), isOne, isTwo);
    updateCharge();
}

void BasketballShooter::updateCharge() {
    const float v = Bar->value();
    chargeTime = v;
    // The middle of the bar is the good throw: from 0.3 to 0.7 it gives maxChargeTime and so the
    // full shootingForce. Outside it the charge is pushed away from the bar's value: 0.9 becomes
    // 1.2, and 0.1 becomes 0.3. The caller has already checked that Bar is set.
    if (v >= 0.3f && v <= 0.7f)
        chargeTime = maxChargeTime;
    else if (v > 0.7f)
        chargeTime = std::clamp(chargeTime, 1.2f, 1.6f);
    else
        chargeTime = std::clamp(chargeTime, 0.3f, 0.8f);
}

Vec3 BasketballShooter::GetAimDirection() const {
    // Aims along the negative right axis of ShootingPoint, which must be set; UpdateTrajectory
    // checks it before calling. The result has length 1, so the force alone decides the speed.
    Vec3 d = -ShootingPoint->transform().right();
    d.y = std::clamp(d.y, -1.0f, 5.0f);
    return d.normalized();
}

void BasketballShooter::UpdateTrajectory() {
    const int n = trajectoryResolution;
    if (n <= 0 || !ShootingPoint) return;
    const Vec3 p = ShootingPoint->transform().position();
    const Vec3 a = GetAimDirection();
    // The launch speed in proportion to the charge: a chargeTime of half maxChargeTime halves
    // shootingForce.
    const float f = shootingForce * (chargeTime / maxChargeTime);
    World* world = World::current();
    const Vec3 g = world ? world->gravity() : Vec3{0, -9.81f, 0};
    // Sized again on each call, since trajectoryResolution may have changed since start and the
    // loop writes n entries to both lists.
    trajectoryPoints.resize(static_cast<std::size_t>(n));
    LineRenderer* line = trajectoryLine.get();
    if (line) line->points.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Spreads n samples over two seconds, without the end point: with n = 20 they lie 0.1 s
        // apart, from 0 to 1.9. Shoot relies on this spacing.
        const float t = (static_cast<float>(i) / static_cast<float>(n)) * 2;
        // The usual path of a thrown body. With f = 10 and t = 0.1 the point lies 1 unit along the
        // aim and about 0.05 lower through gravity; at t = 0 it is ShootingPoint itself.
        const Vec3 point = p + a * f * t + g * (t * t * 0.5f);
        trajectoryPoints[static_cast<std::size_t>(i)] = point;
        if (line) line->points[static_cast<std::size_t>(i)] = point;
    }
}

void BasketballShooter::ButtonUpHandle() {
    // Only the release of an accepted press counts.
    if (!isCharacterInAction || waitingForShoot || !isPressed) return;
    isPressed = false;
    isCharging = false;
    // Stays raised through the flight until WaitToReload. This method starts the animation only;
    // the launch is Shoot's, which is registered as an op.
    waitingForShoot = true;
    setInteractable(ThrowingButton, false);
    play(playerAnimator, "ThrowBall");
}

void BasketballShooter::Shoot() {
    if (!ball || !ballInHand) {
        reportSceneFault(*this, ball ? "ballInHand" : "ball", "is not set", "the throw");
        return;
    }
    GameObject& copy =
        gameObject().runtime().instantiate(*ball, ballInHand->transform().position(), Quat{});
    ballRigidbody = copy.getComponent<Rigidbody>();
    if (Rigidbody* rb = ballRigidbody.get()) {
        rb->setKinematic(false);
        rb->setVelocity({});
        // Two points are needed to get a direction and a speed.
        if (trajectoryPoints.size() >= 2) {
            const float n = static_cast<float>(trajectoryResolution);
            // Turns the first piece of the drawn path back into a velocity by dividing by the time
            // between samples, 2 / n. With n = 20 and points 1 unit apart, that is 1 / 0.1 = 10
            // units per second. Only the difference counts, so starting from the hand and not from
            // ShootingPoint does not alter it. VelocityChange applies it regardless of the ball's
            // mass. The 2 must match the one in UpdateTrajectory.
            rb->addForce((trajectoryPoints[1] - trajectoryPoints[0]) / (2 / n),
                         ForceMode::VelocityChange);
        }
    } else {
        reportSceneFault(*this, "ball", "has no Rigidbody", "launching the copy");
    }
    // The copy has taken the place of the ball in the hand, which returns with WaitToReload.
    show(ballInHand, false);
    if (auto* b = copy.getComponent<BasketBall>())
        b->DestoryAfterThrow();
    else
        gameObject().runtime().destroy(copy, 10);  // must not pile up either way
    invoke("WaitToReload", 2.5f);
}

void BasketballShooter::WaitToReload() {
    // The game was left during the flight, so nothing may be shown again.
    if (!isCharacterInAction) return;
    // The next charge starts from an empty bar.
    if (Slider* bar = Bar.get()) bar->setValue(0);
    show(GoalText, false);
    show(BasketText, true);
    show(ballInHand, true);
    play(playerAnimator, "HoldingBall");
    waitingForShoot = false;
    setInteractable(ThrowingButton, true);
}

void BasketballShooter::Goal() {
    // Comes before the check for a running game: a ball that goes in after the player has left
    // still counts for the step, but brings no text, confetti or score.
    if (GameObject* o = stepHandler.get(); o && o->getComponent<StepHandler>())
        o->getComponent<StepHandler>()->countStep.invoke();
    else
        reportSceneFault(*this, "stepHandler", "has no StepHandler", "counting the goal");
    if (!isCharacterInAction) return;
    // The two texts take turns; WaitToReload swaps them back.
    show(BasketText, false);
    show(GoalText, true);
    for (const auto& c : Confegti)
        if (ParticleSystem* p = c.get()) p->play();
    ++counterForGoal;
    if (Text* t = GoalTextUI.get()) t->text = std::to_string(counterForGoal);
}

void BasketballShooter::reflect(Reflect<BasketballShooter>& r) {
    r.op("StartPlayingBasketBall", &BasketballShooter::StartPlayingBasketBall);
    r.op("CancelThrowing", &BasketballShooter::CancelThrowing);
    r.op("ButtonDownHandle", &BasketballShooter::ButtonDownHandle);
    r.op("ButtonUpHandle", &BasketballShooter::ButtonUpHandle);
    r.op("Shoot", &BasketballShooter::Shoot);
    r.op("Goal", &BasketballShooter::Goal);
    r.op("DelayToSetCamera", &BasketballShooter::DelayToSetCamera);
    r.op("WaitToReload", &BasketballShooter::WaitToReload);
    // Shared by all instances, hence registered as a static field.
    r.staticField("instance", &BasketballShooter::instance);
    r.field("ball", &BasketballShooter::ball);
    r.field("ballInHand", &BasketballShooter::ballInHand);
    r.field("ShootingPoint", &BasketballShooter::ShootingPoint);
    r.field("playingPosition", &BasketballShooter::playingPosition);
    r.field("hoop", &BasketballShooter::hoop);
    r.field("shootingForce", &BasketballShooter::shootingForce);
    r.field("maxChargeTime", &BasketballShooter::maxChargeTime);
    r.field("trajectoryLine", &BasketballShooter::trajectoryLine);
    r.field("playerAnimator", &BasketballShooter::playerAnimator);
    r.field("mainCamera", &BasketballShooter::mainCamera);
    r.field("trajectoryResolution", &BasketballShooter::trajectoryResolution);
    r.field("particles", &BasketballShooter::particles);
    r.field("ballRigidbody", &BasketballShooter::ballRigidbody);
    r.field("chargeTime", &BasketballShooter::chargeTime);
    r.field("isCharging", &BasketballShooter::isCharging);
    r.field("trajectoryPoints", &BasketballShooter::trajectoryPoints);
    r.field("inputManager", &BasketballShooter::inputManager);
    r.field("ThrowingButton", &BasketballShooter::ThrowingButton);
    r.field("GoalText", &BasketballShooter::GoalText);
    r.field("BasketText", &BasketballShooter::BasketText);
    r.field("ExitButton", &BasketballShooter::ExitButton);
    r.field("MovementCanvas", &BasketballShooter::MovementCanvas);
    r.field("MovementButtons", &BasketballShooter::MovementButtons);
    r.field("InventoryObject", &BasketballShooter::InventoryObject);
    r.field("Bar", &BasketballShooter::Bar);
    r.field("speedOfBar", &BasketballShooter::speedOfBar);
    r.field("stepHandler", &BasketballShooter::stepHandler);
    r.field("isCharacterInAction", &BasketballShooter::isCharacterInAction);
    r.field("waitingForShoot", &BasketballShooter::waitingForShoot);
    r.field("isInBasketBallArea", &BasketballShooter::isInBasketBallArea);
    r.field("isPressed", &BasketballShooter::isPressed);
    r.field("isOne", &BasketballShooter::isOne);
    r.field("isTwo", &BasketballShooter::isTwo);
    r.field("GoalTextObject", &BasketballShooter::GoalTextObject);
    r.field("GoalTextUI", &BasketballShooter::GoalTextUI);
    r.field("Confegti", &BasketballShooter::Confegti);
    r.field("counterForGoal", &BasketballShooter::counterForGoal);
}

// ---- The ball -------------------------------------------------------------------------------

void BasketBall::DestoryAfterThrow() {
    // Ten seconds leave the ball time to reach the hoop and fall; Shoot gives the same time to a
    // copy without this component.
    gameObject().runtime().destroy(gameObject(), 10);
}

void BasketBall::onTriggerEnter(Collider& other) {
    // The goal is recognised by its object's name, so renaming that object in the scene ends the
    // scoring.
    if (other.gameObject().name() != "GoalPoint") return;
    if (BasketballShooter* s = BasketballShooter::instance.get()) s->Goal();
}
