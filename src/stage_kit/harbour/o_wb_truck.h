// Stage 12's cargo truck "TRUCK": it drives back and forth along a straight
// track (springing at each end for 31 frames), carries a rider as moving
// land, bounces on its springs, and is shot to pieces through its lock-on
// target; a destroyed truck stays a wreck through a reload.
#pragma once
#include <cstdint>

#include "graphics/model/qz_object.h"

struct Task;

// The travel along the track: position z (-R .. R), speed, the end-of-track
// counter and the direction (0 or 1 toward +R, 2 toward -R).
struct WbTrack {
    float z;
    float speed;
    std::uint16_t endCounter;
    std::uint8_t direction;
};
inline constexpr int kWbTrackEndFrames = 30;
// One frame of travel on a track of half length `r` with top speed `s` (the
// cap is s + 0.1). An intact truck drives, then springs at the end; a
// destroyed one only coasts, with no end. True on a driving frame.
bool WbTrackStep(WbTrack& track, float r, float s, bool intact);

// The bounce of the body: height y above the track and its rise speed; the
// travel speed loses 7 % at each ground contact. True when the contact was
// hard enough for the thump (falling faster than 1.5).
bool WbTruckBounce(float& y, float& rise, float& speed);

// The truck's work: the moving-land record, the body offsets, the wheel
// angle, the rise speed and the tilt; the travel speed is its own typed
// field.
struct WbTruckWork {
    qzObject land;
    std::uint32_t landSpare;
    float offset[3];
    std::int32_t wheel;
    float rise;
    std::int32_t tilt;
    float speed;
    bool registered;
};

inline constexpr int kWbTruckScore = 20;
inline constexpr int kWbTruckWreckFrames = 100;
// The wreck model's own texture list in the stage's data.
inline constexpr const char* kWbTruckWreckTexList = "texlist_wb_truck_wreck";

void TruckExec(Task* task);
void TruckDisplay(Task* task);
void TruckDestroy(Task* task);
