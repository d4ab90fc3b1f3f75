/*
 * Loads a content folder and hands out its compiled scenes and templates. The constructor reads
 * the build list, assets and layers, registers the template files by resource path, then compiles
 * them; a template that copies another has that one compiled first, through the same cache. Scenes
 * are cached in a similar way on first request. A template's failure is stored instead of thrown,
 * so that the constructor can report the errors of several templates together.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <system_error>

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/FieldCodec.h"
#include "engine/content/LayerFile.h"
#include "engine/content/Prototype.h"
#include "engine/content/YamlFile.h"

namespace engine {
namespace {

bool is_safe_resource_path(std::string_view path) {
    // Resource paths name files below the content folder and nothing else.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" start becomes 2, the path's size, and the
    // empty last part is refused. The same test catches "a//b".
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

namespace {

Assets read_assets(const std::filesystem::path& file) {
    Assets assets;
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and goes on to be read, instead of passing for a folder without assets.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) return assets;
    const ContentNode root = read_yaml_file(file);
    const std::string name = file.string();
    if (root.is_null()) return assets;
    if (!root.is_map()) throw ContentError(place(name, root) + "expected a map of audio, sprites, textures, materials");
    for (std::size_t s = 0; s < root.keys.size(); ++s) {
        const std::string& kind = root.keys[s].text;
        const ContentNode& entries = root.items[s];
        if (kind == "audio") {
            if (!entries.is_map()) throw ContentError(place(name, entries) + "audio: expected a map of clip names");
            for (std::size_t c = 0; c < entries.keys.size(); ++c) {
                const ContentNode& clip = entries.items[c];
                const ContentNode* length = clip.find("length");
                // A length that is missing, not a scalar or not a number becomes -1, which the
                // range test below refuses.
                const double seconds =
                    length != nullptr && length->is_scalar() ? parse_number(length->text).value_or(-1.0) : -1.0;
                // Written as "not within the range" so that a NaN, which fails both comparisons,
                // is refused too. The size test refuses extra keys beside length.
                if (!clip.is_map() || clip.size() != 1 || !(seconds >= 0.0 && seconds <= 1e9))
                    throw ContentError(place(name, clip) + "audio." + entries.keys[c].text +
                                       ": expected { length: seconds from 0 to 1e9 }");
                assets.add(AudioClip{entries.keys[c].text, static_cast<float>(seconds)});
            }
        } else if (kind == "materials" && entries.is_map()) {
            // The map form may give a material its colour, white when left out; the list form
            // below leaves the colour as Material itself sets it.
            for (std::size_t m = 0; m < entries.keys.size(); ++m) {
                const ContentNode& settings = entries.items[m];
                const ContentNode* color = settings.is_map() ? settings.find("color") : nullptr;
                const std::optional<Color> parsed = color != nullptr ? parse_color(*color) : Color::white();
                // The size must match the one known key, or none, so a stray key is refused: {
                // color: …, shine: 1 } has 2 keys where 1 is allowed. A colour that was given but
                // did not parse leaves `parsed` empty and fails below.
                const bool well_formed =
                    settings.is_null() || (settings.is_map() && settings.size() == (color != nullptr ? 1u : 0u));
                if (!well_formed || !parsed)
                    throw ContentError(place(name, settings) + "materials." + entries.keys[m].text +
                                       ": expected {} or { color: [r, g, b] or [r, g, b, a] of numbers from 0 }");
                Material material;
                material.name = entries.keys[m].text;
                material.color = *parsed;
                assets.add(std::move(material));
            }
        } else if (kind == "sprites" || kind == "textures" || kind == "materials") {
            if (!entries.is_list())
                throw ContentError(place(name, entries) + kind + ": expected a list of names" +
                                   (kind == "materials" ? " or a map of materials" : ""));
            for (const ContentNode& entry : entries.items) {
                if (!entry.is_scalar()) throw ContentError(place(name, entry) + kind + ": expected a name");
                if (kind == "sprites")
                    assets.add(Sprite{entry.text});
                else if (kind == "textures")
                    assets.add(Texture{entry.text});
                else {
                    Material material;
                    material.name = entry.text;
                    assets.add(std::move(material));
                }
            }
        } else {
            throw ContentError(place(name, root.keys[s]) + "expected one of audio, sprites, textures, materials");
        }
    }
    return assets;
}

std::vector<std::string> read_build_list(const std::filesystem::path& file) {
    const ContentNode root = read_yaml_file(file);
    const std::string name = file.string();
    const ContentNode* scenes = root.find("scenes");
    if (!root.is_map() || root.size() != 1 || scenes == nullptr || !scenes->is_list())
        throw ContentError(place(name, root) + "expected { scenes: [names in build order] }");
    std::vector<std::string> list;
    for (const ContentNode& scene : scenes->items) {
        // A resource path may contain slashes but a scene name may not, since scene files lie
        // directly in scenes/.
        if (!scene.is_scalar() || !is_safe_resource_path(scene.text) || scene.text.find('/') != std::string::npos)
            throw ContentError(place(name, scene) + "expected a scene name");
        for (const std::string& earlier : list)
            if (earlier == scene.text) throw ContentError(place(name, scene) + "scene listed twice: " + earlier);
        list.push_back(scene.text);
    }
    if (list.empty()) throw ContentError(place(name, *scenes) + "expected at least one scene");
    return list;
}

// Resource paths of the files under templates/, sorted. A loop of links or
// an unreadable folder is a content error, not a crash.
std::vector<std::string> list_templates(const std::filesystem::path& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    // With an error code, a missing folder gives false instead of an exception, so content without
    // templates is allowed.
    if (!std::filesystem::is_directory(folder, error)) return paths;
    try {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            // Folders are walked through but not listed, even one whose name ends in .yaml. The
            // file templates/Commando/Dino.yaml is listed as Commando/Dino.
            if (entry.path().extension() != ".yaml" || entry.is_directory()) continue;
            // Lexically: a linked file keeps the name it has here, not its target's.
            paths.push_back(entry.path().lexically_relative(folder).replace_extension().generic_string());
        }
    } catch (const std::filesystem::filesystem_error& failure) {
        // The entry that failed (a link in a loop), when it is not the folder itself.
        const std::filesystem::path& at = failure.path1();
        if (!at.empty() && at != folder) throw ContentError(at.string() + ": cannot be read: " + failure.code().message());
        throw ContentError(folder.string() + ": cannot be listed: " + failure.code().message());
    }
    // Directory iteration has no set order; sorting gives the same files the same list everywhere.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const ClassRegistry& classes)
    : root_(std::move(root)), classes_(classes) {
    if (!std::filesystem::is_directory(root_)) throw ContentError(root_.string() + ": not a content folder");
    // These three come before the templates, because compiling a template may look up scene names,
    // assets and layers in this library.
    build_list_ = read_build_list(root_ / "build.yaml");
    assets_ = read_assets(root_ / "assets.yaml");
    layers_ = read_layer_file(root_ / "layers.yaml");
    // Every template is known before any is compiled, so templates may name each other.
    const std::filesystem::path folder = root_ / "templates";
    // The prototype starts as null, which compiled_template() takes as not compiled yet.
    for (const std::string& path : list_templates(folder))
        templates_.emplace(path, Template{path, (folder / (path + ".yaml")).string(), nullptr});
    ContentErrors errors;
    for (const auto& [path, entry] : templates_)
        errors.attempt([&, &name = path, &source = entry] {
            if (compiled_template(source) == nullptr) throw failures_.at(name);
        });
    errors.throw_if_any();
}

// Defined here, where Prototype is a complete type; the header only declares it.
ContentLibrary::~ContentLibrary() = default;

std::filesystem::path ContentLibrary::scene_file(std::string_view name) const {
    return root_ / "scenes" / (std::string(name) + ".yaml");
}

// Compiles on first request and keeps the result in a map, whose entries do not move when others
// are added. When reading or compiling throws, nothing is stored and the next request starts
// again.
const Prototype& ContentLibrary::scene(std::string_view name) const {
    if (const auto it = scenes_.find(name); it != scenes_.end()) return *it->second;
    const std::string file = scene_file(name).string();
    const ContentNode objects = read_yaml_file(file);
    if (!objects.is_list()) throw ContentError(place(file, objects) + "expected a list of objects");
    auto compiled = make_owned<Prototype>(Prototype::compile(objects, false, file, *this));
    return *scenes_.emplace(std::string(name), std::move(compiled)).first->second;
}

// `source` must come from this library, as its entry is looked up without a check for a miss.
// Compiling calls back into this method for each template that is copied, so calls nest.
const Prototype* ContentLibrary::compiled_template(const Template& source) const {
    Template& entry = templates_.find(source.path)->second;
    if (entry.prototype || failures_.contains(source.path) || compiling_template(source)) return entry.prototype;
    // The path stays listed until compiling ends, which stops loops. If A copies B and B copies A,
    // compiling A starts B, B asks for A and gets null, so B fails, and A then fails because B did
    // not compile.
    compiling_.push_back(source.path);
    try {
        const ContentNode node = read_yaml_file(entry.file);
        if (!node.is_map()) throw ContentError(place(entry.file, node) + "expected one object");
        auto compiled = make_owned<const Prototype>(Prototype::compile(node, true, entry.file, *this));
        // The entry keeps a plain pointer while the vector owns the prototype; growing the vector
        // moves the owners, not what they own.
        entry.prototype = compiled_templates_.emplace_back(std::move(compiled)).get();
    } catch (const ContentError& error) {
        // Kept so that the template is not tried again and the constructor can report it.
        failures_.emplace(source.path, error);
    }
    compiling_.pop_back();
    return entry.prototype;
}

bool ContentLibrary::compiling_template(const Template& source) const {
    return std::find(compiling_.begin(), compiling_.end(), source.path) != compiling_.end();
}

const Template* ContentLibrary::find_template(std::string_view path) const {
    // A malformed path is answered like an unknown one, with null. Otherwise the result points at
    // a map entry, and the map gains none after the constructor has filled it.
    if (!is_safe_resource_path(path)) return nullptr;
    const auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : &it->second;
}

std::vector<std::string> ContentLibrary::template_paths() const {
    std::vector<std::string> paths;
    // The map iterates in key order, so the list comes out sorted.
    for (const auto& [path, entry] : templates_) paths.push_back(path);
    return paths;
}

}  // namespace engine
