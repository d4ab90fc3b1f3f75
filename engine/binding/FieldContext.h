#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Assets;
class ClassRegistry;
class ComponentClass;
class PhysicsLayers;
class SceneObject;
struct ContentNode;
struct Template;

// What a field reader may ask of the file being compiled: its objects by
// path, templates by resource path, assets by name. The content layer
// implements it. `fail` throws a ContentError naming the file, line,
// column, object path and field.
class FieldContext {
public:
    virtual ~FieldContext() = default;

    // The object at `path` ("/Canvas/Loading") among the file's objects.
    virtual std::optional<std::size_t> object_index(std::string_view path) const = 0;
    // Whether that object has a component of `type` or of a class derived from it.
    virtual bool object_has(std::size_t index, const ComponentClass& type) const = 0;
    virtual const Template* find_template(std::string_view path) const = 0;
    virtual const Assets& assets() const = 0;
    // The layers of layers.yaml, by which layer masks are written.
    virtual const PhysicsLayers& layers() const = 0;
    virtual const ClassRegistry& classes() const = 0;
    virtual const ComponentClass* find_class(std::type_index type) const = 0;
    // Whether the build list names a scene `name`.
    virtual bool has_scene(std::string_view name) const = 0;
    // Throws a ContentError saying where `at` is and what was expected there.
    [[noreturn]] void fail(const ContentNode& at, std::string_view expected) const;

protected:
    // "file:line:column: /Object: Class.field: expected …"
    virtual std::string failure(const ContentNode& at, std::string_view expected) const = 0;
};

// The objects of one instance of a compiled file, by their index in it.
using InstanceObjects = std::span<SceneObject* const>;

}  // namespace engine
