#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace engine {

// localization/languages.yaml: { languages: [names, the default first] }.
std::vector<std::string> read_languages(const std::filesystem::path& file);
// localization/<Language>.yaml: { term: text, … }, at least one term.
std::map<std::string, std::string, std::less<>> read_language_table(const std::filesystem::path& file);

}  // namespace engine
