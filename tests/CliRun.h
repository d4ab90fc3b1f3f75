#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace testing_support {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

// The command line as `outrider ARGS…` runs it, with what it prints kept.
inline CliResult run_outrider(std::vector<std::string> args) {
    args.insert(args.begin(), "outrider");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int code = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// The whole of a file a command wrote, or "" when there is none.
inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
