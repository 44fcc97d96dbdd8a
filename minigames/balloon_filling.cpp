/*
 * Runs the balloon filling from a press to its result and switches the scene between the
 * third-person view and the tap. StartBallonFilling opens it, PointerDown starts a charge, update
 * moves the bar and swells the balloon with it, and PointerUp judges the bar's value. From the
 * release on isWaiting blocks new presses, until the delayed disableText (filled) or
 * waitForBrustBallon (burst) brings the tap back. The hand hint at the end is a separate small
 * component that ExitBallonFilling switches off.
 */
#include "minigames/balloon_filling.h"

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/runtime.h"
#include "minigames/charge_bar.h"
#include "missions/step_handler.h"

using namespace eng;

namespace {

// An object not set in the scene is skipped without a report, so the long lists of switches below
// need no checks of their own.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void showOwner(const Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

void setMiniMap(bool on) {
    if (LevelManager* lm = LevelManager::instance.get()) show(lm->MiniMapObject, on);
}

void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->interactable = on;
}

}  // namespace

void BallonFilling::start() {
    if (Button* exit = ExitButton.get()) {
        // The listener holds a Ref and looks the component up at each click instead of keeping a
        // bare this; when the lookup gives null the click does nothing.
        Ref<BallonFilling> self(this);
        exitListener_ = exit->onClick.addListener([self] {
            if (BallonFilling* b = self.get()) b->ExitBallonFilling();
        });
    }
    isWaiting = false;
    isPressed = false;
    isTaskCalled = false;
}

void BallonFilling::setSwelling(float weight) {
    // Weights run from 0 to 100, while the bar runs from 0 to 1, so update multiplies by 100. With
    // no balloon or no mesh under it nothing happens.
    if (GameObject* b = Ballon.get())
        if (auto* mesh = b->getComponentInChildren<MeshRenderer>(true))
            mesh->setBlendShapeWeight(0, weight);
}

void BallonFilling::StartBallonFilling() {
    show(ThirdPersonCamera, false);
    show(ThirdPersonCharacter, false);
    show(ThirdPersonCanvas, false);
    setMiniMap(false);

    show(TapCamera, true);
    showOwner(Bar.get(), true);
    showOwner(ExitButton.get(), true);
    showOwner(FillingButton.get(), true);
    show(TapToFillText, true);

    isFilling = true;
    isWaiting = false;
    isPressed = false;

    // Emptied before it is shown, so the balloon does not appear at the size of the last charge.
    setSwelling(0);
    show(Ballon, true);
}

void BallonFilling::ExitBallonFilling() {
    isFilling = false;
    isPressed = false;
    // Leaving also switches off the pointing hand on the exit button. The button may have no hint,
    // hence both checks.
    if (Button* exit = ExitButton.get())
        if (HandIndicator* hand = handIndicatorOf(exit->gameObject())) hand->DisableAnimation();

    show(ThirdPersonCamera, true);
    show(ThirdPersonCharacter, true);
    show(ThirdPersonCanvas, true);
    setMiniMap(true);

    show(TapToFillText, false);
    show(BallonAddedText, false);
    show(Ballon, false);
    show(TapCamera, false);
    showOwner(Bar.get(), false);
    showOwner(ExitButton.get(), false);
    showOwner(FillingButton.get(), false);
}

void BallonFilling::PointerDown() {
    // A press counts only while the minigame is open, the last balloon has been dealt with and no
    // press is already held.
    if (!isFilling || isWaiting || isPressed) return;
    isPressed = true;
    show(Ballon, true);
    show(TapToFillText, false);
    setSwelling(0);
    if (GameObject* tap = TapObject.get())
        gameObject().runtime().tweens().localRotate(*tap, {-34, 0, 0}, 0.1f);
    isOne = false;
    isTwo = true;  // the bar starts upward
}

void BallonFilling::update() {
    if (!isPressed) return;
    Slider* bar = Bar.get();
    if (!bar) return;
    // moveBar gets the two direction flags that PointerDown set up. The balloon then follows the
    // bar: a value of 0.4 gives a weight of 40.
    minigame::moveBar(*bar, speedOfBar, minigame::frameSeconds(*this), isOne, isTwo);
    setSwelling(bar->value() * 100);
}

