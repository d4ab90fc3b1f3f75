/*
 * Holds what a picture shows and writes a full snapshot to the trace when a setter changes it.
 * Each setter stores first and calls record afterwards, because record reads the current members
 * rather than taking arguments. The tint has no setter here and is not part of the snapshot.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/binding/Binder.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Image::bind(Binder<Image>& b) {
    b.purpose("A UI picture, drawn in part by its fill amount");
    b.field("sprite", &Image::sprite_, "the picture shown");
    b.field("fill_amount", &Image::fill_amount_, "the drawn share of the picture, 0 to 1");
    b.field("color", &Image::color_, "the tint of the picture; white shows it as drawn");
    b.method("set_fill_amount", &Image::set_fill_amount, "sets the drawn share, clamped to 0 to 1");
    b.method("set_enabled", &Image::set_enabled, "shows or hides the picture");
}

// Clamps on reading because the bound field can be filled without going through set_fill_amount.
float Image::fill_amount() const noexcept { return std::clamp(fill_amount_, 0.0f, 1.0f); }

void Image::set_sprite(const Sprite* sprite) {
    if (sprite == sprite_) return;
    sprite_ = sprite;
    record();
}

void Image::set_fill_amount(float amount) {
    // Clamping comes before the comparison, so on a full picture a further 1.3 becomes 1 and
    // leaves no second record.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fill_amount_) return;
    fill_amount_ = amount;
    record();
}

void Image::set_enabled(bool enabled) {
    // The flag is read before and after the base call, so only a real switch is recorded.
    const bool before = this->enabled();
    Component::set_enabled(enabled);
    if (this->enabled() != before) record();
}

void Image::record() const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("image", {{"path", path},
                         {"sprite", sprite_ ? std::string_view(sprite_->name) : std::string_view()},
                         {"fill", static_cast<double>(fill_amount())},
                         {"enabled", enabled()}});
}

}  // namespace engine
