#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/trace/Trace.h"

namespace engine {

// The player's persisted settings and records: 32-bit ints and strings by exact
// key. Writes stay in memory until save(), which replaces the file atomically
// and keeps the previous one as <file>.bak. A file that cannot be read is never
// silently replaced: the store falls back to the backup, and the unreadable file
// is kept as <file>.corrupt by the next save.
class Prefs {
public:
    // An empty `file` keeps the store in memory only. Starts empty until load().
    Prefs(std::filesystem::path file, const Trace& trace, const Log& log);

    void load();

    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = "") const;
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    bool has_key(std::string_view key) const;

    // True when it wrote the file: only when something changed since the last
    // load or successful save, and never for an in-memory store. Never throws;
    // a failure is logged and the changes stay pending.
    bool save();

    const std::filesystem::path& file() const noexcept { return file_.path(); }

private:
    using Value = std::variant<std::int32_t, std::string>;

    // Stores `value`; true when the write is worth a trace event: it changed
    // the store, or it is the first write of that key in this run. The game
    // rewrites some keys every frame, and the trace shows what changes.
    bool store(std::string_view key, Value value);
    std::filesystem::path sibling(std::string_view suffix) const;

    AtomicFile file_;
    const Trace& trace_;
    const Log& log_;
    std::map<std::string, Value, std::less<>> entries_;
    std::set<std::string, std::less<>> written_;
    bool changed_ = false;
    bool file_unreadable_ = false;
};

}  // namespace engine
