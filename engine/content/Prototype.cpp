/*
 * Turns the parsed YAML of one scene or template into a Prototype, and a Prototype into live
 * objects. Compiling flattens the object tree into one list in which a parent stands before its
 * children, and objects refer to each other by index. The first pass fills that list and queues
 * the components' field entries; the second turns the entries into setters once the paths and
 * components are known. Copied templates arrive already compiled and have their paths and indexes
 * shifted. Building likewise creates the objects and components first, then runs the setters over
 * them.
 */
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
// The copy starts from the template as compiled, its objects renamed
// (/Dino/NameTag becomes /Raptor/NameTag) and its fields pointing at the
// copy's own objects. A component of a class the template's object already
// has takes the entry's fields over the template's; a child named like one
// of the template's is that child, changed the same way; anything else is
// added.
class PrototypeCompiler final : public FieldContext {
public:
    PrototypeCompiler(Prototype& out, const ContentLibrary& content) : out_(out), content_(content) {}

    // Every error of the file is gathered before the compile fails.
    void objects(const ContentNode& node, bool one_object) {
        if (!one_object && !node.is_list()) fail(node, "a list of objects");
        // A template file is one object with no list around it, so it is viewed as a list of one.
        const std::span<const ContentNode> roots = one_object ? std::span(&node, 1) : std::span(node.items);
        for (const ContentNode& root : roots)
            errors_.attempt([&] { out_.roots_.push_back(construct(root, std::nullopt)); });
        // Runs even when a root has failed, so that field errors elsewhere in the file are
        // reported in the same go.
        configure();
        errors_.throw_if_any();
    }

    std::optional<std::size_t> object_index(std::string_view path) const override {
        const auto it = by_path_.find(path);
        if (it == by_path_.end()) return std::nullopt;
        return it->second;
    }
    // Component fields are read in the second pass, so the parts seen here include those of later
    // entries and those copied from templates.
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
    // Both current_ strings hold what the step at work last set, and an empty one is left out. A
    // bad tag reads "/Canvas/Loading: tag: expected …" after the place.
    std::string failure(const ContentNode& at, std::string_view expected) const override {
        std::string message = place(out_.file_, at);
        if (!current_object_.empty()) message += current_object_ + ": ";
        if (!current_field_.empty()) message += current_field_ + ": ";
        message += "expected ";
        message += expected;
        return message;
    }

    // One component entry of the file, kept from the first pass for the second. Object and part
    // are held by index because both lists still grow. The node pointers lead into the tree given
    // to compile(), which must live until the compile ends.
    struct PendingFields {
        std::size_t object;
        std::size_t part;
        const ContentNode* fields;  // null when the entry names the class only
        const ContentNode* at;      // the class name, for messages
    };

    // Names the field while its codec runs, so that a failure inside the codec mentions it. A
    // throw skips the clearing; construct() and read_components() clear what a failed read left
    // behind.
    template <class V>
    V read(const ContentNode& node, const char* field) {
        current_field_ = field;
        V value = FieldCodec<V>::read(node, *this);
        current_field_.clear();
        return value;
    }

