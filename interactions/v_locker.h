#pragma once
// The school's swing door (classroom doors, locker doors): a pivot turned about its local
// vertical axis between 0 and plus or minus angleOfOpen. It opens away from a tagged character
// who faces it inside its trigger, closes timeToClose after that character leaves, and
// announces the start and end of every movement.
#include <cstdint>
#include <string>

#include "engine/runtime/event.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/world/world.h"
#include "thirdperson/package.h"

enum class DoorState : int { Closed = 0, Opened = 1, Closing = 2, Opening = 3 };
/// "Closed", "Opened", "Closing" or "Opening", for the inspector and scenarios.
std::string fieldToString(DoorState s);

class vLocker : public eng::Behaviour<vLocker, PackageBehaviour> {
  public:
    DoorState state = DoorState::Closed;
    eng::Ref<eng::GameObject> pivot;  ///< the hinge; its local rotation is driven as (0, angle, 0)
    bool startOpened = false;
    bool autoOpen = true;   ///< open when a tagged character faces the door inside the trigger
    bool autoClose = true;  ///< close timeToClose after the opener has left
    /// Leaving the trigger schedules no close; only the end of an opening does.
    bool closeOnlyWhenOpened = false;
    float angleOfOpen = 90;     ///< degrees
    float minAngleToOpen = 45;  ///< degrees: how squarely a character must face the door
    bool openBothSide = true;   ///< swing away from the opener, to either side
    float closeSpeed = 2;       ///< degrees per frame
    float openSpeed = 2;        ///< degrees per frame
    float timeToClose = 1;      ///< seconds of game time
    TagMask tagsToOpen{"Player"};

    eng::Event<> onStartOpen;
    eng::Event<> onStartOpenRight;  ///< towards +angleOfOpen
    eng::Event<> onStartOpenLeft;   ///< towards -angleOfOpen
    eng::Event<> onStartClose;
    eng::Event<> onOpen;
    eng::Event<> onOpenRight;
    eng::Event<> onOpenLeft;
    eng::Event<> onClose;  ///< also on start of a door that starts closed

    void start() override;
    void onEnable() override;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

    void SetAutoOpen(bool value) { autoOpen = value; }
    void SetAutoClose(bool value) { autoClose = value; }
    void Open(bool invert);
    void Open();
    void Close();
    void ToggleOpenClose();
    /// Replaces any pending automatic close with one timeToClose seconds from now.
    void CloseWithDelay();
    /// The last opener stood behind the door and both sides are allowed.
    bool invertOpenSide() const { return _invertOpenSide && openBothSide; }

    /// Degrees the pivot is turned now.
    float currentDoorAngle() const { return currentAngle.y; }
    float facingAngle() const { return angle; }
    eng::Collider* opener() const { return colliderInTrigger.get(); }

    static void reflect(eng::Reflect<vLocker>& r);

  private:
    eng::Routine HandleDoor();
    void startMovement();
    void applyPivot(float y);

    eng::Vec3 currentAngle{};  ///< only y changes; x and z stay 0
    float angle = 0;           ///< last measured facing angle of a character in the trigger
    bool _invertOpenSide = false;
    eng::Ref<eng::Collider> colliderInTrigger;
    float targetDoorAngle = 0;  ///< 0, angleOfOpen or -angleOfOpen
    /// Raised when a movement starts and lowered at the end of that frame. The hand-over itself
    /// goes by the movement's number: every routine ends once a newer one has begun, whatever
    /// the order in which the physics step, the frame, clicks, delayed calls or the door's own
    /// events started them.
    bool stopDoor = false;
    std::uint32_t movementNumber_ = 0;
    eng::RoutineHandle movement_;
};
