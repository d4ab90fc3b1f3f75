/*
 * Prints reference text about the registered component classes, taken from their binding data,
 * without loading any content. Without a class name it lists every class beside its purpose. With
 * one it looks the class up and prints its parent, fields, methods and overridden callbacks, or
 * suggests the nearest name when the lookup fails.
 */
#include "app/DescribeCommand.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Cli.h"
#include "app/GameClasses.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/binding/NearestName.h"
#include "engine/core/Callbacks.h"
#include "engine/core/DetachedComponent.h"

namespace {

// "  — what it means", after a field or a method, when its binding says.
void explained(const std::string& doc, std::ostream& out) {
    // The line break is written even when the text is empty, so callers leave their line open and
    // must call this exactly once to end it.
    if (!doc.empty()) out << "  — " << doc;
    out << '\n';
}

void describe(const engine::ClassInfo& type, std::ostream& out) {
    out << type.name();
    if (type.parent() != nullptr) out << " : " << type.parent()->name();
    if (type.is_abstract()) out << "  (abstract)";
    out << '\n';
    if (!type.purpose().empty()) out << "  " << type.purpose() << '\n';
    // Defaults are read from an instance that belongs to no scene.
    const std::unique_ptr<engine::Component> sample = type.is_abstract() ? nullptr : engine::create_detached(type);
    // An abstract class still lists its fields, but without defaults, as it has no sample to read
    // them from.
    const std::vector<const engine::FieldInfo*> fields = type.fields();
    out << "  fields:" << (fields.empty() ? " none" : "") << '\n';
    for (const engine::FieldInfo* field : fields) {
        out << "    " << field->name << ": " << field->type;
        // Required is tested first, so such a field never shows the sample's value as if it were a
        // usable default.
        if (field->required)
            out << "  (required)";
        else if (sample)
            out << "  = " << field->show(*sample);
        explained(field->doc, out);
    }
    const std::vector<const engine::Method*> methods = type.methods();
    out << "  methods:" << (methods.empty() ? " none" : "") << '\n';
    for (const engine::Method* method : methods) {
        // A method that takes no argument prints empty parentheses.
        out << "    " << method->name << "(" << (method->arg == engine::ArgKind::none ? "" : to_string(method->arg))
            << (method->names_scene ? ": a scene of build.yaml" : "") << ")";
        explained(method->doc, out);
    }
    out << "  callbacks:";
    bool any = false;
    // The cast relies on the callbacks being numbered from 0 to callback_count - 1 without gaps.
    for (std::size_t i = 0; i < engine::callback_count; ++i) {
        const auto callback = static_cast<engine::Callback>(i);
        if (!type.overrides(callback)) continue;
        // `any` picks the separator: a space before the first name and a comma before later ones.
        // If it is still false after the loop, " none" is printed.
        out << (any ? ", " : " ") << engine::name_of(callback);
        any = true;
    }
    out << (any ? "" : " none") << '\n';
}

}  // namespace

int describe_classes(const std::optional<std::string>& class_name, std::ostream& out, std::ostream& err) {
    engine::ClassRegistry registry;
    register_game_classes(registry);
    if (!class_name) {
        // Each class with its purpose, the purposes in one column.
        std::size_t widest = 0;
        // A first pass finds the longest name, since the padding must be known before the first
        // line is written.
        for (const engine::ClassInfo* type : registry.all()) widest = std::max(widest, type->name().size());
        for (const engine::ClassInfo* type : registry.all()) {
            out << type->name();
            // With a longest name of 12 characters, a name of 5 gets 12 + 2 - 5 = 9 spaces, so
            // purposes start after column 14. The unsigned subtraction cannot wrap, because
            // `widest` is at least each name's size.
            if (!type->purpose().empty()) out << std::string(widest + 2 - type->name().size(), ' ') << type->purpose();
            out << '\n';
        }
        return exit_ok;
    }
    const engine::ClassInfo* type = registry.find(*class_name);
    if (type == nullptr) {
        // An empty result means there is no suggestion, and the hint is left out of the message.
        const std::string nearest = registry.nearest(*class_name);
        return bad_arguments(err, "describe",
                             "no component class '" + *class_name + "'" +
                                 (nearest.empty() ? "" : " (did you mean " + nearest + "?)") +
                                 "; `outrider describe` lists them");
    }
    describe(*type, out);
    return exit_ok;
}
