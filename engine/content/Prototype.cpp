#include "engine/content/Prototype.h"

#include <algorithm>
#include <map>
#include <utility>
#include <span>

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/ContentError.h"
#include "engine/binding/FieldCodec.h"
#include "engine/binding/NearestName.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/YamlFile.h"
#include "engine/core/World.h"

namespace engine {

// Compiles in two passes, so references may point anywhere in the file:
// first every object and the classes of its components, then every field.
//
// An object may be a copy of a template, changed where the entry says so:
//     - name: Raptor
//       template: Commando/Dino
//       transform: { position: [10, 0, 4] }
//       components: [ { NavMeshAgent: { speed: 4 } } ]
//       children: [ { name: NameTag, components: [ { AINameTag: { cam: /Player/Camera } } ] } ]
// A component of a class the template's object already has takes the
// entry's fields over the template's; a child named like one of the
// template's is that child, changed the same way; anything else is added.
// The template's own paths (/Dino/NameTag) become the copy's
// (/Raptor/NameTag), and messages name the file each line comes from.
class PrototypeCompiler final : public FieldContext {
public:
    PrototypeCompiler(Prototype& out, const ContentLibrary& content)
        : out_(out), content_(content), current_file_(out.file_) {}

    // Every error of the file is gathered before the compile fails.
    void objects(const ContentNode& node, bool one_object) {
        if (!one_object && !node.is_list()) fail(node, "a list of objects");
        const std::span<const ContentNode> roots = one_object ? std::span(&node, 1) : std::span(node.items);
        for (const ContentNode& root : roots)
            errors_.attempt([&] { out_.roots_.push_back(construct(root, std::nullopt)); });
        configure();
        errors_.throw_if_any();
    }

    std::optional<std::size_t> object_index(std::string_view path) const override {
        if (!rebase_.from.empty() && path.starts_with(rebase_.from) &&
            (path.size() == rebase_.from.size() || path[rebase_.from.size()] == '/'))
            return object_index_in_file(rebase_.to + std::string(path.substr(rebase_.from.size())));
        return object_index_in_file(path);
    }
    std::optional<std::size_t> object_index_in_file(std::string_view path) const {
        const auto it = by_path_.find(path);
        if (it == by_path_.end()) return std::nullopt;
        return it->second;
    }
    bool object_has(std::size_t index, const ComponentClass& type) const override {
        for (const Prototype::Part& part : out_.objects_[index].parts)
            if (part.type->is_a(type)) return true;
        return false;
    }
    const Template* find_template(std::string_view path) const override { return content_.find_template(path); }
    const Assets& assets() const override { return content_.assets(); }
    const PhysicsLayers& layers() const override { return content_.layers(); }
    const ClassRegistry& classes() const override { return content_.classes(); }
    const ComponentClass* find_class(std::type_index type) const override { return content_.classes().find(type); }
    bool has_scene(std::string_view name) const override {
        const std::vector<std::string>& scenes = content_.build_list();
        return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
    }

private:
    std::string failure(const ContentNode& at, std::string_view expected) const override {
        std::string message = place(current_file_, at);
        if (!current_object_.empty()) message += current_object_ + ": ";
        if (!current_field_.empty()) message += current_field_ + ": ";
        message += "expected ";
        message += expected;
        return message;
    }

    // How the paths of the file being read (a template's) name the objects
    // of this compile: a path starting with `from` starts with `to` here.
    // Empty for the compiled file's own paths.
    struct Rebase {
        std::string from;
        std::string to;
    };

    struct PendingFields {
        std::size_t object;
        std::size_t part;
        const ContentNode* fields;  // null when the entry names the class only
        const ContentNode* at;      // the class name, for messages
        std::string file;           // where the nodes come from
        Rebase rebase;
    };

    template <class V>
    V read(const ContentNode& node, const char* field) {
        current_field_ = field;
        V value = FieldCodec<V>::read(node, *this);
        current_field_.clear();
        return value;
    }

