#pragma once
// A screenshot of the desktop player's window, read back for pixel checks: the window runs the
// runtime for some real seconds, writes its PNG and closes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/player/player.h"
#include "engine/render/png.h"

namespace test_support {

struct WindowShot {
    std::string path;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;

    /// Runs `rt` in a 1280 x 720 window for `seconds` and reads back "<folder>/<name>.png"
    /// (the temporary folder when `folder` is empty).
    void take(eng::Runtime& rt, const std::string& name, double seconds,
              const std::filesystem::path& folder = {}) {
        path =
            ((folder.empty() ? std::filesystem::temp_directory_path() : folder) / (name + ".png"))
                .string();
        eng::PlayerOptions opt;
        opt.screenshotPath = path;
        opt.screenshotAfter = seconds;
        eng::Player player(rt);
        ASSERT_EQ(player.run(opt), 0);
        std::string error;
        ASSERT_TRUE(eng::readPng(path, rgba, w, h, &error)) << error;
        ASSERT_EQ(w, 1280);
        ASSERT_EQ(h, 720);
    }
    /// The colour at a pixel given with the origin bottom-left.
    eng::Color at(int x, int y) const {
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(((h - 1 - y) * w + x) * 4)];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

}  // namespace test_support
