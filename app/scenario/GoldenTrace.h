#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A reviewed trace kept with a scenario: JSON Lines, one event a line. It
// lives in the scenario's folder or below it, named from there without
// climbing out, and no link on the way: nothing a scenario says reads or
// replaces a file elsewhere.

// Why `name`, as a scenario gives it, cannot name a golden trace, if it cannot.
std::optional<std::string> golden_name_problem(std::string_view name);

// Nothing when `trace` is the same as the file (`folder` is the scenario's);
// otherwise the first differing event, what the file has there and what the
// run gave, or why the file cannot be read.
std::optional<std::string> compare_golden(const std::filesystem::path& folder, const std::filesystem::path& file,
                                          const std::vector<std::string>& trace);
// Writes `trace` as the file's new content, by a new file renamed over it;
// false with `error` set on failure.
bool write_golden(const std::filesystem::path& folder, const std::filesystem::path& file,
                  const std::vector<std::string>& trace, std::string& error);
