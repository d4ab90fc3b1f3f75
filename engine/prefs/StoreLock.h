#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "engine/core/FileDescriptor.h"

namespace engine {

// Another game holds the store: what() names the store and that game's
// process.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One game's hold on a store for as long as this lives: two games on one
// store would each save over the other's changes. It is an advisory lock
// (flock) on a lock file beside the store, `<store>.lock`, which also holds
// the process id of the game that has it; the lock goes with the process
// however that ends, so a game that was killed never blocks the next.
class StoreLock {
public:
    // Waits up to `patience` for the lock. Throws StoreInUse when another
    // game holds it on, std::system_error when the lock file cannot be made.
    static StoreLock take(const std::filesystem::path& store, std::chrono::milliseconds patience);

    StoreLock() = default;
    bool held() const noexcept { return file_.open(); }

private:
    explicit StoreLock(FileDescriptor file) : file_(std::move(file)) {}
    FileDescriptor file_;
};

}  // namespace engine
