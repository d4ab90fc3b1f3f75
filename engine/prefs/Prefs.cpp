#include "engine/prefs/Prefs.h"

#include <exception>
#include <optional>
#include <utility>

#include "engine/prefs/PrefsFormat.h"

namespace engine {
namespace {

// Appended in place: g++ 12 at -O2 warns falsely (-Wrestrict) on "'" + text + "'".
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, const Trace& trace, const Log& log)
    : file_(std::move(file)), trace_(trace), log_(log) {}

std::filesystem::path Prefs::sibling(std::string_view suffix) const {
    std::filesystem::path path = file_.path();
    path += suffix;
    return path;
}

std::optional<std::string> Prefs::read_or_stop(const AtomicFile& file) {
    try {
        return file.read(max_file_size);
    } catch (const std::exception& error) {
        stop("prefs: cannot read " + quoted(file.path()) + ": " + error.what() +
             "; the preferences are left as they are");
    }
}

void Prefs::stop(const std::string& message) {
    on_disk_ = OnDisk::unreadable;
    log_.error(message);
    throw PrefsUnreadable(message);
}

void Prefs::hold() {
    if (file_.path().empty() || closed_ || lock_.held()) return;
    try {
        lock_ = StoreLock::take(file_.path(), std::chrono::seconds(1));
    } catch (const std::exception& error) {
        stop(std::string("prefs: ") + error.what() + "; the preferences are left as they are");
    }
}

void Prefs::close() {
    closed_ = true;
    lock_ = StoreLock();
}

void Prefs::load() {
    if (file_.path().empty() || closed_) return;
    entries_.clear();
    changed_ = false;
    on_disk_ = OnDisk::good;
    const std::optional<std::string> text = read_or_stop(file_);
    if (!text) return;
    try {
        entries_ = decode_prefs(*text);
        return;
    } catch (const PrefsFormatError& error) {
        log_.error("prefs: " + quoted(file_.path()) + " is damaged: " + error.what());
    }

    // From here on the file on disk no longer matches the store, so the next save
    // rewrites it, keeping the damaged one aside rather than as the backup.
    on_disk_ = OnDisk::damaged;
    changed_ = true;
    const std::string kept_aside =
        quoted(file_.path()) + " will be kept as " + quoted(sibling(".corrupt.N")) + " at the next save";
    const AtomicFile backup{sibling(".bak")};
    std::string reason = "it does not exist";
    if (const std::optional<std::string> saved = read_or_stop(backup)) {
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
    const auto* number = std::get_if<std::int32_t>(&found->second);
    return number ? *number : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    const auto found = entries_.find(key);
    const std::string* text = found == entries_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? *text : std::string(fallback);
}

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
        message += "' is refused: keys and strings must be UTF-8 text without noncharacters, or they could not be "
                   "saved as they are";
        log_.error(message);
        return false;
    }
    bool reported = false;
    if (written_.find(key) == written_.end()) {
        written_.emplace(key);
        reported = true;
    }
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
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
    if (file_.path().empty() || closed_ || !changed_ || on_disk_ == OnDisk::unreadable) return false;
    try {
        const std::string text = encode_prefs(entries_);
        // A store the next load would refuse is not written in the first place.
        if (text.size() > max_file_size)
            throw std::length_error("the store takes " + std::to_string(text.size()) + " bytes, more than the " +
                                    std::to_string(max_file_size) + " a store may have");
        if (on_disk_ == OnDisk::damaged) {
            if (const auto copy = file_.link_as_new(sibling(".corrupt")))
                log_.warning("prefs: kept the damaged " + quoted(file_.path()) + " as " + quoted(*copy));
            on_disk_ = OnDisk::kept_aside;
        }
        file_.replace(text, on_disk_ == OnDisk::good ? std::optional(sibling(".bak")) : std::nullopt);
    } catch (const std::exception& error) {
        if (save_error_ != error.what())
            log_.error("prefs: cannot save " + quoted(file_.path()) + ": " + error.what() +
                       "; the stored preferences are left as they were, and later saves try again");
        save_error_ = error.what();
        return false;
    }
    if (!save_error_.empty()) {
        log_.info("prefs: saved " + quoted(file_.path()) + " after earlier saves had failed");
        save_error_.clear();
    }
    changed_ = false;
    on_disk_ = OnDisk::good;
    trace_.emit("prefs.saved");
    return true;
}

}  // namespace engine
