/*
 * Gives the JSON Lines and text trace writers awkward strings, numbers and log levels, and checks
 * the line each puts on a string stream. write_jsonl and write_text wrap a value in the same
 * event, frame 3 at 0.05 s, so that nothing but the value differs between cases. Tables hold the
 * exact text expected, while is_safe_line reads the output back and judges it without any expected
 * text, which makes it possible to run through all byte pairs.
 */
#include "engine/trace/TraceWriters.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

// One input with both expected forms. The JSON form has quotes in each row; the text form leaves
// them off for plain values and has them where the value is empty or holds a space, a quote or an
// escaped character. A lone backslash stays bare and single in text but is doubled in JSON.
struct WrittenCase {
    std::string value;
    std::string json;  // the value as the JSON Lines trace writes it
    std::string text;  // as the text trace writes it
};

std::string write_jsonl(std::string_view value) {
    std::ostringstream out;
    JsonlTraceWriter writer(out);
    const TraceField fields[] = {{"value", value}};
    writer.write({3, 0.05, "text", fields});
    return out.str();
}

std::string write_text(std::string_view value) {
    std::ostringstream out;
    TextTraceWriter writer(out);
    const TraceField fields[] = {{"value", value}};
    writer.write({3, 0.05, "text", fields});
    return out.str();
}

// What a terminal could take as a command, or a JSON reader as broken text.
::testing::AssertionResult is_safe_line(const std::string& line) {
    std::string_view rest(line);
    if (rest.empty() || rest.back() != '\n') return ::testing::AssertionFailure() << "not one line";
    // Only the closing newline comes off, so one left inside the line still has to face the
    // printable check below.
    rest.remove_suffix(1);
    while (!rest.empty()) {
        const Utf8Step step = decode_utf8(rest);
        if (!step.code_point) return ::testing::AssertionFailure() << "invalid UTF-8 in " << line;
        if (!is_printable(*step.code_point))
            return ::testing::AssertionFailure() << "U+" << std::hex << static_cast<unsigned>(*step.code_point) << " in " << line;
        // A decoded code point takes up at least one byte, so the rest shrinks on each pass and
        // the loop ends.
        rest.remove_prefix(step.length);
    }
    return ::testing::AssertionSuccess();
}

TEST(TraceWriters, ValuesComeOutAsValidPrintableTextWhateverTheyHold) {
    const WrittenCase cases[] = {
        {"MainMenu", R"("MainMenu")", "MainMenu"},
        {"caf\xC3\xA9 \xE6\x97\xA5", "\"caf\xC3\xA9 \xE6\x97\xA5\"", "\"caf\xC3\xA9 \xE6\x97\xA5\""},
        {"\xF0\x9F\x8E\xAE", "\"\xF0\x9F\x8E\xAE\"", "\xF0\x9F\x8E\xAE"},
        {"back\\slash", R"("back\\slash")", R"(back\slash)"},
        {"say \"hi\"", R"("say \"hi\"")", R"("say \"hi\"")"},
        {"", R"("")", R"("")"},
        {"two\nlines\r\n", R"("two\nlines\r\n")", R"("two\nlines\r\n")"},
        {"\x1B[2J\x1B]0;owned\x07", R"("\u001b[2J\u001b]0;owned\u0007")", R"("\u001b[2J\u001b]0;owned\u0007")"},
        {std::string("nul\0byte", 8), R"("nul\u0000byte")", R"("nul\u0000byte")"},
        {"\x0B\x7F", R"("\u000b\u007f")", R"("\u000b\u007f")"},
        {"\xC2\x9B" "2J", R"("\u009b2J")", R"("\u009b2J")"},
        {"a\xC2\x85" "b", R"("a\u0085b")", R"("a\u0085b")"},
        {"a\xE2\x80\xA8" "b\xE2\x80\xA9", R"("a\u2028b\u2029")", R"("a\u2028b\u2029")"},
        {"\xE2\x80\xAE" "gpj.exe", R"("\u202egpj.exe")", R"("\u202egpj.exe")"},
        {"tag\xF3\xA0\x80\x81", R"("tag\udb40\udc01")", R"("tag\udb40\udc01")"},
        {"non\xEF\xBF\xBF\xF1\x8F\xBF\xBE", R"("non\uffff\ud8ff\udffe")", R"("non\uffff\ud8ff\udffe")"},
        {"bad\xFF\xFE", R"("bad\ufffd\ufffd")", R"("bad\ufffd\ufffd")"},
        {"cut\xE6\x97", R"("cut\ufffd\ufffd")", R"("cut\ufffd\ufffd")"},
        {"over\xC0\xAF", R"("over\ufffd\ufffd")", R"("over\ufffd\ufffd")"},
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")", R"("\ufffd\ufffd\ufffd")"},
    };
    for (const WrittenCase& row : cases) {
        SCOPED_TRACE(row.json);
        const std::string jsonl = write_jsonl(row.value);
        EXPECT_EQ(jsonl, R"({"frame":3,"time":0.05,"event":"text","value":)" + row.json + "}\n");
        // The comparison alone would accept a row whose expected text is itself unprintable, so
        // the line is also judged on its own.
        EXPECT_TRUE(is_safe_line(jsonl));
        const std::string text = write_text(row.value);
        EXPECT_EQ(text, "[    0.050 #3] text value=" + row.text + "\n");
        EXPECT_TRUE(is_safe_line(text));
    }
}

