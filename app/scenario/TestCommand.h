#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct TestOptions {
    std::vector<std::filesystem::path> files;
    unsigned jobs = 0;                 // 0: one per core
    std::vector<std::uint32_t> seeds;  // empty: each scenario's own seed
    std::optional<std::filesystem::path> junit;
    bool update_golden = false;
    // One line on `err` while the runs go, rewritten in place: for a terminal only.
    bool progress = false;
};

// `outrider test FILE…`: runs the scenarios, in parallel, and prints one
// line per expectation (PASS or FAIL, with what was met or what was expected
// and what happened), then "N passed, N failed", counting every expectation
// once for each seed; over several seeds a line also gives the spread of
// what it measured (the gaps, the counts, the final values) and the seeds
// that failed. Exits with 1 when anything failed.
int test_scenarios(const TestOptions& options, std::ostream& out, std::ostream& err);

// "7", "1-200", "1,5,9-12": the seeds, in order; nothing for bad text.
std::optional<std::vector<std::uint32_t>> parse_seeds(const std::string& text);
