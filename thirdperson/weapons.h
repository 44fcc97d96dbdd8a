#pragma once
// Ranged items of the package: the shooter weapon (the slingshot, counting its ammunition) and
// the throw manager (the balloons, counting throwables). Both keep their counts in the
// preference store and show them in a text label.
#include <string>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/ui.h"
#include "thirdperson/package.h"

class ShooterWeapon : public eng::Behaviour<ShooterWeapon, PackageBehaviour> {
  public:
    eng::Ref<eng::Text> ammoText;          ///< shows the ammunition count
    std::string ammoKey = "Pebbles";       ///< preference written on every add and use
    eng::Ref<eng::GameObject> projectile;  ///< template launched by shoot(); empty: none
    eng::Ref<eng::GameObject> muzzle;      ///< where shots leave, facing forward; empty: here
    float shootSpeed = 20;                 ///< metres per second
    float projectileLifetime = 5;          ///< game seconds before a shot is removed
    eng::Event<> onShot;                   ///< each shot fired (scene data animates it)

    int ammoCount() const { return ammo_; }
    /// Adds ammunition (a negative amount removes, down to 0); stores and shows the new count.
    void addAmmo(int amount);
    /// Uses one round if there is one; stores and shows the new count.
    void useAmmo();
    /// Sets the count and shows it; the store is not written (this is how the stored count
    /// comes back in).
    void setAmmo(int count);
    /// Fires one round: uses it, launches the projectile, invokes onShot. Nothing when empty.
    void shoot();

    static void reflect(eng::Reflect<ShooterWeapon>& r);

  private:
    void show();
    void store();
    int ammo_ = 0;
};

class ThrowManager : public eng::Behaviour<ThrowManager, PackageBehaviour> {
  public:
    /// Name of the thrown item; it is also the preference key of the count ("Ballon").
    std::string itemName;
    eng::Ref<eng::Text> countText;              ///< shows the throwable count
    eng::Ref<eng::GameObject> throwableObject;  ///< template of a thrown item; empty: none
    eng::Ref<eng::GameObject> throwStartPoint;  ///< where throws leave, facing forward
    float throwSpeed = 8;                       ///< metres per second forward
    float throwUpSpeed = 3;                     ///< metres per second upward
    float projectileLifetime = 10;              ///< game seconds before a thrown item goes
    eng::Event<> onThrow;                       ///< each throw

    int throwableCount() const { return count_; }
    /// Sets the count (never below 0), stores it under itemName and shows it.
    void setThrowableCount(int count);
    /// Adds to the count, as setThrowableCount does.
    void addThrowable(int amount) { setThrowableCount(count_ + amount); }
    /// Throws one item if there is one: the lowered count is stored and shown first.
    void throwItem();

    void start() override;
    static void reflect(eng::Reflect<ThrowManager>& r);

  private:
    void show();
    int count_ = 0;
};

/// A launched item: gets its velocity at its first physics step.
class Projectile : public eng::Behaviour<Projectile, PackageBehaviour> {
  public:
    eng::Vec3 launchVelocity{};  ///< metres per second
    void fixedUpdate() override;

  private:
    bool launched_ = false;
};

namespace thirdperson {
/// Copies `templateObject` at `from` (facing its forward) and sends it off with `velocity`
/// as a physics body; the copy is removed after `lifetime` game seconds.
eng::GameObject* launch(const eng::GameObject& templateObject, const eng::Transform& from,
                        eng::Vec3 velocity, float lifetime);
}  // namespace thirdperson
