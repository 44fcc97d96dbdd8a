/*
 * Frames a boxing bout: places the player and swaps the controls, rings the fight in, counts it
 * down and closes it with the victory. Scene data joins the parts through the operations and
 * events registered in the reflect methods. The first Ring shows the countdown object, FightText
 * runs there and fires completeEvent, and StartFight fires onFight. EndBoxing reaches the step's
 * completion through a delayed call.
 */
#include "minigames/boxing.h"

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/media.h"
#include "engine/runtime/runtime.h"
#include "missions/step_handler.h"

using namespace eng;

void BoxingGame::StartBoxing() {
    LevelManager* lm = LevelManager::instance.get();
    GameObject* player = lm ? lm->Player.get() : nullptr;
    if (player && playerPosition) {
        const Transform& spot = playerPosition->transform();
        player->transform().setPosition(spot.position());
        player->transform().setRotation(spot.rotation());
    } else {
        reportSceneFault(*this, player ? "playerPosition" : "LevelManager.Player", "is not set",
                         "placing the player");
    }
    // The buttons are swapped even when the player could not be placed; empty entries are skipped.
    for (const auto& b : disableButtons)
        if (GameObject* o = b.get()) o->setActive(false);
    if (GameObject* o = enableButtons.get()) o->setActive(true);
}

void BoxingGame::EndBoxing() {
    LevelManager* lm = LevelManager::instance.get();
    GameObject* player = lm ? lm->Player.get() : nullptr;
    if (Animator* anim = player ? player->getComponent<Animator>() : nullptr) {
        anim->setBool("VictoryBool", true);
        anim->play("Victory");
    } else {
        reportSceneFault(*this, "LevelManager.Player", "has no Animator", "the victory animation");
    }
    // Queued whether or not the animation played, so a player without an Animator does not hold up
    // the step.
    invoke("DelayForVictory", 3);
}

void BoxingGame::DelayForVictory() {
    if (GameObject* f = Fighter.get(); f && f->getComponent<StepHandler>())
        f->getComponent<StepHandler>()->completeMe();
    else
        reportSceneFault(*this, "Fighter", "has no StepHandler", "completing the bout");
}

void BoxingGame::reflect(Reflect<BoxingGame>& r) {
    r.op("StartBoxing", &BoxingGame::StartBoxing);
    r.op("EndBoxing", &BoxingGame::EndBoxing);
    // Registered although private, because the delayed call in EndBoxing names it by this string.
    r.op("DelayForVictory", &BoxingGame::DelayForVictory);
    r.field("playerPosition", &BoxingGame::playerPosition);
    r.field("playerExitPosition", &BoxingGame::playerExitPosition);
    r.field("Fighter", &BoxingGame::Fighter);
    r.field("enableButtons", &BoxingGame::enableButtons);
    r.field("disableButtons", &BoxingGame::disableButtons);
}

void BoxingBell::Ring() {
    // With no countdown set, rung_ stays as it is and the fight starts at once.
    if (!rung_ && countdown) {
        rung_ = true;
        countdown->setActive(true);
        return;
    }
    StartFight();
}

void BoxingBell::reflect(Reflect<BoxingBell>& r) {
    r.op("Ring", &BoxingBell::Ring);
    r.op("StartFight", &BoxingBell::StartFight);
    r.field("countdown", &BoxingBell::countdown);
    r.field("onFight", &BoxingBell::onFight);
    r.field("rung", &BoxingBell::rung_);
}

// ---- Countdown ------------------------------------------------------------------------------

void FightText::start() {
    myText = getComponent<Text>();
    if (LevelManager* lm = LevelManager::instance.get()) lm->CameraDuringBoxing();
    startCoroutine(countdown());
}

// The event comes 0.75 + 3 x 1 = 3.75 s after the start. The text is looked up again after each
// wait because it may have gone meanwhile.
Routine FightText::countdown() {
    co_await WaitForSeconds(0.75);
    if (Text* t = myText.get()) t->text = "3";
    co_await WaitForSeconds(1);
    if (Text* t = myText.get()) t->text = "2";
    co_await WaitForSeconds(1);
    if (Text* t = myText.get()) t->text = "1";
    co_await WaitForSeconds(1);
    // Fired before the object is hidden and outside the check, so the fight starts even if the
    // text is gone.
    completeEvent.invoke();
    if (Text* t = myText.get()) t->gameObject().setActive(false);
}

void FightText::reflect(Reflect<FightText>& r) {
    r.field("myText", &FightText::myText);
    r.field("completeEvent", &FightText::completeEvent);
}