    // Adds the object and, through configure_object(), what lies below it, and returns its index.
    // A root Canvas gets the path /Canvas, its child Loading /Canvas/Loading. An entry with
    // `template` goes to construct_copy() before its name is checked, since a copy may leave the
    // name out.
    std::size_t construct(const ContentNode& node, std::optional<std::size_t> parent) {
        current_field_.clear();
        const std::string parent_path = parent ? out_.objects_[*parent].path : std::string();
        current_object_ = parent ? parent_path + "/(object)" : "(object)";
        if (!node.is_map()) fail(node, "an object { name: …, components: […] }");
        if (const ContentNode* from = node.find("template")) return construct_copy(node, *from, parent);
        const ContentNode* name = node.find("name");
        // With no name at all, the error points at the whole entry.
        check_name(name != nullptr ? *name : node, name);
        const std::string path = parent_path + "/" + name->text;
        // Named first, so that every later message says which object it is about.
        current_object_ = path;
        check_keys(node, false);
        check_free(*name, path);

        // copied_ and compiled_parts_ run parallel to objects_, so each new object adds one
        // element to all three; splice() does the same.
        const std::size_t index = out_.objects_.size();
        out_.objects_.emplace_back();
        copied_.push_back(false);
        compiled_parts_.push_back(0);
        by_path_.emplace(path, index);
        {
            // The reference ends with this block, because configure_object() may add children to
            // the same list, and growing it may move the objects.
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
        // An unknown key is an error, so a misspelt one does not go unnoticed. The message names
        // `template` even where it is refused, because an entry that has it is handled as a copy.
        for (const ContentNode& key : node.keys)
            if (key.text != "name" && key.text != "tag" && key.text != "layer" && key.text != "active" &&
                key.text != "transform" && key.text != "components" && key.text != "children" &&
                (!copy || key.text != "template"))
                fail(key, "one of name, template, tag, layer, active, transform, components, children");
    }

    // A slash separates names in paths: an object called "A/B" would have the same path as a B
    // below A.
    void check_name(const ContentNode& at, const ContentNode* name) const {
        if (name == nullptr || !name->is_scalar() || name->text.empty() || name->text.find('/') != std::string::npos)
            fail(at, "a name without '/'");
    }
    // A path contains its parent's path, so two objects can clash only as siblings of the same
    // name.
    void check_free(const ContentNode& at, const std::string& path) const {
        if (by_path_.contains(path)) fail(at, "a name not used by a sibling (" + path + " is taken)");
    }

    // The template as compiled, under the entry's name (the template's own
    // name when the entry gives none), then the entry's changes over it.
    std::size_t construct_copy(const ContentNode& node, const ContentNode& from, std::optional<std::size_t> parent) {
        const std::string parent_path = parent ? out_.objects_[*parent].path : std::string();
        const ContentNode* name = node.find("name");
        // The name is used for messages before it has been checked, so that an error about the
        // template can say which copy it concerns.
        if (name != nullptr && name->is_scalar()) current_object_ = parent_path + "/" + name->text;
        current_field_ = "template";
        const Template* source = from.is_scalar() ? content_.find_template(from.text) : nullptr;
        if (source == nullptr) fail(from, FieldCodec<const Template*>::type);
        // While the library loads, this may compile the other template first. Null has two
        // meanings, told apart below: the template is still being compiled, so it contains itself,
        // or it has failed.
        const Prototype* compiled = content_.compiled_template(*source);
        if (compiled == nullptr)
            fail(from, content_.compiling_template(*source)
                           ? "a template that does not contain itself (" + source->path + " does)"
                           : "a template that compiles (" + source->path + " does not)");
        current_field_.clear();
        if (name != nullptr) {
            // Back to the placeholder, since the name itself may be what is wrong.
            current_object_ = parent ? parent_path + "/(object)" : "(object)";
            check_name(*name, name);
        }
        const std::string path = parent_path + "/" + (name != nullptr ? name->text : compiled->objects_.front().name);
        current_object_ = path;
        check_free(name != nullptr ? *name : from, path);
        // The copy's objects are registered before check_keys() can throw, so references to them
        // from elsewhere in the file still resolve when the entry has a bad key.
        const std::size_t index = splice(*compiled, parent, path);
        check_keys(node, true);
        configure_object(node, index);
        return index;
    }

    // The objects of a compiled template as this file's, the root at `path`;
    // returns the root's index.
    std::size_t splice(const Prototype& compiled, std::optional<std::size_t> parent, const std::string& path) {
        // The shift from the template's indexes to this file's. With 4 objects already here, the
        // template's object 0 becomes 4 and a parent index of 1 becomes 5. Shifts add up when a
        // template itself contains a copy, because its setters are then wrapped once more.
        const std::size_t first = out_.objects_.size();
        const std::size_t own_path = compiled.objects_.front().path.size();
        for (const Prototype::Object& source : compiled.objects_) {
            // A copy of the compiled object, so the renaming and the entry's changes leave the
            // template as it was.
            Prototype::Object& object = out_.objects_.emplace_back(source);
            // Cuts off the template root's own path: with "/Dino", 5 characters, "/Dino/NameTag"
            // leaves "/NameTag", which becomes "/Raptor/NameTag".
            object.path = path + source.path.substr(own_path);
            // The template's root has no parent of its own and goes under the one the entry stands
            // in.
            object.parent = source.parent ? std::optional(*source.parent + first) : parent;
            // The template's fields count its objects from its root.
            if (first > 0)
                for (Prototype::Part& part : object.parts)
                    for (FieldSetter& field : part.fields)
                        field = [set = std::move(field), first](Component& component, InstanceObjects objects) {
                            set(component, objects.subspan(first));
                        };
            by_path_.emplace(object.path, out_.objects_.size() - 1);
            copied_.push_back(true);
            // Taken before the entry adds components, so a part whose index is below this count
            // came from the template.
            compiled_parts_.push_back(object.parts.size());
        }
        // Only the root takes a new name, the last part of its path; the objects below it keep
        // theirs.
        out_.objects_[first].name = path.substr(path.rfind('/') + 1);
        return first;
    }

    // The node's tag, layer, active flag, transform, components and children
    // on the object at `index`, new or a template's copy.
    void configure_object(const ContentNode& node, std::size_t index) {
        // Copied, not referenced, because adding children may move the objects. Each setting below
        // runs in its own attempt, so a bad tag does not hide a bad layer, and settings the entry
        // leaves out keep their present value, for a copy the template's.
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
                    // A child of the template is changed in place; any other child is built as
                    // new.
                    if (const auto copied = copied_child(index, child)) {
                        current_object_ = out_.objects_[*copied].path;
                        check_keys(child, false);
                        configure_object(child, *copied);
                    } else {
                        construct(child, index);
                    }
                });
                // Building the child moved the name in messages to the child or deeper; this
                // brings it back, also after a child that failed.
                current_object_ = path;
            }
        }
    }

    // The template's child of the copy at `index` that `child` names.
    std::optional<std::size_t> copied_child(std::size_t index, const ContentNode& child) const {
        // A child with its own `template` is a new copy, never a change to an existing child; if
        // its name is taken, construct_copy() refuses it.
        if (!copied_[index] || !child.is_map() || child.find("template") != nullptr) return std::nullopt;
        const ContentNode* name = child.find("name");
        if (name == nullptr || !name->is_scalar()) return std::nullopt;
        const auto found = object_index(out_.objects_[index].path + "/" + name->text);
        // An object written out in this file does not count, so a second entry of its name goes to
        // construct() and is refused as a duplicate. The parent test keeps a name such as
        // NameTag/Icon from reaching a grandchild.
        if (!found || !copied_[*found] || out_.objects_[*found].parent != index) return std::nullopt;
        return found;
    }

    // Gives the index of a layer written by name: with [Default, Ignore Raycast, Vehicle, Pickup],
    // Vehicle is 2.
    std::int32_t read_layer(const ContentNode& node) {
        current_field_ = "layer";
        const PhysicsLayers& layers = content_.layers();
        if (node.is_scalar())
            if (const auto layer = layers.find(node.text)) {
                current_field_.clear();
                return *layer;
            }
        // Reached only when the node names no known layer. The known names are gathered for the
        // message and to suggest a near one, such as Vehicle for Vehicel.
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
        // Only the keys present are applied, so a copy moved by position alone keeps the
        // template's rotation and scale. The first bad key ends the reading of this transform, but
        // the error fails the whole compile anyway.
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
        // A map entry must have one key, the class, whose value holds the fields. A class with
        // nothing after the colon has a null value and counts as having no fields.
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
        // On a copied object the entry changes the first part of exactly this class; a base or
        // derived class does not match. On an object written out in this file nothing is matched,
        // so naming a class twice gives it two components.
        if (copied_[index])
            for (std::size_t p = 0; p < object.parts.size(); ++p)
                if (object.parts[p].type == type) {
                    part = p;
                    break;
                }
        // No match: a new part, enabled until an `enabled` key says otherwise.
        if (part == object.parts.size()) object.parts.push_back({type, true, {}});
        // Only queued, since the fields may name objects further down the file.
        pending_.push_back({index, part, fields, class_node});
    }

    void configure() {
        // A part a template copy changes has several entries: a required
        // field may come from any of them.
        std::map<std::pair<std::size_t, std::size_t>, const PendingFields*> last_entry;
        // Later entries overwrite earlier ones, which leaves the last entry of each part. The
        // pointers hold because pending_ does not grow during this pass.
        for (const PendingFields& pending : pending_) last_entry[{pending.object, pending.part}] = &pending;
        for (const PendingFields& pending : pending_) {
            Prototype::Object& object = out_.objects_[pending.object];
            Prototype::Part& part = object.parts[pending.part];
            const ClassInfo& type = *part.type;
            current_object_ = object.path;
            const ContentNode* fields =
                pending.fields != nullptr && pending.fields->is_map() ? pending.fields : nullptr;
            if (fields != nullptr) {
                for (std::size_t i = 0; i < fields->keys.size(); ++i) {
                    const ContentNode& key = fields->keys[i];
                    current_field_ = type.name() + "." + key.text;
                    errors_.attempt([&] {
                        // `enabled` belongs to the part and not to the class's fields, so it is
                        // handled before the field lookup.
                        if (key.text == "enabled") {
                            part.enabled = FieldCodec<bool>::read(fields->items[i], *this);
                            return;
                        }
                        const FieldInfo* field = type.find_field(key.text);
                        if (field == nullptr) fail(key, "a field of " + type.name() + nearest_field(type, key.text));
                        // Appended after the setters the part already has, and they run in that
                        // order: if the template sets speed to 3 and the entry to 4, both run and
                        // 4 remains.
                        part.fields.push_back(field->compile(fields->items[i], *this));
                    });
                }
            }
            // Required fields are checked once for each part, at its last entry, so that a missing
            // one is not reported again for every entry.
            if (last_entry[{pending.object, pending.part}] != &pending) continue;
            // The template gave the required fields of its own components.
            if (pending.part < compiled_parts_[pending.object]) continue;
            for (const FieldInfo* field : type.fields()) {
                if (!field->required || given(pending.object, pending.part, field->name)) continue;
                current_field_ = type.name() + "." + field->name;
                errors_.attempt([&] { fail(*pending.at, field->type + " (the field is required)"); });
            }
        }
        pending_.clear();
        current_field_.clear();
        current_object_.clear();
    }

    // A required field set to null is no more given than one left out.
    bool given(std::size_t object, std::size_t part, const std::string& field) const {
        // Looks through all entries for the part, as any of them may give the field.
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
        // A class without fields says so; a near name is suggested alone; otherwise all the field
        // names are listed.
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
    // Full path to index in out_.objects_, for the objects made so far; the paths are unique.
    std::map<std::string, std::size_t, std::less<>> by_path_;
    // Filled in file order by the first pass and emptied by configure(), which relies on that
    // order to let later entries win.
    std::vector<PendingFields> pending_;
    std::vector<bool> copied_;  // by object: made from a template, so an entry may change it
    // By object: how many of its components come compiled from a template.
    std::vector<std::size_t> compiled_parts_;
    ContentErrors errors_;
    // Where `fail` says the error is.
    std::string current_object_;
    std::string current_field_;
};

