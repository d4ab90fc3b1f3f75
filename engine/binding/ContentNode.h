#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One value of a content file as the content layer read it: a scalar, a
// list or a map, with its place in the file for messages. Field readers see
// only this, never the file format's own library.
struct ContentNode {
    enum class Kind : std::uint8_t { null, scalar, list, map };

    Kind kind = Kind::null;
    std::string text;                // a scalar's text
    std::vector<ContentNode> items;  // a list's items, a map's values
    std::vector<ContentNode> keys;   // a map's keys (scalars), one per value, in file order
    int line = 0;                    // 1-based; 0 when unknown
    int column = 0;

    bool is_null() const noexcept { return kind == Kind::null; }
    bool is_scalar() const noexcept { return kind == Kind::scalar; }
    bool is_list() const noexcept { return kind == Kind::list; }
    bool is_map() const noexcept { return kind == Kind::map; }
    std::size_t size() const noexcept { return items.size(); }
    // A map's value for `key`, or nullptr.
    const ContentNode* find(std::string_view key) const noexcept;
};

}  // namespace engine
