#pragma once

#include <string>
#include <string_view>

namespace YAML {
class Node;
}

namespace engine {

class Assets;
class ClassRegistry;
class SceneObject;
struct Template;

// What a field reader may ask of the content being built: objects by path,
// templates by resource path, assets by name. `fail` throws a ContentError
// that names the file, line, column, object path and field.
class ContentContext {
public:
    virtual ~ContentContext() = default;

    // An object of the tree being built, by path from its root ("/Canvas/Loading").
    virtual SceneObject* object_at(std::string_view path) const = 0;
    virtual const Template* find_template(std::string_view path) const = 0;
    virtual const Assets& assets() const = 0;
    virtual const ClassRegistry& classes() const = 0;
    [[noreturn]] virtual void fail(const YAML::Node& at, std::string_view expected) const = 0;
};

}  // namespace engine
