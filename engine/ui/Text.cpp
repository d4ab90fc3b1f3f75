#include "engine/ui/Text.h"

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Text::bind(Binder<Text>& b) {
    b.field("text", &Text::text_);
    b.field("font_size", &Text::font_size_);
    b.field("alignment", &Text::alignment_);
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
