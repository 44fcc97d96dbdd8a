#pragma once
// Without a sound card ALSA prints a screenful to stderr before SDL even reports the failure;
// the one line the mixer logs says it all. Held while SDL looks for a device; a browser has
// no ALSA and it does nothing there.

namespace eng {

class QuietAlsa {
  public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Used on the desktop only.
    [[maybe_unused]] void* lib_ = nullptr;
    [[maybe_unused]] int (*set_)(ErrorHandler) = nullptr;
};

}  // namespace eng
