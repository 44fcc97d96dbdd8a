// The desktop device's link opener: every child it starts is reaped, and a missing opener is
// reported rather than taken for success.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <cstdio>
#include <string>

#include "engine/runtime/device.h"

namespace {

bool hasChildren() {
    // Also true for a zombie; ECHILD means none at all, running or finished.
    return !(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

TEST(DesktopDeviceLinks, opening_many_links_leaves_no_child_behind) {
    eng::DesktopDevice device;
    device.opener = "true";
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(device.openUrl("https://example.com/school"));
    EXPECT_FALSE(hasChildren());
}

TEST(DesktopDeviceLinks, a_missing_opener_fails_and_leaves_no_child_behind) {
    eng::DesktopDevice device;
    device.opener = "no-such-link-opener";
    EXPECT_FALSE(device.openUrl("https://example.com/school"));
    EXPECT_FALSE(hasChildren());
}

TEST(DesktopDeviceLinks, a_link_with_shell_characters_reaches_the_opener_as_one_argument) {
    eng::DesktopDevice device;
    const std::string marker = ::testing::TempDir() + "opened_link";
    std::remove(marker.c_str());
    // The "opener" writes its one argument to a file.
    const std::string script = ::testing::TempDir() + "write_link.sh";
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "#!/bin/sh\nprintf '%%s' \"$1\" > '%s'\n", marker.c_str());
        std::fclose(f);
    }
    chmod(script.c_str(), 0755);
    device.opener = script;
    const std::string url = "https://example.com/?a=$(touch${IFS}/tmp/pwned)&b=`id`;c";
    ASSERT_TRUE(device.openUrl(url));
    std::string got;
    for (int i = 0; i < 200 && got.empty(); ++i) {
        if (FILE* f = std::fopen(marker.c_str(), "r")) {
            char buf[256] = {};
            got = std::string(buf, std::fread(buf, 1, sizeof buf - 1, f));
            std::fclose(f);
        }
        if (got.empty()) usleep(10000);
    }
    EXPECT_EQ(got, url);
}

}  // namespace
