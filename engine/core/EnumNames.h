#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// An enum that is written by name (in content, the trace or messages)
// declares its names once, in value order from 0, with a function found by
// argument-dependent lookup next to it:
//
//     enum class AdThread { main, worker };
//     constexpr std::array<std::string_view, 2> enum_names(AdThread) { return {"main", "worker"}; }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E value) {
    enum_names(value);
};

template <NamedEnum E>
constexpr std::string_view to_string(E value) noexcept {
    constexpr auto names = enum_names(E{});
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : std::string_view("?");
}

template <NamedEnum E>
constexpr std::optional<E> enum_from_name(std::string_view name) noexcept {
    constexpr auto names = enum_names(E{});
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace engine
