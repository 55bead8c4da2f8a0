// The race's object list: the row index is the object type in the race's
// placement files ("VobiSetRaceLand*.bin", "VobiSetRace<course>.bin").
#pragma once

struct ObjectList;

inline constexpr int kRaceObjectTypes = 12;

const ObjectList* AL_RaceObjectList();
