#include "engine/core/World.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/trace/Trace.h"

namespace engine {
namespace {

// What a copy's number adds to its name at most.
constexpr std::size_t copy_number_room = sizeof(" (4294967295)") - 1;

// Destroyed objects are taken out of the lists once their components make
// up this share of those alive (and at least a few), so that each death
// costs O(1) on average instead of a pass over every list.
constexpr std::size_t compaction_share = 8;
constexpr std::size_t compaction_minimum = 64;

// The callbacks without arguments, by their Callback value.
void (Component::*const plain_members[])() = {
#define ENGINE_PLAIN_MEMBER(name) &Component::name,
    ENGINE_FRAME_CALLBACKS(ENGINE_PLAIN_MEMBER) ENGINE_STATE_CALLBACKS(ENGINE_PLAIN_MEMBER)
#undef ENGINE_PLAIN_MEMBER
};

}  // namespace

World::World(Runtime& runtime, const ClassCatalog& classes, const Time& time, const Trace& trace, const Log& log)
    : runtime_(runtime),
      classes_(classes),
      time_(time),
      trace_(trace),
      log_(log),
      routines_(time),
      invokes_(time, *this) {}

World::~World() {
    // Routines and timers point into components: they end first. Then the
    // objects go without callbacks (the runtime is going away).
    routines_.clear();
    invokes_.clear();
    free_graveyard();
    for (SceneObject* object = first_; object != nullptr;) {
        SceneObject* next = object->next_;
        delete_object(*object);
        object = next;
    }
    free_spares();
}

bool World::runs_before(const Component* a, const Component* b) noexcept {
    const int order_a = a->component_class().execution_order();
    const int order_b = b->component_class().execution_order();
    if (order_a != order_b) return order_a < order_b;
    return a->record().sequence < b->record().sequence;
}

void World::link(SceneObject& object) {
    object.previous_ = last_;
    object.next_ = nullptr;
    (last_ != nullptr ? last_->next_ : first_) = &object;
    last_ = &object;
}

void World::unlink(SceneObject& object) {
    (object.previous_ != nullptr ? object.previous_->next_ : first_) = object.next_;
    (object.next_ != nullptr ? object.next_->previous_ : last_) = object.previous_;
    object.previous_ = object.next_ = nullptr;
}

SceneObject& World::create(std::string name, SceneObject* parent, bool active) {
    // A child of a destroyed object would outlive it with a dangling parent.
    if (parent != nullptr && parent->destroyed_)
        throw std::logic_error("cannot create " + name + " under " + parent->path() + ": it is being destroyed");
    drop_renewing();
    SceneObject& object = make_object(std::move(name));
    place(object, parent, active);
    return object;
}

SceneObject& World::create_copy(const void* source, std::uint32_t index, std::size_t parts, std::string name,
                                SceneObject* parent, bool active) {
    if (parent != nullptr && parent->destroyed_)
        throw std::logic_error("cannot create " + name + " under " + parent->path() + ": it is being destroyed");
    drop_renewing();
    // Made here, so that the copy, when it goes, finds room among the spares.
    Spares& spares = spare_copies_[{source, index}];
    SceneObject& object =
        spares.objects.empty() ? make_object(std::move(name)) : renew_object(*spares.objects.back(), std::move(name));
    if (&object == renewing_) {
        spares.objects.pop_back();
    } else {
        ++spares.made;
        spares.objects.reserve(spares.made);
        make_room_as_copy(object, index, parent, parts);
    }
    object.copy_source_ = source;
    object.copy_index_ = index;
    object.copy_parts_ = static_cast<std::uint32_t>(parts);
    place(object, parent, active);
    return object;
}

SceneObject& World::make_object(std::string name) {
    void* slot = object_pool_.allocate();
    // The transform is told where its object will be, then the object where its transform is.
    Transform& transform = transform_pool_.make(*static_cast<SceneObject*>(slot));
    return *new (slot) SceneObject(*this, std::move(name), transform);
}

// Room a copy's object keeps for the rest of its life as a copy and a spare,
// made with it so that no later use of it needs more: for one component more
// than its template gives it (what a copy adds as it plays, as a falling
// soldier's part its body), and for its name and path once its root (the
// template's first object) is named as a copy, with a number after the
// template's name. Every object of every copy may be waiting to go at once,
// as a corpse's parts each wait their time.
void World::make_room_as_copy(SceneObject& object, std::uint32_t index, const SceneObject* parent,
                              std::size_t parts) {
    const std::size_t copy_number = index == 0 ? copy_number_room : 0;
    object.components_.reserve(parts + 1);
    object.name_.reserve(object.name_.size() + copy_number);
    object.path_.reserve((parent != nullptr ? parent->path_.capacity() : 0) + 1 + object.name_.capacity());
    if (doomed_.capacity() < ++copy_objects_) doomed_.reserve(2 * copy_objects_);
}

void World::reserve_components(const ComponentClass& type, std::size_t more) {
    if (!type.renewable() || type.is_abstract()) return;
    if (spare_components_.size() <= type.id()) spare_components_.resize(type.id() + 1);
    if (by_class_.size() <= type.id()) by_class_.resize(type.id() + 1);
    std::vector<Component*>& spares = spare_components_[type.id()];
    spares.reserve(more);
    by_class_[type.id()].reserve(by_class_[type.id()].size() + more);
    SlotPool& pool = pool_of(type);
    while (spares.size() < more) {
        void* slot = pool.allocate();
        try {
            spares.push_back(&type.construct(slot));
        } catch (...) {
            pool.release(slot);
            throw;
        }
    }
}

// Made anew in place, keeping the room of its name, path and lists; its components
// wait to be handed out again by add_component.
SceneObject& World::renew_object(SceneObject& spare, std::string name) {
    Transform& transform = spare.transform_;
    std::string name_room = std::move(spare.name_);
    std::string path = std::move(spare.path_);
    std::vector<SceneObject*> children = std::move(spare.children_);
    renewing_components_.assign(spare.components_.begin(), spare.components_.end());
    std::vector<Component*> components = std::move(spare.components_);
    components.clear();
    spare.~SceneObject();
    transform_pool_.renew(transform, spare);
    SceneObject& object = *new (&spare) SceneObject(*this, std::move(name), transform);
    name_room.assign(object.name_);
    object.name_ = std::move(name_room);
    path.clear();
    object.path_ = std::move(path);
    object.children_ = std::move(children);
    object.components_ = std::move(components);
    renewing_ = &object;
    renewing_next_ = 0;
    return object;
}

// Components of the spare that were not handed out again go.
void World::drop_renewing() noexcept {
    if (renewing_ == nullptr) return;
    for (std::size_t i = renewing_next_; i < renewing_components_.size(); ++i) delete_component(*renewing_components_[i]);
    renewing_components_.clear();
    renewing_ = nullptr;
}

void World::place(SceneObject& object, SceneObject* parent, bool active) {
    object.sequence_ = next_sequence_++;
    object.handle_ = handles_.issue(&object);
    link(object);
    tags_.add(object);
    object.active_self_ = active;
    // Not live even under a live parent: the builder configures and poses the
    // new tree before `wake`, so no awake may run while it is half made.
    if (parent != nullptr) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
    }
    if (names_children(parent)) names_.add(object);
    object.active_in_hierarchy_ = active && (parent == nullptr || parent->active_in_hierarchy_);
}

