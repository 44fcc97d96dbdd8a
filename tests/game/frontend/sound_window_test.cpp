// What a player hears of the main menu, in a real window (under Xvfb in CI): SDL's disk audio
// driver writes the mixed output to a file, read back here as 16-bit stereo at 44.1 kHz.
#ifdef FRONTEND_WINDOW_TESTS
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/prefs_keys.h"
#include "engine/player/player.h"
#include "fixture.h"
#include "support/real_click.h"

namespace frontend_test {
namespace {

constexpr int kRate = 44100, kChannels = 2;

class MenuSoundWindow : public FrontEndTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        FrontEndTest::SetUp();
        file = std::filesystem::temp_directory_path() /
               ("schoolgame_menu_sound_" + std::to_string(getpid()) + ".raw");
        if (const char* d = std::getenv("SDL_AUDIODRIVER")) driver = d;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    void TearDown() override {
        if (!std::getenv("DISPLAY")) return;
        if (driver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        std::filesystem::remove(file);
        FrontEndTest::TearDown();
    }

    /// Opens the sound as the application does, before the boot scene (the first time), goes on
    /// to the menu with the stored music level and records `seconds` of it; clicks Settings at
    /// `clickAt` seconds when that is above 0. Returns the samples, all channels, -1..1.
    std::vector<float> record(float musicLevel, double seconds, double clickAt = 0) {
        eng::prefs().setInt(prefkey::IsFirstTime, 1);
        eng::prefs().setFloat(prefkey::Music, 1);
        eng::prefs().setFloat(prefkey::Volume, musicLevel);
        const auto opened = std::chrono::steady_clock::now();
        {
            eng::Player player(rt);
            player.openSound();
            if (rt.find("BgSoundMain")) {
                // Back to the menu, as from the school: the kept music takes the stored level.
                rt.loadScene(1);
                frame();
            } else {
                enter(1);
            }
            eng::PlayerOptions opt;
            opt.title = "menu sound " + std::to_string(getpid());
            opt.runSeconds = seconds;
            bool clicked = false;
            player.run(opt, [&](double) {
                const double t =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - opened)
                        .count();
                if (clickAt <= 0 || clicked || t < clickAt) return;
                clicked = true;
                clickedAt = t;
                const eng::Rect r =
                    object("Settings/OpenButton")->getComponent<eng::UiRect>()->screenRect();
                EXPECT_TRUE(testsupport::clickWindow(opt.title, static_cast<int>(r.x + r.w / 2),
                                                     static_cast<int>(r.y + r.h / 2), 720));
            });
            EXPECT_TRUE(clickAt <= 0 || clicked) << "the click did not happen in time";
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<float> samples;
        std::int16_t s = 0;
        while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s / 32768.0f);
        return samples;
    }
    /// Root mean square of the recording from `from` to `to` seconds (0 past its end).
    static double rms(const std::vector<float>& samples, double from, double to) {
        const auto at = [&](double t) {
            return std::min(samples.size(), static_cast<std::size_t>(t * kRate) * kChannels);
        };
        const std::size_t a = at(from), b = at(to);
        if (b <= a) return 0;
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(b - a));
    }
    std::filesystem::path file;
    std::string driver;
    double clickedAt = 0;
};

// The recording starts when the device opens; the boot scene's music reaches the stored level
// once the menu's settings start, well inside the first half second.
constexpr double kSettled = 0.5, kUntil = 2.5;

TEST_F(MenuSoundWindow, the_menu_music_plays_at_the_stored_music_level) {
    const std::vector<float> full = record(1.0f, kUntil);
    const std::vector<float> quarter = record(0.25f, kUntil);
    const double loud = rms(full, kSettled, kUntil), soft = rms(quarter, kSettled, kUntil);
    EXPECT_GT(loud, 0.01) << "the menu music is not heard";
    EXPECT_NEAR(soft / loud, 0.25, 0.08);
}

TEST_F(MenuSoundWindow, at_music_level_zero_the_menu_is_silent_until_a_button_click) {
    const double clickAt = 1.5;
    const std::vector<float> samples = record(0.0f, 2.5, clickAt);
    ASSERT_GT(clickedAt, 0);
    EXPECT_LT(rms(samples, kSettled, clickAt), 1e-4) << "music at level 0 is heard";
    EXPECT_GT(rms(samples, clickedAt, clickedAt + 0.6), 0.005) << "the button click is not heard";
}

}  // namespace
}  // namespace frontend_test
#endif
