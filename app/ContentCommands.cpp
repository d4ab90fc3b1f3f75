#include "app/ContentCommands.h"

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Localization.h"

namespace {

engine::ClassRegistry make_registry() {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    return registry;
}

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
    if (!(p == engine::Vec3{}) || !(s == engine::Vec3{1, 1, 1}) || !(e == engine::Vec3{}))
        out << indent << "  transform: position " << engine::FieldCodec<engine::Vec3>::show(p) << ", euler "
            << engine::FieldCodec<engine::Vec3>::show(e) << ", scale " << engine::FieldCodec<engine::Vec3>::show(s)
            << '\n';
    for (const auto& component : object.components()) {
        out << indent << "  " << component->class_name() << (component->enabled() ? "" : "  (disabled)") << '\n';
        for (const engine::FieldInfo& field : component->class_info().fields())
            out << indent << "    " << field.name << ": " << field.show(*component) << '\n';
    }
    for (const engine::SceneObject* child : object.children()) print_object(*child, depth + 1, out);
}

}  // namespace

int check_content(const std::filesystem::path& content_dir, std::ostream& out, std::ostream& err) {
    const engine::ClassRegistry registry = make_registry();
    try {
        const engine::ContentLibrary content(content_dir);
        engine::Runtime runtime(registry, content);
        int failures = 0;
        for (const std::string& scene : content.build_list()) {
            try {
                engine::SceneBuilder builder(runtime, content, content.scene_file(scene).string());
                for (engine::SceneObject* root : builder.build_objects(content.scene(scene)))
                    runtime.world().destroy_now(*root);
            } catch (const engine::ContentError& error) {
                err << error.what() << '\n';
                ++failures;
            }
        }
        const std::vector<std::string> templates = content.template_paths();
        for (const std::string& path : templates) {
            try {
                const engine::Template* source = content.find_template(path);
                engine::SceneBuilder builder(runtime, content, source->file);
                runtime.world().destroy_now(builder.build_object(source->root));
            } catch (const engine::ContentError& error) {
                err << error.what() << '\n';
                ++failures;
            }
        }
        try {
            engine::Localization::of(runtime);
        } catch (const engine::ContentError& error) {
            err << error.what() << '\n';
            ++failures;
        }
        if (failures > 0) {
            err << failures << " content error" << (failures == 1 ? "" : "s") << '\n';
            return 1;
        }
        out << "content ok: " << content.build_list().size() << " scenes, " << templates.size() << " templates\n";
        return 0;
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return 1;
    }
}

int inspect_scene(const std::filesystem::path& content_dir, const std::string& scene, std::ostream& out,
                  std::ostream& err) {
    const engine::ClassRegistry registry = make_registry();
    try {
        const engine::ContentLibrary content(content_dir);
        const auto& list = content.build_list();
        if (std::find(list.begin(), list.end(), scene) == list.end())
            return bad_arguments(err, "inspect", "no scene '" + scene + "' in the build list");
        engine::Runtime runtime(registry, content);
        engine::SceneBuilder builder(runtime, content, content.scene_file(scene).string());
        for (const engine::SceneObject* root : builder.build_objects(content.scene(scene))) print_object(*root, 0, out);
        return 0;
    } catch (const engine::ContentError& error) {
        err << error.what() << '\n';
        return 1;
    }
}
