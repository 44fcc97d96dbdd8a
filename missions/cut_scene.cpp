/*
 * Stages cut-scenes and teleports on behalf of scene data. Activating a CutSceneHandler fires its
 * start event and begins a timed wait for the end event, while the position changes are separate
 * operations that scene data calls. Moves of the player go through the shared LevelManager, which
 * is looked up at each use and reported when absent.
 */
#include "missions/cut_scene.h"

#include "core/level_manager.h"
#include "core/scene_fault.h"
#include "engine/runtime/routine.h"

namespace {

// Returns null after reporting, with the operation's name in the report; callers then skip their
// work.
LevelManager* director(const eng::Component& c, const char* operation) {
    LevelManager* lm = LevelManager::instance.get();
    if (!lm) reportSceneFault(c, "LevelManager.instance", "is empty", operation);
    return lm;
}

}  // namespace

// ---- CutSceneHandler ---------------------------------------------------------------------------

void CutSceneHandler::onEnable() {
    // The start event runs before the wait begins, so its listeners act first even when
    // DelayToComplete is 0.
    OnCutSceneStart.invoke();
    startCoroutine(play());
}

eng::Routine CutSceneHandler::play() {
    co_await eng::WaitForSeconds(DelayToComplete);
    OnCutSceneEnd.invoke();
}

void CutSceneHandler::ChangePosition() {
    if (LevelManager* lm = director(*this, "ChangePosition"))
        lm->setPlayerPosition(EnvironmentIndex, positionIndex);
}

void CutSceneHandler::reflect(eng::Reflect<CutSceneHandler>& r) {
    r.op("ChangePosition", &CutSceneHandler::ChangePosition);
    r.field("DelayToComplete", &CutSceneHandler::DelayToComplete);
    r.field("OnCutSceneStart", &CutSceneHandler::OnCutSceneStart);
    r.field("OnCutSceneEnd", &CutSceneHandler::OnCutSceneEnd);
    r.index("EnvironmentIndex", &CutSceneHandler::EnvironmentIndex, "LevelManager.Enviroments");
    r.index("positionIndex", &CutSceneHandler::positionIndex, "LevelManager.PlayerPosition");
}

// ---- vChangePosition ---------------------------------------------------------------------------

void vChangePosition::ChangePosition() {
    // Only the position is set; the object keeps its rotation.
    transform().setPosition(FinalPosition);
}

void vChangePosition::reflect(eng::Reflect<vChangePosition>& r) {
    r.op("ChangePosition", &vChangePosition::ChangePosition);
    r.field("FinalPosition", &vChangePosition::FinalPosition);
}

// ---- SceneChanger ------------------------------------------------------------------------------

void SceneChanger::changeScene() {
    LevelManager* lm = director(*this, "changeScene");
    // Without a director no move is queued either.
    if (!lm) return;
    setActiveChecked(*lm, lm->LoadingInGameCanvas, "LoadingInGameCanvas", true,
                     "showing the teleport's overlay");
    // The name must match the operation registered in reflect.
    invoke("setDelayInPosition", 0.5f);
}

void SceneChanger::setDelayInPosition() {
    // The director is looked up afresh because it may have gone during the delay. The two indices
    // are also read now, so a change made while waiting takes effect.
    if (LevelManager* lm = director(*this, "setDelayInPosition"))
        lm->setPlayerPosition(ShiftToScene, playerPosition);
}

void SceneChanger::reflect(eng::Reflect<SceneChanger>& r) {
    r.op("changeScene", &SceneChanger::changeScene);
    // The delayed call reaches it by name.
    r.op("setDelayInPosition", &SceneChanger::setDelayInPosition);
    r.index("ShiftToScene", &SceneChanger::ShiftToScene, "LevelManager.Enviroments");
    r.index("playerPosition", &SceneChanger::playerPosition, "LevelManager.PlayerPosition");
}
