/*
 * Runs a list of calls when a press arrives and, separately, answers whether a press would be
 * taken. The press itself tests nothing, so refuses_press must be asked first when the player's
 * view counts. The interactable flag is stored before the trace is consulted, so it changes even
 * when nobody listens.
 */
#include "engine/ui/Button.h"

#include "engine/binding/Binder.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Button::bind(Binder<Button>& b) {
    b.purpose("A UI button: a press runs its on_click calls");
    b.field("interactable", &Button::interactable_, "whether a press is taken; a greyed-out button refuses it");
    b.field("on_click", &Button::on_click_, "the calls run, in order, on each press");
    b.method("set_interactable", &Button::set_interactable, "lets the button take presses or greys it out");
}

void Button::set_interactable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("interactable", {{"path", path}, {"value", interactable_}});
}

// An empty string means the press is taken. The first failing test gives the reason, so an
// inactive object that is also disabled reports only "it is inactive".
std::string Button::refuses_press() const {
    if (!object().active_in_hierarchy()) return "it is inactive";
    if (!enabled()) return "it is disabled";
    if (!interactable_) return "it is not interactable";
    return {};
}

void Button::press() { on_click_.invoke(object().world()); }

}  // namespace engine
