/*
 * Adds the engine's own component classes to a class registry, which is where event calls in
 * content look up the class named before the dot.
 */
#include "engine/classes/BuiltinClasses.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/localization/LocalizedText.h"
#include "engine/motion/BoxCollider.h"
#include "engine/motion/CapsuleCollider.h"
#include "engine/motion/MeshCollider.h"
#include "engine/motion/NavMeshAgent.h"
#include "engine/motion/RigidBody.h"
#include "engine/motion/SphereCollider.h"
#include "engine/motion/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualityLevels.h"
#include "engine/render/TrailRenderer.h"
#include "engine/shooter/Enemy.h"
#include "engine/shooter/FpsPlayer.h"
#include "engine/shooter/NpcDamage.h"
#include "engine/shooter/Weapon.h"
#include "engine/shooter/WeaponInventory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

// Must have run on the registry before content that names these classes is compiled. compile_call
// fails on a class that the registry does not find, and its did you mean hint comes from the
// registry as well. A component class is registered by its C++ type, so each one needs its header
// included above as well as its line here. Removing a line still compiles, but event calls in
// content that name the class are then refused, unless it is registered elsewhere.
void register_builtin_classes(ClassRegistry& registry) {
    registry.add<Text>();
    registry.add<Image>();
    registry.add<RawImage>();
    registry.add<RectTransform>();
    registry.add<Button>();
    registry.add<Slider>();
    registry.add<Dropdown>();
    registry.add<Animation>();
    registry.add<Animator>();
    registry.add<AudioSource>();
    registry.add<AudioListener>();
    registry.add<LocalizedText>();
    registry.add<QualityLevels>();
    registry.add<Light>();
    registry.add<FlareLayer>();
    registry.add<Camera>();
    registry.add<MeshRenderer>();
    registry.add<TrailRenderer>();
    registry.add<Weapon>();
    registry.add<WeaponInventory>();
    registry.add<FpsPlayer>();
    registry.add<NpcDamage>();
    registry.add<Enemy>();
    registry.add<RigidBody>();
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<MeshCollider>();
    registry.add<WheelCollider>();
    registry.add<NavMeshAgent>();
}

}  // namespace engine
