/*
 * Keeps typed int and float settings in a hash map that answers every read, and passes each
 * changed value on to an optional backend. Setters meet in Impl::write, which updates memory first
 * and then the backend, so a failed save leaves the new value readable and flagged for another
 * try. Deletion goes the other way round: the backend first, then memory. A store without a
 * backend runs the same code and stops after the memory step. One store serves the whole process
 * through prefs() and can be swapped with setPrefs().
 */
#include "engine/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/prefs/prefs_backend.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Together with std::equal_to<> this lets the map be searched by string_view without building a
// std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

struct Value {
    bool isFloat = false;
    int i = 0;
    float f = 0.0f;
    bool unsaved = false;  // the last write of this key did not reach the file
};

// Bitwise for floats, so writing -0.0 over 0.0 (or a NaN over itself) is judged correctly.
bool sameValue(const Value& v, bool isFloat, int i, float f) {
    if (v.isFloat != isFloat) return false;
    return isFloat ? std::bit_cast<std::uint32_t>(v.f) == std::bit_cast<std::uint32_t>(f)
                   : v.i == i;
}

// An unset or empty HOME falls back to the user database, and an empty result means neither gave a
// folder. The strings in pw point into buf, so the path has to be copied into the returned string
// before buf goes away.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

struct PrefStore::Impl {
    std::string path;
    std::unique_ptr<PrefBackend> backend;  // none for a store in memory
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values;
    // Equals the number of entries in values whose unsaved flag is set. The flag and the count
    // must change together, since zero is what ends a run of failures.
    std::size_t unsavedCount = 0;
    bool failing = false;  // the last write to the file failed; logged once per run of failures

    void markSaved(Value& v) {
        if (!v.unsaved) return;
        v.unsaved = false;
        --unsavedCount;
    }

    void write(std::string_view key, bool isFloat, int i, float f) {
        auto it = values.find(key);
        // An equal value is skipped only if it was saved; writing the same value again to an
        // unsaved key tries the backend once more.
        if (it != values.end() && !it->second.unsaved && sameValue(it->second, isFloat, i, f))
            return;
        if (it == values.end()) it = values.try_emplace(std::string(key)).first;
        Value& v = it->second;
        v.isFloat = isFloat;
        // The unused half is zeroed, so a key that changes type carries nothing over from its old
        // value.
        v.i = isFloat ? 0 : i;
        v.f = isFloat ? f : 0.0f;
        if (!backend) return;

        std::string error;
        if (!backend->save(it->first, v.isFloat, v.i, v.f, error)) {
            // The game keeps running on the value in memory; it is retried with the next write.
            if (!v.unsaved) {
                v.unsaved = true;
                ++unsavedCount;
            }
            if (!failing)
                log::error("prefs: could not save \"" + it->first + "\" to " + path + ": " + error +
                           "; keeping it in memory and retrying on the next change");
            failing = true;
            return;
        }
        markSaved(v);
        // One success suggests the backend works again, so older failures are tried too. With A
        // and B unsaved the count is 2; saving C and then both of them brings it to 0, and the
        // recovery is logged once.
        if (unsavedCount > 0) retryUnsaved();
        if (failing && unsavedCount == 0) {
            failing = false;
            log::info("prefs: saving to " + path + " works again");
        }
    }

    void retryUnsaved() {
        std::string error;
        for (auto& [key, v] : values) {
            if (!v.unsaved) continue;
            // Stops at the first failure and logs nothing: the remaining keys keep their flags,
            // and failing stays set until a later write clears the count.
            if (!backend->save(key, v.isFloat, v.i, v.f, error)) return;
            markSaved(v);
        }
    }

    const Value* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::inMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore(std::make_unique<Impl>()));
}

std::unique_ptr<PrefStore> PrefStore::fromBackend(const std::string& path,
                                                  std::unique_ptr<PrefBackend> backend,
                                                  std::vector<PrefEntry> loaded) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->backend = std::move(backend);
    // Fills the map directly instead of through write(), as these values came with the backend and
    // need no saving. If a key occurs twice, the later entry wins.
    for (PrefEntry& e : loaded) {
        Value& v = impl->values[std::move(e.key)];
        v.isFloat = e.isFloat;
        v.i = e.i;
        v.f = e.f;
    }
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

// SCHOOLGAME_PREFS names the file itself, while the other choices name a base folder. With only
// HOME=/home/a set, the result is /home/a/.local/share/schoolgame/prefs.sqlite.
std::string PrefStore::defaultPath() {
    fs::path file;
    if (const char* own = std::getenv("SCHOOLGAME_PREFS"); own && *own) {
        file = own;
    } else {
        fs::path base;
        // Relative XDG paths are invalid by the XDG rules and are ignored.
        if (const char* xdg = std::getenv("XDG_DATA_HOME");
            xdg && *xdg && fs::path(xdg).is_absolute())
            base = xdg;
        else if (std::string home = homeFolder(); !home.empty())
            base = fs::path(home) / ".local" / "share";
        else
            base = ".";
        file = base / "schoolgame" / "prefs.sqlite";
    }
    // open() creates it too and reports a failure there; here it only has to be tried.
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    return file.string();
}

// There is no conversion between types: a key holding a float reads as 0 here, just like a missing
// one.
int PrefStore::getInt(std::string_view key) const {
    const Value* v = impl_->find(key);
    return v && !v->isFloat ? v->i : 0;
}

float PrefStore::getFloat(std::string_view key) const {
    const Value* v = impl_->find(key);
    return v && v->isFloat ? v->f : 0.0f;
}

void PrefStore::setInt(std::string_view key, int value) {
    impl_->write(key, false, value, 0.0f);
}
void PrefStore::setFloat(std::string_view key, float value) {
    impl_->write(key, true, 0, value);
}
bool PrefStore::hasKey(std::string_view key) const {
    return impl_->find(key) != nullptr;
}
// A missing key counts as removed. When the backend fails, the entry stays in memory too, so the
// key does not vanish now only to return at the next load.
bool PrefStore::remove(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return true;
    std::string error;
    if (impl_->backend && !impl_->backend->remove(it->first, error)) {
        log::error("prefs: could not delete \"" + it->first + "\" from " + impl_->path + ": " +
                   error);
        return false;
    }
    // An unsaved entry must leave the count before it is erased, or the count could never reach
    // zero again.
    impl_->markSaved(it->second);
    impl_->values.erase(it);
    return true;
}

void PrefStore::sync() {
    if (impl_->backend) impl_->backend->sync();
}

bool PrefStore::persistent() const {
    return impl_->backend != nullptr;
}
const std::string& PrefStore::path() const {
    return impl_->path;
}

std::vector<PrefEntry> PrefStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, v] : impl_->values) out.push_back({key, v.isFloat, v.i, v.f});
    // The map has no stable order, so sorting by key makes the result repeatable.
    std::sort(out.begin(), out.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
}

namespace {
std::unique_ptr<PrefStore>& processStore() {
    static std::unique_ptr<PrefStore> store = PrefStore::inMemory();
    return store;
}
}  // namespace

PrefStore& prefs() {
    return *processStore();
}

// Null installs an empty in-memory store, so prefs() always has one to return. The old store is
// destroyed here, which ends the life of references taken from prefs() earlier.
void setPrefs(std::unique_ptr<PrefStore> store) {
    processStore() = store ? std::move(store) : PrefStore::inMemory();
}

}  // namespace eng
