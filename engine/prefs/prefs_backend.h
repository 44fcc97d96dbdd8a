#pragma once
// Engine-internal: only engine/ (and its tests and benchmarks) includes this header.
// Where a preference store keeps its values between launches.
#include <string>

namespace eng {

class PrefBackend {
  public:
    virtual ~PrefBackend() = default;
    /// Stores one value durably; false with `error` set when it did not reach the file.
    virtual bool save(const std::string& key, bool isFloat, int i, float f, std::string& error) = 0;
    /// Deletes one key durably; false with `error` set when the file did not take it.
    virtual bool remove(const std::string& key, std::string& error) = 0;
    /// Puts every value saved so far on the disk now, waiting for it.
    virtual void sync() {}
};

}  // namespace eng
