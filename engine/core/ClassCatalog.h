#pragma once

#include <typeindex>

namespace engine {

class ComponentClass;

// Finds the class of a C++ type, so that a lookup by type can use the
// world's per-class index. The binding layer's registry is the catalogue.
class ClassCatalog {
public:
    virtual ~ClassCatalog() = default;
    virtual const ComponentClass* find(std::type_index type) const = 0;
};

}  // namespace engine
