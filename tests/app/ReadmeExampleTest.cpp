// The README's scenario example is a real file that passes, word for word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/CliRun.h"

namespace {

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReadmeExample, TheScenarioExampleIsTheFileItNamesAndItPasses) {
    const std::filesystem::path root = std::filesystem::path(OUTRIDER_TEST_DATA_DIR).parent_path().parent_path();
    const std::string example = read(root / "docs" / "first_session.yaml");
    ASSERT_FALSE(example.empty());
    std::string indented;
    std::istringstream lines(example);
    for (std::string line; std::getline(lines, line);) indented += (line.empty() ? "" : "    " + line) + "\n";
    EXPECT_NE(read(root / "README.md").find(indented), std::string::npos) << "the README shows:\n" << indented;
    const testing_support::CliResult run =
        testing_support::run_outrider({"test", (root / "docs" / "first_session.yaml").string()});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" 0 failed\n"), std::string::npos) << run.out;
}

}  // namespace
