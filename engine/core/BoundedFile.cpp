/*
 * Reads a regular file into a string within limits on its total size and on the length of a line.
 * The file is opened first and then inspected through the same descriptor, so the kind and size
 * checked belong to the file that is read. The limits are checked again as the bytes arrive, since
 * the size reported at the start may be out of date. The second overload wraps the first and turns
 * its failures into text.
 */
#include "engine/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "engine/core/FileDescriptor.h"

namespace engine {
namespace {

// Takes its cause from errno, so it must be called straight after the failed system call.
[[noreturn]] void fail(std::string_view step, const std::filesystem::path& file) {
    throw std::system_error(errno, std::generic_category(), std::string(step) + " " + file.string());
}

std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

}  // namespace

BoundedFileError::BoundedFileError(const std::filesystem::path& file, std::string reason)
    : std::runtime_error("read " + file.string() + ": " + reason), reason_(std::move(reason)) {}

std::optional<std::string> read_bounded_file(const std::filesystem::path& file, FileBounds bounds) {
    // Non-blocking, so that a FIFO in the file's place does not wait for a
    // writer; the check below then refuses it.
    const FileDescriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (in.get() < 0) {
        // ENOTDIR covers a path such as a/b where a is itself a file.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        fail("open", file);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) fail("inspect", file);
    if (!S_ISREG(info.st_mode)) throw BoundedFileError(file, std::string(kind_of(info.st_mode)) + ", not a regular file");
    const auto too_large = [&] { return BoundedFileError(file, "more than " + std::to_string(bounds.bytes) + " bytes"); };
    if (static_cast<std::uintmax_t>(info.st_size) > bounds.bytes) throw too_large();
    std::string content;
    std::size_t line = 1;
    std::size_t line_start = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            fail("read", file);
        }
        // Checked before the append, so content never holds more than bounds.bytes, even when the
        // file grows during the loop.
        if (content.size() + static_cast<std::size_t>(count) > bounds.bytes) throw too_large();
        const std::size_t old_size = content.size();
        content.append(buffer, static_cast<std::size_t>(count));
        // Only the new bytes are scanned; line and line_start outlive a pass, so a line split
        // between two reads is still measured whole.
        for (std::size_t at = old_size; at < content.size(); ++at) {
            // The newline is not counted in the length: with line_bytes 3, "abc\n" passes, while
            // the d of "abcd" is at offset 3 and throws.
            if (content[at] == '\n') {
                ++line;
                line_start = at + 1;
            } else if (at - line_start >= bounds.line_bytes) {
                throw BoundedFileError(file, "line " + std::to_string(line) + " has more than " +
                                                 std::to_string(bounds.line_bytes) + " bytes");
            }
        }
    }
    return content;
}

// On success why is left as it was. Exceptions of other types, such as std::bad_alloc, still reach
// the caller.
std::optional<std::string> read_bounded_file(const std::filesystem::path& file, FileBounds bounds, std::string& why) {
    try {
        std::optional<std::string> content = read_bounded_file(file, bounds);
        if (!content) why = "no such file";
        return content;
    } catch (const BoundedFileError& error) {
        why = error.reason();
    } catch (const std::system_error& error) {
        why = error.code().message();
    }
    return std::nullopt;
}

// The views point into text, so its characters must outlive them. "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}  // namespace engine
