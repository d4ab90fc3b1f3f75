/*
 * Backs two commands that build scenes in a world without running them: one hunts for content
 * errors, the other prints what a scene holds. Both register the game classes, load the content
 * library from the folder, make a runtime on top of it and instantiate prototypes into that
 * runtime's world. The check walks the built objects for localization terms that some language
 * lacks and adds everything up into one error count. The inspection walks the same kind of object
 * tree recursively, as indented text or as JSON. A ContentError that reaches either command's
 * outer handler becomes text on `err` and exit_failure.
 */
#include "app/ContentCommands.h"

#include <algorithm>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "app/ShownValue.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/FieldCodec.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Prototype.h"
#include "engine/core/DetachedComponent.h"
#include "engine/localization/Localization.h"
#include "engine/localization/LocalizedText.h"
#include "engine/runtime/Runtime.h"
#include "engine/core/World.h"

namespace {

// Both commands keep the result in a local declared before the library and the runtime, so it is
// destroyed after them.
engine::ClassRegistry make_registry() {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    return registry;
}

// Recurses depth first, parents before children. Each level indents by two spaces: at depth 2 the
// path starts after 4 spaces, its components after 6 and their fields after 8. Tag, layer and
// active state appear only when they differ from "Untagged", 0 and active.
void print_object(const engine::SceneObject& object, int depth, std::ostream& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out << indent << object.path();
    if (object.tag() != "Untagged") out << "  tag=" << object.tag();
    if (object.layer() != 0) out << "  layer=" << object.layer();
    if (!object.active_self()) out << "  inactive";
    out << '\n';
    const engine::Transform& transform = object.transform();
    const engine::Vec3 p = transform.local_position();
    const engine::Vec3 e = transform.local_euler_angles();
    const engine::Vec3 s = transform.local_scale();
    // The transform line is left out only when position and euler are zero and scale is 1, 1, 1.
    // One differing part prints all three.
    if (!(p == engine::Vec3{}) || !(s == engine::Vec3{1, 1, 1}) || !(e == engine::Vec3{}))
        out << indent << "  transform: position " << engine::FieldCodec<engine::Vec3>::show(p) << ", euler "
            << engine::FieldCodec<engine::Vec3>::show(e) << ", scale " << engine::FieldCodec<engine::Vec3>::show(s)
            << '\n';
    for (const auto& component : object.components()) {
        out << indent << "  " << component->class_name() << (component->enabled() ? "" : "  (disabled)") << '\n';
        for (const engine::FieldInfo* field : engine::ClassInfo::of(*component).fields())
            out << indent << "    " << field->name << ": " << field->show(*component) << '\n';
    }
    for (const engine::SceneObject* child : object.children()) print_object(*child, depth + 1, out);
}

}  // namespace

