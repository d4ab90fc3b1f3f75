#pragma once

#include <string_view>
#include <utility>

namespace engine {

// An open file of the operating system, closed when its owner goes. Moving
// hands the file on; -1 is none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const noexcept { return fd_; }
    bool open() const noexcept { return fd_ >= 0; }
    // Closes now, for the callers that must know whether the close worked:
    // 0, or -1 with errno set.
    int close() noexcept;
    // Writes all of `bytes`, however many calls that takes: 0, or the errno
    // of the write that failed.
    int write_all(std::string_view bytes) const noexcept;

private:
    int fd_ = -1;
};

}  // namespace engine
