#pragma once
// Bouts of the package: fighters that punch and block, an opponent's fight behaviour (approach,
// punch, block), a health bar for either fighter, and the pick-up points of a shooter weapon's
// ammunition.
#include <string>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/ui.h"
#include "thirdperson/controller.h"
#include "thirdperson/package.h"
#include "thirdperson/weapons.h"

/// One side of a bout. Its health is the ThirdPersonController's on the same object; a punch in
/// reach hurts the opponent, less while the opponent blocks.
class MeleeFighter : public eng::Behaviour<MeleeFighter, PackageBehaviour> {
  public:
    eng::Ref<MeleeFighter> opponent;
    float punchRange = 1.5f;     ///< metres between the fighters' origins
    float punchDamage = 12;      ///< health points a landed punch takes
    float blockedShare = 0.25f;  ///< share of a punch's damage that gets through a block
    float punchCooldown = 0.5f;  ///< game seconds between punches
    eng::Event<> onPunch;        ///< each punch thrown
    eng::Event<> onKnockedOut;   ///< health reached 0 during a bout (once per bout)

    bool inBout() const { return inBout_; }
    bool blocking() const { return blocking_; }
    float health() const;
    /// Full health, ready to fight.
    void StartBout();
    void StopBout();
    /// Throws a punch (animator state "Punch"); ignored outside a bout and during the cooldown.
    void Punch();
    void BlockDown();
    void BlockUp();
    /// Takes a punch of `damage`, softened by a block.
    void takePunch(float damage);

    void start() override;
    static void reflect(eng::Reflect<MeleeFighter>& r);

  private:
    ThirdPersonController* body();
    eng::Ref<ThirdPersonController> cc_;
    bool inBout_ = false;
    bool blocking_ = false;
    double nextPunch_ = 0;
    eng::Connection deathListener_;
};

/// The opponent's side of a bout: walks up to its opponent, and every `thinkInterval` punches
/// when in reach or raises its guard, by the runtime's seedable random.
class FightAI : public eng::Behaviour<FightAI, PackageBehaviour> {
  public:
    float approachSpeed = 1.8f;  ///< metres per second
    float thinkInterval = 0.7f;  ///< game seconds between decisions
    float punchChance = 0.6f;    ///< of a decision in reach
    float blockChance = 0.25f;   ///< of a decision in reach
    float blockTime = 0.6f;      ///< game seconds a guard stays up

    void update() override;

  private:
    double nextThink_ = 0;
    double guardUntil_ = 0;
};

/// Shows a character's health as the fill of an image and, when `points` is set, as whole
/// points in a text.
class HealthBar : public eng::Behaviour<HealthBar, PackageBehaviour> {
  public:
    eng::Ref<ThirdPersonController> character;
    eng::Ref<eng::Image> fill;
    eng::Ref<eng::Text> points;
    void update() override;

  private:
    int shownPoints_ = -1;  ///< the text is written only when the whole points change
};

/// A pick-up point for a shooter weapon's ammunition: a character with `collectorTag` entering
/// its trigger adds `amount` rounds, and the point switches off (its effect hidden, its
/// collider off) until something brings it back.
class AmmoPickup : public eng::Behaviour<AmmoPickup, PackageBehaviour> {
  public:
    eng::Ref<ShooterWeapon> weapon;
    int amount = 5;
    std::string collectorTag = "Player";
    eng::Ref<eng::GameObject> effect;
    eng::Event<> onPickedUp;  ///< after the rounds are added and the point is off

    void onTriggerEnter(eng::Collider& other) override;
};
