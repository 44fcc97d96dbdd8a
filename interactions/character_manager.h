#pragma once
// The player hub: the player's body for others to move and parent, the weapon flag, the sit
// button and the two events through which the sit and stand buttons reach the seat the player
// stands at. Each frame it fails the first mission when the player sits with no balloon.
#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "thirdperson/controller.h"
#include "thirdperson/weapons.h"

class CharacterManager : public eng::Behaviour<CharacterManager> {
  public:
    /// The single hub; a second one destroys its own object.
    static inline eng::Ref<CharacterManager> instance;

    bool isHoldingWeapon = false;               ///< the selected tool counts as a weapon
    eng::Ref<ThirdPersonController> cc;         ///< the player body; found on start
    eng::Ref<eng::GameObject> SittingButton;    ///< shown inside a free seat's area
    eng::Ref<ShooterWeapon> SlingShot;          ///< gets the stored pebbles on start
    eng::Ref<eng::GameObject> PebbleCollector;  ///< activated on start after mission 10
    eng::Ref<eng::GameObject> BasketBall;       ///< same rule
    eng::Ref<eng::GameObject> BallonFilling;    ///< same rule
    eng::Event<> OnSit;    ///< the sit button inside a seat's area; seats listen at run time
    eng::Event<> OnStand;  ///< the stand button inside a seat's area
    bool isInsideAnyArea = false;
    bool characterSetOnSit = false;  ///< the player is seated

    /// The sit button: invokes OnSit while inside a seat's area.
    void onSitting();
    /// The stand button: invokes OnStand while inside a seat's area.
    void OnStanding();
    /// Kept for scene data; does nothing.
    void SetSittingButton(bool active);

    void awake() override;
    void start() override;
    void update() override;
    static void reflect(eng::Reflect<CharacterManager>& r);

  private:
    bool calledFailed = false;  ///< the seated-in-mission-0 failure was reported
};