    // `renamed`: the name a template copy gives the template's root object.
    std::size_t construct(const ContentNode& node, std::optional<std::size_t> parent,
                          const ContentNode* renamed = nullptr) {
        current_field_.clear();
        const std::string parent_path = parent ? out_.objects_[*parent].path : std::string();
        current_object_ = parent ? parent_path + "/(object)" : "(object)";
        if (!node.is_map()) fail(node, "an object { name: …, components: […] }");
        if (renamed == nullptr)
            if (const ContentNode* from = node.find("template")) return construct_copy(node, *from, parent);
        const ContentNode* name = renamed != nullptr ? renamed : node.find("name");
        if (name == nullptr || !name->is_scalar() || name->text.empty() || name->text.find('/') != std::string::npos)
            fail(name != nullptr ? *name : node, "a name without '/'");
        const std::string path = parent_path + "/" + name->text;
        // Named first, so that every later message says which object it is about.
        current_object_ = path;
        check_keys(node, false);
        if (by_path_.contains(path)) fail(*name, "a name not used by a sibling (" + path + " is taken)");

        const std::size_t index = out_.objects_.size();
        out_.objects_.emplace_back();
        copied_.push_back(false);
        by_path_.emplace(path, index);
        {
            Prototype::Object& object = out_.objects_.back();
            object.name = name->text;
            object.path = path;
            object.parent = parent;
        }
        configure_object(node, index);
        return index;
    }

    // `copy`: the entry makes a copy of a template, so it names one.
    void check_keys(const ContentNode& node, bool copy) {
        for (const ContentNode& key : node.keys)
            if (key.text != "name" && key.text != "tag" && key.text != "layer" && key.text != "active" &&
                key.text != "transform" && key.text != "components" && key.text != "children" &&
                (!copy || key.text != "template"))
                fail(key, "one of name, template, tag, layer, active, transform, components, children");
    }

    // The template's tree under the entry's name (the template's own name
    // when the entry gives none), then the entry's changes over it.
    std::size_t construct_copy(const ContentNode& node, const ContentNode& from, std::optional<std::size_t> parent) {
        const std::string parent_path = parent ? out_.objects_[*parent].path : std::string();
        if (const ContentNode* given = node.find("name"); given != nullptr && given->is_scalar())
            current_object_ = parent_path + "/" + given->text;
        current_field_ = "template";
        const Template* source = from.is_scalar() ? content_.find_template(from.text) : nullptr;
        if (source == nullptr) fail(from, FieldCodec<const Template*>::type);
        for (const std::string& open : expanding_)
            if (open == source->path) fail(from, "a template that does not contain itself (" + open + " does)");
        // The library keeps it, and so the nodes the fields are compiled from.
        const ContentNode& tree = content_.template_tree(*source);
        if (!tree.is_map()) throw ContentError(place(source->file, tree) + "expected one object");
        const ContentNode* own_name = tree.find("name");
        if (own_name == nullptr || !own_name->is_scalar()) fail(tree, "a template whose object has a name");
        const ContentNode* name = node.find("name");
        if (name == nullptr) name = own_name;
        current_field_.clear();

        const std::size_t first = out_.objects_.size();
        std::size_t index = 0;
        {
            // The template's lines are read as the template's, until the copy is made or fails.
            struct Reading {
                PrototypeCompiler& compiler;
                std::string file;
                Rebase rebase;
                ~Reading() {
                    compiler.current_file_ = std::move(file);
                    compiler.rebase_ = std::move(rebase);
                    compiler.expanding_.pop_back();
                }
            } reading{*this, std::exchange(current_file_, source->file),
                      std::exchange(rebase_, Rebase{"/" + own_name->text, parent_path + "/" + name->text})};
            expanding_.push_back(source->path);
            index = construct(tree, parent, name);
        }
        for (std::size_t i = first; i < out_.objects_.size(); ++i) copied_[i] = true;
        current_object_ = out_.objects_[index].path;
        check_keys(node, true);
        configure_object(node, index);
        return index;
    }

    // The node's tag, layer, active flag, transform, components and children
    // on the object at `index`, new or a template's copy.
    void configure_object(const ContentNode& node, std::size_t index) {
        const std::string path = out_.objects_[index].path;
        if (const ContentNode* tag = node.find("tag"))
            errors_.attempt([&] { out_.objects_[index].tag = read<std::string>(*tag, "tag"); });
        if (const ContentNode* layer = node.find("layer"))
            errors_.attempt([&] { out_.objects_[index].layer = read_layer(*layer); });
        if (const ContentNode* active = node.find("active"))
            errors_.attempt([&] { out_.objects_[index].active = read<bool>(*active, "active"); });
        if (const ContentNode* transform = node.find("transform"))
            errors_.attempt([&] { read_transform(*transform, index); });
        if (const ContentNode* components = node.find("components")) read_components(*components, index);
        if (const ContentNode* children = node.find("children")) {
            current_field_.clear();
            if (!children->is_list()) fail(*children, "a list of objects");
            for (const ContentNode& child : children->items) {
                errors_.attempt([&] {
                    if (const auto copied = copied_child(index, child)) {
                        current_object_ = out_.objects_[*copied].path;
                        check_keys(child, false);
                        configure_object(child, *copied);
                    } else {
                        construct(child, index);
                    }
                });
                current_object_ = path;
            }
        }
    }

