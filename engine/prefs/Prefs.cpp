#include "engine/prefs/Prefs.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Entries = std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>>;

constexpr std::string_view ints_section = "ints";
constexpr std::string_view strings_section = "strings";

// Appended in place: g++ 12 at -O2 warns falsely (-Wrestrict) on "'" + text + "'".
std::string quoted(const std::filesystem::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

std::string at(const YAML::Mark& mark) {
    if (mark.is_null()) return {};
    return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1) + ": ";
}

[[noreturn]] void reject(const YAML::Node& node, const std::string& expectation) {
    throw std::runtime_error(at(node.Mark()) + expectation);
}

std::string int_expectation(const std::string& key) {
    return "expected an integer from -2147483648 to 2147483647 for '" + key + "'";
}

std::int32_t parse_int(const YAML::Node& node, const std::string& key) {
    const std::string& text = node.Scalar();
    const char* const end = text.data() + text.size();
    std::int32_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) reject(node, int_expectation(key) + ", found '" + text + "'");
    return value;
}

// Strict on purpose: anything but the two sections of plain keys and values means
// the file is damaged or was edited wrongly, and guessing could lose settings.
Entries decode(const std::string& text) {
    std::vector<YAML::Node> documents;
    try {
        documents = YAML::LoadAll(text);
    } catch (const YAML::Exception& error) {
        throw std::runtime_error(at(error.mark) + error.msg);
    }
    const std::string expected_root = "expected a map with the sections 'ints' and 'strings'";
    if (documents.empty()) throw std::runtime_error(expected_root + ", found nothing");
    if (documents.size() > 1) reject(documents[1], "expected a single document, found a second one");
    const YAML::Node& root = documents.front();
    if (!root.IsMap()) reject(root, expected_root);

    Entries entries;
    bool seen_ints = false;
    bool seen_strings = false;
    for (const auto& section : root) {
        const std::string name = section.first.IsScalar() ? section.first.Scalar() : std::string();
        const bool ints = name == ints_section;
        if (!ints && name != strings_section)
            reject(section.first, "expected the section 'ints' or 'strings', found '" + name + "'");
        if (std::exchange(ints ? seen_ints : seen_strings, true))
            reject(section.first, "expected the section '" + name + "' once, found it again");
        const YAML::Node& body = section.second;
        if (body.IsNull()) continue;
        if (!body.IsMap()) reject(body, "expected a map of keys under '" + name + "'");
        for (const auto& entry : body) {
            if (!entry.first.IsScalar()) reject(entry.first, "expected a text key under '" + name + "'");
            const std::string& key = entry.first.Scalar();
            const YAML::Node& value = entry.second;
            if (!value.IsScalar()) reject(value, ints ? int_expectation(key) : "expected a string for '" + key + "'");
            auto typed = ints ? Entries::mapped_type{parse_int(value, key)} : Entries::mapped_type{value.Scalar()};
            if (!entries.emplace(key, std::move(typed)).second)
                reject(entry.first, "expected the key '" + key + "' once, found it again");
        }
    }
    return entries;
}

// Keys come out sorted (the map's order), so equal stores give equal files.
std::string encode(const Entries& entries) {
    YAML::Emitter out;
    out << YAML::Comment("Outrider preferences") << YAML::BeginMap;
    out << YAML::Key << std::string(ints_section) << YAML::Value << YAML::BeginMap;
    for (const auto& [key, value] : entries)
        if (const auto* number = std::get_if<std::int32_t>(&value)) out << YAML::Key << key << YAML::Value << *number;
    out << YAML::EndMap;
    out << YAML::Key << std::string(strings_section) << YAML::Value << YAML::BeginMap;
    for (const auto& [key, value] : entries)
        if (const auto* string = std::get_if<std::string>(&value)) out << YAML::Key << key << YAML::Value << *string;
    out << YAML::EndMap << YAML::EndMap;
    std::string text(out.c_str(), out.size());
    text += '\n';
    return text;
}

// Nothing when the file does not exist; throws with the reason it is unreadable.
std::optional<Entries> read_entries(const AtomicFile& file) {
    const std::optional<std::string> text = file.read();
    if (!text) return std::nullopt;
    return decode(*text);
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, const Trace& trace, const Log& log)
    : file_(std::move(file)), trace_(trace), log_(log) {}

std::filesystem::path Prefs::sibling(std::string_view suffix) const {
    std::filesystem::path path = file_.path();
    path += suffix;
    return path;
}

void Prefs::load() {
    if (file_.path().empty()) return;
    std::string reason;
    try {
        std::optional<Entries> read = read_entries(file_);
        entries_ = read ? std::move(*read) : Entries{};
        changed_ = false;
        file_unreadable_ = false;
        return;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    log_.error("prefs: cannot read " + quoted(file_.path()) + ": " + reason);

    // From here on the file on disk no longer matches the store, so the next save
    // rewrites it, keeping the unreadable one aside rather than as the backup.
    file_unreadable_ = true;
    changed_ = true;
    const std::string kept_aside =
        quoted(file_.path()) + " will be kept as " + quoted(sibling(".corrupt")) + " at the next save";
    const AtomicFile backup{sibling(".bak")};
    try {
        if (std::optional<Entries> read = read_entries(backup)) {
            entries_ = std::move(*read);
            log_.warning("prefs: recovered " + std::to_string(entries_.size()) + " entries from the backup " +
                         quoted(backup.path()) + "; " + kept_aside);
            return;
        }
        reason = "it does not exist";
    } catch (const std::exception& error) {
        reason = error.what();
    }
    entries_.clear();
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

void Prefs::set_int(std::string_view key, std::int32_t value) {
    if (store(key, Value{value})) trace_.emit("pref", {{"key", key}, {"value", std::int64_t{value}}});
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    if (store(key, Value{std::string(value)})) trace_.emit("pref", {{"key", key}, {"value", value}});
}

bool Prefs::has_key(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool Prefs::store(std::string_view key, Value value) {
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
    if (file_.path().empty() || !changed_) return false;
    try {
        const std::string text = encode(entries_);
        if (file_unreadable_) {
            const std::filesystem::path corrupt = sibling(".corrupt");
            if (file_.link_as(corrupt))
                log_.warning("prefs: kept the unreadable " + quoted(file_.path()) + " as " + quoted(corrupt));
        } else {
            file_.link_as(sibling(".bak"));
        }
        file_.replace(text);
    } catch (const std::exception& error) {
        log_.error("prefs: cannot save " + quoted(file_.path()) + ": " + error.what());
        return false;
    }
    changed_ = false;
    file_unreadable_ = false;
    trace_.emit("prefs.saved");
    return true;
}

}  // namespace engine
