// The three gardens as pet stages: each built from its land, set file,
// texture list, lights, music, cameras and the garden's saved contents, with
// an ambient function of its own sounds.
#pragma once
#include <cstdint>

struct AlWaterRow;
struct Task;

// One garden's fixed data (index 0 neutral, 1 hero, 2 dark).
struct GardenStageData {
    const char* row;    // the stage table row, also the log name
    const char* master; // the master task's name
    const char* land;   // land table symbol of the data library
    const char* setFile;
    const char* texList;   // its object texture list (registry group 1)
    const char* lightFile; // null: none
    const char* music;
    std::uint32_t fog[3]; // the fog colours averaged
    float machine[3];     // the outing machine
    std::int32_t machineFacing;
    const AlWaterRow* water; // its water managers' rows, ended by a row without a tree
};
extern const GardenStageData GardenStages[3];

// The garden toys a garden places by its second flag word's bits.
struct GardenToyRow {
    int garden; // 1 to 3
    int bit;    // bit of the second flag word
    int toy;    // 0 ball, 1 television, 2 box, 3 rocking horse, 4 radio case
    float at[3];
};
extern const GardenToyRow GardenToys[];
extern const int GardenToyCount;

void AL_GardenConstructor(Task* task);
void AL_GardenDestructor(Task* task);
void AL_GardenAmbient(Task* task);
