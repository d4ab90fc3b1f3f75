#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/BoundedFile.h"
#include "engine/core/FileDescriptor.h"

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

void write_all(const FileDescriptor& fd, std::string_view content, const std::filesystem::path& path) {
    if (const int error = fd.write_all(content)) fail(error, "write", path);
}

// Without this a rename can be lost on power loss even though the data it
// points at reached the disk.
void sync_directory(const std::filesystem::path& directory) {
    const FileDescriptor fd{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fd.get() < 0) fail("open directory", directory);
    if (::fsync(fd.get()) != 0) fail("sync directory", directory);
}

// The permissions the replacement gets: those of the file it replaces, or
// the usual ones (less the umask) for a new file.
std::optional<mode_t> kept_permissions(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail("inspect", path);
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        throw std::runtime_error("replace " + path.string() + ": it is read-only (mode " + mode + ")");
    }
    return info.st_mode & 0777;
}

}  // namespace

std::optional<std::string> AtomicFile::read(std::size_t max_size) const {
    return read_bounded_file(path_, {max_size});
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

std::optional<std::filesystem::path> AtomicFile::link_as_new(const std::filesystem::path& base) const {
    // link() never replaces an existing name, so two runs racing for a name
    // cannot overwrite each other's copy either.
    constexpr int max_copies = 10000;
    for (int number = 1; number <= max_copies; ++number) {
        const std::filesystem::path candidate = with_suffix(base, "." + std::to_string(number));
        if (::link(path_.c_str(), candidate.c_str()) == 0) {
            sync_directory(directory_of(path_));
            return candidate;
        }
        if (errno == ENOENT) return std::nullopt;
        if (errno != EEXIST) fail("link " + path_.string() + " as", candidate);
    }
    fail(EEXIST, "link " + path_.string() + " as", with_suffix(base, "." + std::to_string(max_copies)));
}

void AtomicFile::replace(std::string_view content, const std::optional<std::filesystem::path>& backup) const {
    const std::filesystem::path directory = directory_of(path_);
    std::error_code created;
    std::filesystem::create_directories(directory, created);
    if (created) throw std::system_error(created, "create directory " + directory.string());
    const std::optional<mode_t> permissions = kept_permissions(path_);

    const std::filesystem::path temp = with_suffix(path_, ".tmp");
    FileDescriptor fd{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644)};
    if (fd.get() < 0) fail("create", temp);
    try {
        if (permissions && ::fchmod(fd.get(), *permissions) != 0) fail("set the permissions of", temp);
        write_all(fd, content, temp);
        if (::fsync(fd.get()) != 0) fail("sync", temp);
        if (fd.close() != 0) fail("close", temp);
        if (backup) link_as(*backup);
        if (::rename(temp.c_str(), path_.c_str()) != 0) fail("rename " + temp.string() + " to", path_);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    sync_directory(directory);
}

}  // namespace engine
