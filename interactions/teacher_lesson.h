#pragma once
// The teacher's lesson: turns to the board and back to the class on a timer (the animator's
// "WorkingBoard" through TeacherActions), and, while a step that forbids it is under way,
// catches a player she sees out of their seat in the classroom: when she turns round, or when
// the player gets up in front of her.
#include <vector>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class StepHandler;
class TeacherActions;

class TeacherLesson : public eng::Behaviour<TeacherLesson> {
  public:
    float boardSeconds = 6;  ///< game seconds writing on the board
    float classSeconds = 4;  ///< game seconds facing the class
    float boardYaw = -90;    ///< degrees the teacher faces while writing
    float classYaw = 90;     ///< degrees she faces while watching the class
    int classroomArea = 0;   ///< the environment she watches
    /// Steps during which being out of a seat in her sight gets the player caught.
    std::vector<eng::Ref<StepHandler>> watchedSteps;

    bool atBoard() const { return atBoard_; }
    /// Seconds until she turns next.
    float untilTurn() const { return timer_; }

    void start() override;
    void update() override;
    static void reflect(eng::Reflect<TeacherLesson>& r);

  private:
    void turn(bool toBoard);
    bool stepWatched() const;
    bool inClassroom() const;

    eng::Ref<TeacherActions> teacher_;
    float timer_ = 0;
    bool atBoard_ = false;
    bool wasSeated_ = false;  ///< the player was seated last frame
};
