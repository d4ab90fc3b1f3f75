/*
 * Registers the engine's built-in component classes, so that content can refer to them. Each class
 * gets a ClassInfo, filled by its bind if it has one, which the registry then keeps. Run it once
 * per registry, since a class registered twice throws std::logic_error.
 */
#include "engine/binding/BuiltinClasses.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/binding/ClassRegistry.h"
#include "engine/platform/LocalizedText.h"
#include "engine/platform/QualityLevels.h"
#include "engine/platform/Weapon.h"
#include "engine/platform/WeaponInventory.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void register_builtin_classes(ClassRegistry& registry) {
    // A base class must be listed above the classes that derive from it: a derived class registers
    // its missing base first, and the base's own line would then throw as a duplicate.
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<RawImage>("RawImage");
    registry.add<RectTransform>("RectTransform");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<Dropdown>("Dropdown");
    registry.add<Animation>("Animation");
    registry.add<Animator>("Animator");
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener");
    registry.add<LocalizedText>("LocalizedText");
    registry.add<QualityLevels>("QualityLevels");
    registry.add<Light>("Light");
    registry.add<FlareLayer>("FlareLayer");
    registry.add<Weapon>("Weapon");
    registry.add<WeaponInventory>("WeaponInventory");
}

}  // namespace engine
