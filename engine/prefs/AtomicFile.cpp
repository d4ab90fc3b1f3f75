#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

[[noreturn]] void fail(int error, std::string_view step, const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), std::string(step) + " " + path.string());
}

[[noreturn]] void fail(std::string_view step, const std::filesystem::path& path) { fail(errno, step, path); }

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

std::filesystem::path directory_of(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

void write_all(int fd, std::string_view content, const std::filesystem::path& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("write", path);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Without this a rename can be lost on power loss even though the data it
// points at reached the disk.
void sync_directory(const std::filesystem::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("open directory", directory);
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error, "sync directory", directory);
    }
    ::close(fd);
}

}  // namespace

std::optional<std::string> AtomicFile::read() const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("open", path_);
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail(error, "read", path_);
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

bool AtomicFile::link_as(const std::filesystem::path& other) const {
    // Linking under a temporary name first, then renaming, keeps `other` whole
    // at every instant too.
    const std::filesystem::path temp = with_suffix(other, ".tmp");
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) fail("remove", temp);
    if (::link(path_.c_str(), temp.c_str()) != 0) {
        if (errno == ENOENT) return false;
        fail("link " + path_.string() + " as", temp);
    }
    if (::rename(temp.c_str(), other.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(error, "rename " + temp.string() + " to", other);
    }
    return true;
}

void AtomicFile::replace(std::string_view content) const {
    const std::filesystem::path directory = directory_of(path_);
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created) throw std::system_error(created, "create directory " + directory.string());

    const std::filesystem::path temp = with_suffix(path_, ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("create", temp);
    try {
        write_all(fd, content, temp);
        if (::fsync(fd) != 0) fail("sync", temp);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(error, "close", temp);
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(error, "rename " + temp.string() + " to", path_);
    }
    sync_directory(directory);
}

}  // namespace engine
