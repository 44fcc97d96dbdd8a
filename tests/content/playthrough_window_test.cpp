// A newcomer's first minutes in a real window (under Xvfb in CI), from a fresh store with the
// default ad settings, played by real clicks, a real drag of the stick and real key taps: the
// boot screen, the menu with both banners, PLAY, the loading screen, the welcome popup, the walk
// to the first giver, the conversation, the mission panel and the first step; then the back key's
// pause, the effects turned down on the settings panel and, sitting down without a balloon, the
// failure popup with its reason. SDL's disk audio driver records what the player hears. The
// screenshots go to a folder of the run's own in the temporary folder (kept when the test
// fails), or to SCHOOLGAME_PLAYTHROUGH_SHOTS when set (docs/screenshots keeps them).
#ifdef CONTENT_WINDOW_TESTS
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/frontend_scenes.h"
#include "content/school.h"
#include "core/level_manager.h"
#include "dialogue/talking_character.h"
#include "engine/nav/navmesh.h"
#include "engine/player/player.h"
#include "engine/render/png.h"
#include "engine/world/world.h"
#include "game/support/game_services.h"
#include "missions/mission_manager.h"
#include "missions/step_handler.h"
#include "sdk/desktop/overlays.h"
#include "support/real_click.h"
#include "thirdperson/camera.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100, kChannels = 2, kHeight = 720;

/// One thing the player waits for on screen and then does by real input; `act` says whether
/// the play moves on to the next step or comes back to this one. While it waits the game runs
/// `pace` frames for each one drawn, so waits with nothing to do pass quicker (a line types one
/// character a frame at most, so a faster time scale would not help), and with `walkTo` the
/// stick is held towards that place.
struct PlayStep {
    const char* what;
    int pace;
    std::function<bool()> ready;
    std::function<bool()> act;
    std::function<Vec3()> walkTo = {};
};

/// A screenshot read back: RGBA rows top first.
struct Shot {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    /// The colour at a pixel given with the origin bottom-left.
    eng::Color at(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, h - 1);
        const std::uint8_t* c = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
        return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
    }
};

