#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/balance/ItemCatalogue.h"
#include "app/balance/SessionResult.h"

// One run of the balance lab, or one shard of it: the set-up and the
// sessions it played, in session order (profile by profile, seed by seed).
struct BalanceRun {
    std::vector<std::string> profiles;  // names, in the order given
    std::vector<std::uint32_t> seeds;
    double minutes = 0.0;
    ItemCatalogue catalogue;
    int shard = 0;  // K of K/N; 0 for the whole run
    int shards = 0;
    std::vector<SessionResult> sessions;
};

// A number over a profile's sessions.
struct Spread {
    double mean = 0, p10 = 0, median = 0, p90 = 0, min = 0, max = 0;
    // The statistic a guard rail names: mean, median, p10, p90, min or max.
    std::optional<double> over(std::string_view statistic) const;
};

// The per-session value of a named metric ("ads_per_minute"), or nothing
// for a name that is none; metric_names() lists them.
std::optional<double> session_metric(const SessionResult& session, std::string_view metric);
const std::vector<std::string>& metric_names();
Spread spread_of(std::vector<double> values);

// report.json: the set-up, each profile's spreads, item tables, balance bands
// and histograms, and every session. Written as fixed bytes for the same run.
std::string report_json(const BalanceRun& run);
// Reads a report.json back (a shard's or a whole run's); throws
// std::runtime_error naming the file and what is wrong.
BalanceRun read_report(const std::filesystem::path& file);
// One row per session, for a spreadsheet.
std::string sessions_csv(const BalanceRun& run);
// Shards of one run put back together in session order; throws
// std::runtime_error when they are not all the shards of one run.
BalanceRun merge_shards(std::vector<BalanceRun> shards);
