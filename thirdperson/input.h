#pragma once
// The player's input component: turns the movement axes into a walk direction relative to the
// camera, and switches the follow camera's states. Disabling it stops the player's movement
// input (conversations do).
#include <string>

#include "engine/runtime/handle.h"
#include "thirdperson/camera.h"
#include "thirdperson/controller.h"

class ThirdPersonInput : public eng::Behaviour<ThirdPersonInput, PackageBehaviour> {
  public:
    /// The follow camera; empty: the first one in the scene at start. Walking is relative to
    /// its yaw (or to the drawing camera's when there is none).
    eng::Ref<ThirdPersonCamera> tpCamera;

    /// Switches the camera to the named state, blending from the current view when `blend`.
    void changeCameraState(const std::string& name, bool blend);
    void changeCameraState(const std::string& name) { changeCameraState(name, true); }
    /// Back to the camera's default state ("Default").
    void resetCameraState();

    void start() override;
    void update() override;
    void onDisable() override;
    static void reflect(eng::Reflect<ThirdPersonInput>& r);

  private:
    ThirdPersonCamera* camera();
    eng::Ref<ThirdPersonController> cc_;
};
