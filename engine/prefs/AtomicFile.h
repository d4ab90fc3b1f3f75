#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A file whose content is only ever replaced whole: after a crash or a power cut
// at any instant, readers find either the previous content or the new one.
// Failures of the operating system throw std::system_error naming the step and
// the path involved.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const noexcept { return path_; }

    // The whole content; nothing when the file does not exist.
    std::optional<std::string> read() const;

    // Gives the current content the second name `other` (replacing what `other`
    // held in one step) while the file itself stays in place. `other` must be in
    // the same directory. False when there is no current content.
    bool link_as(const std::filesystem::path& other) const;

    // Writes `content` beside the file, forces it to the disk, renames it over the
    // file and forces the directory to the disk. Creates missing directories.
    void replace(std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace engine
