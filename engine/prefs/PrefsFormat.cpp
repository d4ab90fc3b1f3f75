/*
 * Translates between the entries map and the YAML text of the preferences file. Decoding parses
 * the text, checks that no second document follows, then walks the two sections and throws
 * PrefsFormatError with a position at the first thing it does not expect, so a caller gets a
 * complete map or none. Encoding walks the map once per section. Both directions rely on the
 * section, not the look of a value, to tell an int from a string.
 */
#include "engine/prefs/PrefsFormat.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

constexpr std::string_view ints_section = "ints";
constexpr std::string_view strings_section = "strings";

std::string at(const YAML::Mark& mark) {
    if (mark.is_null()) return {};
    return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1) + ": ";
}

[[noreturn]] void reject(const YAML::Node& node, const std::string& expectation) {
    throw PrefsFormatError(at(node.Mark()) + expectation);
}

std::string int_expectation(const std::string& key) {
    return "expected an integer from -2147483648 to 2147483647 for '" + key + "'";
}

std::int32_t parse_int(const YAML::Node& node, const std::string& key) {
    const std::string& text = node.Scalar();
    const char* const end = text.data() + text.size();
    std::int32_t value = 0;
    // from_chars takes no leading space or plus sign and reports overflow, so "+5" and
    // "2147483648" fail. It stops at the first character it cannot use, which is why `stop` must
    // reach the end: "12abc" would otherwise pass as 12.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) reject(node, int_expectation(key) + ", found '" + text + "'");
    return value;
}

// Notes where each document starts and ignores the rest.
class DocumentStarts final : public YAML::EventHandler {
public:
    std::optional<YAML::Mark> last;

    void OnDocumentStart(const YAML::Mark& mark) override { last = mark; }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t, const std::string&) override {}
    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override {}
    void OnMapEnd() override {}
};

// Where a second document starts, if there is one. Counting documents goes
// no further than two: yaml-cpp 0.7 reports empty documents without end after
// a stray ',' at the top level, so loading them all would never return.
std::optional<YAML::Mark> second_document(const std::string& text) {
    std::istringstream in(text);
    YAML::Parser parser(in);
    DocumentStarts starts;
    if (!parser.HandleNextDocument(starts)) return std::nullopt;
    // The first document has set the mark as well; without this reset every single-document file
    // would seem to have a second.
    starts.last.reset();
    parser.HandleNextDocument(starts);
    return starts.last;
}

// yaml-cpp writes a trailing carriage return into a plain scalar, where a
// reader drops it as a line break; a control character is safe only quoted.
void emit_text(YAML::Emitter& out, const std::string& text) {
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and pass for a
        // control character.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    // The quoting applies to the next scalar only, so other text keeps the emitter's own choice of
    // style.
    if (control) out << YAML::DoubleQuoted;
    out << text;
}

// A reader takes a key in the simple "key: value" form only up to 1024
// characters. yaml-cpp switches to the explicit "? key" form only past 1024
// bytes, but escaping can write one byte as four characters.
constexpr std::size_t longest_simple_key = 1024 / 4 - 1;

void emit_key(YAML::Emitter& out, const std::string& key) {
    out << YAML::Key;
    // The limit works out at 255 bytes: fully escaped they take 1020 characters, 1022 with the
    // quotes, while 256 bytes would take 1026 and pass the 1024 a reader allows.
    if (key.size() > longest_simple_key) out << YAML::LongKey;
    emit_text(out, key);
}

}  // namespace

// Prefs::store asks this before a write and decode_prefs on reading, so text admitted to the store
// is not refused at the next load.
bool is_storable_text(std::string_view text) noexcept { return is_valid_utf8_without_noncharacters(text); }

PrefsEntries decode_prefs(std::string_view text) {
    const std::string whole(text);
    YAML::Node root;
    std::optional<YAML::Mark> second;
    try {
        // YAML::Load stops after the first document, so anything behind it would be dropped
        // unnoticed without the next check. That check parses further text and can throw too,
        // hence its place inside the try.
        root = YAML::Load(whole);
        second = second_document(whole);
    } catch (const YAML::Exception& error) {
        throw PrefsFormatError(at(error.mark) + error.msg);
    }
    const std::string expected_root = "expected a map with the sections 'ints' and 'strings'";
    if (second) throw PrefsFormatError(at(*second) + "expected a single document, found a second one");
    // An empty file is damage, not an empty store: encode_prefs writes both section names even for
    // no entries.
    if (root.IsNull()) throw PrefsFormatError(at(root.Mark()) + expected_root + ", found nothing");
    if (!root.IsMap()) reject(root, expected_root);

    PrefsEntries entries;
    bool seen_ints = false;
    bool seen_strings = false;
    for (const auto& section : root) {
        // A section key that is not a scalar becomes an empty name, which matches neither section
        // and is rejected below.
        const std::string name = section.first.IsScalar() ? section.first.Scalar() : std::string();
        const bool ints = name == ints_section;
        if (!ints && name != strings_section)
            reject(section.first, "expected the section 'ints' or 'strings', found '" + name + "'");
        // Sets the flag of this section and tests its earlier value in one step.
        if (std::exchange(ints ? seen_ints : seen_strings, true))
            reject(section.first, "expected the section '" + name + "' once, found it again");
        const YAML::Node& body = section.second;
        // A section name with nothing after it counts as an empty section.
        if (body.IsNull()) continue;
        if (!body.IsMap()) reject(body, "expected a map of keys under '" + name + "'");
        for (const auto& entry : body) {
            if (!entry.first.IsScalar() || !is_storable_text(entry.first.Scalar()))
                reject(entry.first, "expected a key of UTF-8 text without noncharacters under '" + name + "'");
            const std::string& key = entry.first.Scalar();
            const YAML::Node& value = entry.second;
            // A key with no value is null, not a scalar, so it is refused; an empty string has to
            // be written in quotes.
            if (!value.IsScalar()) reject(value, ints ? int_expectation(key) : "expected a string for '" + key + "'");
            if (!ints && !is_storable_text(value.Scalar()))
                reject(value, "expected UTF-8 text without noncharacters for '" + key + "'");
            PrefsValue typed = ints ? PrefsValue{parse_int(value, key)} : PrefsValue{value.Scalar()};
            // Both sections fill the same map, so a key listed under ints and again under strings
            // is refused as a duplicate.
            if (!entries.emplace(key, std::move(typed)).second)
                reject(entry.first, "expected the key '" + key + "' once, found it again");
        }
    }
    return entries;
}

std::string encode_prefs(const PrefsEntries& entries) {
    YAML::Emitter out;
    out << YAML::Comment("Outrider preferences") << YAML::BeginMap;
    out << YAML::Key << std::string(ints_section) << YAML::Value << YAML::BeginMap;
    // Each pass picks out one type and skips the other, keeping the map's key order within the
    // section.
    for (const auto& [key, value] : entries)
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            emit_key(out, key);
            out << YAML::Value << *number;
        }
    out << YAML::EndMap;
    out << YAML::Key << std::string(strings_section) << YAML::Value << YAML::BeginMap;
    for (const auto& [key, value] : entries)
        if (const auto* string = std::get_if<std::string>(&value)) {
            emit_key(out, key);
            out << YAML::Value;
            emit_text(out, *string);
        }
    out << YAML::EndMap << YAML::EndMap;
    std::string text(out.c_str(), out.size());
    text += '\n';
    return text;
}

}  // namespace engine
