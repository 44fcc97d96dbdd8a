/*
 * Keeps one shared instance for the player's character, restores stored progress on start and
 * watches for a failing condition. The stored pebble count goes to the slingshot, and the stored
 * mission number decides whether the tools are switched on. After that, update polls the sitting
 * flag and the preferences, and reports a failure to LevelManager at most once.
 */
#include "interactions/character_manager.h"

#include "core/level_manager.h"
#include "core/prefs_keys.h"
#include "core/scene_fault.h"
#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"

void CharacterManager::awake() {
    // The first instance wins: a duplicate destroys its own object and returns before it can
    // replace the shared reference.
    if (instance) {
        gameObject().runtime().destroy(gameObject());
        return;
    }
    instance = this;
}

void CharacterManager::start() {
    cc = getComponent<ThirdPersonController>();
    if (!cc)
        reportSceneFault(*this, "cc (ThirdPersonController)", "is not on the object", "lookup");
    isInsideAnyArea = false;
    const int pebbles = eng::prefs().getInt(prefkey::Pebbles);
    if (ShooterWeapon* sling = SlingShot.get()) {
        sling->setAmmo(pebbles);  // also writes the count into its label
    } else {
        reportSceneFault(*this, "SlingShot", "is not set", "loading the stored pebbles");
    }
    // Mission 11 is the first to switch the tools on; at 10 or below they stay as the scene has
    // them.
    if (eng::prefs().getInt(prefkey::Mission) > 10) {
        setActiveChecked(*this, PebbleCollector, "PebbleCollector", true, "unlocking the tools");
        setActiveChecked(*this, BasketBall, "BasketBall", true, "unlocking the tools");
        setActiveChecked(*this, BallonFilling, "BallonFilling", true, "unlocking the tools");
    }
}

void CharacterManager::update() {
    if (!characterSetOnSit || calledFailed) return;
    // Both values must be 0 to fail. With Mission 0 and Ballon 1 this returns with calledFailed
    // still false, so the check repeats next frame while the character sits.
    if (eng::prefs().getInt(prefkey::Mission) != 0 || eng::prefs().getInt(prefkey::Ballon) != 0)
        return;
    // Once in the hub's life: standing up and sitting again does not fail twice.
    calledFailed = true;
    // The flag is already set here, so a missing manager is reported once and not on every frame.
    if (LevelManager* lm = LevelManager::instance.get())
        lm->MissionFailedBecause(FailReason::SatWithoutBalloon);
    else
        reportSceneFault(*this, "LevelManager.instance", "is not set", "failing the mission");
}

void CharacterManager::onSitting() {
    // Outside an area the call is dropped and no listener hears of it; OnStanding follows the same
    // rule.
    if (isInsideAnyArea) OnSit.invoke();
}

void CharacterManager::OnStanding() {
    if (isInsideAnyArea) OnStand.invoke();
}

void CharacterManager::SetSittingButton(bool /*active*/) {}

void CharacterManager::reflect(eng::Reflect<CharacterManager>& r) {
    r.op("onSitting", &CharacterManager::onSitting);
    r.op("OnStanding", &CharacterManager::OnStanding);
    r.op("SetSittingButton", &CharacterManager::SetSittingButton);
    r.staticField("instance", &CharacterManager::instance);
    r.field("isHoldingWeapon", &CharacterManager::isHoldingWeapon);
    r.field("cc", &CharacterManager::cc);
    r.required("SittingButton", &CharacterManager::SittingButton);
    r.required("SlingShot", &CharacterManager::SlingShot);
    r.required("PebbleCollector", &CharacterManager::PebbleCollector);
    r.required("BasketBall", &CharacterManager::BasketBall);
    r.required("BallonFilling", &CharacterManager::BallonFilling);
    r.field("OnSit", &CharacterManager::OnSit);
    r.field("OnStand", &CharacterManager::OnStand);
    r.field("isInsideAnyArea", &CharacterManager::isInsideAnyArea);
    r.field("characterSetOnSit", &CharacterManager::characterSetOnSit);
    r.field("calledFailed", &CharacterManager::calledFailed);
}
