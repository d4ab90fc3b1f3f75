/*
 * Turns YAML object trees into scene objects in two passes. construct walks the tree depth first,
 * creates each object with its components and queues the components' fields in pending_; configure
 * then reads the queue, when by_path_ can already answer object_at for the whole tree. Errors
 * leave through fail, which takes the place to name from current_object_ and current_field_, so
 * both are kept up to date along the way. by_path_ and built_roots_ keep their entries after a
 * success, so a builder serves one build.
 */
#include "engine/content/SceneBuilder.h"

#include "engine/binding/ClassRegistry.h"
#include "engine/binding/FieldCodec.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Keep in step with the keys that construct compares against.
const char* const object_keys = "one of name, tag, layer, active, transform, components, children";

}  // namespace

SceneBuilder::SceneBuilder(Runtime& runtime, const ContentLibrary& content, std::string file)
    : runtime_(runtime), content_(content), file_(std::move(file)) {}

// Paths start at the root of the content, as in "/Canvas/Loading". During the first pass only the
// objects created so far are found; null means there is none.
SceneObject* SceneBuilder::object_at(std::string_view path) const {
    const auto it = by_path_.find(path);
    return it == by_path_.end() ? nullptr : it->second;
}

const Template* SceneBuilder::find_template(std::string_view path) const { return content_.find_template(path); }
const Assets& SceneBuilder::assets() const { return content_.assets(); }
const ClassRegistry& SceneBuilder::classes() const { return runtime_.classes(); }

// The message narrows from file to object to field, as in "/Canvas/Loading: transform.euler:
// expected …" after the place. An empty part is left out.
void SceneBuilder::fail(const YAML::Node& at, std::string_view expected) const {
    std::string message = place(file_, at);
    if (!current_object_.empty()) message += current_object_ + ": ";
    if (!current_field_.empty()) message += current_field_ + ": ";
    message += "expected ";
    message += expected;
    throw ContentError(message);
}

std::vector<SceneObject*> SceneBuilder::build_objects(const YAML::Node& objects) {
    try {
        if (!objects.IsSequence()) fail(objects, "a list of objects");
        std::vector<SceneObject*> roots;
        for (const YAML::Node& node : objects) roots.push_back(&construct(node, nullptr, ""));
        // Runs after the last root is constructed, so that a field in the first root can refer to
        // an object in the last.
        configure();
        return roots;
    } catch (...) {
        // Catches everything, not just content errors, so that no exception leaves half a scene in
        // the world.
        abandon();
        throw;
    }
}

// The paths start at the template's own root even when `parent` is given: a child is "/Root/Child"
// wherever the tree is attached.
SceneObject& SceneBuilder::build_object(const YAML::Node& object, SceneObject* parent) {
    try {
        SceneObject& root = construct(object, parent, "");
        configure();
        return root;
    } catch (...) {
        abandon();
        throw;
    }
}

void SceneBuilder::abandon() noexcept {
    // Only roots are listed, so this counts on destroy_now to take their descendants along.
    for (SceneObject* root : built_roots_) runtime_.world().destroy_now(*root);
    built_roots_.clear();
}