void World::renew(Component& spare) {
    spare.component_class().renew(spare);
    // The engine's part, as a new component has it.
    spare.runnable_ = false;
    spare.awoken_ = false;
    spare.enabled_called_ = false;
    spare.started_ = false;
    spare.destroyed_ = false;
}

Component& World::make_component(SceneObject& object, const ComponentClass& type) {
    if (&object == renewing_ && renewing_next_ < renewing_components_.size()) {
        Component& spare = *renewing_components_[renewing_next_++];
        if (renewing_next_ == renewing_components_.size()) {
            renewing_components_.clear();
            renewing_ = nullptr;
        }
        if (&spare.component_class() == &type) {
            renew(spare);
            return spare;
        }
        delete_component(spare);
    } else if (type.id() < spare_components_.size() && !spare_components_[type.id()].empty()) {
        Component& spare = *spare_components_[type.id()].back();
        spare_components_[type.id()].pop_back();
        renew(spare);
        return spare;
    }
    if (spare_components_.size() <= type.id()) spare_components_.resize(type.id() + 1);
    SlotPool& pool = pool_of(type);
    void* slot = pool.allocate();
    try {
        return type.construct(slot);
    } catch (...) {
        pool.release(slot);
        throw;
    }
}

Component& World::add_component(SceneObject& object, const ComponentClass& type, bool enabled) {
    // It would be freed with the object while still listed to start.
    if (object.destroyed_)
        throw std::logic_error("cannot add " + type.name() + " to " + object.path() + ": it is being destroyed");
    if (type.is_abstract()) throw std::logic_error("cannot add " + type.name() + ": the class is abstract");
    Component& component = make_component(object, type);
    component.transform_ = &object.transform_;
    component.enabled_ = enabled;
    // New or renewed, every component's record is written here, and nothing reads it before.
    component.record() = {next_sequence_++, 0, handles_.issue(&component).index};
    object.components_.push_back(&component);
    if (by_class_.size() <= type.id()) by_class_.resize(type.id() + 1);
    by_class_[type.id()].push_back(&component);
    ++live_components_;
    refresh_runnable(component);
    if (object.live_ && object.active_in_hierarchy_) {
        component.awoken_ = true;
        call(component, Callback::awake);
        if (component.enabled_ && !component.destroyed_ && object.active_in_hierarchy_) enable_component(component);
    }
    return component;
}

