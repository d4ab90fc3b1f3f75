#pragma once

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

// Which objects belong to the player's screen rather than the world.

// A text, picture, button, slider or dropdown.
bool is_ui(const engine::Component* component);
// The object carries one.
bool has_ui(const engine::SceneObject& object);
// It or an object under it carries one.
bool holds_ui(const engine::SceneObject& object);
// It is active and it or an active object under it has an enabled one.
bool shows_ui(const engine::SceneObject& object);
// It or an object under it has a collider or a renderer: a thing of the
// world, whose texts and pictures (a name tag, a health bar) hang in the
// scene, not on the player's screen.
bool in_the_world(const engine::SceneObject& object);
