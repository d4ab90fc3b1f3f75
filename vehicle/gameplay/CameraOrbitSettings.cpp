/*
 * Converts the orbit camera's settings to and from content, both ways driven by one table of key
 * names and member pointers. Reading starts from the struct's defaults and overwrites one field
 * per key; showing walks the same table, so its order is the order printed.
 */
#include "vehicle/gameplay/CameraOrbitSettings.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

using Entry = std::pair<std::string_view, float CameraOrbitSettings::*>;

// A new setting needs an entry here to be read and shown; the array size and the `type` text in
// the header change with it.
constexpr std::array<Entry, 10> entries{{
    {"distance", &CameraOrbitSettings::distance},
    {"horizontalSpeed", &CameraOrbitSettings::horizontalSpeed},
    {"verticalSpeed", &CameraOrbitSettings::verticalSpeed},
    {"distanceSpeed", &CameraOrbitSettings::distanceSpeed},
    {"minVerticalAngle", &CameraOrbitSettings::minVerticalAngle},
    {"maxVerticalAngle", &CameraOrbitSettings::maxVerticalAngle},
    {"minDistance", &CameraOrbitSettings::minDistance},
    {"maxDistance", &CameraOrbitSettings::maxDistance},
    {"orbitDamping", &CameraOrbitSettings::orbitDamping},
    {"distanceDamping", &CameraOrbitSettings::distanceDamping},
}};

}  // namespace

CameraOrbitSettings engine::FieldCodec<CameraOrbitSettings>::read(const ContentNode& node, FieldContext& context) {
    if (!node.is_map()) context.fail(node, type);
    CameraOrbitSettings settings;
    for (std::size_t i = 0; i < node.keys.size(); ++i) {
        const Entry* match = nullptr;
        for (const Entry& entry : entries)
            if (node.keys[i].text == entry.first) match = &entry;
        // The next line dereferences match, so this relies on fail not returning.
        if (match == nullptr) context.fail(node.keys[i], type);
        settings.*(match->second) = FieldCodec<float>::read(node.items[i], context);
    }
    return settings;
}

std::string engine::FieldCodec<CameraOrbitSettings>::show(const CameraOrbitSettings& value) {
    std::string text = "{";
    // Text longer than the opening brace means an entry is already written, so a comma goes before
    // each entry but the first.
    for (const auto& [name, member] : entries)
        text += (text.size() > 1 ? ", " : "") + std::string(name) + ": " + show_number(value.*member);
    return text + "}";
}
