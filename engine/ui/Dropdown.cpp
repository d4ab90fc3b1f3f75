/*
 * Keeps a list of captions and the index of the chosen one, and reports changes to the trace. Both
 * setters go through assign, which clamps, stores and records; set_value alone then runs the
 * callbacks. Readers clamp again, since an index bound from content reaches value_ without passing
 * through assign.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Dropdown::bind(Binder<Dropdown>& b) {
    b.purpose("A UI drop-down list; its value is the index of the chosen option");
    b.field("options", &Dropdown::options_, "the captions of the choices, in order");
    b.field("value", &Dropdown::value_, "the index of the chosen option, from 0");
    b.field("on_value_changed", &Dropdown::on_value_changed_,
            "the calls run with the new index when the player changes the choice");
    b.method("set_value", &Dropdown::set_value, "chooses the option at an index, clamped, as the player would");
}

// The empty list is handled first because std::clamp needs its upper bound to be no less than its
// lower, and here it would be -1. With three options, 7 becomes 2 and -1 becomes 0.
int Dropdown::clamped(int value) const noexcept {
    if (options_.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

int Dropdown::value() const noexcept { return clamped(value_); }

std::string_view Dropdown::label() const noexcept {
    return options_.empty() ? std::string_view() : std::string_view(options_[static_cast<std::size_t>(value())]);
}

void Dropdown::set_value(int value) {
    // Passes the index read back after clamping, not the argument, so callbacks never see one
    // outside the list.
    if (assign(value)) on_value_changed_.invoke(object().world(), MethodArg(static_cast<std::int32_t>(this->value())));
}

void Dropdown::set_value_without_notify(int value) { assign(value); }

void Dropdown::set_options(std::vector<std::string> options) {
    // A copy, because label() is a view into the strings that the next line replaces.
    const std::string before(label());
    options_ = std::move(options);
    value_ = value();
    if (label() != before) record();
}

bool Dropdown::assign(int value) {
    // The old index is read clamped, so a stored 7 among three options counts as 2, and assigning
    // 2 is no change.
    const int before = this->value();
    value_ = clamped(value);
    if (value_ == before) return false;
    record();
    return true;
}

void Dropdown::record() const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("dropdown", {{"path", path}, {"value", std::int64_t{value()}}, {"label", label()}});
}

}  // namespace engine
