#include "engine/prefs/Prefs.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PrefsFormat.h"
#include "engine/prefs/StoreLock.h"

namespace engine {
namespace {

// Keys of up to this length written for the first time in a run, this many
// of them, take nodes made with the store.
constexpr std::size_t spare_keys = 16;
constexpr std::size_t spare_key_length = 32;

// Appended in place: g++ 12 at -O2 warns falsely (-Wrestrict) on "'" + text + "'".
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

}  // namespace

struct Prefs::Disk {
    // How the file on disk relates to what the next save must do with it.
    enum class State {
        good,        // a readable store, or none: it becomes the backup
        damaged,     // unreadable content: kept aside as a new .corrupt copy first
        kept_aside,  // a copy of the damaged file exists: it is just replaced
        unreadable,  // it could not even be read: never touched
    };

    Disk(std::filesystem::path path, const Log& log) : file(std::move(path)), log(log) {}

    // Whether there is a file to read and write: not for an in-memory store
    // nor once closed.
    bool in_use() const noexcept { return !file.path().empty() && !closed; }

    std::filesystem::path sibling(std::string_view suffix) const {
        std::filesystem::path path = file.path();
        path += suffix;
        return path;
    }

    // The text of `from`, or nothing when it does not exist; throws PrefsUnreadable.
    std::optional<std::string> read_or_stop(const AtomicFile& from) {
        try {
            return from.read(max_file_size);
        } catch (const std::exception& error) {
            stop("prefs: cannot read " + quoted(from.path()) + ": " + error.what() +
                 "; the preferences are left as they are");
        }
    }

    [[noreturn]] void stop(const std::string& message) {
        state = State::unreadable;
        log.error(message);
        throw PrefsUnreadable(message);
    }

    AtomicFile file;
    StoreLock lock;
    bool closed = false;
    State state = State::good;
    const Log& log;
};

Prefs::Prefs(std::string file, const Trace& trace, const Log& log)
    : disk_(make_owned<Disk>(std::filesystem::path(std::move(file)), log)), trace_(trace), log_(log) {
    std::set<std::string, std::less<>> written;
    PrefsEntries entries;
    for (std::size_t i = 0; i < spare_keys; ++i) {
        std::string key;
        key.reserve(spare_key_length);
        key = std::to_string(i);
        spare_written_.push_back(written.extract(written.emplace(key).first));
        spare_entries_.push_back(entries.extract(entries.emplace(std::move(key), PrefsValue{0}).first));
        spare_written_.back().value().reserve(spare_key_length);
    }
}

const std::string& Prefs::file() const noexcept { return disk_->file.path().native(); }

void Prefs::hold() {
    Disk& disk = *disk_;
    if (!disk.in_use() || disk.lock.held()) return;
    try {
        disk.lock = StoreLock::take(disk.file.path(), std::chrono::seconds(1));
    } catch (const std::exception& error) {
        disk.stop(std::string("prefs: ") + error.what() + "; the preferences are left as they are");
    }
}

void Prefs::close() {
    disk_->closed = true;
    disk_->lock = StoreLock();
}

void Prefs::load() {
    Disk& disk = *disk_;
    if (!disk.in_use()) return;
    entries_.clear();
    changed_ = false;
    disk.state = Disk::State::good;
    const std::optional<std::string> text = disk.read_or_stop(disk.file);
    if (!text) return;
    try {
        entries_ = decode_prefs(*text);
        return;
    } catch (const PrefsFormatError& error) {
        log_.error("prefs: " + quoted(disk.file.path()) + " is damaged: " + error.what());
    }

    // From here on the file on disk no longer matches the store, so the next save
    // rewrites it, keeping the damaged one aside rather than as the backup.
    disk.state = Disk::State::damaged;
    changed_ = true;
    const std::string kept_aside =
        quoted(disk.file.path()) + " will be kept as " + quoted(disk.sibling(".corrupt.N")) + " at the next save";
    const AtomicFile backup{disk.sibling(".bak")};
    std::string reason = "it does not exist";
    if (const std::optional<std::string> saved = disk.read_or_stop(backup)) {
        try {
            entries_ = decode_prefs(*saved);
            log_.warning("prefs: recovered " + std::to_string(entries_.size()) + " entries from the backup " +
                         quoted(backup.path()) + "; " + kept_aside);
            return;
        } catch (const PrefsFormatError& error) {
            reason = error.what();
        }
    }
    log_.error("prefs: no usable backup " + quoted(backup.path()) + " (" + reason + "); starting empty, " + kept_aside);
}

std::int32_t Prefs::get_int(std::string_view key, std::int32_t fallback) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return fallback;
    // A key holding a string gives the fallback too; nothing is converted.
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    const auto found = entries_.find(key);
    const std::string* text = found == entries_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? *text : std::string(fallback);
}

