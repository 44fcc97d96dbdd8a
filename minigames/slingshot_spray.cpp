/*
 * Runs three small pieces of the slingshot and spray games: a pick-up point restored after a timed
 * wait, a trigger sent to the slingshot's animator, and a bar polled each frame until it first
 * passes half. The bar's hasFilled flag latches, so its exit button and sound come once.
 */
#include "minigames/slingshot_spray.h"

#include "audio/sound_manager.h"
#include "core/scene_fault.h"
#include "engine/world/world.h"
#include "minigames/balloon_filling.h"

using namespace eng;

void PebbleCollector::EnableBack() {
    startCoroutine(enableBackLater());
}

Routine PebbleCollector::enableBackLater() {
    co_await WaitForSeconds(10);
    // Effect and collider are restored independently, so a point lacking one still gets the other.
    if (GameObject* p = particles.get()) p->setActive(true);
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(true);
}

void PebbleCollector::reflect(Reflect<PebbleCollector>& r) {
    r.op("EnableBack", &PebbleCollector::EnableBack);
    r.field("particles", &PebbleCollector::particles);
}

void slingshotanimation::ChangeAnim() {
    if (Animator* a = anim.get())
        a->setTrigger(jumpHash);
    else
        reportSceneFault(*this, "anim", "is not set", "the shot animation");
}

void slingshotanimation::reflect(Reflect<slingshotanimation>& r) {
    r.op("ChangeAnim", &slingshotanimation::ChangeAnim);
    r.field("anim", &slingshotanimation::anim);
    r.field("jumpHash", &slingshotanimation::jumpHash);
}

void SprayBarFilling::start() {
    // Overrides whatever value scene data gave the flag.
    hasFilled = false;
    barFilling = getComponent<Image>();
}

void SprayBarFilling::update() {
    Image* bar = barFilling.get();
    // A fill of exactly 0.5 does not count yet.
    if (!bar || bar->fillAmount() <= 0.5f || hasFilled) return;
    // Set before the work, so a missing ExitButton is reported once and not every frame.
    hasFilled = true;
    if (GameObject* exit = ExitButton.get()) {
        exit->setActive(true);
        if (HandIndicator* hand = handIndicatorOf(*exit)) hand->EnableAnimation();
    } else {
        reportSceneFault(*this, "ExitButton", "is not set", "showing the exit");
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayComplete();
}

void SprayBarFilling::reflect(Reflect<SprayBarFilling>& r) {
    r.field("ExitButton", &SprayBarFilling::ExitButton);
    r.field("barFilling", &SprayBarFilling::barFilling);
    r.field("hasFilled", &SprayBarFilling::hasFilled);
}
