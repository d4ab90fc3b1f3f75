#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/memory/Owned.h"
#include "engine/prefs/PrefsFormat.h"
#include "engine/trace/Trace.h"

namespace engine {

// The store or its backup exists but cannot be read (permissions, an I/O
// error, something other than a regular file in its place, too large). Unlike
// a damaged store this may pass by itself, so nothing is replaced: the run
// must stop rather than start over from an empty store.
class PrefsUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The player's persisted settings and records: 32-bit ints and strings by exact
// key. Writes stay in memory until save(), which replaces the file atomically
// and keeps the previous one as <file>.bak. A damaged file is never silently
// replaced: the store falls back to the backup, and the next save first keeps
// the damaged file as <file>.corrupt.N under a name no earlier copy has.
class Prefs {
public:
    // The largest file load() reads and save() writes.
    static constexpr std::size_t max_file_size = 16 * 1024 * 1024;

    // An empty `file` keeps the store in memory only. Starts empty until load().
    Prefs(std::string file, const Trace& trace, const Log& log);

    // Takes the store for this game (see StoreLock) until close() or the end
    // of the Prefs, waiting a moment for another game to let it go. Throws
    // PrefsUnreadable (after logging it) naming the store and the game that
    // holds it on; from then on save() writes nothing.
    void hold();
    // Lets the store go, lock and all: from then on writes stay in memory.
    void close();

    // Throws PrefsUnreadable (after logging it) when the store or the backup
    // it needs cannot be read; from then on save() writes nothing.
    void load();

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    // Whether `key` holds exactly the string `value`; unlike get_string it
    // copies nothing, for code that asks every frame.
    bool holds_string(std::string_view key, std::string_view value) const;
    // A key or a string that is not UTF-8 text is refused with a logged error:
    // the file could not hold it as it is.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;
    // Every key and its value, sorted by key.
    const PrefsEntries& entries() const noexcept { return entries_; }

    // True when it wrote the file: only when something changed since the last
    // load or successful save, and never for an in-memory store. Never throws;
    // a failure leaves the stored file as it was, keeps the changes pending for
    // the next save, and is logged once for as long as its reason stays the same
    // (the game saves every frame).
    bool save();

    // Why the last attempt to save failed; empty when it worked or none failed.
    const std::string& save_error() const noexcept { return save_error_; }

    const std::string& file() const noexcept;

private:
    // The file, its lock and how the file relates to the store: only
    // Prefs.cpp sees them, so a source that reads or writes a preference
    // does not compile the file system's headers.
    struct Disk;

    // Stores `value` unless refused; true when the write is worth a trace event:
    // it changed the store, or it is the first write of that key in this run. The game
    // rewrites some keys every frame, and the trace shows what changes.
    bool store(std::string_view key, PrefsValue value);

    Owned<Disk> disk_;
    const Trace& trace_;
    const Log& log_;
    PrefsEntries entries_;
    std::set<std::string, std::less<>> written_;
    // Made with the store for keys written for the first time in this run,
    // so that such a write (a first kill's count, in a steady frame)
    // allocates nothing; once they are used, a first write allocates.
    std::vector<std::set<std::string, std::less<>>::node_type> spare_written_;
    std::vector<PrefsEntries::node_type> spare_entries_;
    bool changed_ = false;
    std::string save_error_;
};

}  // namespace engine
