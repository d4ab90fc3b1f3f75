#pragma once

#include <string>

#include "engine/binding/FieldCodec.h"

// How the orbit camera answers the look and zoom axes, and its limits.
// Angles in degrees; the dampings are interpolation factors per frame,
// clamped to [0, 1], so the defaults of 4 follow at once.
struct CameraOrbitSettings {
    float distance = 10.0f;
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;
    float distanceSpeed = 10.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float orbitDamping = 4.0f;
    float distanceDamping = 4.0f;
};

// { distance: 12, maxDistance: 40, ... }: the keys left out keep their defaults.
template <>
struct engine::FieldCodec<CameraOrbitSettings> {
    static constexpr const char* type =
        "orbit settings { distance, horizontalSpeed, verticalSpeed, distanceSpeed, minVerticalAngle, "
        "maxVerticalAngle, minDistance, maxDistance, orbitDamping, distanceDamping }";
    static CameraOrbitSettings read(const ContentNode& node, FieldContext& context);
    static std::string show(const CameraOrbitSettings& value);
};
