/*
 * Makes a component straight from its class and gives the caller sole ownership.
 */
#include "engine/core/DetachedComponent.h"

#include "engine/core/Component.h"
#include "engine/core/ComponentClass.h"

namespace engine {

std::unique_ptr<Component> create_detached(const ComponentClass& type) {
    return std::unique_ptr<Component>(type.create_new());
}

}  // namespace engine
