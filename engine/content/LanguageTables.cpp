/*
 * Reads the list of languages and the term table of a single language from YAML, throwing a
 * ContentError at the first entry of the wrong shape.
 */
#include "engine/content/LanguageTables.h"

#include <algorithm>

#include "engine/binding/ContentError.h"
#include "engine/content/YamlFile.h"

namespace engine {

// Order is kept, because the first name is the default language. An empty list is refused, so
// callers can rely on there being a first one.
std::vector<std::string> read_languages(const std::filesystem::path& file) {
    const ContentNode root = read_yaml_file(file);
    const std::string name = file.string();
    const ContentNode* list = root.find("languages");
    if (!root.is_map() || root.size() != 1 || list == nullptr || !list->is_list() || list->size() == 0)
        throw ContentError(place(name, root) + "expected { languages: [names, the default first] }");
    std::vector<std::string> languages;
    for (const ContentNode& entry : list->items) {
        // An entry that is not plain text becomes an empty name, so the check below refuses both
        // cases.
        const std::string language = entry.is_scalar() ? entry.text : std::string();
        // The name is also a file name below localization/.
        if (language.empty() || language.find_first_of("/\\") != std::string::npos || language.front() == '.')
            throw ContentError(place(name, entry) + "expected a language name");
        if (std::find(languages.begin(), languages.end(), language) != languages.end())
            throw ContentError(place(name, entry) + "language listed twice: " + language);
        languages.push_back(language);
    }
    return languages;
}

std::map<std::string, std::string, std::less<>> read_language_table(const std::filesystem::path& file) {
    const ContentNode root = read_yaml_file(file);
    const std::string name = file.string();
    if (!root.is_map() || root.size() == 0)
        throw ContentError(place(name, root) + "expected a map { term: text } with at least one term");
    std::map<std::string, std::string, std::less<>> table;
    for (std::size_t i = 0; i < root.keys.size(); ++i) {
        // Nested maps and lists are refused as texts; the table is flat.
        if (!root.items[i].is_scalar()) throw ContentError(place(name, root.items[i]) + "expected term: text");
        // Assignment means that if a term occurs twice among the keys, the later text wins.
        table[root.keys[i].text] = root.items[i].text;
    }
    return table;
}

}  // namespace engine
