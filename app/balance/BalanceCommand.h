#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct BalanceOptions {
    std::vector<std::filesystem::path> profiles;
    std::filesystem::path content;
    std::optional<std::uint32_t> sessions;  // seeds 1 to N
    std::vector<std::uint32_t> seeds;       // or these
    std::optional<double> minutes;          // default: the profiles' session length
    unsigned jobs = 0;                      // 0: one per core
    int shard = 0;                          // K of K/N; 0 for all
    int shards = 0;
    std::filesystem::path out;
};

// `outrider balance PROFILE…`: plays every profile on every seed (or this
// shard's part of them) on all cores, with a progress bar on a terminal,
// and writes report.json, report.html and sessions.csv into the out folder.
int balance_command(const BalanceOptions& options, std::ostream& out, std::ostream& err);
// `outrider balance merge DIR…`: the shards' reports put together, the same
// files, byte for byte, as the run without shards writes.
int balance_merge(const std::vector<std::filesystem::path>& folders, const std::filesystem::path& out_folder,
                  std::ostream& out, std::ostream& err);
// "3/8" → {3, 8}; nothing for bad text.
std::optional<std::pair<int, int>> parse_shard(const std::string& text);
