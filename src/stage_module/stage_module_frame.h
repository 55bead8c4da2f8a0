// What the stage modules share: the stage-module template (a stage as a
// record of its data and its load and release steps, run by the shared
// frame), the stage motion rows that a stage lends the player motion table
// while it is loaded, and hooks that a stage installs only into empty slots
// and clears only while they still hold its own function.
//
// Adding a stage (src/stg03_Jungle/stg03.cpp is the worked example):
//  1. In the stage's folder, its data: the object list, the texture table
//     (TexlistPair rows, ended by a null pair) with its model groups, the
//     data-library symbols of its land texture lists with the rows they fill,
//     its land-map values, paths, kill zones, motion rows, hook rows
//     (StageHookOf<slot, function>()) and the names of its land table, light,
//     music, fog, message and sound files. Leave out what the stage lacks.
//  2. Its load and release steps, each a table in the stage's own order: the
//     shared steps declared below (StageLoad..., StageFree...) and the stage's
//     own small routines, all of the shape void(const StageModule&). The
//     release is not the load reversed: list it in the order the stage frees.
//     A step that a second stage needs as well moves here.
//  3. A StageModule record naming all of it, with a StageModuleSlots of its
//     own; the ModuleDescriptor's load and free call StageModuleLoad and
//     StageModuleRelease with the record; the prolog installs the descriptor
//     (ModuleDescriptorSet); a row in src/module_table.cpp.
#pragma once
#include <cstdint>
#include <span>

struct qzMotion;

// One stage motion row; a list ends with the id -1.
struct StageMotionRow {
    std::int16_t id;    // slot of the player motion table
    std::int16_t nodes; // object-tree nodes the motion animates
    qzMotion* motion;
};

// Fills each empty slot a row names; a row never replaces a motion, and ids
// outside the table are skipped. Null installs nothing.
void StageMotionsInstall(const StageMotionRow* rows);
// Puts the present players back on their standing motion (those held by an
// event keep theirs) and empties the slots that still hold the rows' motions.
void StageMotionsRemove(const StageMotionRow* rows);

template <class F>
void StageHookInstall(F*& slot, F* function) {
    if (!slot) slot = function;
}
template <class F>
void StageHookClear(F*& slot, F* function) {
    if (slot == function) slot = nullptr;
}

struct Task;

// The two-player music starter "BgmStart" of stages 03, 04 and 06: the stage's
// track begins at a set moment of the two-player start pose instead of at
// load. A level-0 task with entity data; null when it cannot be made.
Task* BgmStartCreate();
void BgmStartExec(Task* task);

// --- The stage-module template ---

struct FogRecord;
struct KillZoneEntry;
struct LandMapColour;
struct ModuleDescriptor;
struct ObjectList;
struct PathRecord;
struct SeBankTable;
struct StageModule;
struct TexlistPair;
struct qzTexList;

using StageStep = void (*)(const StageModule& stage);

// One hook a stage installs at load and clears at release; made by StageHookOf.
struct StageHookRow {
    void (*install)();
    void (*clear)();
};
template <auto& Slot, auto Function>
constexpr StageHookRow StageHookOf() {
    return {[] { StageHookInstall(Slot, Function); }, [] { StageHookClear(Slot, Function); }};
}

// A texture-table row that takes its list from the data library.
struct StageLandList {
    int row;
    const char* symbol;
};

// A land value map: its picture and what each palette colour stands for.
struct StageLandMap {
    const char* picture;
    const LandMapColour* colours;
    int colourCount;
    float origin[3];
    float cell[3];
};

// What the shared steps keep between a load and its release.
struct StageModuleSlots {
    void* placement; // the joined placement files
    Task* bgmStart;  // the two-player music starter
};

struct StageModule {
    ModuleDescriptor* module; // its name and kind, load and free
    const ObjectList* objects;
    TexlistPair* textures;    // filled by name at load
    qzTexList* const* const* textureModels;
    std::span<const StageLandList> landLists;
    const char* landTable; // data-library symbol of the land table
    int landEffects;       // how many effect pieces the land may hand on
    const StageLandMap* landMap;
    const PathRecord* const* paths;
    const KillZoneEntry* killZones;
    StageMotionRow* motions;
    std::span<const StageHookRow> hooks;
    const char* lightFile;
    const char* music;
    const char* fogFile;
    FogRecord* fog;
    const char* messages;
    const char* soundBank;
    const SeBankTable* soundTable;
    std::span<const StageStep> load;
    std::span<const StageStep> release;
    StageModuleSlots* slots;
};

// Run every step of the table in the table's order.
void StageModuleLoad(const StageModule& stage);
void StageModuleRelease(const StageModule& stage);

// The shared load steps. "Once": only while the step's slot is empty.
void StageLoadBgmStart(const StageModule& stage);   // two-player only, once
void StageLoadLand(const StageModule& stage);       // the land table (null when missing) to EffectLandInit
void StageLoadLandMap(const StageModule& stage);
void StageLoadTextures(const StageModule& stage);   // land rows from the data library, then the table
void StageLoadObjectModels(const StageModule& stage); // the common objects' models the program makes
void StageLoadPlacement(const StageModule& stage);  // the stage's placement files and the object list
void StageLoadCameras(const StageModule& stage);
void StageLoadParticles(const StageModule& stage);  // the particle core, once
void StageLoadLightFile(const StageModule& stage);
void StageLoadObjectLights(const StageModule& stage);
void StageLoadMusicOnePlayer(const StageModule& stage); // two-player play leaves it to "BgmStart"
void StageLoadPaths(const StageModule& stage);
void StageLoadKillZones(const StageModule& stage);
void StageLoadMotions(const StageModule& stage);
void StageLoadHooks(const StageModule& stage);      // in the table's order
void StageLoadSplashTextures(const StageModule& stage);
void StageLoadMessages(const StageModule& stage);
void StageLoadSoundBank(const StageModule& stage);
void StageLoadFog(const StageModule& stage);        // the fog file, and its task started

// The shared release steps.
void StageFreeBgmStart(const StageModule& stage);
void StageFreeFog(const StageModule& stage);
void StageFreeMessages(const StageModule& stage);
void StageFreeHooks(const StageModule& stage);      // in the table's order
void StageFreeSplashTextures(const StageModule& stage);
void StageFreeParticles(const StageModule& stage);
void StageFreeTextures(const StageModule& stage);
void StageFreeSetObject(const StageModule& stage);  // the placement task
void StageFreeObjectModels(const StageModule& stage);
void StageFreePlacement(const StageModule& stage);  // the joined placement files
void StageFreeLand(const StageModule& stage);       // the land manager task
void StageFreeMotions(const StageModule& stage);
