#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/content/Assets.h"
#include "engine/content/Template.h"

namespace engine {

// The designer's data under one content folder:
//     build.yaml          scenes: [Splash, MainMenu, …]   (index 0 loads first)
//     scenes/<Name>.yaml  a list of root objects
//     templates/<path>.yaml  one object, instantiated by resource path
//     assets.yaml         audio clips, sprites, textures, materials
// Files are parsed once and kept; every error is a ContentError naming the
// file, line and column.
class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root);

    const std::filesystem::path& root() const noexcept { return root_; }
    const std::vector<std::string>& build_list() const noexcept { return build_list_; }
    const Assets& assets() const noexcept { return assets_; }

    std::filesystem::path scene_file(std::string_view name) const;
    // The parsed list of root objects of a scene of the build list.
    const YAML::Node& scene(std::string_view name) const;
    // nullptr when there is no templates/<path>.yaml; a malformed file throws.
    const Template* find_template(std::string_view path) const;
    // Resource paths of every file under templates/, sorted.
    std::vector<std::string> template_paths() const;

private:
    std::filesystem::path root_;
    std::vector<std::string> build_list_;
    Assets assets_;
    mutable std::map<std::string, YAML::Node, std::less<>> scenes_;
    mutable std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
};

// Parses a YAML file, turning a syntax error into a ContentError at its place.
YAML::Node load_yaml_file(const std::filesystem::path& file);
// "file:line:column: " for a node of `file`.
std::string place(const std::string& file, const YAML::Node& node);

}  // namespace engine
