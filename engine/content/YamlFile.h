#pragma once

#include <filesystem>
#include <string>

#include "engine/binding/ContentNode.h"

namespace engine {

// Reads a YAML file of the content into a ContentNode tree. Only regular
// files of a bounded size are read; a syntax error, a key given twice in one
// map, an alias that contains itself and a tree that expands beyond the
// bounds below are ContentErrors naming the file, line and column.
ContentNode read_yaml_file(const std::filesystem::path& file);
// The same for YAML text; `file` names it in messages.
ContentNode read_yaml_text(const std::string& text, const std::string& file);

struct YamlBounds {
    static constexpr std::uintmax_t file_bytes = 16u << 20;
    // Values after aliases are expanded: a file without aliases has fewer
    // values than bytes, so this leaves room for ordinary reuse but not for
    // aliases that double at every level.
    static constexpr std::size_t extra_nodes = 100'000;
    static constexpr std::size_t depth = 100;
};

// "file:line:column: " for a node of `file`.
std::string place(const std::string& file, const ContentNode& node);

}  // namespace engine