class PlayThroughWindow : public ::testing::Test, protected test_support::GameServices {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        sound = std::filesystem::temp_directory_path() /
                ("schoolgame_playthrough_" + std::to_string(getpid()) + ".raw");
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) driver = d;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
        const char* dir = std::getenv("SCHOOLGAME_PLAYTHROUGH_SHOTS");
        // A folder of this run's own: another run on the machine may be writing its pictures.
        shots = dir ? std::filesystem::path(dir)
                    : std::filesystem::temp_directory_path() /
                          ("schoolgame_playthrough_" + std::to_string(getpid()));
        std::filesystem::create_directories(shots);
        startServices(rt, device);
        registerGameScenes(rt, &buildSchool);
        title = "play-through " + std::to_string(getpid());
    }
    void TearDown() override {
        if (!std::getenv("DISPLAY")) return;
        platform().adScreen().setPresenter(nullptr);
        platform().consentStandIn().setPresenter(nullptr);
        stopLogging();
        restorePlatform();
        if (driver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(sound);
        // Kept for a look when the play went wrong.
        if (!std::getenv("SCHOOLGAME_PLAYTHROUGH_SHOTS") && !HasFailure())
            std::filesystem::remove_all(shots);
    }

    /// Real seconds since the sound device opened.
    double now() const { return std::chrono::duration<double>(Clock::now() - opened).count(); }
    /// Seconds of sound written so far: the recording's own clock, which falls behind real time
    /// when a busy machine keeps the driver's thread waiting. A sound started now is mixed into
    /// the next block the driver writes.
    double heard() const {
        std::error_code e;
        const auto bytes = std::filesystem::file_size(sound, e);
        return e ? 0 : static_cast<double>(bytes) / (kRate * kChannels * sizeof(std::int16_t));
    }
    eng::GameObject* find(const std::string& path) { return rt.findIncludingInactive(path); }
    bool shown(const std::string& path) {
        eng::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    eng::Rect rectOf(const std::string& path) {
        return find(path)->getComponent<eng::UiRect>()->screenRect();
    }
    Vec2 centre(const std::string& path) {
        const eng::Rect r = rectOf(path);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void clickAt(Vec2 p) {
        EXPECT_TRUE(
            testsupport::clickWindow(title, static_cast<int>(p.x), static_cast<int>(p.y), kHeight));
    }
    void clickOn(const std::string& path) { clickAt(centre(path)); }
    void mouse(const char* action, Vec2 p) {
        EXPECT_TRUE(testsupport::mouseInWindow(title, action, static_cast<int>(p.x),
                                               static_cast<int>(p.y), kHeight));
    }
    void tapKey(const char* key) { EXPECT_TRUE(testsupport::tapKeyInWindow(title, key)); }
    int bannersShown() {
        int n = 0;
        for (const auto& b : platform().mobileAdsStandIn().banners()) n += b.visible;
        return n;
    }
    TalkingCharacter* firstGiver() {
        MissionManager* mm = MissionManager::instance.get();
        if (!mm || mm->AllMission.empty() || !mm->AllMission[0].StartingPoint) return nullptr;
        return mm->AllMission[0].StartingPoint->getComponent<TalkingCharacter>();
    }
    ThirdPersonCamera* camera() {
        return LevelManager::instance->PlayerCamera->getComponent<ThirdPersonCamera>();
    }
    /// The first mission's seat (its last step), where sitting down without a balloon fails.
    eng::GameObject* firstSeat() {
        MissionManager& mm = *MissionManager::instance;
        const Steps& sit = mm.AllMission[0].AllSteps.back();
        return sit.PointToReachList ? sit.PointToReachList.get() : nullptr;
    }

    /// Holds the stick towards the next corner of the path to `goal`, as a thumb does: the
    /// stick moves the player relative to the camera's view.
    void steer(Vec3 goal) {
        LevelManager& lm = *LevelManager::instance;
        const Vec3 pos = lm.Player->transform().position();
        Vec3 aim = goal;
        if (eng::World* w = eng::World::current();
            w && w->calculatePath(pos, goal, route) != eng::NavPathStatus::NotFound) {
            const auto corners = route.corners();
            for (std::size_t i = 1; i < corners.size(); ++i)
                if (flatLength(corners[i] - pos) > 0.5f) {
                    aim = corners[i];
                    break;
                }
        }
        Vec3 dir = aim - pos;
        dir.y = 0;
        if (dir.length() < 1e-3f) return;
        dir = dir.normalized();
        Vec3 f = lm.PlayerCamera->transform().forward();
        f.y = 0;
        f = f.normalized();
        const Vec3 r = eng::cross(Vec3::up(), f);
        const Vec2 stick{eng::dot(dir, r), eng::dot(dir, f)};
        const float reach = 0.9f * stickRadius;
        mouse("mousemove", stickCentre + Vec2{stick.x * reach, stick.y * reach});
    }
    static float flatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    /// Puts the thumb on the stick.
    void holdStick() {
        stickCentre = centre("Canvas/HUD/Joystick");
        mouse("mousedown", stickCentre);
    }

    /// Asks for a screenshot of the frame under way, written as `name`.png in the shots folder.
    void shoot(eng::Player& player, const std::string& name) {
        const std::string path = (shots / (name + ".png")).string();
        player.screenshot(path);
        pendingShots.push_back(path);
    }
    Shot readShot(const std::string& name) {
        Shot s;
        std::string error;
        EXPECT_TRUE(eng::readPng((shots / (name + ".png")).string(), s.rgba, s.w, s.h, &error))
            << error;
        EXPECT_EQ(s.w, 1280);
        EXPECT_EQ(s.h, 720);
        return s;
    }

    /// The recording, all channels, -1..1.
    std::vector<float> recording() const {
        std::ifstream in(sound, std::ios::binary);
        std::vector<float> samples;
        std::int16_t s = 0;
        while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s / 32768.0f);
        return samples;
    }
    /// Root mean square of the recording from `from` to `to` seconds (0 past its end).
    static double rms(const std::vector<float>& samples, double from, double to) {
        const auto at = [&](double t) {
            return std::min(samples.size(),
                            static_cast<std::size_t>(std::max(0.0, t) * kRate) * kChannels);
        };
        const std::size_t a = at(from), b = at(to);
        if (b <= a) return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(b - a));
    }

    /// The loudest twentieth of a second from `from` to `to` seconds, as its root mean square.
    static double loudest(const std::vector<float>& samples, double from, double to) {
        double most = 0;
        for (double t = from; t < to; t += 0.025) most = std::max(most, rms(samples, t, t + 0.05));
        return most;
    }

    eng::Runtime rt;
    eng::World world{rt};
    eng::RecordingDevice device;
    std::filesystem::path sound, shots;
    std::string title, driver;
    std::vector<std::string> pendingShots;
    Clock::time_point opened;
    eng::NavPath route;
    Vec2 stickCentre;
    float stickRadius = 80;
};

