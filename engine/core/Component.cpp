/*
 * Forwards what a component asks of the engine to the world that holds its object: handles,
 * routines, invoke timers, log and trace. The component is reached through its object, so these
 * calls need one that has been attached to an object in a world. Methods called by name are looked
 * up in its class instead.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/MethodArg.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/trace/Trace.h"

namespace engine {

HandleTable& handle_table_of(const Component& target) { return target.object().world().handles(); }
HandleTable::Handle handle_of(const Component& target) {
    // Released when the component was destroyed, the slot may name another by now.
    if (target.destroyed_) return {};
    return handle_table_of(target).handle_at(target.record().handle_index);
}

Runtime& Component::runtime() const noexcept { return object().world().runtime(); }
const Log& Component::log() const noexcept { return object().world().log(); }

std::string Component::describe() const { return class_name() + " on " + object().path(); }

void Component::set_enabled(bool enabled) {
    const bool before = enabled_;
    World& world = object().world();
    // The world makes the change; enabled_ is read again afterwards, so a call that leaves the
    // flag as it was emits no event.
    world.set_enabled(*this, enabled);
    const std::string_view event = enabled_event();
    const Trace& trace = world.trace();
    if (event.empty() || enabled_ == before || !trace.listening()) return;
    const std::string& path = object().path();
    // The braces make a plain bool of enabled_, a bit-field to which no non-const reference can
    // bind.
    trace.emit(event, {{"path", path}, {"enabled", bool{enabled_}}});
}

RoutineId Component::start_routine(Routine routine) {
    // A routine cannot start on an inactive object, as it could never be resumed.
    if (destroyed_ || !object().active_in_hierarchy()) {
        log().error(describe() + ": routine not started because the object is inactive");
        // 0 stands for no routine here.
        return 0;
    }
    return object().world().routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineId id) { object().world().routines().stop(id); }
void Component::stop_all_routines() { object().world().routines().stop_all(*this); }

void Component::invoke(std::string_view method, float delay) {
    // The negative rate marks a call that is made once and not repeated.
    object().world().invokes().add(*this, method, delay, -1.0f);
}

void Component::invoke_repeating(std::string_view method, float delay, float rate) {
    object().world().invokes().add(*this, method, delay, rate);
}

void Component::cancel_invoke() { object().world().invokes().cancel_all(*this); }
void Component::cancel_invoke(std::string_view method) { object().world().invokes().cancel(*this, method); }
bool Component::is_invoking(std::string_view method) const { return object().world().invokes().pending(*this, method); }

// A method of the component's own class is found before an inherited one of the same name. The
// result tells only that a method was found and called; whatever it throws passes through.
bool Component::call(std::string_view method, const MethodArg& arg) {
    const Method* bound = component_class().find_method(method);
    if (bound == nullptr) return false;
    bound->call(*this, arg);
    return true;
}

}  // namespace engine