void BallonFilling::PointerUp() {
    // Without a press accepted by PointerDown a release does nothing, so one press gives at most
    // one balloon.
    if (!isFilling || isWaiting || !isPressed) return;
    Runtime& r = gameObject().runtime();
    // Read before the bar is set back to 0 at the end. A missing bar reads as 0, which falls in
    // the filled branch.
    const float v = Bar ? Bar->value() : 0;
    isWaiting = true;
    isPressed = false;
    // Locks the button as well as the press handling; both delayed methods must undo both locks,
    // or the tap would stay dead.
    setInteractable(FillingButton, false);
    if (GameObject* tap = TapObject.get()) r.tweens().localRotate(*tap, {0, 0, 0}, 0.1f);

    // Both limits belong to the burst: 0.01, 0.5 and 0.75 burst, while 0.005 and 0.76 give a
    // filled balloon.
    if (v >= 0.01f && v <= 0.75f) {
        // Burst.
        if (GameObject* tmpl = BurstBallon.get()) {
            const Vec3 at = Ballon ? Ballon->transform().position() : transform().position();
            GameObject& copy = r.instantiate(*tmpl, at, Quat{});
            const Vec3 s = copy.transform().localScale();
            // Only the width follows the charge: released at 0.6, the copy gets an x scale of 0.6
            // and keeps the template's y and z.
            copy.transform().setLocalScale({v, s.y, s.z});
        } else {
            reportSceneFault(*this, "BurstBallon", "is not set", "the burst copy");
        }
        if (ParticleSystem* p = BrustParticles.get()) p->play();
        show(Ballon, false);
        invoke("waitForBrustBallon", 1.5f);
    } else {
        // Filled (also a release before the bar has moved past 0.01).
        show(Ballon, false);
        show(BallonAddedText, true);
        // The step is counted through its countStep event, and only for a filled balloon; the
        // burst branch never gets here.
        if (GameObject* o = stepHandler.get(); o && o->getComponent<StepHandler>())
            o->getComponent<StepHandler>()->countStep.invoke();
        else
            reportSceneFault(*this, "stepHandler", "has no StepHandler", "counting the balloon");
        if (GameObject* ref = ReferenceBallon.get()) {
            // The last hop left this balloon at its landing point, so it is put back at the start
            // before it is shown and sent off again.
            ref->transform().setLocalPosition({0.01f, 0.4088558f, -0.088f});
            ref->setActive(true);
            r.tweens().localJump(*ref, {0.01f, 0.04f, 1.175f}, 0.55f, 1, 1).setDelay(0.1f);
        }
        // disableText ends the wait and also hides the hopping balloon, so this delay has to
        // outlast the hop.
        invoke("disableText", 1.5f);
        if (ThrowManager* m = BallonManager.get())
            m->addThrowable(1);
        else
            reportSceneFault(*this, "BallonManager", "is not set", "adding the balloon");
    }
    if (Slider* bar = Bar.get()) bar->setValue(0);
}

void BallonFilling::disableText() {
    // Ends the wait after a filled balloon: puts an empty one under the tap and lifts both locks
    // set by PointerUp.
    show(BallonAddedText, false);
    setSwelling(0);
    show(Ballon, true);
    isWaiting = false;
    // The player may have left during the delay; the prompt then stays hidden.
    if (isFilling) show(TapToFillText, true);
    show(ReferenceBallon, false);
    setInteractable(FillingButton, true);
}

void BallonFilling::waitForBrustBallon() {
    // The burst counterpart of disableText, with no text or hopping balloon to hide.
    setSwelling(0);
    show(Ballon, true);
    isWaiting = false;
    if (isFilling) show(TapToFillText, true);
    setInteractable(FillingButton, true);
}

void BallonFilling::reflect(Reflect<BallonFilling>& r) {
    r.op("StartBallonFilling", &BallonFilling::StartBallonFilling);
    r.op("ExitBallonFilling", &BallonFilling::ExitBallonFilling);
    r.op("PointerDown", &BallonFilling::PointerDown);
    r.op("PointerUp", &BallonFilling::PointerUp);
    // This and the next are private, yet registered under the same names that invoke is given in
    // PointerUp; a rename has to change both places.
    r.op("disableText", &BallonFilling::disableText);
    r.op("waitForBrustBallon", &BallonFilling::waitForBrustBallon);
    r.field("ThirdPersonCamera", &BallonFilling::ThirdPersonCamera);
    r.field("ThirdPersonCharacter", &BallonFilling::ThirdPersonCharacter);
    r.field("ThirdPersonCanvas", &BallonFilling::ThirdPersonCanvas);
    r.field("TapCamera", &BallonFilling::TapCamera);
    r.field("TapObject", &BallonFilling::TapObject);
    r.field("Ballon", &BallonFilling::Ballon);
    r.field("BurstBallon", &BallonFilling::BurstBallon);
    r.field("BrustParticles", &BallonFilling::BrustParticles);
    r.field("ReferenceBallon", &BallonFilling::ReferenceBallon);
    r.field("TapToFillText", &BallonFilling::TapToFillText);
    r.field("BallonAddedText", &BallonFilling::BallonAddedText);
    r.field("BallonManager", &BallonFilling::BallonManager);
    r.field("FillingButton", &BallonFilling::FillingButton);
    r.field("ExitButton", &BallonFilling::ExitButton);
    r.field("Bar", &BallonFilling::Bar);
    r.field("speedOfBar", &BallonFilling::speedOfBar);
    r.field("stepHandler", &BallonFilling::stepHandler);
    r.field("isFilling", &BallonFilling::isFilling);
    r.field("isWaiting", &BallonFilling::isWaiting);
    r.field("isPressed", &BallonFilling::isPressed);
    r.field("isOne", &BallonFilling::isOne);
    r.field("isTwo", &BallonFilling::isTwo);
    r.field("isTaskCalled", &BallonFilling::isTaskCalled);
}

// ---- Hand hint ------------------------------------------------------------------------------

namespace {
Image* handImage(const GameObject& indicator) {
    // Gives null when there is no child or the child has no Image, so the two switches below do
    // nothing then.
    auto kids = indicator.children();
    return kids.empty() ? nullptr : kids[0]->getComponent<Image>();
}
}  // namespace

void HandIndicator::EnableAnimation() {
    // Switches the image alone; the hint's object stays active.
    if (Image* i = handImage(gameObject())) i->setEnabled(true);
}

void HandIndicator::DisableAnimation() {
    if (Image* i = handImage(gameObject())) i->setEnabled(false);
}

void HandIndicator::reflect(Reflect<HandIndicator>& r) {
    r.op("EnableAnimation", &HandIndicator::EnableAnimation);
    r.op("DisableAnimation", &HandIndicator::DisableAnimation);
}

HandIndicator* handIndicatorOf(const GameObject& button) {
    // The hint sits two levels deep: the button's first child carries the HandIndicator, and that
    // object's first child the image. Reordering the children breaks the lookup.
    auto kids = button.children();
    return kids.empty() ? nullptr : kids[0]->getComponent<HandIndicator>();
}
