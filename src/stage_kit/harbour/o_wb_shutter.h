// Stage 12's shutters and radar dishes: "SHUT" and "SHUTS" burst open once
// no dynamite of their group is left (group 0 never opens); "RADER" turns
// its dish as scenery; "RADERS" turns a dish that can be shot off.
#pragma once
#include <cstdint>

struct Task;

// Whether a shut shutter of dynamite group `group` bursts when `live`
// charges of its group remain.
bool WbShutterBursts(int group, int live);
inline constexpr int kWbShutterStayFrames = 6;
inline constexpr std::uint16_t kWbRadarStep = 0x90;
inline constexpr std::uint16_t kWbRadarSStep = 0x100;
inline constexpr int kWbRadarSBrokenFrames = 100;
// The data-library symbol of the broken radar base's own texture list.
inline constexpr const char* kWbRadarSBrokenTexList = "texlist_wb_raders_broken";

void ShutterExec(Task* task);
void ShutterDisplay(Task* task);
void RadarExec(Task* task);
void RadarDisplay(Task* task);
void RadarSExec(Task* task);
void RadarSDisplay(Task* task);
void RadarSDestroy(Task* task);
