// The race's water: the fixed table of the course water surfaces and their
// chunk-model water managers.
#include "src/petworld/stg_race/al_race_water.h"

#include "src/petworld/creature/model_copy.h"
#include "src/petworld/stg_race/al_race.h"

namespace {

constexpr int kRaceWaterRows = 2;

} // namespace

// The two swimming stretches: the beginners' and the jewel course's. Each
// steps through the water list's four frames, one every eight frames, while
// its coordinates run along the course (2/256 of the texture a frame). The
// surfaces and their speeds are ours.
const AlWaterRow AL_RaceWaterRows[kRaceWaterRows + 1] = {
    {"object_race_nc_water00_nc_water00", nullptr, 0.0f, 4.0f, 0.0f, 0.0f, 0.125f, 1, 0.0f, 2.0f},
    {"object_race_nc_water01_nc_water01", nullptr, 0.0f, 4.0f, 2.0f, 0.0f, 0.125f, 1, 0.0f, 2.0f},
    {},
};

const char* AL_RaceWaterTexList(int land) {
    static const char* const kLists[3] = {"AL_RACE_WATER_TEX", "AL_RACE_WATER_HERO_TEX", "AL_RACE_WATER_DARK_TEX"};
    return land >= 0 && land < 3 ? kLists[land] : nullptr;
}

void AL_CreateCnkWaterManagers() {
    const RaceCourse* course = AL_GetRaceCourse();
    const char* list = course ? AL_RaceWaterTexList(course->land) : nullptr;
    AlWaterRow rows[kRaceWaterRows + 1];
    for (int i = 0; i <= kRaceWaterRows; ++i) {
        rows[i] = AL_RaceWaterRows[i];
        if (rows[i].object) rows[i].texlist = list;
    }
    AL_CreateCnkWaterManagerRows(rows);
}
