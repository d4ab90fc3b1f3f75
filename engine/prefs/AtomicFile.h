#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A file whose content is only ever replaced whole: after a crash or a power cut
// at any instant, readers find either the previous content or the new one.
// Failures of the operating system throw std::system_error naming the step and
// the path involved; a file that is not what it must be, std::runtime_error.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const noexcept { return path_; }

    // The whole content; nothing when the file does not exist. Only a regular
    // file of at most `max_size` bytes is read: a FIFO, a device or a
    // directory in its place is an error rather than a wait or a flood.
    std::optional<std::string> read(std::size_t max_size) const;

    // Gives the current content the second name `other` (replacing what `other`
    // held in one step) while the file itself stays in place. `other` must be in
    // the same directory. False when there is no current content.
    bool link_as(const std::filesystem::path& other) const;

    // Gives the current content a second name that no file had yet: `base`.1,
    // `base`.2 and so on, so that no earlier copy is ever overwritten. Nothing
    // when there is no current content.
    std::optional<std::filesystem::path> link_as_new(const std::filesystem::path& base) const;

    // Writes `content` beside the file, forces it to the disk, renames it over the
    // file and forces the directory to the disk. Creates missing directories. The
    // new file keeps the permissions of the old one; a file that its owner may
    // not write is not replaced, since someone made it read-only on purpose.
    // With a `backup`, the current content gets that second name (as by
    // link_as) once the new content is safely written, just before the rename.
    // On failure no new file is left behind and the file is as it was.
    void replace(std::string_view content, const std::optional<std::filesystem::path>& backup = std::nullopt) const;

private:
    std::filesystem::path path_;
};

}  // namespace engine
