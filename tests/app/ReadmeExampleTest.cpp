// The README's scenario example is a real file that passes, word for word,
// and its tour paragraph says what the tour's summary reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/CliRun.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers have to notice
// emptiness themselves.
std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two steps up from the data directory, so /repo/tests/data gives /repo. A trailing slash would
// use up one of the steps.
const std::filesystem::path root = std::filesystem::path(OUTRIDER_TEST_DATA_DIR).parent_path().parent_path();

TEST(ReadmeExample, TheScenarioExampleIsTheFileItNamesAndItPasses) {
    const std::string example = read(root / "docs" / "first_session.yaml");
    // An empty example would be found in any README, since searching for an empty string succeeds,
    // so it has to stop here.
    ASSERT_FALSE(example.empty());
    std::string indented;
    std::istringstream lines(example);
    // Non-empty lines take the four spaces of a Markdown code block and empty ones stay bare. The
    // result ends in a newline even if the file does not.
    for (std::string line; std::getline(lines, line);) indented += (line.empty() ? "" : "    " + line) + "\n";
    EXPECT_NE(read(root / "README.md").find(indented), std::string::npos) << "the README shows:\n" << indented;
    const testing_support::CliResult run =
        testing_support::run_outrider({"test", (root / "docs" / "first_session.yaml").string()});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // The leading space keeps "10 failed" from counting as "0 failed".
    EXPECT_NE(run.out.find(" 0 failed\n"), std::string::npos) << run.out;
}

// The value of a summary row: "2" of "  waves cleared:    2".
std::string row(const std::string& summary, const std::string& label) {
    const std::size_t at = summary.find("  " + label + ":");
    if (at == std::string::npos) return "";
    // The 3 covers the two leading spaces and the colon: for "waves cleared" (13 letters) the
    // search starts 16 past the match, then skips the padding to the value.
    const std::size_t from = summary.find_first_not_of(' ', at + label.size() + 3);
    return summary.substr(from, summary.find('\n', from) - from);
}

// Each phrase of a README list with what the summary must show for it; the
// list must hold nothing else but commas and "and".
struct Claim {
    std::string phrase;  // a regular expression; its group, when it has one, is passed on
    std::function<bool(const std::string& summary, const std::string& group)> holds;
};

// Crosses each claim's phrase off the list as it is found, so whatever remains is text no claim
// covers. Phrases may stand in any order, but one that also matches inside another must not come
// before it.
void check_list(const std::string& list, const std::vector<Claim>& claims, const std::string& summary) {
    std::string rest = list;
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.phrase);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(rest, found, std::regex(claim.phrase))) << "the README no longer says it: " << list;
        EXPECT_TRUE(claim.holds(summary, found.size() > 1 ? found[1].str() : "")) << found[0] << "\n" << summary;
        // The space keeps the words on either side of the removed phrase from joining into one.
        rest = found.prefix().str() + " " + found.suffix().str();
    }
    // "the kills and the distance driven" leaves only "and" among spaces, which passes; one more
    // noun would not.
    EXPECT_TRUE(std::regex_match(rest, std::regex("[ ,]*(and[ ,]*)*"))) << "the README says more than is checked: " << rest;
}

TEST(ReadmeExample, TheTourParagraphSaysWhatTheToursSummaryReports) {
    std::string readme = read(root / "README.md");
    // Phrases may wrap across lines in the README; the searches below expect single spaces.
    std::replace(readme.begin(), readme.end(), '\n', ' ');
    const std::string opening = "`./run` alone plays `tests/scenarios/tour.yaml` (";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t from = start + opening.size();
    // The list runs to the first closing parenthesis, so it cannot contain parentheses itself.
    const std::string tour = readme.substr(from, readme.find(')', from) - from);
    const std::string amounted = "ends with what the run amounted to: ";
    const std::size_t totals = readme.find(amounted, from);
    ASSERT_NE(totals, std::string::npos);
    const std::string listed =
        readme.substr(totals + amounted.size(), readme.find(". ", totals) - totals - amounted.size());

    const testing_support::CliResult run = testing_support::run_outrider(
        {"run", "--scenario", (root / "tests" / "scenarios" / "tour.yaml").string(), "--summary"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string summary = run.out.substr(run.out.find("Summary\n"));
    const std::string scenes = row(summary, "scenes visited");
    // The way is copied because it ends with this call, while the scenes outlive the checks. An
    // arrow in it demands that the two scenes follow each other directly.
    const auto visits = [&](const std::string& way) {
        return [&scenes, way](const std::string&, const std::string&) { return scenes.find(way) != std::string::npos; };
    };
    // A word's position is its value, so "three" gives "3", ready to compare with the row's text.
    const auto number = [](const std::string& word) {
        const std::vector<std::string> words = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
        return std::to_string(std::find(words.begin(), words.end(), word) - words.begin());
    };
    check_list(tour,
               {{"the splash", visits("Splash → MainMenu")},
                {"the daily reward", visits("MainMenu")},
                {"coins from a rewarded video", visits("MainMenu")},
                {"the armory and a purchase",
                 [&](const std::string& s, const std::string&) {
                     // A missing coins row would pass this too; the second list below requires
                     // that row to be there.
                     return scenes.find("Inventory") != std::string::npos && row(s, "commando coins").find("spent 0") ==
                                                                                  std::string::npos;
                 }},
                {"the mission with the autopilot through (\\w+) waves",
                 [&](const std::string& s, const std::string& waves) {
                     return scenes.find("Inventory → MiddleEast") != std::string::npos &&
                            row(s, "waves cleared") == number(waves);
                 }},
                {"the pause screen back to the main menu", visits("MiddleEast → MainMenu")},
                {"the vehicle menu", visits("MainMenu → VehicleMainMenu")},
                {"a highway run with the autopilot",
                 [&](const std::string& s, const std::string&) {
                     // The highway must be the last scene visited, not just one of them.
                     return scenes.ends_with("Town_Highway") && row(s, "distance driven") != "0.0 m";
                 }}},
               summary);
    // Asks only that each row exists with some value, whatever the amount.
    const auto shows = [](std::vector<std::string> labels) {
        return [labels](const std::string& s, const std::string&) {
            return std::all_of(labels.begin(), labels.end(), [&](const std::string& label) { return !row(s, label).empty(); });
        };
    };
    check_list(listed,
               {{"the scenes visited", shows({"scenes visited"})},
                {"the coins of both modes earned and spent", shows({"commando coins", "vehicle coins"})},
                {"the waves cleared", shows({"waves cleared"})},
                {"the kills", shows({"kills"})},
                {"the distance driven", shows({"distance driven"})}},
               summary);
}

}  // namespace
