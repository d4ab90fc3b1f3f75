#pragma once

#include <string>

#include "engine/binding/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Pressable.h"

namespace engine {

template <class T>
class Binder;

// A UI button: a press runs its on_click calls. Scripted input presses it
// through Pressable and logs why a press is refused.
class Button : public Component, public Pressable {
    ENGINE_COMPONENT(Button, Component)
public:
    static void bind(Binder<Button>& b);

    bool interactable() const noexcept { return interactable_; }
    // The player sees a button grey out or come back, so a change is
    // recorded as {"event":"interactable","path":…,"value":…}.
    void set_interactable(bool interactable);
    EventList& on_click() noexcept { return on_click_; }

    std::string refuses_press() const override;
    // The click itself; callers that stand for the player ask refuses_press first.
    void press() override;

private:
    bool interactable_ = true;
    EventList on_click_;
};

}  // namespace engine
