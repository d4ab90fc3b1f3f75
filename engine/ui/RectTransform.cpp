/*
 * Turns anchors, pivot, position and size into a rectangle inside a given parent, and records size
 * changes made by code. The layout is computed afresh from the members on each call, so nothing
 * cached has to be refreshed after a resize.
 */
#include "engine/ui/RectTransform.h"

#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void RectTransform::bind(Binder<RectTransform>& b) {
    b.purpose("Where a UI element sits within its parent's rectangle, in canvas units");
    b.field("size", &RectTransform::size_,
            "canvas units added to the span between the anchors: the size when both anchors are one point");
    b.field("anchor_min", &RectTransform::anchor_min_, "the bottom-left anchor, a fraction of the parent's rectangle");
    b.field("anchor_max", &RectTransform::anchor_max_, "the top-right anchor, a fraction of the parent's rectangle");
    b.field("pivot", &RectTransform::pivot_,
            "the element's own point that position places, a fraction of its rectangle");
    b.field("position", &RectTransform::position_, "canvas units from the anchors to the pivot");
}

// In an 800 by 600 parent at 0, 0, anchors and pivot at 1, 1 with position -20, -20 and size 200,
// 80 put the pivot at 780, 580 and give the rectangle 580, 500, 200, 80.
ScreenRect RectTransform::rect_in(const ScreenRect& parent) const noexcept {
    const float left = parent.x + parent.width * anchor_min_.x;
    const float right = parent.x + parent.width * anchor_max_.x;
    const float bottom = parent.y + parent.height * anchor_min_.y;
    const float top = parent.y + parent.height * anchor_max_.y;
    // A negative size insets a stretched element: anchors 0 to 1 across 800 units with size -40
    // give a width of 760.
    const float width = right - left + size_.x;
    const float height = top - bottom + size_.y;
    const float pivot_x = left + (right - left) * pivot_.x + position_.x;
    const float pivot_y = bottom + (top - bottom) * pivot_.y + position_.y;
    // Steps back from the pivot to the bottom-left corner, using the element's own size rather
    // than the anchor span.
    return {pivot_x - width * pivot_.x, pivot_y - height * pivot_.y, width, height};
}

void RectTransform::set_size(const Vec2& size) {
    if (size == size_) return;
    size_ = size;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("rect",
               {{"path", path}, {"width", static_cast<double>(size_.x)}, {"height", static_cast<double>(size_.y)}});
}

}  // namespace engine
