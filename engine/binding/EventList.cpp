#include "engine/binding/EventList.h"

#include <exception>

#include "engine/binding/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

void EventList::invoke(const Log& log, const MethodArg& event_value) const {
    for (const EventCall& call : calls_) {
        SceneObject* target = call.target.get();
        if (target == nullptr) {
            log.error("Event call " + call.component->name() + "." + call.method->name + ": target is destroyed");
            continue;
        }
        Component* receiver = nullptr;
        for (const auto& component : target->components())
            if (&component->class_info() == call.component) {
                receiver = component.get();
                break;
            }
        if (receiver == nullptr) {
            log.error("Event call " + call.component->name() + "." + call.method->name + ": " + target->path() +
                      " has no " + call.component->name());
            continue;
        }
        try {
            call.method->call(*receiver, call.passes_event_value ? event_value : call.arg);
        } catch (const std::exception& failure) {
            log.error(receiver->describe() + ": " + call.method->name + " failed: " + failure.what());
        }
    }
}

}  // namespace engine
