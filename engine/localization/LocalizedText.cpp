/*
 * Looks the term up afresh on each localize() call and writes the result into the Text on the same
 * object, so enabling and a later language change share one path and no translation is kept here.
 */
#include "engine/localization/LocalizedText.h"

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/localization/Localization.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalizedText::bind(Binder<LocalizedText>& b) {
    b.purpose("Shows one term of the localization tables in the Text on its object, in the current language");
    b.field("term", &LocalizedText::term_, "the key of the text in the localization tables").required();
}

void LocalizedText::on_enable() { localize(); }

void LocalizedText::localize() {
    Localization& localization = Localization::of(runtime());
    // Must precede the lookups: with no languages no term can be found, and each component would
    // log a warning instead of quietly keeping its scene text.
    if (localization.languages().empty()) return;
    Text* text = object().get_component<Text>();
    if (text == nullptr) {
        log().warning(describe() + ": no Text to show \"" + term_ + "\" in");
        return;
    }
    const auto translated = localization.translate(term_);
    // The default language has already been tried by now.
    if (!translated) {
        log().warning(describe() + ": no text for \"" + term_ + "\" in " + localization.current_language());
        return;
    }
    text->set_text(*translated);
}

}  // namespace engine
