#pragma once
// The day clock: advances a time of day, shows it as "hh:mm:ss" on a 12-hour reading, turns
// three hands, and from 14:00 on reports the day as complete, every frame.
#include <string>

#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"
#include "engine/runtime/ui.h"

class Clock : public eng::Behaviour<Clock> {
  public:
    float dayLengthInMinutes = 5;  ///< minutes of game time for 24 clock hours
    float timeMultiplier = 24;     ///< clock hours per day length
    float currentTime = 0;         ///< hours; scene data may set the starting time
    eng::Ref<eng::Text> TimerText;
    eng::Ref<eng::GameObject> hourHand;
    eng::Ref<eng::GameObject> minuteHand;
    eng::Ref<eng::GameObject> secondHand;

    void start() override;
    void update() override;

    /// The reading of a time of day in hours, "hh:mm:ss" on a 12-hour face, and the hands'
    /// angles in degrees about their z axes.
    struct Reading {
        int hours = 0, minutes = 0, seconds = 0;
        float hourAngle = 0, minuteAngle = 0, secondAngle = 0;
    };
    static Reading read(float time);
    /// "{0:00}:{1:00}:{2:00}" filled with the reading.
    static void format(const Reading& r, std::string& out);

    static void reflect(eng::Reflect<Clock>& r);

  private:
    float dayLengthInSeconds = 0;
    std::string text_;  ///< reused each frame, so the frame allocates nothing
};
