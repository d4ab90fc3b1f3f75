#include "engine/content/ContentLibrary.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentError.h"

namespace engine {
namespace {

bool is_safe_resource_path(std::string_view path) {
    // Resource paths name files below the content folder and nothing else.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::string place(const std::string& file, const YAML::Node& node) {
    const YAML::Mark mark = node.Mark();
    if (mark.line < 0) return file + ": ";
    return file + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1) + ": ";
}

YAML::Node load_yaml_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw ContentError(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return YAML::Load(text.str());
    } catch (const YAML::Exception& error) {
        throw ContentError(file.string() + ":" + std::to_string(error.mark.line + 1) + ":" +
                           std::to_string(error.mark.column + 1) + ": " + error.msg);
    }
}

namespace {

Assets read_assets(const std::filesystem::path& file) {
    Assets assets;
    if (!std::filesystem::exists(file)) return assets;
    const YAML::Node root = load_yaml_file(file);
    const std::string name = file.string();
    if (root.IsNull()) return assets;
    if (!root.IsMap()) throw ContentError(place(name, root) + "expected a map of audio, sprites, textures, materials");
    for (const auto& section : root) {
        const std::string kind = section.first.Scalar();
        const YAML::Node& entries = section.second;
        if (kind == "audio") {
            if (!entries.IsMap()) throw ContentError(place(name, entries) + "audio: expected a map of clip names");
            for (const auto& clip : entries) {
                // Subscripting a scalar throws a YAML exception of its own: ask first.
                const YAML::Node length = clip.second.IsMap() ? clip.second["length"] : YAML::Node();
                double seconds = 0;
                if (!clip.second.IsMap() || clip.second.size() != 1 || !length || !length.IsScalar() ||
                    !YAML::convert<double>::decode(length, seconds) || seconds < 0)
                    throw ContentError(place(name, clip.second) + "audio." + clip.first.Scalar() +
                                       ": expected { length: seconds >= 0 }");
                assets.add(AudioClip{clip.first.Scalar(), static_cast<float>(seconds)});
            }
        } else if (kind == "sprites" || kind == "textures" || kind == "materials") {
            if (!entries.IsSequence()) throw ContentError(place(name, entries) + kind + ": expected a list of names");
            for (const auto& entry : entries) {
                if (!entry.IsScalar()) throw ContentError(place(name, entry) + kind + ": expected a name");
                if (kind == "sprites")
                    assets.add(Sprite{entry.Scalar()});
                else if (kind == "textures")
                    assets.add(Texture{entry.Scalar()});
                else
                    assets.add(Material{entry.Scalar()});
            }
        } else {
            throw ContentError(place(name, section.first) + "expected one of audio, sprites, textures, materials");
        }
    }
    return assets;
}

std::vector<std::string> read_build_list(const std::filesystem::path& file) {
    const YAML::Node root = load_yaml_file(file);
    const std::string name = file.string();
    const YAML::Node scenes = root.IsMap() ? root["scenes"] : YAML::Node();
    if (!root.IsMap() || root.size() != 1 || !scenes || !scenes.IsSequence())
        throw ContentError(place(name, root) + "expected { scenes: [names in build order] }");
    std::vector<std::string> list;
    for (const auto& scene : scenes) {
        if (!scene.IsScalar() || !is_safe_resource_path(scene.Scalar()) || scene.Scalar().find('/') != std::string::npos)
            throw ContentError(place(name, scene) + "expected a scene name");
        for (const std::string& earlier : list)
            if (earlier == scene.Scalar()) throw ContentError(place(name, scene) + "scene listed twice: " + earlier);
        list.push_back(scene.Scalar());
    }
    if (list.empty()) throw ContentError(place(name, scenes) + "expected at least one scene");
    return list;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {
    if (!std::filesystem::is_directory(root_)) throw ContentError(root_.string() + ": not a content folder");
    build_list_ = read_build_list(root_ / "build.yaml");
    assets_ = read_assets(root_ / "assets.yaml");
}

std::filesystem::path ContentLibrary::scene_file(std::string_view name) const {
    return root_ / "scenes" / (std::string(name) + ".yaml");
}

const YAML::Node& ContentLibrary::scene(std::string_view name) const {
    if (const auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    const std::filesystem::path file = scene_file(name);
    YAML::Node objects = load_yaml_file(file);
    if (!objects.IsSequence()) throw ContentError(place(file.string(), objects) + "expected a list of objects");
    return scenes_.emplace(std::string(name), std::move(objects)).first->second;
}

const Template* ContentLibrary::find_template(std::string_view path) const {
    if (const auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    if (!is_safe_resource_path(path)) return nullptr;
    const std::filesystem::path file = root_ / "templates" / (std::string(path) + ".yaml");
    if (!std::filesystem::is_regular_file(file)) return nullptr;
    auto loaded = std::make_unique<Template>();
    loaded->path = std::string(path);
    loaded->file = file.string();
    loaded->root = load_yaml_file(file);
    if (!loaded->root.IsMap()) throw ContentError(place(loaded->file, loaded->root) + "expected one object");
    return templates_.emplace(std::string(path), std::move(loaded)).first->second.get();
}

std::vector<std::string> ContentLibrary::template_paths() const {
    std::vector<std::string> paths;
    const std::filesystem::path folder = root_ / "templates";
    if (!std::filesystem::is_directory(folder)) return paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".yaml") continue;
        std::string relative = std::filesystem::relative(entry.path(), folder).replace_extension().generic_string();
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace engine
