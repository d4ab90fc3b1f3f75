#include "engine/content/Prototype.h"

#include <map>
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
class PrototypeCompiler final : public FieldContext {
public:
    PrototypeCompiler(Prototype& out, const ContentLibrary& content) : out_(out), content_(content) {}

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

private:
    std::string failure(const ContentNode& at, std::string_view expected) const override {
        std::string message = place(out_.file_, at);
        if (!current_object_.empty()) message += current_object_ + ": ";
        if (!current_field_.empty()) message += current_field_ + ": ";
        message += "expected ";
        message += expected;
        return message;
    }

    struct PendingFields {
        std::size_t object;
        std::size_t part;
        const ContentNode* fields;  // null when the entry names the class only
        const ContentNode* at;      // the class name, for messages
    };

    template <class V>
    V read(const ContentNode& node, const char* field) {
        current_field_ = field;
        V value = FieldCodec<V>::read(node, *this);
        current_field_.clear();
        return value;
    }

    std::size_t construct(const ContentNode& node, std::optional<std::size_t> parent) {
        current_field_.clear();
        const std::string parent_path = parent ? out_.objects_[*parent].path : std::string();
        current_object_ = parent ? parent_path + "/(object)" : "(object)";
        if (!node.is_map()) fail(node, "an object { name: …, components: […] }");
        const ContentNode* name = node.find("name");
        if (name == nullptr || !name->is_scalar() || name->text.empty() || name->text.find('/') != std::string::npos)
            fail(name != nullptr ? *name : node, "a name without '/'");
        const std::string path = parent_path + "/" + name->text;
        // Named first, so that every later message says which object it is about.
        current_object_ = path;
        for (const ContentNode& key : node.keys)
            if (key.text != "name" && key.text != "tag" && key.text != "layer" && key.text != "active" &&
                key.text != "transform" && key.text != "components" && key.text != "children")
                fail(key, "one of name, tag, layer, active, transform, components, children");
        if (by_path_.contains(path)) fail(*name, "a name not used by a sibling (" + path + " is taken)");

        const std::size_t index = out_.objects_.size();
        out_.objects_.emplace_back();
        by_path_.emplace(path, index);
        {
            Prototype::Object& object = out_.objects_.back();
            object.name = name->text;
            object.path = path;
            object.parent = parent;
        }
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
                errors_.attempt([&] { construct(child, index); });
                current_object_ = path;
            }
        }
        return index;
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
        object.parts.push_back({type, true, {}});
        pending_.push_back({index, object.parts.size() - 1, fields, class_node});
    }

    void configure() {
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
            for (const FieldInfo* field : type.fields()) {
                if (!field->required || (fields != nullptr && fields->find(field->name) != nullptr)) continue;
                current_field_ = type.name() + "." + field->name;
                errors_.attempt([&] { fail(*pending.at, field->type + " (the field is required)"); });
            }
        }
        pending_.clear();
        current_field_.clear();
        current_object_.clear();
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
    ContentErrors errors_;
    // Where `fail` says the error is.
    std::string current_object_;
    std::string current_field_;
};

Prototype Prototype::compile(const ContentNode& node, bool one_object, const std::string& file,
                             const ContentLibrary& content) {
    Prototype prototype;
    prototype.file_ = file;
    PrototypeCompiler(prototype, content).objects(node, one_object);
    return prototype;
}

std::vector<SceneObject*> Prototype::instantiate(World& world, SceneObject* parent) const {
    std::vector<SceneObject*> made(objects_.size(), nullptr);
    // Objects first, so that every field may point at any of them.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const Object& source = objects_[i];
        SceneObject& object = world.create(source.name, source.parent ? made[*source.parent] : parent, source.active);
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
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    for (std::size_t root : roots_) roots.push_back(made[root]);
    return roots;
}

}  // namespace engine
