// Stage 26's own objects: the hide zones and their managers, the robot
// warning, the robots' start, the warp zone and the plain skull. The fires,
// decor, chests and the warp zone's run are the sand family's.
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/hide_dark.h"
#include "src/stage_kit/sand/warp_zone.h"

struct CollisionInfo;
struct Task;

// --- Hide zones ---

// Per player: touched a cover zone this frame, and the latch the manager made
// of it at the start of the frame (the dark zones' pair is in hide_dark.h).
extern std::int32_t HideCoverThisFrame[2];
extern std::int32_t HideCoverLatch[2];

void HideLightEntry(Task* task); // "HIDELIGHT"
void HideColiEntry(Task* task);  // "HIDECOLI"
void HideLightExec(Task* task);
void HideColiExec(Task* task);
// 1 when player n touched the object of `colli` this frame.
int PlayerTouched(const CollisionInfo* colli, int n);
// 1 while player 1 is latched in a dark or a cover zone.
int PlayerHidden();
// The managers "ObjectHideLightManager" and "ObjectHideColiManager" (level 1):
// their first run installs the frame function.
void HideLightManagerStart(Task* task);
void HideLightManagerExec(Task* task);
void HideColiManagerStart(Task* task);
void HideColiManagerExec(Task* task);
// The light selector byte a player in a dark zone gets.
inline constexpr std::uint8_t kHideDarkSelector = 5;

// --- The robots and their warning ---

void FogRaderStart();
void Stage26RobotsStart();

// --- Warp zone and plain skull ---

void WarpColiEntry(Task* task);   // "WARPCOLI"
void WarpColiExec(Task* task);
void NoColSkullEntry(Task* task); // "NOCOLSKULL"
inline constexpr WarpZoneRow kWarpColiRow = {true};
