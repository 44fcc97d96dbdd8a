#pragma once
// Remote configuration as every analytics service hands it out: callbacks wait for the next
// arrival and run from the service's update(), never from inside the request.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using RemoteValues = std::map<std::string, std::string, std::less<>>;

/// Reads a configuration file or a collector's answer: a JSON object of key -> text. Other
/// scalars count as their JSON text (a collector sending true still turns a switch on); nested
/// values have no text and are skipped. Anything else leaves out untouched and says what is
/// wrong ("is not valid JSON", ...); "" when the values were read.
std::string parseRemoteValues(std::string_view json, RemoteValues& out);

class RemoteConfigDelivery {
  public:
    /// Registers onReceived (once) for the next arrival; an empty function is ignored. A game
    /// that asks again while nothing arrives (no source, a long outage) keeps at most
    /// kMaxWaiting callbacks, the latest ones.
    void wait(std::function<void()> onReceived);
    static constexpr std::size_t kMaxWaiting = 64;
    std::size_t waiting() const { return waiting_.size(); }

    /// Installs values and runs the waiting callbacks. Callbacks registered from inside one wait
    /// for the arrival after.
    void deliver(RemoteValues values);

    bool received() const { return received_; }
    /// The received value of key, or defaultText when absent or nothing was received yet.
    std::string value(std::string_view key, std::string_view defaultText) const;

  private:
    RemoteValues values_;
    bool received_ = false;
    std::vector<std::function<void()>> waiting_;
    std::vector<std::function<void()>> delivering_;
};

}  // namespace eng
