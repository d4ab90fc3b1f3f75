#include "engine/core/Component.h"

#include "engine/binding/ClassInfo.h"
#include "engine/binding/MethodArg.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

HandleTable& handle_table_of(const Component& target) { return target.object().world().handles(); }
HandleTable::Handle handle_of(const Component& target) { return target.handle_; }

Transform& Component::transform() const noexcept { return object_->transform(); }
Runtime& Component::runtime() const noexcept { return object_->runtime(); }
Prefs& Component::prefs() const noexcept { return runtime().prefs(); }
const Log& Component::log() const noexcept { return runtime().log(); }
std::string_view Component::class_name() const noexcept { return class_->name(); }

std::string Component::describe() const { return class_->name() + " on " + object_->path(); }

void Component::set_enabled(bool enabled) {
    const bool before = enabled_;
    object_->world().set_enabled(*this, enabled);
    const std::string_view event = enabled_event();
    const Trace& trace = runtime().trace();
    if (event.empty() || enabled_ == before || !trace.listening()) return;
    const std::string path = object_->path();
    trace.emit(event, {{"path", path}, {"enabled", enabled_}});
}

bool Component::is_active_and_enabled() const noexcept {
    return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

RoutineId Component::start_routine(Routine routine) {
    // A routine cannot start on an inactive object, as it could never be resumed.
    if (destroyed_ || !object_->active_in_hierarchy()) {
        log().error(describe() + ": routine not started because the object is inactive");
        return 0;
    }
    return runtime().routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineId id) { runtime().routines().stop(id); }
void Component::stop_all_routines() { runtime().routines().stop_all(*this); }

void Component::invoke(std::string_view method, float delay) { runtime().invokes().add(*this, method, delay, -1.0f); }

void Component::invoke_repeating(std::string_view method, float delay, float rate) {
    runtime().invokes().add(*this, method, delay, rate);
}

void Component::cancel_invoke() { runtime().invokes().cancel_all(*this); }
void Component::cancel_invoke(std::string_view method) { runtime().invokes().cancel(*this, method); }
bool Component::is_invoking(std::string_view method) const { return runtime().invokes().pending(*this, method); }

bool Component::call(std::string_view method, const MethodArg& arg) {
    const MethodInfo* bound = class_->find_method(method);
    if (bound == nullptr) return false;
    bound->call(*this, arg);
    return true;
}

}  // namespace engine
