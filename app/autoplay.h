#pragma once
// The bot behind `schoolgame --autoplay`: plays the game from the boot screen to the
// game-completed screen with what a player has (the stick along the drawn path, button clicks,
// held buttons, drags), watching ads through and answering the consent form. It reports each
// completed mission and stops, naming mission, step and reason, when play makes no progress.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "engine/base/math.h"
#include "engine/nav/navmesh.h"
#include "engine/runtime/handle.h"
#include "engine/runtime/random.h"
#include "engine/runtime/ui.h"
#include "missions/mission_data.h"

namespace eng {
class Runtime;
class GameObject;
}  // namespace eng

/// What the platform puts over the game: a full-screen ad, the consent form. The window and the
/// headless run each provide one; the bot presses only what a player could press there.
class AutoplayScreen {
  public:
    virtual ~AutoplayScreen() = default;
    virtual bool adShowing() const = 0;
    /// Seconds the ad runs before it counts as watched.
    virtual double adLength() const = 0;
    /// Presses the ad's close button.
    virtual void closeAd() = 0;
    virtual bool consentShowing() const = 0;
    /// Presses the form's consent button.
    virtual void answerConsent() = 0;
};

class Autoplay {
  public:
    /// Game seconds without progress after which the bot gives up.
    static constexpr double kStuckSeconds = 120;

    Autoplay(eng::Runtime& rt, AutoplayScreen& screen, std::ostream& out, std::uint64_t seed);

    /// Looks at the game and acts; called between frames, before a frame of `seconds`.
    void beforeFrame(double seconds);
    bool done() const { return done_; }
    /// 0 when the game was completed, 1 when the bot got stuck.
    int exitCode() const { return exitCode_; }
    /// Game seconds played so far.
    double gameTime() const { return time_; }

  private:
    void playSchool();
    // ---- At the mini-games (autoplay_games.cpp) ----------------------------------------------
    /// True while a game's screen is up and the bot is playing it.
    bool playOpenGame();
    /// Goes to where the step's game is started and starts it; false to just walk to `target`.
    bool approachStep(const MissionStepData& step, eng::GameObject& target);
    bool boxBout();
    bool readBook();
    bool sprayWall();
    /// Turns the view (the look drag) towards `point` by at most a few degrees; true when it
    /// looks there.
    bool lookAt(eng::Vec3 point);
    static bool shownObject(const eng::GameObject* o);
    bool turnDial();
    bool playBasketball();
    bool fillBalloons();
    /// Holds `b` down as a finger does, until release().
    void press(eng::Button& b);
    void release();

    void walkTo(eng::GameObject& target, bool passThrough);
    void stopWalking();
    /// Clicks `b` once it has been on offer for this click's reaction time.
    bool clickWhenReady(eng::Button* b, const char* what);
    bool clickFirstButton(eng::GameObject* popup, const char* what);
    /// The first object of this name in the loaded scenes, active or not.
    eng::GameObject* findObjectNamed(const std::string& name);
    /// `root` or the first object of this name below it.
    static eng::GameObject* findChildNamed(eng::GameObject& root, const std::string& name);
    void noteProgress();
    void reportMissionDone(int completed);
    std::string whereAmI() const;
    const MissionStepData* currentStepData() const;

    eng::Runtime& rt_;
    AutoplayScreen& screen_;
    std::ostream& out_;
    eng::Random random_;
    bool trace_;  ///< SCHOOLGAME_AUTOPLAY_TRACE: what the bot does, every 2 s of game time
    MissionBookData book_;
    bool bookRead_ = false;

    double time_ = 0;
    double frame_ = 0;
    bool done_ = false;
    bool completed_ = false;  ///< the game-completed screen was reached
    int exitCode_ = 0;

    // Progress: a change of what the player sees resets the clock.
    std::string lastState_;
    double lastProgress_ = 0;
    int missionsDone_ = -1;
    double missionStarted_ = 0;
    std::string doing_ = "starting";

    // Reaction time before each click: seeded, so runs differ.
    const void* offered_ = nullptr;
    double offeredFor_ = 0;
    double reaction_ = 0.3;

    double adShownFor_ = 0;

    struct Found {
        eng::Ref<eng::GameObject> object;
        double missedAt = -1;  ///< game time of the last search that found nothing
    };
    std::unordered_map<std::string, Found> found_;

    // A held button and a drag under way.
    eng::Ref<eng::Button> held_;
    float releaseAt_ = 0.5f;
    bool dragging_ = false;
    eng::Vec2 dragFrom_{}, dragAt_{};
    float dragAngle_ = 0;
    // The spray wall's raster and the plane's flight.
    std::size_t sprayPoint_ = 0;
    double sinceStart_ = 0;

    // Walking and getting unstuck.
    eng::Vec3 lastPos_{};
    double stillFor_ = 0;
    double detourFor_ = 0;
    double atTargetFor_ = 0;
    eng::Vec3 detour_{};
    eng::Vec3 heading_{};
    eng::NavPath path_;  ///< reused by every query
};
