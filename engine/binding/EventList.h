#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MethodArg.h"
#include "engine/core/Ref.h"

namespace engine {

class ComponentClass;
struct Method;
class World;

// A designer-set list of calls, as on a button's on_click:
//     [ { target: /Menu, call: MenuManager.LoadScene, arg: MiddleEast },
//       { target: /Canvas/Exit, call: SceneObject.set_active, arg: true } ]
// A call without `arg` to a method that takes a value receives the value the
// event carries (a dropdown passes its new index). SceneObject.set_active
// shows or hides the target itself. A call without `target` goes to the
// first active component of its class in the scene when it runs: what a
// template reaches that way (the coin wallet, say) is not part of it.
struct EventCall {
    Ref<SceneObject> target;
    bool finds_target = false;                  // no target given: found by class at each call
    const ComponentClass* component = nullptr;  // null for SceneObject.set_active
    const Method* method = nullptr;
    MethodArg arg;
    bool passes_event_value = false;

    static constexpr std::string_view scene_object_set_active = "SceneObject.set_active";
    // "Class.Method", for messages and `outrider inspect`.
    std::string label() const;
};

class EventList {
public:
    void add(EventCall call) { calls_.push_back(std::move(call)); }
    // Keeps the room of the list, for a component set up again.
    void clear() noexcept { calls_.clear(); }
    const std::vector<EventCall>& calls() const noexcept { return calls_; }
    bool empty() const noexcept { return calls_.empty(); }

    // Calls each entry on the first component of its class on its target,
    // or in the scene. A failing call is logged and the rest still run.
    void invoke(const World& world, const MethodArg& event_value = {}) const;

private:
    std::vector<EventCall> calls_;
};

}  // namespace engine