    // The template's child of the copy at `index` that `child` names.
    std::optional<std::size_t> copied_child(std::size_t index, const ContentNode& child) const {
        if (!copied_[index] || !child.is_map() || child.find("template") != nullptr) return std::nullopt;
        const ContentNode* name = child.find("name");
        if (name == nullptr || !name->is_scalar()) return std::nullopt;
        const auto found = object_index_in_file(out_.objects_[index].path + "/" + name->text);
        if (!found || !copied_[*found] || out_.objects_[*found].parent != index) return std::nullopt;
        return found;
    }

    std::int32_t read_layer(const ContentNode& node) {
        current_field_ = "layer";
        const PhysicsLayers& layers = content_.layers();
        if (node.is_scalar())
            if (const auto layer = layers.find(node.text)) {
                current_field_.clear();
                return *layer;
            }
        std::vector<std::string> names;
        for (int i = 0; i < layers.count(); ++i) names.push_back(layers.name(i));
        std::string known;
        for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
        const std::string nearest = node.is_scalar() ? nearest_name(node.text, names) : std::string();
        fail(node, "a layer of layers.yaml (" + known + ")" +
                       (node.is_scalar() ? ", got '" + node.text + "'" : std::string()) +
                       (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
    }

    void read_transform(const ContentNode& transform, std::size_t index) {
        current_field_ = "transform";
        if (!transform.is_map()) fail(transform, "{ position: […], euler: […], scale: […] }");
        for (std::size_t i = 0; i < transform.keys.size(); ++i) {
            const std::string& key = transform.keys[i].text;
            current_field_ = "transform." + key;
            if (key != "position" && key != "euler" && key != "scale")
                fail(transform.keys[i], "one of position, euler, scale");
            const Vec3 value = FieldCodec<Vec3>::read(transform.items[i], *this);
            Prototype::Object& object = out_.objects_[index];
            if (key == "position")
                object.position = value;
            else if (key == "euler")
                object.rotation = Quat::from_euler(value);
            else
                object.scale = value;
        }
        current_field_.clear();
    }

    void read_components(const ContentNode& components, std::size_t index) {
        current_field_.clear();
        if (!components.is_list()) fail(components, "a list of components");
        for (const ContentNode& entry : components.items) errors_.attempt([&] { read_component(entry, index); });
    }

    void read_component(const ContentNode& entry, std::size_t index) {
        // "- Name" or "- Name: { field: value }"
        const ContentNode* class_node = nullptr;
        const ContentNode* fields = nullptr;
        if (entry.is_map()) {
            if (entry.size() != 1) fail(entry, "one component per list entry");
            class_node = &entry.keys[0];
            fields = &entry.items[0];
        } else if (entry.is_scalar()) {
            class_node = &entry;
        } else {
            fail(entry, "a component name");
        }
        const ClassInfo* type = content_.classes().find(class_node->text);
        if (type == nullptr) {
            const std::string nearest = content_.classes().nearest(class_node->text);
            fail(*class_node, "a registered component class, got '" + class_node->text + "'" +
                                  (nearest.empty() ? "" : " (did you mean " + nearest + "?)"));
        }
        if (type->is_abstract()) fail(*class_node, "a class that can be made (" + type->name() + " is abstract)");
        if (fields != nullptr && !fields->is_null() && !fields->is_map()) fail(*fields, "a map of fields");
        Prototype::Object& object = out_.objects_[index];
        std::size_t part = object.parts.size();
        if (copied_[index])
            for (std::size_t p = 0; p < object.parts.size(); ++p)
                if (object.parts[p].type == type) {
                    part = p;
                    break;
                }
        if (part == object.parts.size()) object.parts.push_back({type, true, {}});
        pending_.push_back({index, part, fields, class_node, current_file_, rebase_});
    }

    void configure() {
        // A part a template copy changes has several entries: a required
        // field may come from any of them.
        std::map<std::pair<std::size_t, std::size_t>, const PendingFields*> last_entry;
        for (const PendingFields& pending : pending_) last_entry[{pending.object, pending.part}] = &pending;
        for (const PendingFields& pending : pending_) {
            Prototype::Object& object = out_.objects_[pending.object];
            Prototype::Part& part = object.parts[pending.part];
            const ClassInfo& type = *part.type;
            current_object_ = object.path;
            current_file_ = pending.file;
            rebase_ = pending.rebase;
            const ContentNode* fields =
                pending.fields != nullptr && pending.fields->is_map() ? pending.fields : nullptr;
            if (fields != nullptr) {
                for (std::size_t i = 0; i < fields->keys.size(); ++i) {
                    const ContentNode& key = fields->keys[i];
                    current_field_ = type.name() + "." + key.text;
                    errors_.attempt([&] {
                        if (key.text == "enabled") {
                            part.enabled = FieldCodec<bool>::read(fields->items[i], *this);
                            return;
                        }
                        const FieldInfo* field = type.find_field(key.text);
                        if (field == nullptr) fail(key, "a field of " + type.name() + nearest_field(type, key.text));
                        part.fields.push_back(field->compile(fields->items[i], *this));
                    });
                }
            }
            if (last_entry[{pending.object, pending.part}] != &pending) continue;
            for (const FieldInfo* field : type.fields()) {
                if (!field->required || given(pending.object, pending.part, field->name)) continue;
                current_field_ = type.name() + "." + field->name;
                errors_.attempt([&] { fail(*pending.at, field->type + " (the field is required)"); });
            }
        }
        pending_.clear();
        current_field_.clear();
        current_object_.clear();
        current_file_ = out_.file_;
        rebase_ = {};
    }

    // A required field set to null is no more given than one left out.
    bool given(std::size_t object, std::size_t part, const std::string& field) const {
        for (const PendingFields& pending : pending_) {
            if (pending.object != object || pending.part != part || pending.fields == nullptr ||
                !pending.fields->is_map())
                continue;
            if (const ContentNode* value = pending.fields->find(field); value != nullptr && !value->is_null())
                return true;
        }
        return false;
    }

    // "(did you mean speed?)", or the fields there are.
    static std::string nearest_field(const ClassInfo& type, std::string_view name) {
        std::vector<std::string> known;
        for (const FieldInfo* field : type.fields()) known.push_back(field->name);
        const std::string got = ", got '" + std::string(name) + "'";
        if (known.empty()) return " (it has none)" + got;
        if (const std::string nearest = nearest_name(name, known); !nearest.empty())
            return got + " (did you mean " + nearest + "?)";
        std::string list;
        for (const std::string& field : known) list += (list.empty() ? "" : ", ") + field;
        return " (" + list + ")" + got;
    }

    Prototype& out_;
    const ContentLibrary& content_;
    std::map<std::string, std::size_t, std::less<>> by_path_;
    std::vector<PendingFields> pending_;
    std::vector<bool> copied_;  // by object: made from a template, so an entry may change it
    std::vector<std::string> expanding_;  // the templates being copied, outermost first
    ContentErrors errors_;
    // Where `fail` says the error is.
    std::string current_object_;
    std::string current_field_;
    std::string current_file_;
    Rebase rebase_;
};

Prototype Prototype::compile(const ContentNode& node, bool one_object, const std::string& file,
                             const ContentLibrary& content) {
    Prototype prototype;
    prototype.file_ = file;
    PrototypeCompiler(prototype, content).objects(node, one_object);
    return prototype;
}

std::vector<SceneObject*> Prototype::instantiate(World& world, SceneObject* parent, Copies copies) const {
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (SceneObject* root : build(world, parent, copies)) roots.push_back(root);
    return roots;
}

SceneObject& Prototype::instantiate_copy(World& world, SceneObject* parent) const {
    return *build(world, parent, Copies::many).front();
}

std::span<SceneObject* const> Prototype::build(World& world, SceneObject* parent, Copies copies) const {
    // Reused: a wave's copy builds no list. No field setter instantiates.
    thread_local std::vector<SceneObject*> made;
    thread_local std::vector<SceneObject*> roots;
    made.assign(objects_.size(), nullptr);
    // Objects first, so that every field may point at any of them.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Object& source = objects_[i];
        SceneObject* const under = source.parent ? made[*source.parent] : parent;
        SceneObject& object =
            copies == Copies::many
                ? world.create_copy(this, static_cast<std::uint32_t>(i), source.parts.size(), source.name, under,
                                    source.active)
                : world.create(source.name, under, source.active);
        made[i] = &object;
        if (source.tag != "Untagged") object.set_tag(source.tag);
        object.set_layer(source.layer);
        object.transform().set_local_position(source.position);
        object.transform().set_local_rotation(source.rotation);
        object.transform().set_local_scale(source.scale);
        for (const Part& part : source.parts) world.add_component(object, *part.type, part.enabled);
    }
    const InstanceObjects objects(made);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Object& source = objects_[i];
        for (std::size_t p = 0; p < source.parts.size(); ++p) {
            Component& component = *made[i]->components()[p];
            for (const FieldSetter& field : source.parts[p].fields) field(component, objects);
        }
    }
    roots.clear();
    for (std::size_t root : roots_) roots.push_back(made[root]);
    return roots;
}

}  // namespace engine
