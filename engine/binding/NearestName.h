#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine {

// The candidate nearest to `name` by edit distance (case aside), for "did
// you mean" hints; empty when none is close enough to be a likely typo.
std::string nearest_name(std::string_view name, std::span<const std::string> candidates);

}  // namespace engine
