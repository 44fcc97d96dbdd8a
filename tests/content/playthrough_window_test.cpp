// A newcomer's first minutes in a real window (under Xvfb in CI), from a fresh store with the
// default ad settings, played by real clicks and a real drag of the stick: the boot screen, the
// menu with both banners, PLAY, the loading screen, the welcome popup, the walk to the first
// giver, the conversation, the mission panel and the first step. SDL's disk audio driver records
// what the player hears.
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
#include "engine/world/world.h"
#include "game/support/game_services.h"
#include "missions/mission_manager.h"
#include "missions/step_handler.h"
#include "sdk/desktop/overlays.h"
#include "support/real_click.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100, kChannels = 2, kHeight = 720;

/// One thing the player waits for on screen and then does by real input; `act` says whether
/// the play moves on to the next step or comes back to this one.
struct PlayStep {
    const char* what;
    std::function<bool()> ready;
    std::function<bool()> act;
};

class PlayThroughWindow : public ::testing::Test, protected test_support::GameServices {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        sound = std::filesystem::temp_directory_path() /
                ("schoolgame_playthrough_" + std::to_string(getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
        startServices(rt, device);
        registerGameScenes(rt, &buildSchool);
        title = "play-through " + std::to_string(getpid());
    }
    void TearDown() override {
        if (!std::getenv("DISPLAY")) return;
        stopLogging();
        restorePlatform();
        std::filesystem::remove(sound);
    }

    /// Seconds since the sound device opened: the recording's clock.
    double now() const { return std::chrono::duration<double>(Clock::now() - opened).count(); }
    eng::GameObject* find(const std::string& path) { return rt.findIncludingInactive(path); }
    bool shown(const std::string& path) {
        eng::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    Vec2 centre(const std::string& path) {
        const eng::Rect r = find(path)->getComponent<eng::UiRect>()->screenRect();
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

    eng::Runtime rt;
    eng::World world{rt};
    eng::RecordingDevice device;
    std::filesystem::path sound;
    std::string title;
    Clock::time_point opened;
    eng::NavPath route;
    Vec2 stickCentre;
    float stickRadius = 80;
};

TEST_F(PlayThroughWindow, a_newcomer_reaches_the_first_step_by_real_clicks_and_hears_the_game) {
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
    player.openSound();  // before the first scene, as the application does
    opened = Clock::now();
    rt.loadSceneNow(0);

    double menuAt = 0, playAt = 0, loadingAt = 0;
    std::vector<double> schoolClicks;
    auto schoolClick = [&](const std::string& path) {
        schoolClicks.push_back(now());
        clickOn(path);
    };
    const std::string next = "Canvas/Conversation/Box/Next";
    const std::vector<PlayStep> steps = {
        {"the menu with both banners", [&] { return shown("Canvas/Play") && bannersShown() == 2; },
         [&] {
             menuAt = now();
             clickOn("Canvas/Play");
             playAt = now();
             return true;
         }},
        {"the loading screen",
         [&] { return shown("Canvas/LoadingText") || shown("Canvas/LoadingAdText"); },
         [&] {
             loadingAt = now();
             return true;
         }},
        {"the welcome popup", [&] { return shown("Canvas/WelcomePopup/Panel/Start"); },
         [&] {
             schoolClick("Canvas/WelcomePopup/Panel/Start");
             return true;
         }},
        {"the first giver",
         [&] { return firstGiver() && firstGiver()->gameObject().activeInHierarchy(); },
         [&] {
             const eng::Rect r =
                 find("Canvas/HUD/Joystick")->getComponent<eng::UiRect>()->screenRect();
             stickCentre = {r.x + r.w / 2, r.y + r.h / 2};
             mouse("mousedown", stickCentre);
             return true;
         }},
        {"the conversation", [&] { return shown("Canvas/Conversation"); },
         [&] {
             mouse("mouseup", stickCentre);
             return true;
         }},
        {"the mission panel", [&] { return shown(next) || shown("Canvas/MissionPanel/Accept"); },
         [&] {
             const bool talking = shown(next);
             schoolClick(talking ? next : "Canvas/MissionPanel/Accept");
             return !talking;
         }},
        {"the first step", [&] { return shown("Canvas/HUD/MissionSmallPanel"); },
         [&] {
             rt.quit();
             return true;
         }},
    };
    constexpr std::size_t kWalking = 4;  // the step whose wait is the walk to the giver

    std::size_t at = 0;
    double settle = 0, lastSteer = 0;
    eng::PlayerOptions opt;
    opt.title = title;
    opt.runSeconds = 100;  // the whole road takes about a minute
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
        if (at == kWalking && now() - lastSteer > 0.2) {
            lastSteer = now();
            if (TalkingCharacter* g = firstGiver())
                steer(g->CharacterStandingPoint->transform().position());
        }
        if (at >= steps.size() || (settle -= dt) > 0 || !steps[at].ready()) return;
        if (steps[at].act()) ++at;
        settle = 0.4;  // a player's reaction, and time for the click to arrive
    });
    ASSERT_EQ(code, 0);
    ASSERT_EQ(at, steps.size()) << "stopped before " << steps[std::min(at, steps.size() - 1)].what;

    // Where a newcomer ends up: the first mission's first step under way.
    MissionManager& mm = *MissionManager::instance;
    const Steps& first = mm.AllMission[0].AllSteps[0];
    ASSERT_TRUE(first.PointToReachList);
    EXPECT_TRUE(first.PointToReachList->getComponent<StepHandler>()->StepActive);
    EXPECT_EQ(logCount("ByteBrew event : Play_Pressed"), 1u);
    EXPECT_GT(loadingAt, playAt);

    // What was heard: the menu's music before PLAY, and the school's button clicks.
    const std::vector<float> heard = recording();
    EXPECT_GT(rms(heard, menuAt - 1.0, playAt), 0.01) << "the menu music is not heard";
    double loudest = 0;
    for (double t : schoolClicks) loudest = std::max(loudest, rms(heard, t, t + 0.5));
    EXPECT_GT(loudest, 0.005) << "no click in the school is heard";
    std::printf("DIAG menu %.2f play %.2f loading %.2f end %.2f menu rms %.4f\n", menuAt, playAt, loadingAt, now(), rms(heard, menuAt - 1.0, playAt));
    for (double t : schoolClicks) std::printf("DIAG click %.2f rms %.4f before %.4f\n", t, rms(heard, t, t + 0.5), rms(heard, t - 0.5, t));
    for (int t = 0; t < 48; ++t) std::printf("DIAG %d s rms %.4f\n", t, rms(heard, t, t + 1));
    std::printf("DIAG recorded %.2f s\n", heard.size() / double(kRate * kChannels));
    services.adScreen().setPresenter(nullptr);
    services.consentStandIn().setPresenter(nullptr);
}

}  // namespace
#endif
