/*
 * Turns a whole number into decimal text for a label, which is looked up on the component's own
 * object when none was set.
 */
#include "vehicle/gameplay/DisplayTotal.h"

#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

void DisplayTotal::bind(engine::Binder<DisplayTotal>& b) {
    b.purpose("Writes a whole number into a label");
    b.field("label", &DisplayTotal::label, "the Text the number is written into");
    b.method("Display", &DisplayTotal::Display,
             "writes the number given, touching the label only when its text changes");
}

void DisplayTotal::Display(int totalCoins) {
    if (!label) label = object().get_component<engine::Text>();
    // Plain digits with no grouping, so 1500 gives "1500" and -5 gives "-5".
    const std::string shown = std::to_string(totalCoins);
    if (label->text() != shown) label->set_text(shown);
}