TEST(TraceWriters, EveryByteAndEveryPairOfBytesGivesASafeLine) {
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second) {
            // The two fixed bytes begin a three-byte UTF-8 sequence and stop short. Each of the
            // 65,536 values therefore ends in a cut-off character, and a lead byte in second place
            // is followed by a byte that cannot continue it.
            const std::string value{static_cast<char>(first), static_cast<char>(second), '\xE2', '\x82'};
            // Asserts, so that a broken rule stops at the first pair and names it instead of
            // reporting thousands.
            ASSERT_TRUE(is_safe_line(write_jsonl(value))) << first << " " << second;
            ASSERT_TRUE(is_safe_line(write_text(value))) << first << " " << second;
        }
}

TEST(TraceWriters, NumbersAreTheShortestTextThatReadsBackAsTheSameNumber) {
    // 0.78f widened to a double is about 0.77999997, yet 0.78 is expected, since that reads back
    // as the same float. 0.1 as a double equals no float and is written with a double's digits,
    // and 1e300 lies beyond the float range altogether. Negative zero keeps its sign.
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {static_cast<double>(0.78f), "0.78"},  // a float carried as a double
        {static_cast<double>(1.6f), "1.6"},
        {static_cast<double>(0.373333335f), "0.37333333"},
        {0.1, "0.1"},  // a double that is no float keeps its own digits
        {1.0 / 3.0, "0.3333333333333333"},
        {2.5, "2.5"},
        {-0.0, "-0"},
        {1e300, "1e+300"},
        {12345678.0, "12345678"},
    };
    for (const auto& c : cases) {
        const TraceField fields[] = {{"fill", c.value}};
        std::ostringstream json, text;
        JsonlTraceWriter(json).write({1, 0.0, "image", fields});
        TextTraceWriter(text).write({1, 0.0, "image", fields});
        EXPECT_EQ(json.str(), std::string(R"({"frame":1,"time":0,"event":"image","fill":)") + c.written + "}\n")
            << c.value;
        EXPECT_EQ(text.str(), std::string("[    0.000 #1] image fill=") + c.written + "\n") << c.value;
    }
}

TEST(TraceWriters, ATerminalsTextTraceColoursLogLinesByLevel) {
    const struct {
        const char* level;
        const char* colour;
    } cases[] = {{"info", "\x1b[34m"}, {"warning", "\x1b[33m"}, {"error", "\x1b[31m"}};
    for (const auto& c : cases) {
        const TraceField fields[] = {{"level", std::string_view(c.level)}, {"message", std::string_view("m")}};
        std::ostringstream coloured, plain;
        // The second argument turns colour on; the writer below leaves it out and must give the
        // same line without any codes.
        TextTraceWriter(coloured, true).write({1, 0.0, "log", fields});
        TextTraceWriter(plain).write({1, 0.0, "log", fields});
        const std::string line = std::string("[    0.000 #1] log level=") + c.level + " message=m";
        // The reset comes before the newline, so the colour ends with its own line and does not
        // run into the next.
        EXPECT_EQ(coloured.str(), c.colour + line + "\x1b[0m\n");
        EXPECT_EQ(plain.str(), line + "\n");
    }
    // Any event other than "log" must come out plain even with colour turned on.
    const TraceField fields[] = {{"name", std::string_view("MainMenu")}};
    std::ostringstream other;
    TextTraceWriter(other, true).write({1, 0.0, "scene.loaded", fields});
    EXPECT_EQ(other.str(), "[    0.000 #1] scene.loaded name=MainMenu\n") << "only log lines are coloured";
}

}  // namespace
}  // namespace engine
