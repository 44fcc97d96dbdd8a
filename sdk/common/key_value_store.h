#pragma once
// Where the stand-ins keep what a real SDK keeps on the device between runs.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sdk {

struct KeyValueStore {
    virtual ~KeyValueStore() = default;
    /// The stored value, or 0 when the key was never set.
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
};

/// Keeps values in memory only: a fresh install for every test.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    int getInt(std::string_view key) override {
        auto it = values.find(key);
        return it == values.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, int value) override { values[std::string(key)] = value; }
    bool has(std::string_view key) const { return values.find(key) != values.end(); }

    std::map<std::string, int, std::less<>> values;
};

}  // namespace sdk
