/*
 * Holds the size of a UI element and records when code changes it.
 */
#include "engine/ui/RectTransform.h"

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void RectTransform::bind(Binder<RectTransform>& b) { b.field("size", &RectTransform::size_); }

void RectTransform::set_size(const Vec2& size) {
    if (size == size_) return;
    // Stored before the listening check, so the size changes whether or not a writer is attached.
    size_ = size;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("rect",
               {{"path", path}, {"width", static_cast<double>(size_.x)}, {"height", static_cast<double>(size_.y)}});
}

}  // namespace engine
