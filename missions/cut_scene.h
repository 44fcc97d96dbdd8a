#pragma once
// Staging pieces for a mission's scene data: a cut-scene that announces its start and, after a
// set time, its end; an object that jumps to a fixed position; and the teleport between the
// school's environments behind the in-scene loading overlay.
#include "engine/runtime/event.h"
#include "engine/runtime/object.h"

class CutSceneHandler : public eng::Behaviour<CutSceneHandler> {
  public:
    float DelayToComplete = 0;  ///< seconds of game time from start to end
    eng::Event<> OnCutSceneStart;
    eng::Event<> OnCutSceneEnd;
    int EnvironmentIndex = 0;  ///< for ChangePosition
    int positionIndex = 0;     ///< spawn point for ChangePosition

    /// Each activation starts the cut-scene anew.
    void onEnable() override;
    /// Moves the player to EnvironmentIndex at spawn point positionIndex.
    void ChangePosition();

    static void reflect(eng::Reflect<CutSceneHandler>& r);

  private:
    eng::Routine play();
};

class vChangePosition : public eng::Behaviour<vChangePosition> {
  public:
    eng::Vec3 FinalPosition{};  ///< world position
    void ChangePosition();
    static void reflect(eng::Reflect<vChangePosition>& r);
};

class SceneChanger : public eng::Behaviour<SceneChanger> {
  public:
    int ShiftToScene = 0;    ///< environment the player moves to
    int playerPosition = 0;  ///< spawn point index in LevelManager.PlayerPosition

    /// Shows the in-scene loading overlay at once and moves the player 0.5 s of game time
    /// later. The overlay is left for scene data to hide.
    void changeScene();

    static void reflect(eng::Reflect<SceneChanger>& r);

  private:
    void setDelayInPosition();
};
