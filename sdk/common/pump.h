#pragma once
// The stand-ins' clock and delivery queue. Nothing here runs on another thread: a real SDK calls
// back later from its own threads, the stand-ins call back from update(), once per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sdk {

class SdkPump {
  public:
    using Action = std::function<void()>;

    /// Something that wants a tick every frame (before the frame's callbacks are delivered).
    class Client {
      public:
        virtual ~Client() = default;
        /// `now` is in real seconds since the pump was created.
        virtual void pumpUpdate(double now) = 0;
    };

    SdkPump();
    SdkPump(const SdkPump&) = delete;
    SdkPump& operator=(const SdkPump&) = delete;

    /// Advances the clock by `realSeconds` (negative counts as 0), ticks the clients, then
    /// delivers every action that is due, in the order it became due. Actions posted while
    /// delivering wait for the next update, so a callback never runs inside the call that asked
    /// for it. Call once per frame from the main thread.
    void update(double realSeconds);

    /// Runs `action` at the next update. `owner` tags it for cancel().
    void post(const void* owner, Action action);
    /// Runs `action` at the first update at least `delaySeconds` real seconds from now, and never
    /// before the next update.
    void postAfter(const void* owner, double delaySeconds, Action action);
    /// Drops every pending action of `owner`, including those still to run in this update.
    void cancel(const void* owner);

    void attach(Client& client);
    void detach(Client& client);

    /// Expires when the pump is destroyed: objects that may outlive it (a consent form the game
    /// still holds) check it before they cancel their actions.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    /// Real seconds pumped so far.
    double now() const { return now_; }
    /// Number of updates so far.
    std::uint64_t updates() const { return updates_; }
    /// Actions waiting, due or not.
    std::size_t pending() const { return queue_.size(); }
    /// Seconds until the next pending action is due (0 when due now, -1 when nothing waits).
    double nextDueIn() const;
    /// True while update() is delivering.
    bool delivering() const { return delivering_; }

  private:
    struct Entry {
        double due = 0;
        std::uint64_t seq = 0;
        const void* owner = nullptr;
        Action action;
    };
    void insert(Entry entry);

    std::vector<Entry> queue_;  ///< ordered by (due, seq)
    std::vector<Entry> batch_;  ///< what this update delivers; capacity is kept between frames
    std::vector<Client*> clients_;
    double now_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t updates_ = 0;
    bool delivering_ = false;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
