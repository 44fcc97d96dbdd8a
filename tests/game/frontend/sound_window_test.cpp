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

    /// Seconds of sound written so far: the recording's own clock, which falls behind real time
    /// when a busy machine keeps the driver's thread waiting (or while the clips are made, just
    /// after the device opens).
    double heard() const {
        std::error_code e;
        const auto bytes = std::filesystem::file_size(file, e);
        return e ? 0 : static_cast<double>(bytes) / (kRate * kChannels * sizeof(std::int16_t));
    }

    /// Opens the sound as the application does, before the boot scene (the first time), goes on
    /// to the menu with the stored music level and records `seconds` of it; clicks Settings at
    /// `clickAt` seconds when that is above 0. Returns the samples, all channels, -1..1; the
    /// menu has its levels from `settledAt` in the recording on, the click is at `clickedAt`.
    std::vector<float> record(float musicLevel, double seconds, double clickAt = 0) {
        eng::prefs().setInt(prefkey::IsFirstTime, 1);
        eng::prefs().setFloat(prefkey::Music, 1);
        eng::prefs().setFloat(prefkey::Volume, musicLevel);
        const auto opened = std::chrono::steady_clock::now();
        settledAt = 0;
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
                // The menu's settings have started: the music has its stored level.
                if (settledAt == 0) settledAt = heard();
                const double t =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - opened)
                        .count();
                if (clickAt <= 0 || clicked || t < clickAt) return;
                clicked = true;
                clickedAt = heard();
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
    static double length(const std::vector<float>& samples) {
        return static_cast<double>(samples.size()) / (kRate * kChannels);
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
    double settledAt = 0, clickedAt = 0;
};

// Seconds of the recording: a level set is heard within a block or two of the driver's.
constexpr double kLag = 0.1, kUntil = 2.5;

TEST_F(MenuSoundWindow, the_menu_music_plays_at_the_stored_music_level) {
    const std::vector<float> full = record(1.0f, kUntil);
    const double fullFrom = settledAt + kLag;
    const std::vector<float> quarter = record(0.25f, kUntil);
    const double quarterFrom = settledAt + kLag;
    const double loud = rms(full, fullFrom, length(full)),
                 soft = rms(quarter, quarterFrom, length(quarter));
    EXPECT_GT(loud, 0.01) << "the menu music is not heard";
    EXPECT_NEAR(soft / loud, 0.25, 0.08);
}

TEST_F(MenuSoundWindow, at_music_level_zero_the_menu_is_silent_until_a_button_click) {
    const std::vector<float> samples = record(0.0f, 2.5, 1.5);
    ASSERT_GT(clickedAt, 0);
    EXPECT_LT(rms(samples, settledAt + kLag, clickedAt), 1e-4) << "music at level 0 is heard";
    EXPECT_GT(rms(samples, clickedAt, clickedAt + 0.6), 0.005) << "the button click is not heard";
}

}  // namespace
}  // namespace frontend_test
#endif
