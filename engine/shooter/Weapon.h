#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

template <class T>
class Binder;

// One weapon of the shooter framework, on its own object under the player:
//     - Weapon: { magazine_capacity: 30, rounds_in_magazine: 30, owned: true }
// The object is active while the player holds the weapon. The owned flag
// decides whether the player may take it in hand; its changes are recorded
// as {"event":"owned","path":…,"value":…}, since nothing else on screen
// tells which weapons a mission lets the player use.
class Weapon : public Component {
    ENGINE_COMPONENT(Weapon, Component)
public:
    static void bind(Binder<Weapon>& b);

    bool owned() const noexcept { return owned_; }
    void set_owned(bool owned);

    std::int32_t rounds_in_magazine() const noexcept { return rounds_in_magazine_; }
    std::int32_t magazine_capacity() const noexcept { return magazine_capacity_; }

    // Takes one round from the magazine; an empty magazine stays empty (the
    // trigger only clicks). Every shot goes through here, so this is where
    // what a round hits will be worked out.
    void fire();
    // Fills the magazine to its capacity.
    void reload();

    // Content that gives more rounds than the magazine holds, or a negative
    // count, is reported and brought within 0..capacity.
    void awake() override;

private:
    bool owned_ = false;
    std::int32_t rounds_in_magazine_ = 0;
    std::int32_t magazine_capacity_ = 0;
};

}  // namespace engine
