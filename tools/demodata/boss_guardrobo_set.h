// The guard-robot fights' demo files (modules "boss_zovozez" 60,
// "boss_blazer" 61, "boss_shound" 62): module stubs, placement pairs, light
// and fog files, message files, the family's sound bank and its music as
// short tones. The arenas and the robot trees are in the data library
// (dll/boss_guardrobo_dll.c).
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of a guard-robot arena's _s placement file: rings at the corners
// of a square of half side `at`, clear of the boss's start. ZovOzez's round
// arena keeps player 1 within 120 of the middle, so its rings sit nearer.
std::vector<SetRow> GuardRoboRows(float at = 90.0f);
bool WriteGuardRoboFiles(const std::string& gdRoot);

} // namespace demodata
