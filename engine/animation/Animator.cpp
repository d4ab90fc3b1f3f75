/*
 * Stores named parameters, each a trigger, bool, float or integer, in one map of variants. Setters
 * go through assign, which stores the value and says whether it counts as a change; the trace gets
 * an event for a change, and for each pull of a trigger. Getters go through read, which falls back
 * to the type's zero.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Animator::bind(Binder<Animator>& b) {
    b.purpose("The parameters that drive an animation state machine");
    b.method("set_trigger", &Animator::set_trigger, "pulls the trigger of that name");
    b.method("reset_trigger", &Animator::reset_trigger, "lets go of the trigger of that name");
}

void Animator::set_trigger(const std::string& name) {
    // The result of assign is ignored on purpose: pulling a trigger that is already pulled is an
    // event of its own, so two pulls give two records.
    assign(name, Trigger{true});
    record(name, Trigger{true});
}

void Animator::reset_trigger(const std::string& name) {
    // Letting go of a trigger that is not pulled records nothing.
    if (assign(name, Trigger{false})) record(name, Trigger{false});
}

void Animator::set_bool(std::string_view name, bool value) {
    if (assign(name, value)) record(name, value);
}

void Animator::set_float(std::string_view name, float value) {
    // A NaN would never equal itself, so it would be recorded as a change on
    // every call; neither it nor an infinity is a value a blend can use.
    if (!std::isfinite(value)) {
        log().warning(describe() + ": float parameter '" + std::string(name) + "' cannot be " + show_number(value) +
                      "; it keeps " + show_number(get_float(name)));
        return;
    }
    if (assign(name, value)) record(name, value);
}

void Animator::set_integer(std::string_view name, std::int32_t value) {
    if (assign(name, value)) record(name, value);
}

bool Animator::get_trigger(std::string_view name) const { return read<Trigger>(name).pulled; }
bool Animator::get_bool(std::string_view name) const { return read<bool>(name); }
float Animator::get_float(std::string_view name) const { return read<float>(name); }
std::int32_t Animator::get_integer(std::string_view name) const { return read<std::int32_t>(name); }

bool Animator::assign(std::string_view name, const Value& value) {
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        // A new name is stored even when its value is zero: a first set_integer of 0 returns
        // false, a first one of 5 returns true.
        parameters_.emplace(std::string(name), value);
        // An unset parameter already read as its type's zero.
        return std::visit([](const auto& v) { return !(v == std::decay_t<decltype(v)>{}); }, value);
    }
    // Variants are equal only when they hold the same type and value, so integer 1 set over float
    // 1 is a change and replaces the type too.
    if (it->second == value) return false;
    it->second = value;
    return true;
}

template <class V>
V Animator::read(std::string_view name) const {
    const auto it = parameters_.find(name);
    if (it == parameters_.end()) return V{};
    // get_if gives null when the name holds another type, so a mismatched read yields zero instead
    // of throwing.
    const V* value = std::get_if<V>(&it->second);
    return value == nullptr ? V{} : *value;
}

void Animator::record(std::string_view name, const Value& value) const {
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    // The branch is picked at compile time for each type; widening to double or 64 bits loses
    // nothing.
    const TraceValue shown = std::visit(
        [](const auto& v) -> TraceValue {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Trigger>)
                return v.pulled;
            else if constexpr (std::is_same_v<V, float>)
                return static_cast<double>(v);
            else if constexpr (std::is_same_v<V, std::int32_t>)
                return std::int64_t{v};
            else
                return v;
        },
        value);
    trace.emit("animator", {{"path", path}, {"param", name}, {"value", shown}});
}

}  // namespace engine
