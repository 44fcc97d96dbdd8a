#pragma once
// Tweens of local transforms (moves, shortest-way rotations, jumps), stepped in game time in
// the frame's tween phase. A tween whose target is destroyed ends quietly.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/math.h"
#include "engine/runtime/handle.h"

namespace eng {

class GameObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack };
float applyEase(Ease e, float t);

class TweenSystem;

/// Refers to one tween; setters chain. Reads as finished once the tween is gone.
class Tween {
  public:
    Tween() = default;
    Tween& setDelay(float seconds);
    Tween& setEase(Ease e);
    Tween& onComplete(std::function<void()> fn);
    void kill();
    bool active() const;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* s, std::uint64_t id) : sys_(s), id_(id) {}
    TweenSystem* sys_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenSystem {
  public:
    Tween localMove(GameObject& target, Vec3 to, float duration);
    /// Moves one local axis (0 x, 1 y, 2 z).
    Tween localMoveAxis(GameObject& target, int axis, float to, float duration);
    /// Rotates to local Euler angles, the shortest way round.
    Tween localRotate(GameObject& target, Vec3 toEuler, float duration);
    /// Jumps to a local position in `jumps` hops of `height` metres.
    Tween localJump(GameObject& target, Vec3 to, float height, int jumps, float duration);
    /// Scales to a local scale.
    Tween scaleTo(GameObject& target, Vec3 to, float duration);
    /// Ends every tween without calling their completions.
    void killAll();
    /// Ends the tweens of one object without calling their completions.
    void killTweensOf(const GameObject& target);
    /// Advances every tween by `dt` game seconds (the runtime calls this once per frame).
    void step(double dt);
    std::size_t count() const { return tweens_.size(); }
    /// Tweens started and neither finished nor killed.
    std::size_t running() const;

  private:
    friend class Tween;
    enum class Kind { Move, MoveAxis, Rotate, Jump, Scale };
    struct Item {
        std::uint64_t id = 0;
        Kind kind = Kind::Move;
        Ref<GameObject> target;
        bool started = false;
        Vec3 from, to;
        Quat fromRot, toRot;
        int axis = 0;
        float height = 0;
        int jumps = 1;
        float duration = 0, delay = 0;
        double elapsed = 0;  ///< game seconds, summed like the frame's own clock
        Ease ease = Ease::OutQuad;
        std::function<void()> complete;
        bool dead = false;
    };
    Tween add(Item item);
    Item* findItem(std::uint64_t id);
    void begin(Item& it);
    void apply(Item& it, float t);

    std::vector<Item> tweens_;
    std::vector<Item> added_;  ///< created while stepping; join after the step
    std::uint64_t nextId_ = 0;
    bool stepping_ = false;
};

}  // namespace eng
