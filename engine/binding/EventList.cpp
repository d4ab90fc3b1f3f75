/*
 * Runs event calls in list order. Each receiver is looked up just before its call, so an earlier
 * call can change what a later one finds. A call whose target or receiver is missing is logged and
 * skipped.
 */
#include "engine/binding/EventList.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

std::string EventCall::label() const {
    // method is read only when component is set, so a set_active call may leave it null.
    return component == nullptr ? std::string(scene_object_set_active) : component->name() + "." + method->name;
}

void EventList::invoke(const World& world, const MethodArg& event_value) const {
    const Log& log = world.log();
    for (const EventCall& call : calls_) {
        Component* receiver = nullptr;
        if (call.finds_target) {
            // A call with finds_target must have its component set, as it is dereferenced here.
            receiver = world.find_component_of_class(*call.component);
            if (receiver == nullptr) {
                log.error("Event call " + call.label() + ": no active " + call.component->name() + " in the scene");
                continue;
            }
        } else {
            SceneObject* target = call.target.get();
            if (target == nullptr) {
                log.error("Event call " + call.label() + ": target is destroyed");
                continue;
            }
            // A null component means SceneObject.set_active, which acts on the object itself and
            // so needs no component lookup or Method.
            if (call.component == nullptr) {
                target->set_active((call.passes_event_value ? event_value : call.arg).as_bool());
                continue;
            }
            receiver = target->get_component(*call.component);
            if (receiver == nullptr) {
                log.error("Event call " + call.label() + ": " + target->path() + " has no " + call.component->name());
                continue;
            }
        }
        try {
            call.method->call(*receiver, call.passes_event_value ? event_value : call.arg);
        } catch (const std::exception& failure) {
            log.error(receiver->describe() + ": " + call.method->name + " failed: " + failure.what());
        }
    }
}

}  // namespace engine
