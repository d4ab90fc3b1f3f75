#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/binding/ClassInfo.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class ContentLibrary;
class SceneObject;
class World;
struct ContentNode;

// A scene file or a template compiled once: every object of it, in file
// order, with its components and their fields read, checked and resolved.
// Making an instance copies from here and reads no file.
class Prototype {
public:
    struct Part {
        const ClassInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldSetter> fields;
    };
    struct Object {
        std::string name;
        std::string path;  // "/Canvas/Loading", within the file
        std::optional<std::size_t> parent;
        std::string tag = "Untagged";
        std::int32_t layer = 0;  // its index in layers.yaml
        bool active = true;
        Vec3 position{0, 0, 0};
        Quat rotation = Quat::identity();
        Vec3 scale{1, 1, 1};
        std::vector<Part> parts;
    };

    // `node` is a list of root objects (a scene) or one object (a template).
    static Prototype compile(const ContentNode& node, bool one_object, const std::string& file,
                             const ContentLibrary& content);

    const std::vector<Object>& objects() const noexcept { return objects_; }
    const std::string& file() const noexcept { return file_; }

    // Whether an instance is one of many copies, made again as others go (a
    // template), whose objects the world keeps when they go, to make the next
    // copy from; or made once (a scene).
    enum class Copies : bool { one, many };

    // Builds one instance in `world`, the roots under `parent` when given,
    // configured but not awake (the caller wakes them). Returns the roots in
    // file order.
    std::vector<SceneObject*> instantiate(World& world, SceneObject* parent = nullptr,
                                          Copies copies = Copies::one) const;
    // One more of many copies of a template's object; returns its root.
    SceneObject& instantiate_copy(World& world, SceneObject* parent = nullptr) const;

private:
    friend class PrototypeCompiler;

    // The roots, in a list of the calling thread's that the next build reuses.
    std::span<SceneObject* const> build(World& world, SceneObject* parent, Copies copies) const;

    std::string file_;
    std::vector<Object> objects_;
    std::vector<std::size_t> roots_;
};

}  // namespace engine
