// Two games on one preferences store: the second is refused with one line
// naming the store and the game that holds it, and a game that was killed
// never keeps the next one out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/prefs/StoreLock.h"
#include "tests/CliRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CliResult;
using testing_support::run_outrider;

std::string read(const fs::path& file) { return testing_support::file_text(file); }

struct TwoGamesOnOneStoreTest : ::testing::Test {
    TwoGamesOnOneStoreTest() { fs::create_directories(dir); }
    ~TwoGamesOnOneStoreTest() override { fs::remove_all(dir); }

    CliResult play(const std::string& coins) const {
        return run_outrider({"run", "--prefs", store.string(), "--seconds", "0.2", "--set-int", "Coins=" + coins});
    }

    fs::path dir = fs::temp_directory_path() / ("outrider-two-games-" + std::to_string(::getpid()));
    fs::path store = dir / "prefs.yaml";
};

TEST_F(TwoGamesOnOneStoreTest, TheSecondGameIsRefusedAndTheFirstKeepsItsChanges) {
    ASSERT_EQ(play("100").code, 0);
    const std::string kept = read(store);
    {
        const auto first = engine::StoreLock::take(store, std::chrono::milliseconds(0));
        const CliResult second = play("5");
        EXPECT_EQ(second.code, 1);
        EXPECT_EQ(second.err, "outrider run: prefs: the preferences store '" + store.string() +
                                  "' is in use by another game (process " + std::to_string(::getpid()) +
                                  "); the preferences are left as they are\n");
        EXPECT_EQ(read(store), kept);
    }
    // Let go, the store is there for the next game; no temporary file is left beside it.
    EXPECT_EQ(play("7").code, 0);
    EXPECT_NE(read(store).find("Coins: 7"), std::string::npos) << read(store);
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(TwoGamesOnOneStoreTest, AGameThatWasKilledLeavesNoLockBehind) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto held = engine::StoreLock::take(store, std::chrono::milliseconds(0));
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read(fs::path(store) += ".lock"), std::to_string(child) + "\n");
    const CliResult next = play("3");
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_EQ(read(fs::path(store) += ".lock"), std::to_string(::getpid()) + "\n");
}

}  // namespace
