#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefsValue = std::variant<std::int32_t, std::string>;
using PrefsEntries = std::map<std::string, PrefsValue, std::less<>>;

// Text that is not a store this program wrote or could have written: the
// message says where (line and column) and what was expected.
class PrefsFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The preferences file: YAML with a map of ints and a map of strings, keys and
// strings storable text (YAML has no way to write other bytes). Reading is strict:
// anything but the two sections of plain keys and values means the file is
// damaged or was edited wrongly, and guessing could lose settings.
PrefsEntries decode_prefs(std::string_view text);

// What a key or a string of the store may hold: UTF-8 text without
// noncharacters (U+FDD0 to U+FDEF, and the last two code points of each
// plane), which the writer turns into U+FFFD in a quoted string.
bool is_storable_text(std::string_view text) noexcept;

// Keys come out sorted, so equal stores give equal files, and decode_prefs
// reads back exactly `entries` when its keys and strings are UTF-8.
std::string encode_prefs(const PrefsEntries& entries);

}  // namespace engine
