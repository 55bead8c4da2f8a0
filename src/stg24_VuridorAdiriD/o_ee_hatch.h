// The engine room's blow-out hatches "HATCH_A" (floor) and "HATCH_B" (wall):
// doors held shut by a group of dynamite that burst open when the last of
// it is gone, drift away and turn into wind sources that drag the players
// out (the pull of ee_hatch_wind.h), with an air stream to show the rush.
#pragma once
#include <cstdint>

#include "graphics/model/qz_object.h"
#include "src/effect/ef_wind.h"

struct Task;

enum : std::uint8_t { kEeHatchClosed = 0, kEeHatchOpen = 1 };

// The wind-source link and the hatch it belongs to.
struct EeHatchWind {
    WindSource link;
    Task* task;
};

struct EeHatchWork {
    EeHatchWind wind;
    qzObject land;
    float s; // drift speed
    float d; // drift, at most 5000
    float x; // the inner part's spring
    float v;
};

// The drift the wind waits for, and the land's limit.
inline constexpr float kHatchWindDrift = 25.0f;
inline constexpr float kHatchDriftCap = 5000.0f;

// One open frame of the drift and the inner spring.
void EeHatchDriftStep(EeHatchWork* w);
// Whether an open hatch blows (open and d > 25).
bool EeHatchBlows(const Task* task);

void HatchAExec(Task* task);
void HatchBExec(Task* task);
void HatchADisplay(Task* task);
void HatchBDisplay(Task* task);
void HatchARelease(Task* task);
void HatchBRelease(Task* task);
void HatchAWind(WindSource* source, const qzVector* point, WindResult* result);
void HatchBWind(WindSource* source, const qzVector* point, WindResult* result);
