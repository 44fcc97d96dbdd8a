#pragma once
// Puts a store's committed writes on the disk soon after they are made. A commit is in the
// operating system once it returns (synchronous=NORMAL), which a killed process cannot lose;
// syncing the write-ahead log soon after is for a power loss.
#include <memory>
#include <string>

namespace eng {

class LogSyncer {
  public:
    explicit LogSyncer(std::string logPath);
    ~LogSyncer();
    LogSyncer(const LogSyncer&) = delete;
    LogSyncer& operator=(const LogSyncer&) = delete;

    /// Called after each commit: cheap, never waits for the disk.
    void wrote();
    /// Syncs on the calling thread, now.
    void syncNow();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
