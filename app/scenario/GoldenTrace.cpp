/*
 * Compares a run's trace with the file kept beside its scenario, or replaces that file. Both ways
 * first walk the path from the scenario's folder down and refuse a link, before the file itself is
 * opened. Comparing stops at the first difference and returns it as a message; no message means
 * the traces are equal.
 */
#include "app/scenario/GoldenTrace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/core/BoundedFile.h"
#include "engine/prefs/AtomicFile.h"

namespace {

// A long scenario's trace is a few megabytes.
constexpr engine::FileBounds golden_bounds{64u << 20, 1u << 20};

// A link in the place of the file or of a folder between the scenario's
// folder and it, if there is one.
std::optional<std::string> link_on_the_way(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::filesystem::path at = folder;
    // Checks each step below the folder, not the folder itself: for `gold/a.jsonl` first `gold`,
    // then the file in it.
    for (const auto& part : file.lexically_relative(folder)) {
        at /= part;
        struct stat info {};
        // lstat() looks at a link itself, where stat() would follow it. A failure, as for a golden
        // trace not written yet, ends the walk without a complaint.
        if (::lstat(at.c_str(), &info) != 0) return std::nullopt;
        if (S_ISLNK(info.st_mode))
            return "golden trace '" + file.string() + "': '" + at.string() +
                   "' is a link; a golden trace is read and written only beside its scenario or below it";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> golden_name_problem(std::string_view name) {
    const std::filesystem::path path(name);
    bool climbs = false;
    // Whole path parts are compared, so `a..b` passes, while `a/../b` is refused even though it
    // would stay inside the folder.
    for (const auto& part : path) climbs = climbs || part == "..";
    if (path.empty() || path.is_absolute() || climbs || !path.has_filename() || path.filename() == ".")
        return "golden names a file beside the scenario or below it, without '..', got '" + std::string(name) + "'";
    return std::nullopt;
}

std::optional<std::string> compare_golden(const std::filesystem::path& folder, const std::filesystem::path& file,
                                          const std::vector<std::string>& trace) {
    if (auto link = link_on_the_way(folder, file)) return link;
    std::string why;
    const std::optional<std::string> text = engine::read_bounded_file(file, golden_bounds, why);
    // The reader's wording picks the message that suggests --update-golden, so this text must stay
    // the same as the reader's.
    if (!text && why == "no such file")
        return "no golden trace '" + file.string() + "' (write it with --update-golden)";
    if (!text) return "golden trace '" + file.string() + "' cannot be read: " + why;
    std::size_t index = 0;
    for (const std::string_view line : engine::lines_of(*text)) {
        if (index >= trace.size())
            return "the run ended at event " + std::to_string(index + 1) + "; the golden trace goes on with " +
                   std::string(line);
        if (line != trace[index])
            return "event " + std::to_string(index + 1) + " differs: the golden trace has " + std::string(line) +
                   ", the run gave " + trace[index];
        ++index;
    }
    // Here `index` is the number of golden lines. With 3 lines and 5 events the message names
    // event 3 as the last and shows trace[3], the fourth event.
    if (index < trace.size())
        return "the golden trace ends at event " + std::to_string(index) + "; the run goes on with " + trace[index];
    return std::nullopt;
}

bool write_golden(const std::filesystem::path& folder, const std::filesystem::path& file,
                  const std::vector<std::string>& trace, std::string& error) {
    if (auto link = link_on_the_way(folder, file)) {
        error = *link;
        return false;
    }
    std::string text;
    for (const std::string& line : trace) text += line + '\n';
    // A failed replacement arrives as an exception; callers get it as `error` and false.
    try {
        engine::AtomicFile(file).replace(text);
    } catch (const std::exception& failure) {
        error = std::string("cannot write the golden trace: ") + failure.what();
        return false;
    }
    return true;
}