// A missing key or an int gives false, even when `value` is empty.
bool Prefs::holds_string(std::string_view key, std::string_view value) const {
    const auto found = entries_.find(key);
    const std::string* text = found == entries_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text != nullptr && *text == value;
}

void Prefs::set_int(std::string_view key, std::int32_t value) {
    if (store(key, PrefsValue{value})) trace_.emit("pref", {{"key", key}, {"value", std::int64_t{value}}});
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    if (store(key, PrefsValue{std::string(value)})) trace_.emit("pref", {{"key", key}, {"value", value}});
}

bool Prefs::has_key(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool Prefs::store(std::string_view key, PrefsValue value) {
    // The file holds storable text only; anything else would come back changed.
    const auto* text = std::get_if<std::string>(&value);
    if (!is_storable_text(key) || (text != nullptr && !is_storable_text(*text))) {
        std::string message = "prefs: the write of '";
        message += key;
        message +=
            "' is refused: keys and strings must be UTF-8 text without noncharacters, or they could not be "
            "saved as they are";
        log_.error(message);
        return false;
    }
    bool reported = false;
    if (written_.find(key) == written_.end()) {
        if (spare_written_.empty()) {
            written_.emplace(key);
        } else {
            auto node = std::move(spare_written_.back());
            spare_written_.pop_back();
            node.value().assign(key);
            written_.insert(std::move(node));
        }
        reported = true;
    }
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        if (spare_entries_.empty()) {
            entries_.emplace(std::string(key), std::move(value));
        } else {
            auto node = std::move(spare_entries_.back());
            spare_entries_.pop_back();
            node.key().assign(key);
            node.mapped() = std::move(value);
            entries_.insert(std::move(node));
        }
        changed_ = true;
        return true;
    }
    if (found->second != value) {
        found->second = std::move(value);
        changed_ = true;
        return true;
    }
    return reported;
}

bool Prefs::save() {
    Disk& disk = *disk_;
    if (!disk.in_use() || !changed_ || disk.state == Disk::State::unreadable) return false;
    try {
        const std::string text = encode_prefs(entries_);
        // A store the next load would refuse is not written in the first place.
        if (text.size() > max_file_size)
            throw std::length_error("the store takes " + std::to_string(text.size()) + " bytes, more than the " +
                                    std::to_string(max_file_size) + " a store may have");
        if (disk.state == Disk::State::damaged) {
            if (const auto copy = disk.file.link_as_new(disk.sibling(".corrupt")))
                log_.warning("prefs: kept the damaged " + quoted(disk.file.path()) + " as " + quoted(*copy));
            disk.state = Disk::State::kept_aside;
        }
        disk.file.replace(text, disk.state == Disk::State::good ? std::optional(disk.sibling(".bak")) : std::nullopt);
    } catch (const std::exception& error) {
        if (save_error_ != error.what())
            log_.error("prefs: cannot save " + quoted(disk.file.path()) + ": " + error.what() +
                       "; the stored preferences are left as they were, and later saves try again");
        save_error_ = error.what();
        return false;
    }
    if (!save_error_.empty()) {
        log_.info("prefs: saved " + quoted(disk.file.path()) + " after earlier saves had failed");
        save_error_.clear();
    }
    changed_ = false;
    disk.state = Disk::State::good;
    trace_.emit("prefs.saved");
    return true;
}

}  // namespace engine