void World::call(Component& component, Callback callback) {
    if (!component.component_class().overrides(callback)) return;
    call(component, name_of(callback), [&] { (component.*plain_members[static_cast<std::size_t>(callback)])(); });
}

#define ENGINE_DEFINE_SEND(name, Other)                                                         \
    void World::send_##name(SceneObject& object, Other other) {                                 \
        /* Index loop: a receiver may add components. */                                        \
        for (std::size_t i = 0; i < object.components_.size(); ++i) {                           \
            Component& component = *object.components_[i];                                      \
            if (!component.runnable_ || !component.component_class().overrides(Callback::name)) continue; \
            call(component, #name, [&] { component.name(other); });                             \
        }                                                                                       \
    }
ENGINE_CONTACT_CALLBACKS(ENGINE_DEFINE_SEND)
#undef ENGINE_DEFINE_SEND

void World::wake(SceneObject& root) {
    scratch_.clear();
    collect(root, false, scratch_);
    activate(scratch_);
}

void World::wake(const std::vector<SceneObject*>& roots) {
    scratch_.clear();
    for (SceneObject* root : roots) collect(*root, false, scratch_);
    activate(scratch_);
}

void World::collect(SceneObject& object, bool only_live, std::vector<Component*>& out) {
    // With `only_live`, a tree made by `create` and not yet woken waits for its `wake`.
    if (only_live && !object.live_) return;
    object.live_ = true;
    // Made as it wakes, so that the first event traced of it in a later
    // frame does not reach for the heap.
    static_cast<void>(object.path());
    out.insert(out.end(), object.components_.begin(), object.components_.end());
    for (SceneObject* child : object.children_) collect(*child, only_live, out);
}

void World::activate(std::vector<Component*>& components) {
    // A catalogue that others read in their awake declares a lower order.
    // Sorting by (order, creation) keeps it stable without a buffer.
    std::sort(components.begin(), components.end(), runs_before);
    // Index loop over a copy-free list: an awake may activate other trees,
    // which reuse the scratch list only after this one is done with it.
    std::vector<Component*> own;
    own.swap(components);
    for (Component* component : own) {
        // An earlier awake may have deactivated the object, or activated it
        // and so woken this component already.
        const SceneObject& object = component->object();
        if (component->destroyed_ || !object.active_in_hierarchy_) continue;
        if (!component->awoken_) {
            component->awoken_ = true;
            call(*component, Callback::awake);
        }
        if (component->enabled_ && !component->enabled_called_ && !component->destroyed_ && object.active_in_hierarchy_)
            enable_component(*component);
    }
    own.clear();
    if (components.capacity() < own.capacity()) components.swap(own);
}

