#pragma once
// The third-person camera: follows its target at the offsets of the current camera state,
// orbits with the look axes, blends between states and pulls in in front of walls.
#include <string>
#include <vector>

#include "engine/runtime/handle.h"
#include "thirdperson/package.h"

/// One named framing of the follow camera.
struct CameraState {
    std::string name;
    float distance = 3.5f;  ///< metres behind the pivot
    float height = 1.6f;    ///< metres of the pivot above the target's origin
    float rightOffset = 0;  ///< metres to the right (over the shoulder)
    float fov = 60;         ///< vertical field of view, degrees
    /// Entering this state swings the orbit behind the target, to `pitch` (a court's throwing
    /// view); otherwise the orbit stays where the player left it.
    bool behindTarget = false;
    float pitch = 15;  ///< degrees, with behindTarget
};

class ThirdPersonCamera : public eng::Behaviour<ThirdPersonCamera, PackageBehaviour> {
  public:
    eng::Ref<eng::GameObject> target;  ///< the followed character
    std::vector<CameraState> states;   ///< by name; the default one is used when absent
    std::string defaultState = "Default";
    bool lockCamera = false;              ///< stops following the look input (still follows)
    float sensitivityX = 3;               ///< degrees of yaw per unit of "Mouse X"
    float sensitivityY = 2;               ///< degrees of pitch per unit of "Mouse Y"
    float minPitch = -20, maxPitch = 60;  ///< degrees
    float followSpeed = 12;               ///< 1/s, how fast the pivot catches up; 0 snaps
    float blendSpeed = 4;                 ///< 1/s, how fast a blended state change settles
    bool cameraCollision = true;          ///< pull in when a wall stands between
    float collisionMargin = 0.2f;         ///< metres kept in front of what it pulls in to
    float minDistance = 0.8f;             ///< metres from the pivot it never comes closer than
    float returnSpeed = 3;                ///< 1/s, how fast it eases back out once clear

    /// Switches to the named state, blending from the current view or jumping to it. An
    /// unknown name logs a warning and keeps the current state.
    void changeState(const std::string& name, bool blend);
    void changeStateBlended(const std::string& name) { changeState(name, true); }
    void resetState() { changeState(defaultState, true); }
    void setLockCamera(bool value) { lockCamera = value; }
    const std::string& currentStateName() const { return currentName_; }
    /// The framing in use this frame (blended values; its name is not kept).
    const CameraState& currentValues() const { return current_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    /// Points the orbit (degrees), as a cut to a new view does.
    void setOrbit(float yawDeg, float pitchDeg);

    void start() override;
    void lateUpdate() override;
    static void reflect(eng::Reflect<ThirdPersonCamera>& r);

  private:
    const CameraState* find(const std::string& name) const;
    void place(bool snap);

    CameraState current_, target_;
    std::string currentName_;
    float yaw_ = 0, pitch_ = 10;
    float reach_ = 1;  ///< part of the framing's distance in use while pulled in
    eng::Vec3 pivot_{};
    bool placed_ = false;
    bool aligning_ = false;  ///< swinging behind the target
    float yawGoal_ = 0, pitchGoal_ = 0;
};
