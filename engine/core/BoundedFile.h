#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A file that is not what a reader of bounded files takes: what() is
// "read PATH: REASON", reason() the REASON alone ("a FIFO, not a regular
// file", "more than 16777216 bytes", "line 3 has more than 1048576 bytes").
class BoundedFileError : public std::runtime_error {
public:
    BoundedFileError(const std::filesystem::path& file, std::string reason);
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

struct FileBounds {
    std::uintmax_t bytes;
    std::size_t line_bytes = std::numeric_limits<std::size_t>::max();
};

// The whole content of the file, or nothing when no file has the name (or a
// file stands where a folder of its path should). Only a regular file within
// the bounds is read: a FIFO, a device or a folder in its place is an error
// rather than a wait or a flood, and so is a file that grows past the bounds
// while it is read. Failures of the operating system throw std::system_error
// naming the step ("open", "inspect", "read") and the path.
std::optional<std::string> read_bounded_file(const std::filesystem::path& file, FileBounds bounds);

// The same for readers that report every failure alike: nothing, with why
// ("no such file", "a FIFO, not a regular file", "Permission denied").
std::optional<std::string> read_bounded_file(const std::filesystem::path& file, FileBounds bounds, std::string& why);

// The lines of a text as std::getline finds them: a last line needs no
// newline, and a newline at the end starts no further line.
std::vector<std::string_view> lines_of(std::string_view text);

}  // namespace engine
