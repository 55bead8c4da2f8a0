// What the stage modules share: the stage frame that loads and releases a
// stage from its rows of the frame's tables (stage_frame_tables.h) with the
// parts the stage's module owns, the stage motion rows that a stage lends the
// player motion table while it is loaded, hooks that a stage installs only
// into empty slots and clears only while they still hold its own function,
// and the two-player music starter.
//
// Adding a stage (src/stg03_Jungle/stg03.cpp is the worked example): its
// rows are in the frame's tables already; in the stage's folder give its own
// data and parts (object list, texture tables and their model groups, the
// texture-table rows that take the land lists, land-map values, paths, kill
// zones, fog records, its background and own tasks) in a StageModule record
// with a StageModuleSlots of its own; the ModuleDescriptor's load and free
// call StageModuleLoad and StageModuleRelease with the record; the prolog
// installs the descriptor (ModuleDescriptorSet); a row in
// src/app/module_table.cpp.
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

// --- The stage frame ---

struct FogRecord;
struct KillZoneEntry;
struct LandMapColour;
struct ModuleDescriptor;
struct ObjectList;
struct PathRecord;
struct SeBankTable;
struct TexlistPair;
struct qzTexList;

// One hook a stage installs at load and clears at release; made by StageHookOf.
struct StageHookRow {
    void (*install)();
    void (*clear)();
};
template <auto& Slot, auto Function>
constexpr StageHookRow StageHookOf() {
    return {[] { StageHookInstall(Slot, Function); }, [] { StageHookClear(Slot, Function); }};
}

// A land value map's values (the picture's name is the frame's).
struct StageLandMap {
    const LandMapColour* colours;
    int colourCount;
    float origin[3];
    float cell[3];
};

// What a load keeps for its release and for the next load of the same module
// lifetime ("once": a step runs only while its slot is empty).
struct StageModuleSlots {
    void* placement;       // the joined placement files
    Task* bgmStart;        // the two-player music starter
    Task* background;      // stages that keep their background task
    Task* playerTasks[2];  // the tail's per-player tasks
    Task* smoke[2];
    Task* breath[2];
    Task* brokenSmoke;
    Task* debris;
    void* huntFile;        // the treasure hunt's hint file
    bool loaded;           // set by the load, cleared by the release
};

// The parts of a stage that are its own; what is missing stays null.
struct StageModule {
    int stage{}; // 3 to 11 or 49: its rows of the frame's tables
    ModuleDescriptor* module{};
    const ObjectList* objects{};
    TexlistPair* textures{}; // filled by name at load
    qzTexList* const* const* textureModels{};
    // The texture-table rows taking the land lists, in column order. The row
    // of the stage's own land list has no name: it is bound to the models but
    // neither loaded nor released by the table, since the land manager loads
    // and releases the land table's list itself.
    std::span<const int> landRows{};
    TexlistPair* bgTextures{};
    qzTexList* const* const* bgTextureModels{};
    const StageLandMap* landMap{};
    const PathRecord* const* paths{}; // null: the empty list
    const KillZoneEntry* killZones{};
    FogRecord* fog{};
    FogRecord* fogB{};
    const SeBankTable* soundTable{};
    const void* huntHints{};      // the treasure hunt's hint table
    const void* huntCandidates{}; // and its candidate table
    Task* (*background)(){};      // "BgExec"
    Task* (*fogTask)(){};         // a "FogExec" before the background
    Task* (*playerTask)(int player, int parameter){}; // the tail's, once per present player
    void (*waterStart)(){};       // the water manager
    void (*waterFree)(){};
    Task* (*debrisStart)(){};
    // Reads the stage's motion rows of the data library (its 32-bit layout)
    // into rows of the stage's own; without it the data's rows are not lent.
    const StageMotionRow* (*motionRows)(const void* data){};
    void (*tail)(){};             // the rest of the stage's own tail
    void (*tailFree)(){};         // its release at the bomb-flash step
    // What the stage adds of its own after a load or release step of the
    // frame (a StageLoadStepId or StageReleaseStepId); null: nothing.
    void (*afterLoadStep)(int step){};
    void (*afterReleaseStep)(int step){};
    StageModuleSlots* slots{};
};

// Run the stage's load or release rows in the rows' order. The release then
// forgets the once-slots whose tasks end with the task lists.
void StageModuleLoad(const StageModule& stage);
void StageModuleRelease(const StageModule& stage);
// One row of each (also reached by the tests).
void StageLoadStep(const StageModule& stage, int step, int part);
void StageReleaseStep(const StageModule& stage, int step, int part);

// Stage 08's two-player land split: land entries above the split height are
// drawn (or, for the entries of the upper floor, marked) and the rest not.
struct LandTable;
void StageLandSplitMark(LandTable* land, float height);

// --- Per-frame hooks (a stage descriptor's exec, by kStagePerFrameHook) ---

// Starts the fog manager without a record when none runs.
void StageFogStarterExec(Task* task);
// Stage 04: its ambient sound, refreshed every frame so that it never ends.
void Stage04AmbienceExec(Task* task);
// Stage 09: the fog colour averaged toward its prison light.
void Stage09FogColourExec(Task* task);
// Stage 08: the fog manager, its three exclusive switches, the timed voices
// of its normal mission and the fall check below its floor.
void Stage08ManagerExec(Task* task);
// Stage 08's switch chosen last (1 to 3; 0: none yet), forgotten by the release.
extern int Stage08SwitchChoice;
// The hook of a stage by its column; null for a hook that is the stage's own
// (stage 05's manager) or a stage without a row.
void (*StagePerFrameHookOf(int stage))(Task*);
