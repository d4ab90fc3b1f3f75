// Nothing the program prints can steer the terminal it prints to: names from
// content, files, recordings and arguments come out escaped as the trace
// escapes its strings, whichever command prints them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/EscapedOutput.h"
#include "engine/text/Utf8.h"
#include "tests/CliRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliResult;
using testing_support::run_outrider;

// ESC (with a colour after it), BEL, NUL, U+202E (right-to-left override),
// the noncharacter U+FFFE and a byte that is no UTF-8, in one name.
const std::string nasty = std::string("A\x1b[31mB\x07" "C") + '\0' + "D\u202e" "E\xef\xbf\xbe" "F\xff" "G";
const std::string shown = R"(A\u001b[31mB\u0007C\u0000D\u202eE\ufffeF\ufffdG)";
// The same as a command line argument can carry it: without the NUL.
const std::string nasty_argument = std::string("A\x1b[31mB\x07" "CD\u202e" "E\xef\xbf\xbe" "F\xff" "G");
const std::string shown_argument = R"(A\u001b[31mB\u0007CD\u202eE\ufffeF\ufffdG)";
// In YAML or JSON, the escapes that make the same name (the invalid byte stays raw in YAML).
const std::string yaml_nasty = "A\\e[31mB\\aC\\0D\\u202eE\\uFFFEF\xffG";
const std::string json_nasty = R"(A\u001b[31mB\u0007C\u0000D\u202eE\ufffeF)";

// Only newlines, printable ASCII and printable code points of valid UTF-8.
bool terminal_safe(const std::string& text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        const engine::Utf8Step step = engine::decode_utf8(rest);
        if (!step.code_point || (*step.code_point != '\n' && !engine::is_printable(*step.code_point))) return false;
        rest.remove_prefix(step.length);
    }
    return true;
}

TEST(EscapedOutput, LetsThroughOnlyWhatATerminalShowsAsText) {
    const struct {
        std::vector<std::string> writes;
        std::string out;
    } cases[] = {
        {{nasty + "\n"}, shown + "\n"},
        {{"tab\there\r\n"}, "tab\\there\\r\n"},
        {{"plain, é and ü, a \\ and a \"\n"}, "plain, é and ü, a \\ and a \"\n"},
        // A character cut between two writes is still one character.
        {{"split \xe2\x80", "\xae here\n"}, "split \\u202e here\n"},
        {{"no newline \x1b"}, "no newline \\u001b"},
        {{"\xc3"}, "\\ufffd"},
    };
    for (const auto& c : cases) {
        std::ostringstream target;
        {
            EscapedOutput out(target);
            for (const std::string& write : c.writes) out << write;
        }
        EXPECT_EQ(target.str(), c.out);
    }
}

TEST(EscapedOutput, AFlushReachesTheTargetAndItsFailureFailsTheStream) {
    std::ostringstream target;
    EscapedOutput out(target);
    out << "half a line" << std::flush;
    EXPECT_EQ(target.str(), "half a line");
    target.setstate(std::ios::badbit);
    out << " and the rest\n" << std::flush;
    EXPECT_FALSE(out);
}

struct EscapedCommandsTest : ::testing::Test {
    EscapedCommandsTest() { fs::create_directories(dir); }
    ~EscapedCommandsTest() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path file = dir / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    static void expect_escaped(const CliResult& result, const std::string& name, const std::string& what) {
        EXPECT_TRUE(terminal_safe(result.out)) << what << ": " << result.out;
        EXPECT_TRUE(terminal_safe(result.err)) << what << ": " << result.err;
        EXPECT_NE((result.out + result.err).find(name), std::string::npos) << what << ":\n" << result.out << result.err;
    }

    fs::path dir = fs::temp_directory_path() / ("outrider-escaped-" + std::to_string(::getpid()));
};

TEST_F(EscapedCommandsTest, EveryCommandPrintsANastyNameEscaped) {
    write("content/build.yaml", "scenes: [Menu]\n");
    write("content/scenes/Menu.yaml", "- name: \"" + yaml_nasty + "\"\n  components:\n    - { class: Nothing }\n");
    expect_escaped(run_outrider({"check", "--content", (dir / "content").string()}), shown, "check");
    expect_escaped(run_outrider({"run", "--scene", nasty_argument}), shown_argument, "run");
    expect_escaped(run_outrider({"describe", nasty_argument}), shown_argument, "describe");

    const fs::path scenario = write("nasty.yaml", "fps: 20\nseconds: 0.5\nexpect:\n"
                                                  "  - { event: press, with: { path: \"" + yaml_nasty + "\" } }\n");
    const fs::path junit = dir / "report.xml";
    const CliResult tested = run_outrider({"test", scenario.string(), "--junit", junit.string()});
    EXPECT_NE(tested.out.find("FAIL " + scenario.string()), std::string::npos) << tested.out;
    expect_escaped(tested, shown, "test");
    std::ifstream in(junit, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Well-formed XML 1.0 holds no control but the newline and no noncharacter.
    EXPECT_TRUE(terminal_safe(xml)) << xml;
    EXPECT_NE(xml.find("A\\u001b[31mB\\u0007C\\u0000D\\u202eE\\ufffeF\\ufffdG"), std::string::npos) << xml;

    const fs::path recording = dir / "menu.rec";
    ASSERT_EQ(run_outrider({"run", "--prefs", "", "--fps", "30", "--seconds", "2", "--record", recording.string()}).code,
              0);
    std::ifstream recorded(recording, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    // The first checkpoint says a text of that name was there, and its hash no longer matches.
    const std::size_t changed = text.find("\"changed\":{");
    const std::size_t hash = text.rfind("\"hash\":\"", changed);
    ASSERT_NE(changed, std::string::npos) << text;
    ASSERT_NE(hash, std::string::npos) << text;
    text.insert(changed + 11, "\"text /Canvas/" + json_nasty + "\":\"" + json_nasty + "\",");
    text[hash + 8] = text[hash + 8] == '0' ? '1' : '0';
    const fs::path tampered = write("tampered.rec", text);
    const CliResult replayed = run_outrider({"replay", tampered.string()});
    EXPECT_EQ(replayed.code, 1);
    expect_escaped(replayed, "text /Canvas/A\\u001b[31mB\\u0007C\\u0000D\\u202eE\\ufffeF", "replay");
}

}  // namespace