void World::refresh_runnable(Component& component) noexcept {
    component.runnable_ = component.enabled_ && !component.destroyed_ && component.object().active_in_hierarchy_;
}

void World::enable_component(Component& component) {
    component.enabled_called_ = true;
    // A component starts once it has been enabled on an active object.
    if (!component.started_) unstarted_.push_back(&component);
    call(component, Callback::on_enable);
}

void World::disable_component(Component& component) {
    component.enabled_called_ = false;
    routines_.stop_all(component);
    call(component, Callback::on_disable);
}

void World::enable_tree(SceneObject& object) {
    scratch_.clear();
    collect(object, true, scratch_);
    activate(scratch_);
}

void World::disable_tree(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        // A disabled component kept its routines; they end with its object's
        // presence all the same.
        if (component.enabled_called_)
            disable_component(component);
        else
            routines_.stop_all(component);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) disable_tree(*object.children_[i]);
}

void World::refresh_active(SceneObject& object, bool parent_active) {
    object.active_in_hierarchy_ = parent_active && object.active_self_;
    for (const auto& component : object.components_) refresh_runnable(*component);
    for (SceneObject* child : object.children_) refresh_active(*child, object.active_in_hierarchy_);
}

void World::set_active(SceneObject& object, bool active) {
    if (object.destroyed_ || object.active_self_ == active) return;
    const bool was_active = object.active_in_hierarchy_;
    object.active_self_ = active;
    if (trace_.listening()) {
        const std::string& path = object.path();
        trace_.emit("active", {{"path", path}, {"value", active}});
    }
    refresh_active(object, object.parent_ == nullptr || object.parent_->active_in_hierarchy_);
    if (!object.live_ || was_active == object.active_in_hierarchy_) return;
    if (object.active_in_hierarchy_)
        enable_tree(object);
    else
        disable_tree(object);
}

void World::set_enabled(Component& component, bool enabled) {
    if (component.destroyed_ || component.enabled_ == enabled) return;
    component.enabled_ = enabled;
    refresh_runnable(component);
    SceneObject& object = component.object();
    if (!object.live_ || !object.active_in_hierarchy_) return;
    if (enabled) {
        if (!component.awoken_) {
            component.awoken_ = true;
            call(component, Callback::awake);
        }
        if (component.enabled_ && !component.enabled_called_) enable_component(component);
    } else if (component.enabled_called_) {
        // Unlike deactivating the object, disabling a component keeps its
        // routines running.
        component.enabled_called_ = false;
        call(component, Callback::on_disable);
    }
}

void World::set_parent(SceneObject& object, SceneObject* parent, bool keep_world_pose) {
    if (object.parent_ == parent) return;
    if (parent != nullptr && parent->destroyed_)
        throw std::logic_error("cannot move " + object.path() + " under " + parent->path() + ": it is being destroyed");
    for (SceneObject* up = parent; up != nullptr; up = up->parent_)
        if (up == &object) throw std::logic_error("set_parent would make " + object.path() + " its own ancestor");
    const Vec3 position = object.transform_.position();
    const Quat rotation = object.transform_.rotation();
    names_.remove(object);
    if (object.parent_ != nullptr) std::erase(object.parent_->children_, &object);
    object.parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(&object);
    if (!object.destroyed_ && names_children(parent)) names_.add(object);
    object.forget_paths();
    if (keep_world_pose) {
        object.transform_.set_position(position);
        object.transform_.set_rotation(rotation);
    }
    // Its world pose follows the new parent even where its own values stay.
    object.transform_.touch();
    const bool was_active = object.active_in_hierarchy_;
    refresh_active(object, parent == nullptr || parent->active_in_hierarchy_);
    if (!object.live_ || was_active == object.active_in_hierarchy_) return;
    if (object.active_in_hierarchy_)
        enable_tree(object);
    else
        disable_tree(object);
}

void World::set_tag(SceneObject& object, std::string tag) {
    if (object.tag_ == tag) return;
    tags_.remove(object);
    object.tag_ = std::move(tag);
    if (!object.destroyed_) tags_.add(object);
}

void World::set_name(SceneObject& object, std::string_view name) {
    const bool named = names_.remove(object);
    // Into the room it has: a copy's name keeps it from copy to copy.
    object.name_.assign(name);
    if (named) names_.add(object);
    object.forget_paths();
}

