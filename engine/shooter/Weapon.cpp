#include "engine/shooter/Weapon.h"

#include <algorithm>
#include <string>

#include "engine/binding/Binder.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/trace/Trace.h"

namespace engine {

void Weapon::bind(Binder<Weapon>& b) {
    b.field("owned", &Weapon::owned_);
    b.field("rounds_in_magazine", &Weapon::rounds_in_magazine_);
    b.field("magazine_capacity", &Weapon::magazine_capacity_).required();
    b.method("set_owned", &Weapon::set_owned);
    b.method("fire", &Weapon::fire);
    b.method("reload", &Weapon::reload);
}

void Weapon::awake() {
    if (magazine_capacity_ < 0) {
        log().error(describe() + ": magazine_capacity " + std::to_string(magazine_capacity_) + " is negative");
        magazine_capacity_ = 0;
    }
    if (rounds_in_magazine_ < 0 || rounds_in_magazine_ > magazine_capacity_) {
        log().error(describe() + ": rounds_in_magazine " + std::to_string(rounds_in_magazine_) + " is outside 0.." +
                    std::to_string(magazine_capacity_));
        rounds_in_magazine_ = std::clamp(rounds_in_magazine_, 0, magazine_capacity_);
    }
}

void Weapon::set_owned(bool owned) {
    if (owned == owned_) return;
    owned_ = owned;
    const Trace& trace = runtime().trace();
    if (!trace.listening()) return;
    const std::string& path = object().path();
    trace.emit("owned", {{"path", path}, {"value", owned_}});
}

void Weapon::fire() {
    if (rounds_in_magazine_ > 0) --rounds_in_magazine_;
}

void Weapon::reload() { rounds_in_magazine_ = magazine_capacity_; }

}  // namespace engine
