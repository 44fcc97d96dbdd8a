/*
 * Gives a test its own temporary directory, an in-memory log and settings with short time limits.
 * SetUp registers the log sink before the test body builds a service, and TearDown takes it out
 * again before deleting the directory. Services built from settings() within one test share a
 * queue file, so a second service acts as a restart of the first. pumpUntil drives update() on the
 * test's own thread until a condition holds.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/base/log.h"
#include "sdk/analytics/desktop_analytics.h"

namespace eng::testing {

// A fresh directory per test for the queue and config files, and the log captured in memory.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The process id and a random number keep test processes that run side by side out of each
        // other's directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("analytics_test_" + std::to_string(getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        log = std::make_shared<MemoryLogSink>();
        log::addSink(log);
    }
    void TearDown() override {
        log::removeSink(log);
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so a file that
        // cannot be deleted does not fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string queuePath() const { return path("analytics.db"); }

    void writeFile(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // when the call returns.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Settings tuned so network tests retry fast and give up on a dead peer within a second.
    AnalyticsSettings settings(const std::string& collector = {}) const {
        AnalyticsSettings s;
        s.queuePath = queuePath();
        s.collectorAddress = collector;
        // Request counts in the tests rest on this size: 10 queued events go out as 4, 4 and 2.
        s.batchSize = 4;
        s.retryFirstSeconds = 0.01;
        s.retryMaxSeconds = 0.1;
        s.connectTimeoutSeconds = 1;
        s.readTimeoutSeconds = 1;
        s.fullSync = false;
        return s;
    }

    bool logContains(const std::string& piece) const {
        for (const auto& l : log->lines)
            if (l.text.find(piece) != std::string::npos) return true;
        return false;
    }

    // Pumps update() until done() holds or the deadline passes.
    template <class Done>
    static bool pumpUntil(AnalyticsService& service, Done done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            service.update(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::shared_ptr<MemoryLogSink> log;

  private:
    std::filesystem::path dir_;
};

}  // namespace eng::testing