void World::destroy(SceneObject& object, float delay) {
    if (object.destroyed_) return;
    const double due = time_.time() + std::max(0.0f, delay);
    if (object.destroy_at_ < 0.0) doomed_.push_back(&object);
    if (object.destroy_at_ < 0.0 || due < object.destroy_at_) object.destroy_at_ = due;
}

void World::keep_across_loads(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_ != nullptr) root = root->parent_;
    root->keep_across_loads_ = true;
}

void World::cancel_timers(Component& component) {
    if (component.record().timers == 0) return;
    routines_.stop_all(component);
    invokes_.cancel_all(component);
}

void World::mark_destroyed(SceneObject& object) {
    if (object.destroyed_) return;
    // on_disable for the whole tree first, then on_destroy, as the player
    // sees the tree go away at once.
    if (object.live_) disable_tree(object);
    object.destroyed_ = true;
    destroyed_.push_back(&object);
    for (const auto& owned : object.components_) {
        Component& component = *owned;
        if (component.awoken_) call(component, Callback::on_destroy);
        component.destroyed_ = true;
        component.runnable_ = false;
        cancel_timers(component);
        handles_.release(handles_.handle_at(component.record().handle_index));
    }
    handles_.release(object.handle_);
    tags_.remove(object);
    names_.remove(object);
    for (std::size_t i = 0; i < object.children_.size(); ++i) mark_destroyed(*object.children_[i]);
}

