#pragma once

#include <memory>

namespace engine {

class Component;
class ComponentClass;

// An instance of `type` of its own, in no world: for reading the class's
// defaults. `type` is not abstract.
std::unique_ptr<Component> create_detached(const ComponentClass& type);

}  // namespace engine
