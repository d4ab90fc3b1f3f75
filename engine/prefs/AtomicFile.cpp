#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/BoundedFile.h"
#include "engine/core/FileDescriptor.h"

namespace engine {
namespace {

[[noreturn]] void fail_naming(int error, std::string_view step, const std::string& what) {
    throw std::system_error(error, std::generic_category(), std::string(step) + " " + what);
}

[[noreturn]] void fail(int error, std::string_view step, const std::filesystem::path& path) {
    fail_naming(error, step, path.string());
}

[[noreturn]] void fail(std::string_view step, const std::filesystem::path& path) { fail(errno, step, path); }

// How messages name a temporary file: by the file it is on its way to, since
// its own name is new every time and a failure that stays the same must read
// the same.
std::string new_copy_of(const std::filesystem::path& target) { return "the new copy of " + target.string(); }

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

std::filesystem::path directory_of(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A name beside `path` for a file on its way to `path`: `path`.tmp.PID.N, a
// new one at each call, so that no two writers, in this process or another,
// ever share one.
std::filesystem::path temporary_name(const std::filesystem::path& path) {
    static std::atomic<unsigned> made = 0;
    return with_suffix(path, ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++made));
}

// Tries `make` on new temporary names beside `path` until one is not taken;
// the name it worked with, or the failure of the last try.
template <class Make>
std::filesystem::path on_a_new_name(const std::filesystem::path& path, std::string_view step, Make&& make) {
    constexpr int most_tries = 100;
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path name = temporary_name(path);
        if (make(name)) return name;
        if (errno != EEXIST || attempt == most_tries) fail_naming(errno, step, new_copy_of(path));
    }
}

void write_all(const FileDescriptor& fd, std::string_view content, const std::string& what) {
    if (const int error = fd.write_all(content)) fail_naming(error, "write", what);
}

// Without this a rename can be lost on power loss even though the data it
// points at reached the disk.
void sync_directory(const std::filesystem::path& directory) {
    const FileDescriptor fd{::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (fd.get() < 0) fail("open directory", directory);
    if (::fsync(fd.get()) != 0) fail("sync directory", directory);
}

// In a folder with the sticky bit (/tmp), only the owner of a file or of the
// folder may rename over it or unlink it: a store of another user there,
// even one anyone may write, would fail halfway through a save with its
// backup made and left behind. It is refused before anything is made.
void refuse_anothers_in_a_shared_folder(const std::filesystem::path& path, const struct stat& file) {
    const uid_t user = ::geteuid();
    if (user == 0 || file.st_uid == user) return;
    const std::filesystem::path folder = directory_of(path);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) fail("inspect", folder);
    if ((info.st_mode & S_ISVTX) == 0 || info.st_uid == user) return;
    throw std::runtime_error("replace " + path.string() +
                             ": it belongs to another user, who alone may replace it in the shared folder " +
                             folder.string());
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
    refuse_anothers_in_a_shared_folder(path, info);
    return info.st_mode & 0777;
}

}  // namespace

std::optional<std::string> AtomicFile::read(std::size_t max_size) const {
    return read_bounded_file(path_, {max_size});
}

bool AtomicFile::link_as(const std::filesystem::path& other) const {
    // Linking under a temporary name first, then renaming, keeps `other` whole
    // at every instant too.
    bool missing = false;
    const std::filesystem::path temp = on_a_new_name(other, "link " + path_.string() + " as", [&](const auto& name) {
        if (::link(path_.c_str(), name.c_str()) == 0) return true;
        missing = errno == ENOENT;
        return missing;
    });
    if (missing) return false;
    if (::rename(temp.c_str(), other.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        fail(error, "rename " + new_copy_of(other) + " to", other);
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

    FileDescriptor fd;
    const std::filesystem::path temp = on_a_new_name(path_, "create", [&](const auto& name) {
        fd = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        return fd.open();
    });
    try {
        const std::string copy = new_copy_of(path_);
        if (permissions && ::fchmod(fd.get(), *permissions) != 0) fail_naming(errno, "set the permissions of", copy);
        write_all(fd, content, copy);
        if (::fsync(fd.get()) != 0) fail_naming(errno, "sync", copy);
        if (fd.close() != 0) fail_naming(errno, "close", copy);
        if (backup) link_as(*backup);
        if (::rename(temp.c_str(), path_.c_str()) != 0) fail("rename " + new_copy_of(path_) + " to", path_);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    sync_directory(directory);
}

}  // namespace engine
