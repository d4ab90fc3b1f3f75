/*
 * Finds the likeliest intended spelling of a mistyped name by measuring its edit distance to each
 * candidate and keeping the closest one under a limit that grows with the name's length.
 */
#include "engine/binding/NearestName.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace engine {
namespace {

// Insertions, deletions, substitutions and swaps of neighbours each count
// one, as typing slips do.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    std::vector<std::size_t> before(b.size() + 1), row(b.size() + 1), next(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // A swap continues from the row two back, before both swapped letters: "Vehicel" is 1
            // away from "Vehicle", not 2.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                next[j] = std::min(next[j], before[j - 2] + 1);
        }
        std::swap(before, row);
        std::swap(row, next);
    }
    return row[b.size()];
}

}  // namespace

std::string nearest_name(std::string_view name, std::span<const std::string> candidates) {
    std::string best;
    // One past the largest distance accepted: names of up to 8 letters allow 2 slips, 12 letters
    // allow 4. An equal distance does not replace the best, so the earlier candidate wins a tie.
    std::size_t best_distance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = edit_distance(name, candidate);
        if (distance < best_distance) {
            best_distance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace engine