Prototype Prototype::compile(const ContentNode& node, bool one_object, const std::string& file,
                             const ContentLibrary& content) {
    Prototype prototype;
    // Set before compiling, because failure() puts the file into its messages. If compiling
    // throws, the partly filled prototype is dropped.
    prototype.file_ = file;
    PrototypeCompiler(prototype, content).objects(node, one_object);
    return prototype;
}

std::vector<SceneObject*> Prototype::instantiate(World& world, SceneObject* parent, Copies copies) const {
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    // Copied out at once, because the next build() on this thread reuses the list behind the span.
    for (SceneObject* root : build(world, parent, copies)) roots.push_back(root);
    return roots;
}

// Needs a prototype with at least one root, which one compiled from a single object has. It takes
// the root straight from build(), without making a vector for the caller.
SceneObject& Prototype::instantiate_copy(World& world, SceneObject* parent) const {
    return *build(world, parent, Copies::many).front();
}

// Returns a view of a per-thread list that stays valid until the next call on the same thread. The
// roots come in file order.
std::span<SceneObject* const> Prototype::build(World& world, SceneObject* parent, Copies copies) const {
    // Reused: a wave's copy builds no list. No field setter instantiates.
    thread_local std::vector<SceneObject*> made;
    thread_local std::vector<SceneObject*> roots;
    made.assign(objects_.size(), nullptr);
    // Objects first, so that every field may point at any of them.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Object& source = objects_[i];
        // Parents stand before their children in objects_, so made[] already holds this one. Roots
        // go under the caller's parent.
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
        // Added in the order of the parts, because the setter loop below pairs component p of the
        // object with part p.
        for (const Part& part : source.parts) world.add_component(object, *part.type, part.enabled);
    }
    // Setters find other objects by index in this span, so it follows objects_ exactly; the
    // setters of a copied template skip ahead to their own root.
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
