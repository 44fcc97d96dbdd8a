#pragma once
// The preference store: everything the game remembers between launches, as 32-bit integers and
// floats by text key, kept durably in a SQLite file and served from memory.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PrefBackend;

/// One stored key with its value; `isFloat` says which of `i` and `f` holds it (the other is 0).
struct PrefEntry {
    std::string key;
    bool isFloat = false;
    int i = 0;
    float f = 0.0f;
};

/// Key/value store of ints and floats. Reads come from an in-memory cache and never touch the
/// disk; every write that changes a value is committed to the file before it returns, so a crash
/// or a kill never loses a value the store has acknowledged. The wait for the disk itself
/// happens on a thread of the store's own, within a second of the write (sync() when the game
/// goes to the background or quits), so a write never stalls a frame. Not thread-safe: use it
/// from the thread that owns the game loop.
///
/// A key holds one type at a time, as on the platform the game was written for: setInt replaces
/// a float under the same key and vice versa, and reading a key as the other type gives 0.
class PrefStore {
  public:
    /// Opens, creating if absent, the store file at `path` (and its folder); defined in the
    /// `engine_prefs` library, the rest of the store in `engine_prefs_memory`. Never throws. If the
    /// file cannot be opened or is not a store of ours (locked by another process, not a SQLite
    /// file, another schema), logs one error line naming the path and the reason and returns a
    /// store that runs in memory. A file it cannot use is never modified.
    static std::unique_ptr<PrefStore> open(const std::string& path);
    /// A store that keeps its values only for the life of the object.
    static std::unique_ptr<PrefStore> inMemory();
    /// $SCHOOLGAME_PREFS if set, else $XDG_DATA_HOME/schoolgame/prefs.sqlite, else
    /// ~/.local/share/schoolgame/prefs.sqlite. Creates the folder when it can.
    static std::string defaultPath();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// 0 when the key is absent or holds a float.
    int getInt(std::string_view key) const;
    /// 0.0f when the key is absent or holds an int.
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    /// Deletes a key (committed before it returns); false when the file refused it, in which
    /// case the key stays.
    bool remove(std::string_view key);
    /// Puts every write so far on the disk now (the game going to the background or quitting);
    /// nothing for a store in memory.
    void sync();
    /// True when writes reach a file; false for in-memory stores and stores that failed to open.
    bool persistent() const;
    /// The file path given to open(); empty for in-memory stores.
    const std::string& path() const;
    /// All keys with their values, sorted by key.
    std::vector<PrefEntry> entries() const;

  private:
    struct Impl;
    explicit PrefStore(std::unique_ptr<Impl> impl);
    // A store over `backend` (none: in memory) that starts with the values it loaded.
    static std::unique_ptr<PrefStore> fromBackend(const std::string& path,
                                                  std::unique_ptr<PrefBackend> backend,
                                                  std::vector<PrefEntry> loaded);
    std::unique_ptr<Impl> impl_;
};

/// The process-wide store game code reads and writes. It is an in-memory store until the
/// application installs a persistent one with setPrefs; it lives until the process exits.
PrefStore& prefs();
/// Replaces the process-wide store (null installs a fresh in-memory one). References obtained
/// from prefs() before the call are invalid afterwards.
void setPrefs(std::unique_ptr<PrefStore> store);

}  // namespace eng
