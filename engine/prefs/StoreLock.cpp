/*
 * Takes an exclusive flock on a file beside the store, trying again every 20 ms until the caller's
 * patience runs out. The open descriptor then moves into the returned StoreLock, which keeps the
 * lock for as long as it holds that descriptor. The text in the file only feeds the error message;
 * the flock alone decides who has the store.
 */
#include "engine/prefs/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

namespace engine {
namespace {

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void fail(std::string_view step, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(step) + " " + path.string());
}

// The process id the holder wrote, as it wrote it, or "unknown".
std::string holder(const FileDescriptor& file) {
    char text[24] = {};
    const ssize_t size = ::pread(file.get(), text, sizeof text - 1, 0);
    // Stops at the first non-digit, so "1234\n" gives "1234"; an empty file or a failed read gives
    // "unknown".
    std::string pid;
    for (ssize_t at = 0; at < size && text[at] >= '0' && text[at] <= '9'; ++at) pid += text[at];
    return pid.empty() ? "unknown" : pid;
}

}  // namespace

StoreLock StoreLock::take(const std::filesystem::path& store, std::chrono::milliseconds patience) {
    std::filesystem::path path = store;
    path += ".lock";
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created) throw std::system_error(created, "create directory " + folder.string());
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644));
    if (!file.open()) fail("open the lock file", path);
    const auto until = std::chrono::steady_clock::now() + patience;
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) fail("lock", path);
        // Tested after a failed attempt, so even zero patience tries once.
        if (std::chrono::steady_clock::now() >= until)
            throw StoreInUse("the preferences store '" + store.string() + "' is in use by another game (process " +
                             holder(file) + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Written only under the lock; a waiter reading between the truncation and the write sees
    // "unknown".
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(file.get(), 0) != 0 || ::pwrite(file.get(), pid.data(), pid.size(), 0) < 0)
        fail("write the lock file", path);
    return StoreLock(std::move(file));
}

}  // namespace engine
