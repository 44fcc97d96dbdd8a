#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/prefs/log_syncer.h"

// The desktop syncs off the thread that wrote, so a commit never waits for the disk.
namespace eng {

struct LogSyncer::Impl {
    // A burst of writes costs a sync at most this often, and a write waits at most this long.
    static constexpr std::chrono::milliseconds kGap{100};

    explicit Impl(std::string logPath) : logPath_(std::move(logPath)), thread_([this] { run(); }) {}
    ~Impl() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    // Wakes the thread only when it sleeps.
    void wrote() {
        {
            std::lock_guard lock(mutex_);
            if (pending_) return;
            pending_ = true;
        }
        wake_.notify_one();
    }
    void syncNow() {
        {
            std::lock_guard lock(mutex_);
            pending_ = false;
        }
        syncLog();
    }

  private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return pending_ || stop_; });
            if (stop_) return;
            pending_ = false;
            lock.unlock();
            syncLog();
            lock.lock();
            wake_.wait_for(lock, kGap, [&] { return stop_; });
        }
    }
    void syncLog() {
        std::lock_guard lock(fdMutex_);
        // Opened at the first sync: the log exists once something was committed.
        if (fd_ < 0) fd_ = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0) ::fdatasync(fd_);
    }

    std::string logPath_;
    std::mutex mutex_, fdMutex_;
    std::condition_variable wake_;
    bool pending_ = false;
    bool stop_ = false;
    int fd_ = -1;
    std::thread thread_;  // last: starts once everything it uses exists
};

LogSyncer::LogSyncer(std::string logPath) : impl_(std::make_unique<Impl>(std::move(logPath))) {}
LogSyncer::~LogSyncer() = default;
void LogSyncer::wrote() {
    impl_->wrote();
}
void LogSyncer::syncNow() {
    impl_->syncNow();
}

}  // namespace eng
