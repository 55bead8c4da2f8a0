// Object placement: the run-time status of each placed object.
#pragma once
#include <cstdint>

struct Task;
struct SetEntry;

// Placement flags.
constexpr std::uint16_t kPlacementLoaded = 0x0001;  // a task exists; TaskDelete clears it

struct PlacementEntry {
    std::uint8_t timesPlaced;
    std::uint8_t user;     // free for the object, kept while it is unloaded
    std::uint16_t flags;
    Task* task;            // the object's task while it exists
    const SetEntry* entry; // its row of the placement file
    union {
        float unloadRange; // squared placement range + 100
        void* savedState;  // with flag bit 1: the saved rotation, position and scale
    };
};

void PlacementResetRestart();
void PlacementResetStage();
void PlacementResetAll();
