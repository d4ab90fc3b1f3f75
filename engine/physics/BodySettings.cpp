/*
 * Maps the text name of a frozen axis to its single flag by exact, case-sensitive comparison;
 * flags found this way can be joined with operator|.
 */
#include "engine/physics/BodySettings.h"

#include <array>
#include <utility>

namespace engine {

std::optional<Constraints> constraint_from_name(std::string_view name) noexcept {
    static constexpr std::array<std::pair<std::string_view, Constraints>, 6> names{{
        {"freeze_position_x", Constraints::freeze_position_x},
        {"freeze_position_y", Constraints::freeze_position_y},
        {"freeze_position_z", Constraints::freeze_position_z},
        {"freeze_rotation_x", Constraints::freeze_rotation_x},
        {"freeze_rotation_y", Constraints::freeze_rotation_y},
        {"freeze_rotation_z", Constraints::freeze_rotation_z},
    }};
    // With six entries a linear scan is enough, and nothing is allocated.
    for (const auto& [text, flag] : names) {
        if (text == name) return flag;
    }
    return std::nullopt;
}

}  // namespace engine