TEST_F(PlayThroughWindow, a_newcomer_reaches_the_first_step_by_real_input_and_hears_the_game) {
    PlatformServices& services = platform();
    sdk::BannerOverlay banners(services.mobileAdsStandIn());
    sdk::AdOverlay ad;
    sdk::ConsentOverlay form;
    services.adScreen().setPresenter(&ad);
    services.consentStandIn().setPresenter(&form);
    eng::Player player(rt);
    player.addOverlay(&banners);
    player.addOverlay(&ad);
    player.addOverlay(&form);
    opened = Clock::now();
    player.openSound();  // before the first scene, as the application does
    rt.loadSceneNow(0);

    const std::string next = "Canvas/Conversation/Box/Next", pause = "Canvas/PausePopup",
                      failed = "Canvas/MissionFailPopup",
                      effects = "Settings/Popup/Panel/MusicSlider";
    // Real seconds for the waits; places in the recording (heard()) for what is heard.
    double menuAt = 0, playAt = 0, loadingAt = 0, welcomeShownAt = 0, pausedAt = 0;
    double menuHeard = 0, playHeard = 0, schoolHeard = 0, welcomeHeard = 0, sitHeard = 0,
           failedHeard = 0;
    double gameTimeAtPause = 0;
    int dragged = 0;
    float yawBeforeDrag = 0;
    Vec2 dragStart;
    std::vector<sdk::BannerState> menuBanners;
    eng::Rect playRect;
    const std::vector<PlayStep> steps = {
        {"the menu with both banners", 4,
         [&] { return shown("Canvas/Play") && bannersShown() == 2; },
         [&] {
             menuAt = now();
             menuHeard = heard();
             menuBanners = platform().mobileAdsStandIn().banners();
             playRect = rectOf("Canvas/Play");
             shoot(player, "menu_with_ads");
             return true;
         }},
        // A moment of the menu's music as it is, before PLAY.
        {"a second of the menu", 1, [&] { return now() - menuAt > 1.0; },
         [&] {
             playAt = now();
             playHeard = heard();
             clickOn("Canvas/Play");
             return true;
         }},
        {"the loading screen", 3,
         [&] { return shown("Canvas/LoadingText") || shown("Canvas/LoadingAdText"); },
         [&] {
             loadingAt = now();
             return true;
         }},
        {"the welcome popup", 2,
         [&] {
             if (welcomeShownAt == 0 && shown("Canvas/WelcomePopup/Panel/Start")) {
                 welcomeShownAt = now();
                 schoolHeard = heard();
             }
             return welcomeShownAt > 0 && now() - welcomeShownAt > 1.0;  // read it first
         },
         [&] {
             welcomeHeard = heard();
             clickOn("Canvas/WelcomePopup/Panel/Start");
             return true;
         }},
        {"the first giver", 4,
         [&] { return firstGiver() && firstGiver()->gameObject().activeInHierarchy(); },
         [&] {
             holdStick();
             return true;
         }},
        {"the conversation", 2, [&] { return shown("Canvas/Conversation"); },
         [&] {
             mouse("mouseup", stickCentre);
             return true;
         },
         [&] { return firstGiver()->CharacterStandingPoint->transform().position(); }},
        {"the mission panel", 4, [&] { return shown(next) || shown("Canvas/MissionPanel/Accept"); },
         [&] {
             const bool talking = shown(next);
             clickOn(talking ? next : "Canvas/MissionPanel/Accept");
             return !talking;
         }},
        {"the first step", 2, [&] { return shown("Canvas/HUD/MissionSmallPanel"); },
         [&] {
             const Steps& first = MissionManager::instance->AllMission[0].AllSteps[0];
             EXPECT_TRUE(first.PointToReachList &&
                         first.PointToReachList->getComponent<StepHandler>()->StepActive)
                 << "the mission panel's Accept did not start the first step";
             tapKey("Escape");
             return true;
         }},
        {"the pause popup", 1, [&] { return shown(pause); },
         [&] {
             pausedAt = now();
             gameTimeAtPause = rt.time().time;
             shoot(player, "school_paused");
             return true;
         }},
        {"a while paused", 1, [&] { return now() - pausedAt > 0.6; },
         [&] {
             EXPECT_EQ(rt.time().time, gameTimeAtPause) << "game time runs on under the pause";
             tapKey("Escape");
             return true;
         }},
        {"the game again", 1, [&] { return !shown(pause) && rt.time().timeScale > 0; },
         [&] {
             clickOn("Settings/OpenButton");
             return true;
         }},
        // The effects turned down by a drag of their slider's knob, 120 px to the left over a
        // few frames: the slider's drag, which does not turn the view.
        {"the settings panel", 1, [&] { return shown(effects); },
         [&] {
             if (dragged == 0) {
                 const eng::Slider& s = *find(effects)->getComponent<eng::Slider>();
                 const eng::Rect r = rectOf(effects);
                 dragStart = {r.x + r.w * s.normalizedValue() - 4, r.y + r.h / 2};  // the knob
                 yawBeforeDrag = camera()->yaw();
                 mouse("mousedown", dragStart);
             } else {
                 mouse(dragged == 4 ? "mouseup" : "mousemove",
                       dragStart + Vec2{-30.0f * dragged, 0});
             }
             return ++dragged > 4;
         }},
        {"the effects turned down", 1, [&] { return true; },
         [&] {
             EXPECT_LT(find(effects)->getComponent<eng::Slider>()->value(), 60);
             EXPECT_EQ(camera()->yaw(), yawBeforeDrag) << "the slider's drag turned the view";
             clickOn("Settings/Popup/Panel/Close");
             return true;
         }},
        {"the school once more", 1, [&] { return !shown(effects) && rt.time().timeScale > 0; },
         [&] {
             holdStick();
             return true;
         }},
        {"the seat's Sit button", 2, [&] { return shown("Canvas/HUD/SitButton"); },
         [&] {
             mouse("mouseup", stickCentre);
             sitHeard = heard();
             clickOn("Canvas/HUD/SitButton");
             return true;
         },
         [&] { return find(firstSeat()->path() + "/SeatArea")->transform().position(); }},
        {"the failure popup", 1, [&] { return shown(failed); },
         [&] {
             failedHeard = heard();
             shoot(player, "school_failed");
             rt.quit();
             return true;
         }},
    };

    std::size_t at = 0;
    double settle = 0, lastSteer = 0;
    eng::PlayerOptions opt;
    opt.title = title;
    opt.runSeconds = 90;  // the whole road takes well under a minute
    const int code = player.run(opt, [&](double dt) {
        // Whatever the platform puts over the game is answered as a player would.
        if (form.modal()) {
            const eng::Rect& b = form.consentButton();
            if (b.w > 0 && (settle -= dt) < 0) clickAt({b.x + b.w / 2, b.y + b.h / 2}), settle = 1;
            return;
        }
        if (ad.modal()) {
            const eng::Rect& b = ad.closeButton();
            if (b.w > 0 && (settle -= dt) < 0) clickAt({b.x + b.w / 2, b.y + b.h / 2}), settle = 1;
            return;
        }
        if (at >= steps.size()) return;
        const PlayStep& step = steps[at];
        // The frames in between take the input that arrived since the last one drawn.
        for (int extra = 1; extra < step.pace && !rt.quitRequested(); ++extra) rt.frame(dt);
        if (step.walkTo && now() - lastSteer > 0.2) {
            lastSteer = now();
            steer(step.walkTo());
        }
        if ((settle -= dt) > 0 || !step.ready()) return;
        if (step.act()) ++at;
        settle = 0.4;  // a player's reaction, and time for the input to arrive
    });
    ASSERT_EQ(code, 0);
    ASSERT_EQ(at, steps.size()) << "stopped before " << steps[std::min(at, steps.size() - 1)].what;
    ASSERT_EQ(pendingShots.size(), 3u);
    EXPECT_GT(dragged, 4);

    // The way through: one press of PLAY, the loading screen after it, one pause and resume,
    // and the seat's failure, with its reason and without the revive the first mission lacks.
    EXPECT_EQ(logCount("ByteBrew event : Play_Pressed"), 1u);
    EXPECT_GT(loadingAt, playAt);
    EXPECT_EQ(logCount("Game paused"), 1u);
    EXPECT_EQ(logCount("Game resumed"), 1u);
    EXPECT_EQ(find(failed + "/Panel/Message")->getComponent<eng::Text>()->text,
              "You sat down without a balloon. There is no revive in the first mission: try it "
              "again.");
    EXPECT_FALSE(shown(failed + "/Panel/Revive"));

    // What the screenshots show: both banners over the menu, white, and PLAY in the clear; the
    // pause and failure popups along the bottom, over the school.
    const Shot menu = readShot("menu_with_ads");
    ASSERT_EQ(menuBanners.size(), 2u);
    for (const sdk::BannerState& b : menuBanners) {
        const eng::Rect r = sdk::BannerOverlay::placement(b, 1280, 720);
        const eng::Color c = menu.at({r.x + r.w * 0.1f, r.y + r.h * 0.3f});
        EXPECT_GT(std::min({c.r, c.g, c.b}), 0.9f) << "a banner is not shown";
    }
    const eng::Color play = menu.at({playRect.x + playRect.w / 2, playRect.y + 6});
    EXPECT_GT(play.g, play.r + 0.2f) << "PLAY is covered";
    for (const char* name : {"school_paused", "school_failed"}) {
        const Shot s = readShot(name);
        const eng::Color panel = s.at({1125, 130});  // the panel's right end, clear of its text
        EXPECT_LT(panel.r, 0.3f) << name;
        EXPECT_GT(panel.b, panel.r) << name;
    }

    // What was heard: the menu's music before PLAY; in the school the menu music is silent
    // until the welcome popup's tap, and the failure has its sound.
    const std::vector<float> recorded = recording();
    EXPECT_GT(rms(recorded, menuHeard, playHeard), 0.01) << "the menu music is not heard";
    EXPECT_LT(loudest(recorded, schoolHeard + 0.1, welcomeHeard), 1e-3)
        << "the menu music goes on in the school";
    EXPECT_GT(loudest(recorded, welcomeHeard, welcomeHeard + 0.8), 0.01)
        << "the welcome tap is not heard";
    EXPECT_GT(loudest(recorded, sitHeard, failedHeard + 0.5), 0.05) << "the failure is not heard";
}

}  // namespace
#endif
