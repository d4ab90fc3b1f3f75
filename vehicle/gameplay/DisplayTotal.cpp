/*
 * Shows a total as text, falling back on the text component of its own object when no label is
 * set, and keeping the one found for later calls.
 */
#include "vehicle/gameplay/DisplayTotal.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

void DisplayTotal::bind(engine::Binder<DisplayTotal>& b) {
    b.field("label", &DisplayTotal::label);
    b.method("Display", &DisplayTotal::Display);
}

void DisplayTotal::Display(int totalCoins) {
    if (!label) label = object().get_component<engine::Text>();
    const std::string shown = std::to_string(totalCoins);
    if (label->text() != shown) label->set_text(shown);
}
