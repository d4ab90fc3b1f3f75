#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/content/ContentContext.h"

namespace engine {

class Component;
class ContentLibrary;
class Runtime;
class SceneObject;

// Builds objects from content into the world in the first of the two passes
// of a load: every object and component of the file is constructed, then
// every field configured (so references may point anywhere in the file).
// Awake and on_enable are the caller's second pass (World::wake).
// On a content error the partly built objects are destroyed and the error
// propagates.
class SceneBuilder final : public ContentContext {
public:
    SceneBuilder(Runtime& runtime, const ContentLibrary& content, std::string file);

    // Root objects of a scene file, in file order.
    std::vector<SceneObject*> build_objects(const YAML::Node& objects);
    // One object tree from a template, under `parent` when given.
    SceneObject& build_object(const YAML::Node& object, SceneObject* parent = nullptr);

    SceneObject* object_at(std::string_view path) const override;
    const Template* find_template(std::string_view path) const override;
    const Assets& assets() const override;
    const ClassRegistry& classes() const override;
    [[noreturn]] void fail(const YAML::Node& at, std::string_view expected) const override;

private:
    struct PendingFields {
        Component* component;
        YAML::Node fields;
        YAML::Node at;  // the component's entry, for messages
        std::string object_path;
    };

    SceneObject& construct(const YAML::Node& node, SceneObject* parent, const std::string& parent_path);
    void configure();
    void abandon() noexcept;

    Runtime& runtime_;
    const ContentLibrary& content_;
    std::string file_;
    std::map<std::string, SceneObject*, std::less<>> by_path_;
    std::vector<SceneObject*> built_roots_;
    std::vector<PendingFields> pending_;
    // Where `fail` says the error is.
    std::string current_object_;
    std::string current_field_;
};

}  // namespace engine
