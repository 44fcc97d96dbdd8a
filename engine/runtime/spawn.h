#pragma once
// Copies of templates made from scene data, and their removal after a while.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

namespace eng {

/// Copies `original` at the pose of `at` (this object when empty) each time `Spawn` is called,
/// as a root of the active scene; the copy is active even when the template is not.
class Spawner : public Behaviour<Spawner> {
  public:
    Ref<GameObject> original;
    Ref<GameObject> at;
    /// The last copy made (empty before the first, or once it is gone).
    GameObject* lastCopy() const { return last_.get(); }
    void Spawn();
    static void reflect(Reflect<Spawner>& r);

  private:
    Ref<GameObject> last_;
};

/// Removes its object `seconds` of game time after the object first wakes (a burst's debris,
/// a spent shot). A template kept under an inactive parent never starts, so it stays.
class Lifetime : public Behaviour<Lifetime> {
  public:
    float seconds = 2;
    void start() override;
};

}  // namespace eng