namespace {

// One error per line of a ContentError's message.
int report(const engine::ContentError& error, std::ostream& err) {
    // The message may hold several errors separated by line breaks, so the count is its line
    // breaks plus one: two breaks make three errors. A trailing line break would add one too many.
    err << error.what() << '\n';
    const std::string_view text = error.what();
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Terms that LocalizedText components of `roots` show but some language lacks.
int check_terms(const std::vector<engine::SceneObject*>& roots, const engine::Localization& localization,
                const std::string& file, std::ostream& err) {
    // Counts one failure per missing language, not per term: a term absent from two languages adds
    // 2.
    int failures = 0;
    // An explicit stack replaces recursion. Objects are taken from its back, so the last root and
    // the last child are visited first, and reports do not follow scene order.
    std::vector<const engine::SceneObject*> pending(roots.begin(), roots.end());
    while (!pending.empty()) {
        const engine::SceneObject* object = pending.back();
        pending.pop_back();
        // Children are pushed before the text lookup because the `continue` below would otherwise
        // skip everything under an object without a LocalizedText.
        for (const engine::SceneObject* child : object->children()) pending.push_back(child);
        const auto* text = object->get_component<engine::LocalizedText>();
        if (text == nullptr) continue;
        for (const std::string& language : localization.languages_without(text->term())) {
            err << file << ": " << object->path() << ": LocalizedText.term: '" << text->term() << "' is not in "
                << language << ".yaml\n";
            ++failures;
        }
    }
    return failures;
}

// An instance of each class that belongs to no scene, whose fields hold the class's defaults.
class Defaults {
public:
    // Creates the sample on the first request for a class and returns the same one afterwards.
    // Abstract classes cannot be instantiated, so they store and return null, which callers must
    // test for. The map keeps ownership, so the pointer is good only while this object lives.
    const engine::Component* of(const engine::ClassInfo& type) {
        auto found = samples_.find(&type);
        if (found == samples_.end())
            found = samples_.emplace(&type, type.is_abstract() ? nullptr : engine::create_detached(type)).first;
        return found->second.get();
    }

private:
    std::map<const engine::ClassInfo*, std::unique_ptr<engine::Component>> samples_;
};

// Three plain numbers in braces become a JSON array, such as [0, 1, 0], not an object.
nlohmann::ordered_json vector_json(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

// Builds one object's JSON with its whole subtree nested under "children". `defaults` is passed
// down the recursion so that samples are shared.
nlohmann::ordered_json object_json(const engine::SceneObject& object, Defaults& defaults) {
    const engine::Transform& transform = object.transform();
    // A braced list of pairs that start with a string becomes a JSON object, and ordered_json
    // keeps the keys in the order written here.
    nlohmann::ordered_json made = {
        {"path", object.path()},
        {"tag", object.tag()},
        {"layer", object.layer()},
        {"active", object.active_self()},
        {"transform",
         {{"position", vector_json(transform.local_position())},
          {"euler", vector_json(transform.local_euler_angles())},
          {"scale", vector_json(transform.local_scale())}}},
        {"components", nlohmann::ordered_json::array()},
        {"children", nlohmann::ordered_json::array()},
    };
    for (const auto& component : object.components()) {
        const engine::ClassInfo& type = engine::ClassInfo::of(*component);
        const engine::Component* sample = defaults.of(type);
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        for (const engine::FieldInfo* field : type.fields()) {
            // Values are compared with the defaults as shown text, so two values that print alike
            // count as equal. If both show "5", "default" is true. It is false for a required
            // field, whatever its value, and when there is no sample.
            const std::string shown = field->show(*component);
            fields[field->name] = {{"value", shown_value_json(shown)},
                                   {"default", sample != nullptr && !field->required && field->show(*sample) == shown}};
        }
        made["components"].push_back(
            {{"class", component->class_name()}, {"enabled", component->enabled()}, {"fields", std::move(fields)}});
    }
    for (const engine::SceneObject* child : object.children())
        made["children"].push_back(object_json(*child, defaults));
    return made;
}

}  // namespace

int check_content(const std::filesystem::path& content_dir, std::ostream& out, std::ostream& err) {
    const engine::ClassRegistry registry = make_registry();
    try {
        // Loading compiles, and so checks, every template.
        const engine::ContentLibrary content(content_dir, registry);
        engine::Runtime runtime(content);
        // Counts errors across the language tables, scenes and templates, so that one run can
        // report many of them.
        int failures = 0;
        const engine::Localization* localization = nullptr;
        try {
            localization = &engine::Localization::of(runtime);
        } catch (const engine::ContentError& error) {
            // `localization` stays null here, and the run goes on so that scene errors are still
            // found.
            failures += report(error, err);
        }
        // Without language tables there is nothing to look terms up in, so nothing is
        // instantiated.
        auto check = [&](const engine::Prototype& prototype) {
            if (localization == nullptr) return;
            const std::vector<engine::SceneObject*> roots = prototype.instantiate(runtime.world());
            failures += check_terms(roots, *localization, prototype.file(), err);
            // The roots are destroyed at once, so objects of one prototype do not pile up in the
            // world while the next is checked.
            for (engine::SceneObject* root : roots) runtime.world().destroy_now(*root);
        };
        for (const std::string& scene : content.build_list()) {
            try {
                // The handler sits inside the loop so that one broken scene does not hide errors
                // in those after it. The scene is fetched before `check` runs, so this happens
                // even when the language tables failed.
                check(content.scene(scene));
            } catch (const engine::ContentError& error) {
                failures += report(error, err);
            }
        }
        const std::vector<std::string> templates = content.template_paths();
        // The lookup result is dereferenced without a test, relying on each path coming from this
        // same library.
        for (const std::string& path : templates) check(*content.find_template(path)->prototype);
        if (failures > 0) {
            err << failures << " content error" << (failures == 1 ? "" : "s") << '\n';
            return exit_failure;
        }
        out << "content ok: " << content.build_list().size() << " scenes, " << templates.size() << " templates\n";
        return exit_ok;
    } catch (const engine::ContentError& error) {
        const int failures = report(error, err);
        err << failures << " content error" << (failures == 1 ? "" : "s") << '\n';
        return exit_failure;
    }
}

int inspect_scene(const std::filesystem::path& content_dir, const std::string& scene, bool json, std::ostream& out,
                  std::ostream& err) {
    const engine::ClassRegistry registry = make_registry();
    try {
        const engine::ContentLibrary content(content_dir, registry);
        const auto& list = content.build_list();
        // An unknown scene name is a command line mistake, so it ends with exit_bad_arguments
        // before any runtime is made.
        if (std::find(list.begin(), list.end(), scene) == list.end())
            return bad_arguments(err, "inspect", "no scene '" + scene + "' in the build list");
        engine::Runtime runtime(content);
        const std::vector<engine::SceneObject*> roots = content.scene(scene).instantiate(runtime.world());
        if (!json) {
            for (const engine::SceneObject* root : roots) print_object(*root, 0, out);
            return exit_ok;
        }
        // The output is an array even for a scene without roots, which prints as [].
        nlohmann::ordered_json objects = nlohmann::ordered_json::array();
        // One instance serves all roots, so each class is sampled once for the whole dump.
        Defaults defaults;
        for (const engine::SceneObject* root : roots) objects.push_back(object_json(*root, defaults));
        // Invalid bytes in names or texts become U+FFFD rather than an exception.
        out << objects.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        return exit_ok;
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return exit_failure;
    }
}