void World::detach_from_parent(SceneObject& object) {
    if (object.parent_ != nullptr && !object.parent_->destroyed_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
}

void World::destroy_now(SceneObject& object) {
    if (object.destroyed_) return;
    mark_destroyed(object);
    detach_from_parent(object);
    // Freed with the frame's destruction: the callback that asked may be
    // inside a walk of the very lists that name this tree.
}

void World::destroy_due(double time) {
    if (!doomed_.empty()) {
        // Index loop: an on_destroy may request more destruction.
        for (std::size_t i = 0; i < doomed_.size(); ++i) {
            SceneObject* object = doomed_[i];
            if (object->destroyed_ || object->destroy_at_ > time + Time::due_tolerance) continue;
            mark_destroyed(*object);
            detach_from_parent(*object);
        }
        std::erase_if(doomed_, [](const SceneObject* object) { return object->destroyed_; });
    }
    free_destroyed();
}

void World::free_destroyed() {
    if (destroyed_.empty()) return;
    // A gone copy is compacted out of the lists at once, to be the spare of
    // the next copy of its template: kept in the graveyard, it would leave
    // that copy, and each of a wave, to be made anew.
    bool copy_gone = false;
    // Children go with the same pass; detach them from each other first so
    // no destructor walks a freed parent.
    for (SceneObject* object : destroyed_) {
        copy_gone = copy_gone || object->copy_source_ != nullptr;
        object->children_.clear();
        object->parent_ = nullptr;
        unlink(*object);
        graveyard_components_ += object->components_.size();
        live_components_ -= object->components_.size();
        graveyard_.push_back(object);
    }
    destroyed_.clear();
    if (copy_gone ||
        (graveyard_components_ >= compaction_minimum && graveyard_components_ * compaction_share >= live_components_))
        compact();
    else if (graveyard_components_ == 0)
        free_graveyard();
}

void World::compact() {
    auto gone = [](const Component* component) { return component->destroyed_; };
    std::erase_if(unstarted_, gone);
    for (std::size_t slot = 0; slot < frame_callback_count; ++slot) {
        std::erase_if(frame_lists_[slot].components, gone);
        cut_stretches(slot, 0);
    }
    for (auto& list : by_class_) std::erase_if(list, gone);
    std::erase_if(doomed_, [](const SceneObject* object) { return object->destroyed_; });
    free_graveyard();
}

void World::free_graveyard() noexcept {
    for (SceneObject* object : graveyard_) free_object(*object);
    graveyard_.clear();
    graveyard_components_ = 0;
}

namespace {

// False when the list could not grow: the caller frees the item instead.
bool keep_spare(std::vector<Component*>& spares, Component* component) noexcept {
    try {
        spares.push_back(component);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool World::renewable(const SceneObject& object) const noexcept {
    if (object.copy_source_ == nullptr || object.components_.size() < object.copy_parts_) return false;
    for (std::size_t i = 0; i < object.copy_parts_; ++i)
        if (!object.components_[i]->component_class().renewable()) return false;
    return true;
}

void World::free_object(SceneObject& object) noexcept {
    if (!renewable(object)) {
        delete_object(object);
        return;
    }
    // Components added after the copy was made (a ragdoll's bodies) wait for
    // the next of their class added anywhere.
    for (std::size_t i = object.copy_parts_; i < object.components_.size(); ++i) {
        Component& extra = *object.components_[i];
        if (!extra.component_class().renewable() || !keep_spare(spare_components_[extra.component_class().id()], &extra))
            delete_component(extra);
    }
    object.components_.resize(object.copy_parts_);
    object.children_.clear();
    // Room was made with the copy, unless the scene was cleared since.
    const auto spares = spare_copies_.find({object.copy_source_, object.copy_index_});
    if (spares == spare_copies_.end() || spares->second.objects.size() == spares->second.objects.capacity()) {
        delete_object(object);
        return;
    }
    spares->second.objects.push_back(&object);
}

void World::delete_component(Component& component) noexcept {
    SlotPool& pool = *component_pools_[component.component_class().id()];
    component.~Component();
    pool.release(&component);
}

void World::delete_object(SceneObject& object) noexcept {
    for (Component* component : object.components_) delete_component(*component);
    Transform& transform = object.transform_;
    object.~SceneObject();
    transform_pool_.release(transform);
    object_pool_.release(&object);
}

void World::free_spares() noexcept {
    drop_renewing();
    for (auto& [source, spares] : spare_copies_)
        for (SceneObject* spare : spares.objects) delete_object(*spare);
    spare_copies_.clear();
    for (auto& spares : spare_components_) {
        for (Component* spare : spares) delete_component(*spare);
        spares.clear();
    }
}

namespace {

void prepare_component_block(void* memory, const void* context) {
    const auto& type = *static_cast<const ComponentClass*>(context);
    const std::size_t slots = ComponentBlock::capacity(type.size());
    auto* records = reinterpret_cast<ComponentRecord*>(static_cast<std::byte*>(memory) + ComponentBlock::header +
                                                       slots * type.size());
    for (std::size_t i = 0; i < slots; ++i) new (records + i) ComponentRecord;
    new (memory) ComponentBlock(type, type.size(), records);
}

}  // namespace

SlotPool& World::pool_of(const ComponentClass& type) {
    if (component_pools_.size() <= type.id()) component_pools_.resize(type.id() + 1);
    Owned<SlotPool>& pool = component_pools_[type.id()];
    if (!pool) {
        // A component lies in a block after its header line, at a multiple of its size.
        if (ComponentBlock::capacity(type.size()) == 0 || type.alignment() > ComponentBlock::header)
            throw std::logic_error(type.name() + ": too large or too aligned for a component pool");
        pool = make_owned<SlotPool>(type.size(), type.alignment(),
                                    SlotPool::Blocks{ComponentBlock::bytes, ComponentBlock::header,
                                                     ComponentBlock::capacity(type.size()), prepare_component_block,
                                                     &type});
    }
    return *pool;
}

void World::clear_scene() {
    // An on_disable or on_destroy may create objects; what the old scene
    // makes while it goes is part of it and goes too.
    for (SceneObject* object = first_; object != nullptr; object = object->next_)
        if (object->parent_ == nullptr && !object->keep_across_loads_ && !object->destroyed_) mark_destroyed(*object);
    free_destroyed();
    copies_made_.clear();
    copy_objects_ = 0;
    // Nothing of the old scene may outlive the switch, not even in the lists
    // or among the spares: the next scene is laid out afresh.
    compact();
    free_spares();
    // The next scene is made in file order: lay it out in that order too.
    object_pool_.order_free_slots();
    transform_pool_.order_free_slots();
    for (const auto& pool : component_pools_)
        if (pool) pool->order_free_slots();
}

void World::start_pending() {
    if (unstarted_.empty()) return;
    // Taken before any start runs: components enabled by a start wait for
    // the next frame. One disabled again meanwhile is listed anew when it is
    // enabled, and one listed twice starts once.
    starting_.swap(unstarted_);
    unstarted_.clear();
    auto ready = [](const Component* component) {
        return !component->destroyed_ && !component->started_ && component->runnable_ && component->awoken_;
    };
    std::erase_if(starting_, [&](const Component* component) { return !ready(component); });
    std::sort(starting_.begin(), starting_.end(), runs_before);
    starting_.erase(std::unique(starting_.begin(), starting_.end()), starting_.end());
    std::size_t started = 0;
    for (Component* component : starting_) {
        // An earlier start may have disabled or deactivated it.
        if (!ready(component)) {
            if (!component->destroyed_ && !component->started_ && component->enabled_called_)
                unstarted_.push_back(component);
            continue;
        }
        component->started_ = true;
        starting_[started++] = component;
        call(*component, Callback::start);
    }
    starting_.resize(started);
    // `starting_` is in list order, as every frame list is: merge it in.
    for (std::size_t slot = 0; slot < frame_callback_count && started > 0; ++slot) {
        auto& list = frame_lists_[slot].components;
        const std::size_t old_size = list.size();
        for (Component* component : starting_)
            if (component->component_class().overrides(static_cast<Callback>(slot))) list.push_back(component);
        if (list.size() == old_size) continue;
        const auto old_end = list.begin() + static_cast<std::ptrdiff_t>(old_size);
        // What runs before the first newcomer stays where it is.
        const auto from = std::upper_bound(list.begin(), old_end, list[old_size], runs_before);
        if (from != old_end) std::inplace_merge(from, old_end, list.end(), runs_before);
        cut_stretches(slot, static_cast<std::size_t>(from - list.begin()));
    }
    starting_.clear();
}

namespace {

// Components that lie one after another in their pool are walked through it
// from this many on; fewer go in with the list's scattered ones.
constexpr std::size_t dense_minimum = 8;

bool follows_in_pool(const Component* before, const Component* after) noexcept {
    return &before->component_class() == &after->component_class() &&
           reinterpret_cast<const std::byte*>(after) == reinterpret_cast<const std::byte*>(before) + after->component_class().size();
}

}  // namespace

void World::cut_stretches(std::size_t slot, std::size_t from) {
    FrameList& list = frame_lists_[slot];
    auto& stretches = list.stretches;
    const auto& components = list.components;
    while (!stretches.empty() && stretches.back().begin >= from) stretches.pop_back();
    if (!stretches.empty()) stretches.back().end = from;
    const Callback callback = static_cast<Callback>(slot);
    for (std::size_t i = from; i < components.size(); ++i) {
        const ComponentClass& type = components[i]->component_class();
        const ComponentClass::FrameLoop loop = type.frame_loop(callback);
        FrameList::Stretch* last = stretches.empty() ? nullptr : &stretches.back();
        if (last != nullptr && last->dense != nullptr && follows_in_pool(components[i - 1], components[i])) {
            ++last->end;
            continue;
        }
        std::size_t run = 1;
        while (run < dense_minimum && i + run < components.size() &&
               follows_in_pool(components[i + run - 1], components[i + run]))
            ++run;
        if (run == dense_minimum)
            stretches.push_back({i, i + 1, loop, type.dense_loop(callback)});
        else if (last != nullptr && last->dense == nullptr && last->loop == loop)
            ++last->end;
        else
            stretches.push_back({i, i + 1, loop, nullptr});
    }
}

void World::run(Callback frame_callback) {
    const std::size_t slot = static_cast<std::size_t>(frame_callback);
    const std::string_view name = name_of(frame_callback);
    // Lists change only between walks (components join at the start of a
    // frame, and leave when the destroyed are freed at its end).
    const FrameList& list = frame_lists_[slot];
    Component* const* const components = list.components.data();
    for (const FrameList::Stretch& stretch : list.stretches) {
        // A callback that throws is reported, and the stretch goes on after it.
        std::size_t at = stretch.begin;
        while (at != stretch.end) {
            std::size_t walked = 0;  // written when a callback throws: the components before it
            try {
                if (stretch.dense != nullptr)
                    stretch.dense(components[at], stretch.end - at, walked);
                else
                    stretch.loop(components + at, stretch.end - at, walked);
                at = stretch.end;
            } catch (...) {
                at += walked;
                report_current(*components[at], name);
                ++at;
            }
        }
    }
}

void World::report(Component& component, std::string_view what, const char* failure) {
    log_.error(component.describe() + " " + std::string(what) + ": " + failure);
}

void World::report_current(Component& component, std::string_view what) {
    try {
        throw;
    } catch (const std::exception& failure) {
        report(component, what, failure.what());
    } catch (...) {
        report(component, what, "unknown exception");
    }
}

SceneObject* World::find(std::string_view name) const {
    for (SceneObject* object = first_; object != nullptr; object = object->next_)
        if (!object->destroyed_ && object->active_in_hierarchy_ && object->name_ == name) return object;
    return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
    for (SceneObject* object = tags_.first(tag); object != nullptr; object = TagIndex::next(*object))
        if (object->active_in_hierarchy_) return object;
    return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for_each_with_tag(tag, [&found](SceneObject& object) { found.push_back(&object); });
    return found;
}

bool World::names_children(const SceneObject* parent) noexcept {
    return parent == nullptr || parent->children_named_;
}

std::uint32_t& World::copies_counted(const std::string& name, const SceneObject* parent) {
    copy_key_.clear();
    if (parent != nullptr) copy_key_ = parent->path();
    copy_key_ += '/';
    copy_key_ += name;
    auto counted = copies_made_.find(copy_key_);
    if (counted == copies_made_.end()) counted = copies_made_.emplace(copy_key_, 0).first;
    return counted->second;
}

void World::reserve_copy_name(const std::string& name) {
    copies_counted(name, nullptr);
    copy_candidate_.reserve(name.size() + copy_number_room);
}

const std::string& World::copy_name(const std::string& name, SceneObject* parent) {
    // The first copy named under a parent has its children indexed from then
    // on; other parents' children, the most objects by far, never are.
    if (parent != nullptr && !parent->children_named_) {
        parent->children_named_ = true;
        for (SceneObject* child : parent->children_)
            if (!child->destroyed_) names_.add(*child);
    }
    std::uint32_t& made = copies_counted(name, parent);
    for (;;) {
        const std::uint32_t number = made++;
        copy_candidate_ = name;
        if (number != 0) {
            char digits[16];
            const auto written = std::to_chars(digits, digits + sizeof digits, number);
            copy_candidate_ += " (";
            copy_candidate_.append(digits, written.ptr);
            copy_candidate_ += ')';
        }
        if (!names_.contains(parent, copy_candidate_)) return copy_candidate_;
    }
}

SceneObject* World::find_by_path(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view root_name = path.substr(0, slash);
    // Of roots that share the name, the oldest whose tree has the rest of the path.
    SceneObject* found = nullptr;
    std::uint64_t found_sequence = 0;
    names_.for_each(nullptr, root_name, [&](SceneObject& root) {
        if (found != nullptr && found_sequence < root.sequence_) return;
        SceneObject* const match = slash == std::string_view::npos ? &root : root.find_child(path.substr(slash + 1));
        if (match == nullptr) return;
        found = match;
        found_sequence = root.sequence_;
    });
    return found;
}

Component* World::find_component_of_class(const ComponentClass& type, bool include_inactive) const {
    // The earliest live one of each class of the family; most families are one class.
    Component* first = nullptr;
    for (const ComponentClass* member : type.family()) {
        if (member->id() >= by_class_.size()) continue;
        for (Component* component : by_class_[member->id()]) {
            if (component->destroyed_ || (!include_inactive && !component->object().active_in_hierarchy_)) continue;
            if (first == nullptr || component->record().sequence < first->record().sequence) first = component;
            break;
        }
    }
    return first;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> found;
    for (SceneObject* object = first_; object != nullptr; object = object->next_)
        if (!object->destroyed_ && object->parent_ == nullptr) found.push_back(object);
    return found;
}

}  // namespace engine
