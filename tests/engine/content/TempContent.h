/*
 * Gives a test a uniquely named directory filled with the files it lists, and removes the whole
 * tree when the object dies. Copying is deleted because two owners would remove the same
 * directory.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine_test {

// A content folder written into a fresh temporary directory for one test,
// removed again afterwards.
class TempContent {
public:
    using File = std::pair<std::string, std::string>;  // relative path, text

    TempContent() : TempContent(std::initializer_list<File>{}) {}
    explicit TempContent(std::initializer_list<File> files) {
        std::string pattern = (std::filesystem::temp_directory_path() / "outrider-content-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and root_
        // can be set only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        root_ = pattern;
        for (const auto& [relative, text] : files) write(relative, text);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    ~TempContent() {
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    void write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path file = root_ / relative;
        // Lets a test name nested files such as templates/Cars/Chief.yaml without making the
        // directories first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    const std::filesystem::path& root() const noexcept { return root_; }
    std::string file(const std::string& relative) const { return (root_ / relative).string(); }

private:
    std::filesystem::path root_;
};

}  // namespace engine_test
