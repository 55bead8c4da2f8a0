// The frame both golem modules are loaded and released by: the stage's texture
// table and model lists, the placement files, the lights, the kill zone, the
// player motion it lends, the background task, the music, messages and sound
// bank. Each module hands over its names and the few steps that are its own.
#pragma once
#include "src/stage_kit/golem/golem_arena_bg.h"

#include <cstdint>

struct ObjectList;
struct Task;

// What one golem module loads: its names in the data library and its files.
struct GolemModuleData {
    const char* logName;       // the module's row, for the log
    const char* landTable;     // the land table symbol
    const char* objtexRow;     // the texture table's row of the golem's objects
    const char* objtexList;    // its list's symbol
    const char* bosstxList;    // the models' list (the table ends before it without one)
    const char* listGroup;     // the data library's group of model lists
    const char* bgTexRow;      // the background's texture row
    const char* placementS;    // the placement pair
    const char* placementU;
    const ObjectList& (*objectList)();
    const char* killZone;
    const char* playerMotion;  // the player motion lent while loaded
    std::int16_t motionId;
    std::int16_t motionNodes;
    // The walker's stage: the jet-flame hook held while loaded, and the
    // walker's damage smoke with the ground dust started late, each kept when
    // one runs; else the ground dust starts early.
    bool walkerHooks;
    const char* messages;
    const char* soundBank;
    void (*bgDisplay)(Task*);
};

inline constexpr int kGolemModuleListRoom = 16;

// A module's loaded state; each module keeps its own.
struct GolemModuleFrame {
    const GolemModuleData* data = nullptr;
    bool loaded = false;
    void* placement = nullptr;
};

// The background task while a golem module is loaded (null otherwise).
extern Task* GolemBgTask;

void GolemModuleLoad(GolemModuleFrame& frame, const GolemModuleData& data);
void GolemModuleFree(GolemModuleFrame& frame);
// The module's player motion installed into the stage's motion rows, and removed.
void GolemModuleRegisterMotions(const GolemModuleData& data);
void GolemModuleReleasePlayers();
