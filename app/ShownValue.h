#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

// A field's value as `FieldInfo::show` writes it ("[300, 90]", "\"0\"",
// "center", "/Canvas/Price", "{ distance: 4 }") as the JSON value it stands
// for: numbers and booleans typed, quoted text a string, lists arrays, maps
// objects, anything else (a name, a path) a string.
nlohmann::ordered_json shown_value_json(std::string_view shown);
