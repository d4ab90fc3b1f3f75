/*
 * Exercises the preference store through what it leaves behind: the files in its folder and the
 * lines it logs and traces. A store is built on a path, filled by load, changed in memory and
 * written by save, which does nothing when no value has changed. Saving keeps the previous file as
 * a backup with the suffix .bak and puts a damaged one aside as .corrupt.N, and the tests check
 * both by opening or reading those files. Tests that need an unprivileged process or a kill in the
 * middle of a save fork a child and hear from it through a pipe.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/trace/Trace.h"
#include "engine/trace/TraceWriters.h"
#include "tests/AllocationCounter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

fs::path with_suffix(fs::path path, std::string_view suffix) {
    // Appends to the file name itself: prefs.yaml becomes prefs.yaml.bak, where the slash operator
    // would have named a file inside it.
    path += suffix;
    return path;
}

::testing::AssertionResult contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" is not in " << text;
}

// Which file a name points at and when it was last written.
struct FileIdentity {
    // Moving a new file over the store changes the inode, writing into the same file changes the
    // time, so between them the fields show either kind of rewrite.
    ino_t inode = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity(const fs::path& path) {
    struct stat info {};
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has one to
    // give. On failure the fields stay zero.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

class PrefsTest : public ::testing::Test {
protected:
    PrefsTest() {
        trace.add_writer(recorder);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("prefs-test-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        reset_directory();
    }
    ~PrefsTest() override {
        // The overload with an error code reports a failure there instead of throwing, as an
        // exception that leaves a destructor ends the program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Gives each row of a table test an empty folder and an empty recorder, so files and log lines
    // of the row before cannot satisfy its checks.
    void reset_directory() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        recorder.clear();
    }

    fs::path file() const { return dir / "prefs.yaml"; }

    // Damage in the file is handled inside load and logged, so the caller still gets a store. A
    // file that cannot be read at all makes load throw PrefsUnreadable, which passes through here
    // and fails the test.
    Prefs open(const fs::path& path) {
        Prefs prefs{path, trace, log};
        prefs.load();
        return prefs;
    }

    std::vector<std::string> logs(const std::string& level) const {
        return recorder.matching({R"("event":"log")", R"("level":")" + level + '"'});
    }

    // Declared before the trace that writes to it, and therefore destroyed after it.
    RecordingTraceWriter recorder;
    Trace trace;
    Log log{trace};
    fs::path dir;
};

TEST_F(PrefsTest, KeysHoldOneTypedValueAndMissingOnesReadAsFallback) {
    Prefs prefs{{}, trace, log};
    EXPECT_FALSE(prefs.has_key("HightScore"));
    EXPECT_EQ(prefs.get_int("HightScore"), 0);
    EXPECT_EQ(prefs.get_int("HightScore", 42), 42);
    EXPECT_EQ(prefs.get_string("Scene"), "");
    EXPECT_EQ(prefs.get_string("Scene", "MainMenu"), "MainMenu");

    prefs.set_int("HightScore", 150);
    EXPECT_TRUE(prefs.has_key("HightScore"));
    EXPECT_FALSE(prefs.has_key("hightscore"));
    EXPECT_EQ(prefs.get_int("HightScore", 7), 150);
    // A value is not converted: reading an int as a string gives the fallback, as if the key were
    // missing, though has_key still finds it.
    EXPECT_EQ(prefs.get_string("HightScore", "none"), "none");

    // Writing the other type replaces the int instead of adding a string beside it.
    prefs.set_string("HightScore", "150");
    EXPECT_EQ(prefs.get_int("HightScore", -1), -1);
    EXPECT_EQ(prefs.get_string("HightScore"), "150");

    prefs.set_int("HightScore", 3);
    EXPECT_EQ(prefs.get_int("HightScore"), 3);
    EXPECT_EQ(prefs.get_string("HightScore", "none"), "none");

    // A store without a file has nowhere to write.
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(recorder.events("prefs.saved").empty());
    EXPECT_TRUE(recorder.events("log").empty()) << recorder.text();
}

TEST_F(PrefsTest, TracesTheFirstWriteOfAKeyAndEveryChangeButNotRepeats) {
    Prefs prefs{{}, trace, log};
    // Zero is also what a missing key reads as, so comparing with the value read back would miss
    // this first write.
    prefs.set_int("HightScore", 0);
    prefs.set_int("HightScore", 0);  // a per-frame rewrite of the same value
    prefs.set_int("HightScore", 5);
    prefs.set_int("Low", std::numeric_limits<std::int32_t>::min());
    prefs.set_string("Scene", "Middle \"East\"\n");
    prefs.set_string("Scene", "Middle \"East\"\n");
    prefs.set_int("Scene", 1);  // a change of type is a change

    const std::vector<std::string> events = recorder.events("pref");
    ASSERT_EQ(events.size(), 5u) << recorder.text();
    EXPECT_TRUE(contains(events[0], R"({"frame":0,"time":0,"event":"pref","key":"HightScore","value":0})"));
    EXPECT_TRUE(contains(events[1], R"("event":"pref","key":"HightScore","value":5})"));
    EXPECT_TRUE(contains(events[2], R"("event":"pref","key":"Low","value":-2147483648})"));
    EXPECT_TRUE(contains(events[3], R"("event":"pref","key":"Scene","value":"Middle \"East\"\n"})"));
    EXPECT_TRUE(contains(events[4], R"("event":"pref","key":"Scene","value":1})"));
}

// A mission writes its first kill's count in the middle of a fight: the
// first write of a key in a run takes a node made with the store.
TEST_F(PrefsTest, TheFirstWriteOfAKeyAllocatesNothing) {
    // A trace without a writer, so that recording the events cannot add allocations of its own.
    Trace quiet;
    Log quiet_log{quiet};
    Prefs prefs{{}, quiet, quiet_log};
    const std::int64_t before = testing_support::allocations_on_this_thread();
    prefs.set_int("EnemyKilled", 1);
    prefs.set_int("CurrentWave", 2);
    EXPECT_EQ(testing_support::allocations_on_this_thread() - before, 0);
    EXPECT_EQ(prefs.get_int("EnemyKilled"), 1);
    EXPECT_EQ(prefs.get_int("CurrentWave"), 2);
}

TEST_F(PrefsTest, AFirstWriteIsTracedEvenWhenTheLoadedStoreHeldTheValue) {
    {
        Prefs first{file(), trace, log};
        first.set_int("AdsRemoved", 0);
        ASSERT_TRUE(first.save());
    }
    recorder.clear();
    Prefs again{file(), trace, log};
    again.load();
    // Tracing and saving go by different rules: this is the first write of the key in this store,
    // so it is traced, but the value equals the loaded one, so there is nothing to save.
    again.set_int("AdsRemoved", 0);
    EXPECT_EQ(recorder.events("pref").size(), 1u) << recorder.text();
    EXPECT_FALSE(again.save()) << "an unchanged store is not rewritten";
}

TEST_F(PrefsTest, AwkwardTextAndIntLimitsSurviveSaveAndLoad) {
    // Each text serves as key and value at once. Written bare, many would come back as a number, a
    // null, a boolean or YAML syntax. The one with a NUL needs its length, 3 + 1 + 4 = 8, or it
    // would end at the NUL. YAML limits a key in the plain one-line form to 1024 characters: the
    // 1500 letters are past it, and so are 300 control characters once each takes a four-character
    // escape, 1200 in all.
    const std::vector<std::string> texts = {
        "007", "", "null", "~", "true", "no", "1e3", "0x1F", "-12", "a: b", "#not a comment", "- item", "key:",
        "multi\nline\n", "\r\n", "  padded  ", "quote \" and 'single'", "back\\slash", "tab\there",
        "h\xC3\xA9llo \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC", std::string("nul\0byte", 8), "\x01\x7f", "{flow}",
        "[seq]", "&anchor", "*alias", "!tag", "%directive", "@at", "---", "...", "? x", "| x", "> x",
        "True\r", "ends in a return\r", std::string(1500, 'k'), std::string(300, '\x17')};
    const std::vector<std::pair<std::string, std::int32_t>> numbers = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"zero", 0},
        {"minus one", -1},
        {"008", 8}};
    {
        Prefs prefs = open(file());
        for (const std::string& text : texts) prefs.set_string(text, text);
        for (const auto& [key, value] : numbers) prefs.set_int(key, value);
        ASSERT_TRUE(prefs.save());
    }

    const Prefs loaded = open(file());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(loaded.get_string(text, "missing"), text);
        EXPECT_EQ(loaded.get_int(text, -5), -5);
    }
    for (const auto& [key, value] : numbers) {
        SCOPED_TRACE(key);
        EXPECT_EQ(loaded.get_int(key, 99), value);
        EXPECT_EQ(loaded.get_string(key, "text"), "text");
    }
    EXPECT_TRUE(recorder.events("log").empty()) << recorder.text();
}

TEST_F(PrefsTest, WritesThatTheFileCouldNotHoldAsTheyAreAreRefused) {
    Prefs prefs = open(file());
    prefs.set_string("Scene", "Desert");
    // Each pair has one flaw: a byte that UTF-8 does not use, a character cut after two of its
    // three bytes, a slash encoded in two bytes instead of one, and two code points, U+FFFF and
    // U+FDD0, that Unicode sets aside as noncharacters. The int key further down is an encoded
    // surrogate.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Scene", "bad \xFF byte"}, {"Scene", "cut \xE6\x97"}, {"over\xC0\xAF", "long"},
        {"Scene", "not a character \xEF\xBF\xBF"}, {"\xEF\xB7\x90", "key"}};
    for (const auto& [key, value] : refused) prefs.set_string(key, value);
    prefs.set_int("\xED\xA0\x80", 1);
    EXPECT_EQ(prefs.get_string("Scene"), "Desert");
    EXPECT_FALSE(prefs.has_key("over\xC0\xAF"));
    // Five refused strings and one refused int key give six errors, one for each call.
    EXPECT_EQ(logs("error").size(), refused.size() + 1) << recorder.text();
    EXPECT_TRUE(contains(logs("error").front(), "keys and strings must be UTF-8 text"));
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(open(file()).get_string("Scene"), "Desert");
}

TEST_F(PrefsTest, FileIsSortedYamlWhateverTheOrderOfWrites) {
    Prefs forward{dir / "forward.yaml", trace, log};
    forward.set_string("Scene", "MiddleEast");
    forward.set_int("HightScore", 150);
    forward.set_int("Coins", 20);
    ASSERT_TRUE(forward.save());
    Prefs backward{dir / "backward.yaml", trace, log};
    backward.set_int("Coins", 20);
    backward.set_int("HightScore", 150);
    backward.set_string("Scene", "MiddleEast");
    ASSERT_TRUE(backward.save());

    EXPECT_EQ(read_text(forward.file()),
              "# Outrider preferences\n"
              "ints:\n"
              "  Coins: 20\n"
              "  HightScore: 150\n"
              "strings:\n"
              "  Scene: MiddleEast\n");
    EXPECT_EQ(read_text(backward.file()), read_text(forward.file()));
}

TEST_F(PrefsTest, MissingFileStartsEmptyAndHandEditedSectionsMayBeLeftOut) {
    {
        Prefs prefs = open(file());
        EXPECT_FALSE(prefs.has_key("Scene"));
        // Loading a missing file is no change, so save has nothing to write and does not create
        // it.
        EXPECT_FALSE(prefs.save());
        EXPECT_FALSE(fs::exists(file()));
    }
    // The sections stand in the opposite order to a saved file, and ints has no keys, which reads
    // as an empty section. Since the store is then unchanged, save leaves the comment and layout
    // alone.
    write_text(file(), "# edited by hand\nstrings:\n  Scene: 'Desert: Night'\nints:\n");
    Prefs prefs = open(file());
    EXPECT_EQ(prefs.get_string("Scene"), "Desert: Night");
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(recorder.events("log").empty()) << recorder.text();
}

TEST_F(PrefsTest, SavesOnlyWhenSomethingChanged) {
    Prefs prefs = open(file());
    prefs.set_int("HightScore", 150);
    prefs.set_string("Scene", "MiddleEast");
    ASSERT_TRUE(prefs.save());
    ASSERT_EQ(recorder.events("prefs.saved").size(), 1u);
    const FileIdentity written = identity(file());

    EXPECT_FALSE(prefs.save());
    prefs.set_int("HightScore", 150);
    prefs.set_string("Scene", "MiddleEast");
    EXPECT_FALSE(prefs.save());
    Prefs reloaded = open(file());
    reloaded.set_int("HightScore", 150);
    EXPECT_FALSE(reloaded.save());
    EXPECT_EQ(identity(file()), written);
    EXPECT_EQ(recorder.events("prefs.saved").size(), 1u);

    // The same text under another type is a different value.
    prefs.set_string("HightScore", "150");
    EXPECT_TRUE(prefs.save());
    EXPECT_NE(identity(file()), written);
    EXPECT_EQ(recorder.events("prefs.saved").size(), 2u);
    EXPECT_EQ(open(file()).get_string("HightScore"), "150");
}

TEST_F(PrefsTest, DamagedFileIsRecoveredFromTheBackupAndKeptAside) {
    {
        Prefs prefs = open(file());
        prefs.set_int("HightScore", 150);
        ASSERT_TRUE(prefs.save());
        prefs.set_int("HightScore", 200);
        prefs.set_string("Scene", "Desert");
        // This second save first makes the file of the first one the backup, so the backup is one
        // save behind: 150 and no Scene.
        ASSERT_TRUE(prefs.save());
    }
    const std::string damaged = "ints:\n  HightScore: [200\n";
    write_text(file(), damaged);
    recorder.clear();

    Prefs prefs = open(file());
    EXPECT_EQ(prefs.get_int("HightScore"), 150);
    EXPECT_FALSE(prefs.has_key("Scene"));
    const std::vector<std::string> errors = logs("error");
    ASSERT_EQ(errors.size(), 1u) << recorder.text();
    EXPECT_TRUE(contains(errors[0], "'" + file().string() + "' is damaged: line 3, column 1: "));
    const std::vector<std::string> warnings = logs("warning");
    ASSERT_EQ(warnings.size(), 1u) << recorder.text();
    EXPECT_TRUE(contains(warnings[0], "recovered 1 entries from the backup '" + file().string() + ".bak'"));
    // Loading leaves the damaged file where it is; the next save puts it aside.
    EXPECT_EQ(read_text(file()), damaged);

    // Nothing was set since the load, yet there is something to save, because the recovered values
    // differ from the file on disk.
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(read_text(with_suffix(file(), ".corrupt.1")), damaged);
    EXPECT_TRUE(contains(logs("warning").back(), "as '" + file().string() + ".corrupt.1'"));
    EXPECT_EQ(open(file()).get_int("HightScore"), 150);
    // The damaged file did not become the new backup, which would have destroyed the good copy.
    EXPECT_EQ(open(with_suffix(file(), ".bak")).get_int("HightScore"), 150);
}

TEST_F(PrefsTest, StrictReadingRejectsTheWholeFileAndKeepsItAside) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const std::string expected_int = "expected an integer from -2147483648 to 2147483647 for 'a'";
    // Lines and columns count from 1: in the row with abc, two spaces, the key, the colon and a
    // space put the value at column 6. The two out-of-range rows lie one step beyond the limits of
    // a 32-bit int. A key must be unique across both sections, since a store holds one value for a
    // name.
    const Case cases[] = {
        {"ints:\n  a: [1\n", "line 3, column 1: "},
        {"ints:\n  a: 1\nextra:\n  b: 2\n", "line 3, column 1: expected the section 'ints' or 'strings', found 'extra'"},
        {"ints:\n  a: abc\n", "line 2, column 6: " + expected_int + ", found 'abc'"},
        {"ints:\n  a: 1.5\n", "line 2, column 6: " + expected_int + ", found '1.5'"},
        {"ints:\n  a: 2147483648\n", "line 2, column 6: " + expected_int + ", found '2147483648'"},
        {"ints:\n  a: -2147483649\n", "line 2, column 6: " + expected_int + ", found '-2147483649'"},
        {"ints:\n  a: [1]\n", "line 2, column 6: " + expected_int},
        {"strings:\n  a: [x, y]\n", "line 2, column 6: expected a string for 'a'"},
        {"strings:\n  a: {b: c}\n", "line 2, column 6: expected a string for 'a'"},
        {"strings:\n  a: ~\n", "line 2, column 6: expected a string for 'a'"},
        {"ints:\n  a: 1\n  a: 2\n", "line 3, column 3: expected the key 'a' once, found it again"},
        {"ints:\n  a: 1\nstrings:\n  a: x\n", "line 4, column 3: expected the key 'a' once, found it again"},
        {"ints:\n  a: 1\nints:\n  b: 2\n", "line 3, column 1: expected the section 'ints' once, found it again"},
        {"ints: 5\n", "line 1, column 7: expected a map of keys under 'ints'"},
        {"- ints\n", "line 1, column 1: expected a map with the sections 'ints' and 'strings'"},
        {"", "expected a map with the sections 'ints' and 'strings', found nothing"},
        {"ints:\n  a: 1\n---\nints:\n  b: 2\n", "line 3, column 1: expected a single document, found a second one"},
        // yaml-cpp reads endless empty documents after a stray comma.
        {",", "line 1, column 1: expected a single document, found a second one"},
        {"ints:\n  a: 1\n,\n", "line 3, column 1: end of map not found"},
        {"- a\n,\n", "line 2, column 1: expected a single document, found a second one"},
        {"strings:\n  a: \"caf\xC3\"\n", "line 2, column 6: expected UTF-8 text without noncharacters for 'a'"},
        {"strings:\n  a: b\xFF\n", "line 2, column 6: expected UTF-8 text without noncharacters for 'a'"},
        {"strings:\n  a: \"\\uFFFF\\x01\"\n", "line 2, column 6: expected UTF-8 text without noncharacters for 'a'"},
        {"ints:\n  \xC0\xAF: 1\n", "line 2, column 3: expected a key of UTF-8 text without noncharacters under 'ints'"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text);
        reset_directory();
        write_text(file(), bad.text);

        Prefs prefs = open(file());
        // Some rows hold a good entry before the bad one. It is dropped with the rest, so a
        // half-read store cannot pass for a whole one.
        EXPECT_FALSE(prefs.has_key("a"));
        EXPECT_FALSE(prefs.has_key("b"));
        const std::vector<std::string> errors = logs("error");
        // There is no backup to fall back on in these rows. One error gives the damage and its
        // place, the other the name the file will be kept under.
        ASSERT_EQ(errors.size(), 2u) << recorder.text();
        EXPECT_TRUE(contains(errors[0], "'" + file().string() + "' is damaged: " + bad.reason));
        EXPECT_TRUE(contains(errors[1], "kept as '" + file().string() + ".corrupt.N'"));

        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(read_text(with_suffix(file(), ".corrupt.1")), bad.text);
        recorder.clear();
        open(file());
        EXPECT_TRUE(recorder.events("log").empty()) << recorder.text();
    }
}

// Everything in a folder as it is on disk, without opening what is not a
// regular file (reading a FIFO would wait, a device would not end).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Looks at the entry itself without following a link, so a link to a device is described
        // as a link.
        const fs::file_status status = entry.symlink_status();
        std::string description = std::to_string(static_cast<int>(status.type())) + " " +
                                  std::to_string(static_cast<unsigned>(status.permissions()));
        if (status.type() == fs::file_type::regular) description += " " + read_text(entry.path());
        if (status.type() == fs::file_type::symlink) description += " -> " + fs::read_symlink(entry.path()).string();
        // The iterator gives entries in no fixed order; the map sorts them by name, so two
        // snapshots can be compared directly. Type and permissions are part of the text, so a
        // changed mode counts as a difference.
        found[entry.path().filename().string()] = description;
    }
    return found;
}

// Runs `body` in a child process that lacks root's power to ignore file
// permissions, and returns what it returned. Without root it just forks.
std::string unprivileged(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t nobody = 65534;
        // The group goes first: after setuid the process no longer has the right to change it.
        // Failing here ends the child with 3 rather than running the body as root.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        // The child works on its own copy of memory, so what the body records there is lost to the
        // parent. Apart from files, only the returned text comes back.
        const std::string result = body();
        // The child ends with _exit right after this and does not return into the test, where the
        // fixture's destructor would remove the folder the parent still uses.
        const bool sent = ::write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reads before waiting, because a child with more text than the pipe holds would block in its
    // write and not exit. The loop ends when the write ends are closed: the parent's just above,
    // the child's when it exits.
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return result;
}

// The message a load refused with ("" when it loaded), then whether a save
// wrote anything afterwards.
std::string load_then_save(const fs::path& path, RecordingTraceWriter& recorder) {
    Trace trace;
    trace.add_writer(recorder);
    const Log log{trace};
    Prefs prefs{path, trace, log};
    std::string outcome;
    try {
        prefs.load();
    } catch (const PrefsUnreadable& error) {
        outcome = error.what();
    }
    // Leaves a change to be written, so that the failed load is what holds the save back.
    prefs.set_int("HightScore", 7);
    return outcome + (prefs.save() ? " [saved]" : "");
}

TEST_F(PrefsTest, UnreadableStoreStopsTheLoadAndIsNeverReplaced) {
    const std::string good = "ints:\n  HightScore: 300\n";
    const std::string damaged = "ints: [\n";
    struct Case {
        std::string name;
        std::function<void(const fs::path& store)> set_up;
        bool unprivileged;
        std::string unreadable;  // the file named in the message: the store or its backup
        std::string reason;
    };
    const Case cases[] = {
        {"permission denied",
         [&](const fs::path& store) {
             write_text(store, good);
             fs::permissions(store, fs::perms::none);
         },
         true, "prefs.yaml", "open " + file().string() + ": Permission denied"},
        // Reading this process's memory from address 0 is a genuine I/O error.
        {"I/O error", [](const fs::path& store) { fs::create_symlink("/proc/self/mem", store); }, false, "prefs.yaml",
         "read " + file().string() + ": Input/output error"},
        {"FIFO", [](const fs::path& store) { ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0); }, false, "prefs.yaml",
         ": a FIFO, not a regular file"},
        {"directory", [](const fs::path& store) { fs::create_directory(store); }, false, "prefs.yaml",
         ": a directory, not a regular file"},
        {"endless device", [](const fs::path& store) { fs::create_symlink("/dev/zero", store); }, false, "prefs.yaml",
         ": a character device, not a regular file"},
        {"too large",
         [](const fs::path& store) {
             write_text(store, "");
             // Stretches the file without writing its bytes. The limit is 16777216, so one more
             // byte is the smallest size to be refused.
             fs::resize_file(store, Prefs::max_file_size + 1);
         },
         false, "prefs.yaml", ": more than 16777216 bytes"},
        {"damaged store, backup a FIFO",
         [&](const fs::path& store) {
             // A damaged store sends the load to the backup. When that cannot be read, the load
             // stops rather than start empty, as the backup may still hold good values.
             write_text(store, damaged);
             ASSERT_EQ(::mkfifo(with_suffix(store, ".bak").c_str(), 0644), 0);
         },
         false, "prefs.yaml.bak", ": a FIFO, not a regular file"},
        {"damaged store, backup permission denied",
         [&](const fs::path& store) {
             write_text(store, damaged);
             write_text(with_suffix(store, ".bak"), good);
             fs::permissions(with_suffix(store, ".bak"), fs::perms::none);
         },
         true, "prefs.yaml.bak", "Permission denied"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        reset_directory();
        row.set_up(file());
        const auto before = snapshot(dir);

        const std::string outcome = row.unprivileged ? unprivileged([&] { return load_then_save(file(), recorder); })
                                                     : load_then_save(file(), recorder);
        EXPECT_TRUE(contains(outcome, "prefs: cannot read '" + (dir / row.unreadable).string() + "': "));
        EXPECT_TRUE(contains(outcome, row.reason));
        EXPECT_FALSE(contains(outcome, "[saved]")) << "a store that could not be read is never replaced";
        EXPECT_EQ(snapshot(dir), before);
        // In a forked child the log lines went to the child's copy of the recorder, so they can be
        // checked only for rows run in this process.
        if (!row.unprivileged) {
            EXPECT_TRUE(contains(logs("error").back(), outcome));
        }
    }
}

TEST_F(PrefsTest, EveryDamagedCopyIsKeptUnderANameOfItsOwn) {
    // The first name is taken by a file the store did not write, so the copies must go on from
    // .corrupt.2 to .corrupt.4.
    write_text(with_suffix(file(), ".corrupt.1"), "left by someone else");
    const std::vector<std::string> damages = {"ints: [1\n", "strings: {a: [\n", "- not a store\n"};
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(damages[i]);
        write_text(file(), damages[i]);
        Prefs prefs = open(file());
        prefs.set_int("round", static_cast<std::int32_t>(i));
        ASSERT_TRUE(prefs.save());
        const std::string copy = file().string() + ".corrupt." + std::to_string(i + 2);
        EXPECT_TRUE(contains(logs("warning").back(), "as '" + copy + "'"));
        EXPECT_EQ(open(file()).get_int("round", -1), static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(read_text(with_suffix(file(), ".corrupt.1")), "left by someone else");
    for (std::size_t i = 0; i < damages.size(); ++i)
        EXPECT_EQ(read_text(with_suffix(file(), ".corrupt." + std::to_string(i + 2))), damages[i]);
}

TEST_F(PrefsTest, ReplacingKeepsTheStoresPermissionsAndRefusesAReadOnlyOne) {
    struct Case {
        fs::perms mode;
        bool saves;
    };
    using fs::perms;
    // The refused rows are those without write permission for the owner. Replacing a file by
    // rename needs rights on the folder alone, so the system would let it through and the store
    // has to look at the mode itself.
    const Case cases[] = {
        {perms::owner_read | perms::owner_write, true},
        {perms::owner_read | perms::owner_write | perms::group_read, true},
        {perms::owner_all | perms::group_read | perms::others_read, true},
        {perms::owner_read | perms::group_read | perms::others_read, false},
        {perms::owner_read, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<unsigned>(row.mode));
        reset_directory();
        write_text(file(), "ints:\n  HightScore: 300\n");
        fs::permissions(file(), row.mode);
        Prefs prefs = open(file());
        prefs.set_int("HightScore", 400);
        EXPECT_EQ(prefs.save(), row.saves);
        // A replacement is a new file, so its mode has to be taken over from the old one; a
        // refused save leaves it as it was.
        EXPECT_EQ(fs::status(file()).permissions(), row.mode);
        EXPECT_EQ(open(file()).get_int("HightScore"), row.saves ? 400 : 300);
        if (!row.saves) {
            EXPECT_TRUE(contains(prefs.save_error(), "read-only"));
        }
    }
}

TEST_F(PrefsTest, FailedSaveIsLoggedOnceLeavesTheStoreAndNothingElseAndIsRetried) {
    const std::string good = "ints:\n  HightScore: 300\n";
    // Larger than the file size limit of the disk-full case, so the write of the
    // new store stops halfway as it does on a full disk.
    const std::string long_text(20000, 'x');
    struct Case {
        std::string name;
        fs::path store;
        std::function<void()> block;
        std::function<void()> unblock;  // empty: the case runs unprivileged and is not retried
        std::string reason;
    };
    const fs::path nested = dir / "taken" / "prefs.yaml";
    const Case cases[] = {
        {"a file where its folder should be", nested, [&] { write_text(dir / "taken", good); },
         [&] { fs::remove(dir / "taken"); }, "create directory " + (dir / "taken").string() + ": Not a directory"},
        {"a directory in the way of the backup", file(), [&] { fs::create_directories(dir / "prefs.yaml.bak" / "in"); },
         [&] { fs::remove_all(dir / "prefs.yaml.bak"); },
         "rename the new copy of " + file().string() + ".bak to " + file().string() + ".bak: Is a directory"},
        {"full disk",
         file(),
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             // Passing the limit would normally end the process with SIGXFSZ; with the signal
             // ignored, the write fails with an error instead. At 4096 bytes the limit is well
             // below the 20000 of the note, and the hard limit stays open so that it can be raised
             // again.
             const rlimit small{4096, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [] {
             // The limit is lifted before the signal gets its default action back, so no write can
             // end the process in between.
             const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
             ::setrlimit(RLIMIT_FSIZE, &unlimited);
             ::signal(SIGXFSZ, SIG_DFL);
         },
         "write the new copy of " + file().string() + ": File too large"},
        {"a read-only store", file(),
         [&] { fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
         [&] { fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add); },
         "replace " + file().string() + ": it is read-only (mode 0444)"},
        {"a read-only folder", file(),
         [&] {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         {}, "create the new copy of " + file().string() + ": Permission denied"},
        // Anyone may write the store, but only its owner may replace it there.
        {"another user's store in a shared sticky folder", file(),
         [&] {
             // Mode 1777 with a store of mode 0666. In a sticky folder anyone may create files,
             // but replacing one is left to its owner or the folder's.
             fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
             fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
         },
         {},
         "replace " + file().string() + ": it belongs to another user, who alone may replace it in the shared folder " +
             dir.string()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        reset_directory();
        // A store whose folder cannot be made has no good file to keep.
        if (row.store == file()) {
            Prefs first{file(), trace, log};
            first.set_int("HightScore", 300);
            ASSERT_TRUE(first.save());
        }
        row.block();
        const auto before = snapshot(dir);

        // The game saves every frame: three failing saves, one log line.
        const auto attempt = [&](RecordingTraceWriter& lines) {
            Trace own;
            own.add_writer(lines);
            const Log own_log{own};
            Prefs prefs{row.store, own, own_log};
            prefs.load();
            prefs.set_int("HightScore", 400);
            prefs.set_string("Note", long_text);
            std::string outcome;
            for (int frame = 0; frame < 3; ++frame) outcome += prefs.save() ? "saved " : "failed ";
            outcome += prefs.save_error();
            // A leftover partial copy would appear as an extra entry, even with the store itself
            // intact.
            outcome += snapshot(dir) == before ? " [nothing changed]" : " [FILES CHANGED]";
            if (row.unblock) {
                row.unblock();
                // Nothing is set again before the retry: a failed save must leave the change
                // pending.
                outcome += prefs.save() ? " | retried: saved" : " | retried: failed";
                outcome += prefs.save_error().empty() ? "" : " " + prefs.save_error();
            }
            return outcome;
        };
        RecordingTraceWriter lines;
        const std::string outcome =
            row.unblock ? attempt(lines) : unprivileged([&] {
                std::string result = attempt(lines);
                // The child's recorder does not reach the parent, so its error lines travel in the
                // text, each after a line break, to be counted below.
                for (const std::string& line : lines.matching({R"("level":"error")"})) result += "\n" + line;
                return result;
            });
        EXPECT_TRUE(contains(outcome, "failed failed failed ")) << outcome;
        EXPECT_TRUE(contains(outcome, row.reason)) << outcome;
        EXPECT_TRUE(contains(outcome, "[nothing changed]")) << "the last good store stays, and nothing is left beside it";
        if (row.unblock) {
            const std::vector<std::string> errors = lines.matching({R"("level":"error")"});
            ASSERT_EQ(errors.size(), 1u) << lines.text();
            EXPECT_TRUE(contains(errors[0], "prefs: cannot save '" + row.store.string() + "': " + row.reason));
            EXPECT_TRUE(contains(outcome, " | retried: saved")) << outcome;
            EXPECT_EQ(lines.matching({R"("level":"info")", "after earlier saves had failed"}).size(), 1u);
            EXPECT_EQ(open(row.store).get_string("Note"), long_text);
        } else {
            EXPECT_EQ(std::count(outcome.begin(), outcome.end(), '\n'), 1) << outcome;
            EXPECT_TRUE(contains(outcome, "prefs: cannot save '" + row.store.string() + "': ")) << outcome;
            // Gives the folder back its write permission, without which the next reset_directory
            // could not empty it.
            fs::permissions(dir, fs::perms::owner_all);
        }
    }
}

// A store big enough that a save takes a while, with every value tied to its
// generation so a mix of two saves cannot pass for a whole one.
constexpr int int_count = 1500;
constexpr int string_count = 500;

std::string int_key(int index) { return "int " + std::to_string(index); }
std::string string_key(int index) { return "string " + std::to_string(index); }
// Names generation and index, so a string from another save or another key is told apart. The 64
// dots add 32000 bytes over the 500 strings, which lengthens the write.
std::string string_value(int generation, int index) {
    return "generation " + std::to_string(generation) + " entry " + std::to_string(index) + std::string(64, '.');
}

void fill(Prefs& prefs, int generation) {
    prefs.set_int("generation", generation);
    // The index stays below 10000, so values of different generations cannot meet: entry 12 of
    // generation 3 is 30012, and generation 4 starts at 40000.
    for (int i = 0; i < int_count; ++i) prefs.set_int(int_key(i), generation * 10000 + i);
    for (int i = 0; i < string_count; ++i) prefs.set_string(string_key(i), string_value(generation, i));
}

::testing::AssertionResult is_whole_generation(const Prefs& prefs, int generation) {
    // A missing key reads as -1, which no entry of a generation from 0 up has, so a gap fails like
    // a wrong value.
    for (int i = 0; i < int_count; ++i)
        if (prefs.get_int(int_key(i), -1) != generation * 10000 + i)
            return ::testing::AssertionFailure() << int_key(i) << " is not from generation " << generation;
    for (int i = 0; i < string_count; ++i)
        if (prefs.get_string(string_key(i)) != string_value(generation, i))
            return ::testing::AssertionFailure() << string_key(i) << " is not from generation " << generation;
    return ::testing::AssertionSuccess();
}

// Runs in the child: saves ever newer generations until killed, and tells the
// parent once the first one is on disk.
[[noreturn]] void save_until_killed(const fs::path& file, int ready) {
    Trace quiet;
    const Log log{quiet};
    Prefs prefs{file, quiet, log};
    prefs.load();
    int generation = prefs.get_int("generation", -1);
    for (int round = 0; round < 1'000'000; ++round) {
        // A new generation changes the values, so save has something to write and false can only
        // mean failure.
        fill(prefs, ++generation);
        if (!prefs.save()) ::_exit(2);
        // Sent after the first save, so the parent does not kill a child that has saved nothing.
        if (round == 0 && ::write(ready, "s", 1) != 1) ::_exit(3);
    }
    ::_exit(0);
}

TEST_F(PrefsTest, SaveKilledAtAnyMomentLeavesAWholeStore) {
    {
        Prefs prefs{file(), trace, log};
        fill(prefs, 0);
        ASSERT_TRUE(prefs.save());
    }
    int last = 0;
    // The pause before the kill lies between 200 and 9199 microseconds: attempt 0 waits 200,
    // attempt 1 waits 1573, and attempt 7 waits 811, as 9611 wraps round at 9000.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Does not return, so the child runs neither the checks below nor the fixture's
            // destructor.
            save_until_killed(file(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits for the child's first save. If the child dies before it, the pipe closes and read
        // gives 0, which is checked once the child has been reaped.
        const ssize_t started = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        // Varied so the kill lands in different steps of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + (attempt * 1373) % 9000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(started, 1) << "the child failed with status " << status;

        recorder.clear();
        const Prefs survivor = open(file());
        const Prefs backup = open(with_suffix(file(), ".bak"));
        // A damaged file would be logged here even if the backup had made up for it.
        EXPECT_TRUE(recorder.events("log").empty()) << recorder.text();
        const int generation = survivor.get_int("generation", -1);
        // Each child finished at least one save, so the generation must have moved on.
        EXPECT_GT(generation, last);
        EXPECT_TRUE(is_whole_generation(survivor, generation));
        const int backed_up = backup.get_int("generation", -1);
        // Equal when the kill lands after a save made its backup and before it
        // replaced the file.
        EXPECT_LE(backed_up, generation);
        EXPECT_TRUE(is_whole_generation(backup, backed_up));
        last = generation;
    }
}

}  // namespace
}  // namespace engine
