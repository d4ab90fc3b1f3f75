/*
 * Assignment and destruction both release the descriptor through close(), which does nothing for a
 * negative one.
 */
#include "engine/core/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

namespace engine {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { close(); }

int FileDescriptor::close() noexcept {
    if (fd_ < 0) return 0;
    // The member becomes -1 before the system call, so a later close() or the destructor cannot
    // close the same number twice.
    return ::close(std::exchange(fd_, -1));
}

int FileDescriptor::write_all(std::string_view bytes) const noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take only part: 10 bytes with 4 written leave 6 for the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace engine
