#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Template.h"
#include "engine/binding/ContentError.h"
#include "engine/memory/Owned.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

class ClassRegistry;
class Prototype;

// The designer's data under one content folder:
//     build.yaml          scenes: [Splash, MainMenu, …]   (index 0 loads first)
//     scenes/<Name>.yaml  a list of root objects
//     templates/<path>.yaml  one object, instantiated by resource path
//     assets.yaml         audio clips, sprites, textures, materials
//     layers.yaml         the named layers and the pairs that do not collide
// Templates are compiled when the library loads, scenes the first time they
// are asked for; each is compiled once, and each file is read once: a copy
// of a template in a scene or another template starts from the template's
// compiled form. Every error is a ContentError naming the file, line and
// column.
class ContentLibrary {
public:
    ContentLibrary(std::filesystem::path root, const ClassRegistry& classes);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const std::filesystem::path& root() const noexcept { return root_; }
    const ClassRegistry& classes() const noexcept { return classes_; }
    const std::vector<std::string>& build_list() const noexcept { return build_list_; }
    const Assets& assets() const noexcept { return assets_; }
    // What objects' layer names and layer masks are resolved against.
    const PhysicsLayers& layers() const noexcept { return layers_; }

    std::filesystem::path scene_file(std::string_view name) const;
    // The compiled scene of the build list named `name`.
    const Prototype& scene(std::string_view name) const;
    // nullptr when there is no templates/<path>.yaml.
    const Template* find_template(std::string_view path) const;
    // Resource paths of every template, sorted.
    std::vector<std::string> template_paths() const;
    // The compiled form of `source`. While the library loads, a template
    // that another copies is compiled then, before its own turn, which
    // reports its errors. nullptr when it does not compile, or while it is
    // being compiled (for a template that contains itself).
    const Prototype* compiled_template(const Template& source) const;
    bool compiling_template(const Template& source) const;

private:
    std::filesystem::path root_;
    const ClassRegistry& classes_;
    std::vector<std::string> build_list_;
    Assets assets_;
    PhysicsLayers layers_;
    // Compiled while the library loads, in the order copies need them.
    mutable std::map<std::string, Template, std::less<>> templates_;
    mutable std::vector<std::string> compiling_;  // outermost first
    mutable std::map<std::string, ContentError, std::less<>> failures_;
    mutable std::vector<Owned<const Prototype>> compiled_templates_;  // what templates_ point to
    mutable std::map<std::string, Owned<Prototype>, std::less<>> scenes_;
};

}  // namespace engine
