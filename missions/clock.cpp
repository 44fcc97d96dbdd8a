/*
 * Turns frame time into a clock face. start derives the day length in seconds, which update
 * divides by, so it has to run first; update then advances currentTime, passes it through read and
 * format, and sets the text and hands. Only the reading wraps at 12 hours, currentTime itself does
 * not.
 */
#include "missions/clock.h"

#include <cmath>
#include <cstdio>

#include "core/level_manager.h"
#include "engine/base/log.h"
#include "engine/runtime/runtime.h"

void Clock::start() {
    dayLengthInSeconds = dayLengthInMinutes * 60;
    text_.reserve(16);
}

Clock::Reading Clock::read(float time) {
    Reading r;
    // For 14.5 the hours are 2; the remaining 12.5 hours are 750 minutes, which wrap to 30, and
    // 45000 seconds, which wrap to 0. The 12 hours left in are whole minutes and seconds, so they
    // disturb neither.
    const float hours = std::fmod(std::floor(time), 12.0f);
    const float minutes = std::fmod(std::floor((time - hours) * 60), 60.0f);
    const float seconds = std::floor(std::fmod((time - hours) * 3600, 60.0f));
    r.hours = static_cast<int>(hours);
    r.minutes = static_cast<int>(minutes);
    r.seconds = static_cast<int>(seconds);
    r.secondAngle = seconds / 60 * 360;
    r.minuteAngle = minutes / 60 * 360;
    // The hour hand creeps with the minutes: 2:30 gives 2.5 / 12 x 360 = 75 degrees.
    r.hourAngle = (hours + minutes / 60) / 12 * 360;
    return r;
}

void Clock::format(const Reading& r, std::string& out) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", r.hours, r.minutes, r.seconds);
    out.assign(buf);
}

void Clock::update() {
    const float dt = static_cast<float>(eng::rt().time().deltaTime);
    // With the default settings this adds 24 / 300 = 0.08 clock hours per second of game time.
    currentTime += dt / dayLengthInSeconds * timeMultiplier;
    const Reading r = read(currentTime);
    if (eng::Text* t = TimerText.get()) {
        format(r, text_);
        if (t->text != text_) t->text = text_;
    }
    if (eng::GameObject* h = secondHand.get())
        h->transform().setLocalEulerAngles({0, 0, r.secondAngle});
    if (eng::GameObject* h = minuteHand.get())
        h->transform().setLocalEulerAngles({0, 0, r.minuteAngle});
    if (eng::GameObject* h = hourHand.get())
        h->transform().setLocalEulerAngles({0, 0, r.hourAngle});
    // Tests the unwrapped hours; the face reads 02:00:00 at this point.
    if (currentTime >= 14) {
        eng::log::info("DayCompleted");
        if (LevelManager* lm = LevelManager::instance.get()) lm->DayComplete();
    }
}

void Clock::reflect(eng::Reflect<Clock>& r) {
    r.field("dayLengthInMinutes", &Clock::dayLengthInMinutes);
    r.field("timeMultiplier", &Clock::timeMultiplier);
    r.field("currentTime", &Clock::currentTime);
    r.required("TimerText", &Clock::TimerText);
    r.required("hourHand", &Clock::hourHand);
    r.required("minuteHand", &Clock::minuteHand);
    r.required("secondHand", &Clock::secondHand);
    r.field("dayLengthInSeconds", &Clock::dayLengthInSeconds);
}
