/*
 * Stores a label's words and records each new text in the trace. Setting the same words again
 * returns before any copy or record, and a real change is stored even when nobody listens to the
 * trace.
 */
#include "engine/ui/Text.h"

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Text::bind(Binder<Text>& b) {
    b.purpose("A UI label");
    b.field("text", &Text::text_, "the words shown");
    b.field("font_size", &Text::font_size_, "the height of the letters in canvas units");
    b.field("alignment", &Text::alignment_, "left, center or right");
}

void Text::set_text(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("text", {{"path", path}, {"value", text_}});
}

}  // namespace engine