// Creates one object, then its components, then its children by recursion. Name, keys and path are
// checked before the object is created; later errors rely on abandon to remove it.
SceneObject& SceneBuilder::construct(const YAML::Node& node, SceneObject* parent, const std::string& parent_path) {
    current_field_.clear();
    // Stands in until the name is known, as in "/Canvas/(object)".
    current_object_ = parent_path.empty() ? "(object)" : parent_path + "/(object)";
    if (!node.IsMap()) fail(node, "an object { name: …, components: […] }");
    const YAML::Node name = node["name"];
    // Names are joined with '/' into paths, so a child named "A/B" could not be told from a B
    // under an A.
    if (!name || !name.IsScalar() || name.Scalar().empty() || name.Scalar().find('/') != std::string::npos)
        fail(name ? name : node, "a name without '/'");
    const std::string path = parent_path + "/" + name.Scalar();
    // Named first, so that every later message says which object it is about.
    current_object_ = path;
    // An unknown key is an error, so a misspelt one cannot be silently ignored.
    for (const auto& entry : node) {
        const std::string& key = entry.first.Scalar();
        if (key != "name" && key != "tag" && key != "layer" && key != "active" && key != "transform" &&
            key != "components" && key != "children")
            fail(entry.first, object_keys);
    }
    // Roots count as siblings too: two roots named "Canvas" would both be "/Canvas".
    if (by_path_.contains(path)) fail(name, "a name not used by a sibling (" + path + " is taken)");

    SceneObject& object = runtime_.world().create(name.Scalar(), parent);
    // Tests the path and not `parent`, so that a template root attached to an existing object is
    // recorded for abandon as well.
    if (parent_path.empty()) built_roots_.push_back(&object);
    by_path_.emplace(path, &object);

    if (const YAML::Node tag = node["tag"]) {
        current_field_ = "tag";
        std::string value;
        FieldCodec<std::string>::read(value, tag, *this);
        object.set_tag(value);
    }
    if (const YAML::Node layer = node["layer"]) {
        current_field_ = "layer";
        std::int32_t value = 0;
        FieldCodec<std::int32_t>::read(value, layer, *this);
        object.set_layer(value);
    }
    if (const YAML::Node active = node["active"]) {
        current_field_ = "active";
        bool value = true;
        FieldCodec<bool>::read(value, active, *this);
        // Not yet live: no hooks and no trace event for the initial state.
        object.active_self_ = value;
        // The parent's own state is final by now, since children are constructed last. An active
        // child of an inactive parent gets true for itself and false in the hierarchy.
        object.active_in_hierarchy_ = value && (parent == nullptr || parent->active_in_hierarchy());
    }
    current_field_.clear();
    // Parts that are not given keep the values the object was created with.
    if (const YAML::Node transform = node["transform"]) {
        current_field_ = "transform";
        if (!transform.IsMap()) fail(transform, "{ position: […], euler: […], scale: […] }");
        for (const auto& entry : transform) {
            const std::string& key = entry.first.Scalar();
            current_field_ = "transform." + key;
            if (key != "position" && key != "euler" && key != "scale")
                fail(entry.first, "one of position, euler, scale");
            Vec3 value;
            FieldCodec<Vec3>::read(value, entry.second, *this);
            if (key == "position")
                object.transform().set_local_position(value);
            else if (key == "euler")
                object.transform().set_local_euler_angles(value);
            else
                object.transform().set_local_scale(value);
        }
        current_field_.clear();
    }
    if (const YAML::Node components = node["components"]) {
        if (!components.IsSequence()) fail(components, "a list of components");
        for (const YAML::Node& entry : components) {
            // "- Name" or "- Name: { field: value }"
            // yaml-cpp's Node::operator= writes through to the document, so
            // nodes are rebound with reset(), never assigned.
            YAML::Node class_node;
            // Stays a null node for a bare "- Name", which the check below accepts just like "-
            // Name:" with nothing after it.
            YAML::Node fields;
            if (entry.IsMap()) {
                // Two keys here often mean that the fields are indented no deeper than the class
                // name.
                if (entry.size() != 1) fail(entry, "one component per list entry");
                class_node.reset(entry.begin()->first);
                fields.reset(entry.begin()->second);
            } else if (entry.IsScalar()) {
                class_node.reset(entry);
            } else {
                fail(entry, "a component name");
            }
            const ClassInfo* info = runtime_.classes().find(class_node.Scalar());
            if (info == nullptr) fail(class_node, "a registered component class");
            Component& component = runtime_.world().add_component(object, *info);
            if (fields && !fields.IsNull() && !fields.IsMap()) fail(fields, "a map of fields");
            // Reading the fields waits for configure, as they may refer to objects further down
            // the file. The class node goes along to give a missing field a position.
            pending_.push_back({&component, fields, class_node, path});
        }
    }
    if (const YAML::Node children = node["children"]) {
        if (!children.IsSequence()) fail(children, "a list of objects");
        for (const YAML::Node& child : children) construct(child, &object, path);
        // The recursion left a child's path here.
        current_object_ = path;
    }
    return object;
}

// Works through the components in the order they were added, a parent's before its children's. A
// component without fields is visited too, for the check of required ones.
void SceneBuilder::configure() {
    for (PendingFields& pending : pending_) {
        Component& component = *pending.component;
        const ClassInfo& info = component.class_info();
        current_object_ = pending.object_path;
        if (pending.fields && pending.fields.IsMap()) {
            for (const auto& entry : pending.fields) {
                const std::string& key = entry.first.Scalar();
                current_field_ = info.name() + "." + key;
                // Accepted on every component and handled before the lookup, so it need not be a
                // registered field. The flag is written directly, as set_enabled would act on the
                // world and could emit a trace event.
                if (key == "enabled") {
                    bool enabled = true;
                    FieldCodec<bool>::read(enabled, entry.second, *this);
                    component.enabled_ = enabled;
                    continue;
                }
                const FieldInfo* field = info.find_field(key);
                if (field == nullptr) fail(entry.first, "a field of " + info.name());
                field->read(component, entry.second, *this);
            }
        }
        // The const reference selects yaml-cpp's read-only operator[], so asking for a key does
        // not touch the document.
        const YAML::Node& fields = pending.fields;
        for (const FieldInfo& field : info.fields()) {
            // Required means that the key is present; what its value may be is left to the field's
            // own read.
            if (!field.required || (fields && fields.IsMap() && fields[field.name])) continue;
            current_field_ = info.name() + "." + field.name;
            // A missing field has no node of its own, so the error points at the class name.
            fail(pending.at, field.type + " (the field is required)");
        }
    }
    // Cleared so that a later error does not name the last component handled.
    pending_.clear();
    current_field_.clear();
    current_object_.clear();
}

}  // namespace engine
