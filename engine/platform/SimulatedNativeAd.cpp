/*
 * Keeps a text log of the scene objects registered with a native ad and traces its destruction.
 */
#include "engine/platform/SimulatedNativeAd.h"

#include "engine/core/SceneObject.h"
#include "engine/trace/Trace.h"

namespace engine {

void SimulatedNativeAd::register_image_objects(const std::vector<SceneObject*>& objects) {
    // Null entries are skipped. Paths are stored as text, so the objects need not outlive the ad.
    for (const SceneObject* object : objects)
        if (object != nullptr) registrations_.push_back("image:" + object->path());
}

void SimulatedNativeAd::register_object(NativeAdPart part, SceneObject& object) {
    registrations_.push_back(std::string(to_string(part)) + ":" + object.path());
}

// Only marks the ad; its content stays readable.
void SimulatedNativeAd::destroy() {
    destroyed_ = true;
    trace_.emit("ad", {{"network", "native"}, {"call", "native.destroy"}, {"unit", unit_}, {"ad", serial_}});
}

}  // namespace engine
