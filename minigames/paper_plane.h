#pragma once
// A paper plane that, when first active, is thrown at its target with one impulse, then in
// every physics step turns towards the target, gets a little lift (and, if asked, a gust) and
// loses a share of its speed; entering a trigger tagged "EndPoint" stops it where it is.
#include "engine/runtime/handle.h"
#include "engine/world/world.h"

class PaperPlanePhysics : public eng::Behaviour<PaperPlanePhysics> {
  public:
    eng::Ref<eng::GameObject> endPoint;
    float launchForce = 10;   ///< size of the launch impulse
    float glideForce = 1;     ///< upward force in every physics step
    float dragForce = 0.1f;   ///< share of the velocity removed per second
    float rotationSpeed = 2;  ///< fraction per second of the turn towards the target
    bool useWind = false;     ///< a random sideways gust in every physics step

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
    static void reflect(eng::Reflect<PaperPlanePhysics>& r);

    bool launched() const { return hasLaunched; }

  private:
    eng::Vec3 towardsTarget() const;

    eng::Ref<eng::Rigidbody> rb;
    bool hasLaunched = false;
};
