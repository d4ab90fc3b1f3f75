#pragma once

// What a driver asks of a vehicle for one physics step: throttle from full
// reverse (-1) to full ahead (1), steering from full left (-1) to full right
// (1), and whether to stand on the brakes without power (stopping for
// something ahead, or staying parked).
struct DriveInput {
    float throttle = 0.0f;
    float steer = 0.0f;
    bool hold = false;
};
