/*
 * Reads every listed language's table into memory at construction, so later lookups touch no
 * files. languages_ keeps the listed order and its front serves as the fallback, while tables_
 * finds a table by name. A switch changes current_ first, then the preferences and the trace, and
 * last tells the enabled texts to refresh, which brings control back into translate.
 */
#include "engine/localization/Localization.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/binding/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/LanguageTables.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/localization/LocalizedText.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

struct Package {
    std::unique_ptr<Localization> localization;
};

}  // namespace

Localization& Localization::of(Runtime& runtime) {
    // The slot lives in the runtime's state, so each runtime builds its own Localization on the
    // first call and gets the same one afterwards.
    auto& slot = runtime.class_state<Package>().localization;
    if (!slot) slot = std::make_unique<Localization>(runtime);
    return *slot;
}

Localization::Localization(Runtime& runtime) : runtime_(runtime) { load(); }

void Localization::load() {
    const std::filesystem::path folder = runtime_.content().root() / "localization";
    // Leaves languages_, tables_ and current_ empty, the state translate and
    // LocalizedText::localize check for.
    if (!std::filesystem::is_directory(folder)) return;
    languages_ = read_languages(folder / "languages.yaml");
    for (const std::string& language : languages_)
        tables_[language] = read_language_table(folder / (language + ".yaml"));
    // Set before the preference is read, so a missing or unsupported stored name still leaves a
    // usable language. An unsupported name is not overwritten in the preferences.
    current_ = languages_.front();
    const std::string stored = runtime_.prefs().get_string(preference_key);
    if (stored.empty()) return;
    if (supports(stored))
        current_ = stored;
    else
        runtime_.log().warning("Stored language \"" + stored + "\" is not in the localization tables; using " +
                               current_);
}

bool Localization::supports(std::string_view language) const noexcept { return tables_.contains(language); }

bool Localization::set_current_language(std::string_view language) {
    // With no languages loaded current_ is empty, so an empty name also returns true here.
    if (language == current_) return true;
    if (!supports(language)) {
        runtime_.log().warning("Language \"" + std::string(language) + "\" is not in the localization tables");
        return false;
    }
    // Must come before localize_all, because each text reads current_ through translate.
    current_ = std::string(language);
    runtime_.prefs().set_string(preference_key, current_);
    runtime_.prefs().save();
    runtime_.trace().emit("language", {{"name", current_}});
    localize_all();
    return true;
}

std::optional<std::string> Localization::translate(std::string_view term) const {
    if (languages_.empty()) return std::nullopt;
    // With Spanish current and English first in the list, a term found only in English is returned
    // on the second pass. The emptiness check above is what makes front() valid.
    for (const std::string* language : {&current_, &languages_.front()}) {
        const auto table = tables_.find(*language);
        if (table == tables_.end()) continue;
        if (const auto text = table->second.find(term); text != table->second.end()) return text->second;
    }
    return std::nullopt;
}

std::vector<std::string> Localization::languages_without(std::string_view term) const {
    std::vector<std::string> lacking;
    // at() finds a table for each name because load fills one per listed language.
    for (const std::string& language : languages_)
        if (!tables_.at(language).contains(term)) lacking.push_back(language);
    return lacking;
}

void Localization::localize_all() const {
    // Texts on inactive objects or disabled ones catch up when enabled.
    for (LocalizedText* text : runtime_.world().find_objects_of_type<LocalizedText>())
        if (text->is_active_and_enabled()) text->localize();
}

}  // namespace engine
