/*
 * Adds the concrete settings components to the class registry, one call per type.
 */
#include "settings/SettingsClasses.h"

#include "engine/binding/ClassRegistry.h"
#include "settings/ApplyControllerType.h"
#include "settings/ControllerType.h"
#include "settings/GraphicsHigh.h"
#include "settings/GraphicsLensFlares.h"
#include "settings/GraphicsLow.h"
#include "settings/GraphicsMedium.h"
#include "settings/MusicManager.h"
#include "settings/SFXAmbient.h"
#include "settings/SelectLanguage.h"
#include "settings/Soundtracks.h"

// GraphicsIndicator is left out because its pure virtual IsCurrent makes it abstract; its four
// subclasses are added instead. A new settings component needs its own line here and its header
// above.
void register_settings_classes(engine::ClassRegistry& registry) {
    registry.add<MusicManager>();
    registry.add<Soundtracks>();
    registry.add<SFXAmbient>();
    registry.add<GraphicsLow>();
    registry.add<GraphicsMedium>();
    registry.add<GraphicsHigh>();
    registry.add<GraphicsLensFlares>();
    registry.add<ControllerType>();
    registry.add<ApplyControllerType>();
    registry.add<SelectLanguage>();
}
