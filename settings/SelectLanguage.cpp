/*
 * Translates between dropdown index and language name through one table: start goes from the
 * current name to an index, languageSelect from the picked index to a name. The table's order must
 * therefore match the dropdown's entries.
 */
#include "settings/SelectLanguage.h"

#include <array>
#include <string_view>

#include "engine/binding/Binder.h"
#include "engine/localization/Localization.h"
#include "engine/runtime/Runtime.h"

namespace {

// Dropdown index to language name, compared and passed exactly as written.
constexpr std::array<std::string_view, 11> Languages{
    "English",    "Spanish",    "French", "Portuguese", "Russian",  "Thai",
    "Vietnamese", "Indonesian", "Korean", "Japanese",   "Filipino",
};

}  // namespace

void SelectLanguage::bind(engine::Binder<SelectLanguage>& b) {
    b.purpose("The language dropdown: shows the current language and switches to the one picked");
    b.field("D", &SelectLanguage::D, "the Dropdown whose entries are the eleven languages in order").required();
    b.method("languageSelect", &SelectLanguage::languageSelect, "switches to the language the dropdown shows");
}

void SelectLanguage::start() {
    const std::string& current = engine::Localization::of(runtime()).current_language();
    // If the current language is not in the table, nothing matches and the dropdown keeps the
    // value it had.
    for (std::size_t index = 0; index < Languages.size(); ++index)
        if (Languages[index] == current) D->set_value_without_notify(static_cast<int>(index));
}

void SelectLanguage::languageSelect() {
    const int index = D->value();
    // Keeps the table access in range: -1 or 11 returns here and leaves the language as it was.
    if (index < 0 || index >= static_cast<int>(Languages.size())) return;
    engine::Localization::of(runtime()).set_current_language(Languages[static_cast<std::size_t>(index)]);
}
