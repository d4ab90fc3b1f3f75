#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A reviewed trace kept beside a scenario: JSON Lines, one event a line.
// Nothing when `trace` is the same as the file; otherwise the first
// differing event, what the file has there and what the run gave.
std::optional<std::string> compare_golden(const std::filesystem::path& file, const std::vector<std::string>& trace);
// Writes `trace` as the file's new content; false with `error` set on failure.
bool write_golden(const std::filesystem::path& file, const std::vector<std::string>& trace, std::string& error);
