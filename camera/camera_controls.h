#pragma once
// Viewpoints moved without the character package: Movement walks an object with the movement
// axes and pitches a child camera pivot with the look axes; CameraScript is a free-fly camera
// driven by four held on-screen buttons; GameControl quits while Escape (the back key) is held.
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class Movement : public eng::Behaviour<Movement> {
  public:
    float speed = 0;                      ///< distance per frame per unit of axis input
    float cameraRotSpeed = 0;             ///< degrees per frame per unit of look input
    float rotClampMin = 0;                ///< lowest pitch of the pivot, degrees
    float rotClampMax = 0;                ///< highest pitch, degrees
    eng::Ref<eng::GameObject> rot;        ///< declared for scene data, not used
    eng::Ref<eng::GameObject> cameraRot;  ///< the pivot: this object's second child, on start
    eng::Ref<eng::GameObject> getAnim;    ///< holds the animator the axes drive
    eng::Ref<eng::Animator> anim;
    /// Accumulated pitch input in degrees, kept unclamped: input past a limit must be undone
    /// before the pivot moves back.
    float angle = 0;

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<Movement>& r);
};

class CameraScript : public eng::Behaviour<CameraScript> {
  public:
    enum class Move { None = 0, Forward = 1, Backward = 2, Left = 3, Right = 4 };
    float speed = 2;           ///< units per second
    float angularSpeed = 100;  ///< degrees per second
    float m_totalXAngleDeg = 0;
    float m_totalYAngleDeg = 0;
    Move m_move = Move::None;

    void start() override;
    void fixedUpdate() override;

    void OnBtnForwDown() { m_move = Move::Forward; }
    void OnBtnBackDown() { m_move = Move::Backward; }
    void OnBtnLeftDown() { m_move = Move::Left; }
    void OnBtnRightDown() { m_move = Move::Right; }
    void BtnStop() { m_move = Move::None; }

    static void reflect(eng::Reflect<CameraScript>& r);
};

class GameControl : public eng::Behaviour<GameControl> {
  public:
    eng::Ref<eng::GameObject> onMobileOnly;  ///< scene data; not used
    eng::Ref<eng::Text> infoUI;              ///< scene data; not used
    void update() override;
    static void reflect(eng::Reflect<GameControl>& r);
};
