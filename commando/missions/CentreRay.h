#pragma once

#include <string_view>

namespace engine {
class Camera;
class Runtime;
class SceneObject;
}  // namespace engine

// The aiming aids' one question: what lies under the middle of the screen.

// The tag of every living target the player may shoot.
inline constexpr std::string_view FleshTag = "Flesh";
// How far the aiming aids look, in world units.
inline constexpr float CentreRayLength = 1000.0f;

// The object hit by the ray from `cam` through the viewport's centre, up to
// CentreRayLength, against the default layers: the object whose transform
// physics reports for the hit (a rigid body's, when the collider has one).
// Null when nothing is hit.
engine::SceneObject* CentreRayTarget(engine::Runtime& runtime, const engine::Camera& cam);

// The camera of the object tagged "MainCamera" (the aiming aids' `cam`),
// logging an error naming `who` when the scene has none.
engine::Camera* MainCameraFor(engine::Runtime& runtime, std::string_view who);
