// The race's water: the course water surfaces, each a chunk-model water
// manager drawn with the land's water texture list.
#pragma once

struct AlWaterRow;

// The race's fixed water table, ended by a row without a tree. Its texture
// list is left to the land: AL_CreateCnkWaterManagers fills it in.
extern const AlWaterRow AL_RaceWaterRows[];
// The land's water texture list (the one the set-up loads): "AL_RACE_WATER_TEX",
// "AL_RACE_WATER_HERO_TEX" or "AL_RACE_WATER_DARK_TEX" for lands 0 to 2; null
// for any other land.
const char* AL_RaceWaterTexList(int land);
// One chunk-model water manager a row of the fixed table, drawn with the
// current course's land's water list.
void AL_CreateCnkWaterManagers();
