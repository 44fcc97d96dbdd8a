#pragma once
// The character body of the package: locomotion (a kinematic capsule that walks, turns, falls
// and slides along walls) and health. The player and the AI characters both carry one.
#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/media.h"
#include "thirdperson/package.h"

class ThirdPersonController : public eng::Behaviour<ThirdPersonController, PackageBehaviour> {
  public:
    // ---- Locomotion settings (scene data) ----------------------------------------------------
    float walkSpeed = 3;          ///< metres per second at full input
    float rotationSpeed = 720;    ///< degrees per second while turning to the move direction
    float stepHeight = 0.3f;      ///< ledges up to this height (metres) are walked onto
    float groundSnap = 0.3f;      ///< metres below the feet still taken as ground when walking
    float capsuleRadius = 0.35f;  ///< metres; used when start adds the capsule
    float capsuleHeight = 1.8f;   ///< metres, feet at the object's origin
    bool lockMovement = false;    ///< stands still (input is kept but ignored)
    /// A parent carries the body (a seat, a mini-game): no walking, no falling. Off for a body
    /// that scene data keeps under an area so that it hides with it.
    bool parentCarries = true;

    // ---- Health ------------------------------------------------------------------------------
    int maxHealth = 100;
    float currentHealth = 100;
    eng::Event<> onDead;  ///< once per death, when health reaches 0

    bool isDead() const { return dead_; }
    /// Adds points up to maxHealth; a positive result brings a dead character back.
    void addHealth(int value);
    /// Sets health to `value`, kept within 0..maxHealth.
    void resetHealth(float value);
    /// Lowers health; reaching 0 kills the character and invokes onDead. Ignored once dead.
    void takeDamage(float damage);
    void setLockMovement(bool value) { lockMovement = value; }

    // ---- Driving -----------------------------------------------------------------------------
    /// World-space walk direction; its length (at most 1) scales walkSpeed. Kept until changed.
    void setMoveInput(eng::Vec3 worldDirection);
    /// World-space horizontal velocity in metres per second (AI characters).
    void setMoveVelocity(eng::Vec3 velocity);
    /// Horizontal velocity of the last physics step, metres per second.
    eng::Vec3 velocity() const { return velocity_; }
    bool isGrounded() const { return grounded_; }
    /// Last step's speed over walkSpeed, 0..1, as the animator gets it.
    float inputMagnitude() const { return inputMagnitude_; }

    void start() override;
    void fixedUpdate() override;
    static void reflect(eng::Reflect<ThirdPersonController>& r);

  private:
    eng::Column column(eng::Vec3 pos) const;
    eng::Vec3 slide(eng::World& world, eng::Vec3 pos, eng::Vec3 move) const;
    eng::Vec3 depenetrate(eng::World& world, eng::Vec3 pos) const;
    eng::Vec3 fall(eng::World& world, eng::Vec3 pos, float dt);
    void turnTowards(eng::Vec3 dir, float dt);
    void drive(eng::Animator& animator);

    eng::Vec3 desired_{};  ///< horizontal m/s asked for
    eng::Vec3 velocity_{};
    float verticalSpeed_ = 0;
    float inputMagnitude_ = 0;
    bool grounded_ = false;
    bool dead_ = false;
    eng::Ref<eng::Animator> animator_;
};
