#include "app/Cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result cli(std::vector<std::string> args) {
    args.insert(args.begin(), "outrider");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int code = run_cli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

struct CliTest : ::testing::Test {
    CliTest() { fs::create_directories(dir); }
    ~CliTest() override { fs::remove_all(dir); }
    std::string prefs(const std::string& name) const { return (dir / name / "prefs.yaml").string(); }
    fs::path dir = fs::temp_directory_path() / ("outrider-cli-" + std::to_string(::getpid()));
};

TEST_F(CliTest, BadArgumentsGiveOneLineAndExitCode2) {
    const std::vector<std::vector<std::string>> cases = {
        {"run", "--no-such-option"},
        {"run", "--frames", "-3"},
        {"run", "--format", "xml"},
        {"run", "--set-int", "HightScore=lots", "--prefs", prefs("a")},
        {"run", "--set-int", "=5", "--prefs", prefs("a")},
        {"run", "--clock", "2026-02-30T10:00:00", "--prefs", prefs("a")},
        {"run", "--press", "soon:/Canvas/Button", "--prefs", prefs("a")},
        {"run", "--call", "1:NoSuchClass.Method", "--prefs", prefs("a")},
        {"run", "--call", "1:ScoreManager.NoSuchMethod", "--prefs", prefs("a")},
        {"run", "--call", "1:ScoreManager.UpdateScore=3", "--prefs", prefs("a")},
        {"run", "--scene", "Nowhere", "--prefs", prefs("a")},
        {"run", "--ads", "video.rewardedVideo=maybe", "--prefs", prefs("a")},
        {"run", "--ads", "banner.interstitial=load:soon", "--prefs", prefs("a")},
        {"inspect", "Nowhere"},
        {},
    };
    for (const auto& args : cases) {
        const Result result = cli(args);
        std::string joined;
        for (const std::string& arg : args) joined += arg + " ";
        EXPECT_EQ(result.code, 2) << joined << "\n" << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << joined << "\n" << result.err;
        EXPECT_TRUE(result.out.empty()) << joined;
    }
}

TEST_F(CliTest, RunsAreDeterministicAndStoreTheirPreferences) {
    const std::vector<std::string> args = {"--seconds", "1", "--format", "jsonl", "--clock", "2026-03-01T08:00:00",
                                           "--set-int", "HightScore=42", "--call", "0.5:ScoreManager.AddScore=8"};
    auto run_in = [&](const std::string& name) {
        std::vector<std::string> all = {"run", "--prefs", prefs(name)};
        all.insert(all.end(), args.begin(), args.end());
        return cli(all);
    };
    const Result first = run_in("one");
    const Result second = run_in("two");
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out.find(R"("event":"text","path":"/Canvas/Coins/CoinText","value":"50")"), std::string::npos)
        << first.out;
    std::ifstream stored(prefs("one"));
    std::stringstream text;
    text << stored.rdbuf();
    EXPECT_NE(text.str().find("HightScore: 50"), std::string::npos) << text.str();
}

TEST_F(CliTest, CheckAndInspectReadTheContent) {
    const Result check = cli({"check"});
    EXPECT_EQ(check.code, 0) << check.err;
    const Result inspect = cli({"inspect", "MainMenu"});
    EXPECT_EQ(inspect.code, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("scoreText: /Canvas/Coins/CoinText"), std::string::npos) << inspect.out;

    fs::create_directories(dir / "broken" / "scenes");
    std::ofstream(dir / "broken" / "build.yaml") << "scenes: [Bad]\n";
    std::ofstream(dir / "broken" / "scenes" / "Bad.yaml") << "- name: Wallet\n  components:\n    - ScoreManager\n";
    fs::create_directories(dir / "broken" / "localization");
    std::ofstream(dir / "broken" / "localization" / "languages.yaml") << "[English\n";
    const Result broken = cli({"check", "--content", (dir / "broken").string()});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("Bad.yaml:3:7: /Wallet: ScoreManager.scoreText: expected"), std::string::npos)
        << broken.err;
    EXPECT_NE(broken.err.find("languages.yaml:"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("2 content errors"), std::string::npos) << broken.err;
}

TEST_F(CliTest, DescribeAndInspectAsJson) {
    struct Row {
        std::vector<std::string> args;
        int code;
        std::vector<std::string> shown;  // in the output, or on stderr for a failure
    };
    const Row rows[] = {
        {{"describe"}, 0, {"ScoreManager\n", "GraphicsHigh\n", "Text\n"}},
        {{"describe", "ScoreManager"},
         0,
         {"scoreText: the path of an object with the component  (required)", "score: a 32-bit integer  = 0",
          "AddScore(an int)", "UpdateScore()", "callbacks: update, awake, start"}},
        {{"describe", "GraphicsLensFlares"},
         0,
         {"GraphicsLensFlares : GraphicsIndicator", "onSprite: the name of a sprite", "Check()"}},
        {{"describe", "Scoremanager"}, 2, {"no component class 'Scoremanager' (did you mean ScoreManager?)"}},
        {{"inspect", "MainMenu", "--format", "json"},
         0,
         {R"("path": "/Menu")", R"("class": "MenuManager")", R"(call: MenuManager.LoadScene, arg: \"MiddleEast\")"}},
    };
    for (const Row& row : rows) {
        const Result result = cli(row.args);
        SCOPED_TRACE(row.args.back());
        EXPECT_EQ(result.code, row.code) << result.err;
        for (const std::string& text : row.shown)
            EXPECT_NE((row.code == 0 ? result.out : result.err).find(text), std::string::npos) << text;
    }
}

// Every error of every file, and the terms a language lacks.
TEST_F(CliTest, CheckReportsEveryErrorOfEveryFile) {
    const fs::path content = dir / "many";
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "localization");
    std::ofstream(content / "build.yaml") << "scenes: [One, Two]\n";
    std::ofstream(content / "scenes" / "One.yaml") << "- name: A\n  components:\n    - Txt\n"
                                                      "- name: B\n  components:\n    - Text: { text: 1, colour: red }\n";
    std::ofstream(content / "scenes" / "Two.yaml") << "- name: C\n  components:\n"
                                                      "    - Text\n    - LocalizedText: { term: hello }\n";
    std::ofstream(content / "localization" / "languages.yaml") << "languages: [English, Spanish]\n";
    std::ofstream(content / "localization" / "English.yaml") << "hello: Hello\n";
    std::ofstream(content / "localization" / "Spanish.yaml") << "bye: Adios\n";
    const Result check = cli({"check", "--content", content.string()});
    EXPECT_EQ(check.code, 1);
    for (const char* expected : {"One.yaml:3:7: /A: expected a registered component class, got 'Txt' (did you mean Text?)",
                                 "One.yaml:6:24: /B: Text.colour: expected a field of Text (text), got 'colour'",
                                 "Two.yaml: /C: LocalizedText.term: 'hello' is not in Spanish.yaml", "3 content errors"})
        EXPECT_NE(check.err.find(expected), std::string::npos) << expected << "\n" << check.err;
}

}  // namespace
