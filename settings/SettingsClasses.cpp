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

void register_settings_classes(engine::ClassRegistry& registry) {
    registry.add<MusicManager>("MusicManager");
    registry.add<Soundtracks>("Soundtracks");
    registry.add<SFXAmbient>("SFXAmbient");
    registry.add<GraphicsLow>("GraphicsLow");
    registry.add<GraphicsMedium>("GraphicsMedium");
    registry.add<GraphicsHigh>("GraphicsHigh");
    registry.add<GraphicsLensFlares>("GraphicsLensFlares");
    registry.add<ControllerType>("ControllerType");
    registry.add<ApplyControllerType>("ApplyControllerType");
    registry.add<SelectLanguage>("SelectLanguage");
}
