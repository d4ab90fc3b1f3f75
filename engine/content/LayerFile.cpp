/*
 * Builds the PhysicsLayers from the layers file: names first, in index order, then the pairs that
 * ignore each other. Pairs are resolved by name against the finished list, so the names must all
 * be added before the first pair is read.
 */
#include "engine/content/LayerFile.h"

#include <system_error>

#include "engine/binding/ContentError.h"
#include "engine/content/YamlFile.h"

namespace engine {
namespace {

// Turns a name in a pair into its layer index, and throws at that node when it is not text or not
// a listed layer.
int layer_named(const PhysicsLayers& layers, const ContentNode& node, const std::string& file) {
    if (node.is_scalar())
        if (const auto layer = layers.find(node.text)) return *layer;
    throw ContentError(place(file, node) + "ignore_collisions: expected a layer of the layers list");
}

}  // namespace

PhysicsLayers read_layer_file(const std::filesystem::path& path) {
    PhysicsLayers layers;
    std::error_code error;
    // A link whose target is missing counts as present, so it is read and reported instead of
    // quietly giving the default layers.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return layers;
    const ContentNode root = read_yaml_file(path);
    const std::string file = path.string();
    const ContentNode* list = root.find("layers");
    if (!root.is_map() || list == nullptr || !list->is_list() || list->size() == 0)
        throw ContentError(place(file, root) + "expected { layers: [Default, …], ignore_collisions: [[A, B], …] }");
    for (const ContentNode& key : root.keys)
        if (key.text != "layers" && key.text != "ignore_collisions")
            throw ContentError(place(file, key) + "expected one of layers, ignore_collisions");
    const ContentNode& first = list->items.front();
    if (!first.is_scalar() || first.text != PhysicsLayers::default_layer)
        throw ContentError(place(file, first) + "layers: expected \"Default\" first, as layer 0");
    // Starts at 1 because a new PhysicsLayers already holds "Default" as layer 0. A second
    // "Default" is therefore caught as a duplicate below.
    for (std::size_t i = 1; i < list->size(); ++i) {
        const ContentNode& entry = list->items[i];
        if (!entry.is_scalar() || entry.text.empty())
            throw ContentError(place(file, entry) + "layers: expected a layer name");
        if (layers.find(entry.text))
            throw ContentError(place(file, entry) + "layers: " + entry.text + " is listed twice");
        // Tested before adding, so a list of exactly max_layers names is accepted and the next
        // name is the one reported.
        if (layers.count() == PhysicsLayers::max_layers)
            throw ContentError(place(file, entry) + "layers: expected at most " +
                               std::to_string(PhysicsLayers::max_layers) + " layers");
        layers.add(entry.text);
    }
    if (const ContentNode* pairs = root.find("ignore_collisions")) {
        if (!pairs->is_list()) throw ContentError(place(file, *pairs) + "ignore_collisions: expected a list of [A, B]");
        for (const ContentNode& pair : pairs->items) {
            if (!pair.is_list() || pair.size() != 2)
                throw ContentError(place(file, pair) + "ignore_collisions: expected a pair of layers [A, B]");
            // Both members may be the same layer: [Pickup, Pickup] stops pickups from colliding
            // with each other.
            layers.set_collides(layer_named(layers, pair.items[0], file), layer_named(layers, pair.items[1], file),
                                false);
        }
    }
    return layers;
}

}  // namespace engine
