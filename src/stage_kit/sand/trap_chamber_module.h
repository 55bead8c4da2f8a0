// The sand family's module frame, which the trap chamber (stage 25), its
// two-player twin (59) and the villain's quarters (26) share: the load and
// the release run the same steps in the same order through the stage
// services, on the stage's own data (land, texture tables, lights, object
// list, kill zone, fog, hunt files, music, sound bank, displays) and its own
// slots; what only one stage does runs at the frame's fixed points.
#pragma once
#include "src/world/stage_light.h"

struct FogRecord;
struct ObjectList;
struct Task;
struct TexlistPair;

// What the load made, kept for the release. Each stage keeps its own.
struct TrapChamberSlots {
    void* placement;
    void* huntFile;
    Task* bgClip;
    Task* fogExec;
    Task* background;
    Task* smoke;
    Task* floor;
    bool lookSet;
    bool loaded;
    int savedLitMode; // with a lit land: the land's lit mode before the load
};

// One stage's data.
struct TrapChamberStage {
    const char* source;       // the stage's name in the log ("stg25")
    const char* landTable;    // "objLandTable0025"
    bool landLit;             // the lit install, whose mode the release gives back
    const char* landTextures; // the land's texture list, for both tables
    TexlistPair* texTable;
    int texLandRow;
    TexlistPair* bgTable;
    int bgLandRow;
    const ObjectList* objects;
    LightSlot lightA, lightB;
    const char* lightFile;
    bool keepLightsLoaded;  // the light file stays for the stage's objects
    const char* music;
    void (*bgClipExec)(Task*);
    void (*bgExec)(Task*);
    void (*fogDisplay)(Task*);
    void (*bgDisplay)(Task*);
    void (*bgDisplaySorted)(Task*); // null: none
    void (*bgStarted)(Task* bg);    // after the background task's start (null when it could not start)
    const char* killZone;   // the stage's one kill zone
    void (*motionsRegister)();
    void (*motionsRelease)();
    const char* fogFile;
    FogRecord* fog;
    const char* huntFile, *messages, *hints;
    const char* piece, *piece2, *pieceTextures; // the hunt's pieces in one-player play
    const char* soundBank;
    bool floor; // the floor tiles' task "ObjectFloorExec"
    // A stage's own steps: after the hooks are installed, after the fog is
    // loaded, at the load's end; after the object lights go, before the hooks
    // are cleared. Null: nothing.
    void (*hooksInstalled)();
    void (*fogLoaded)();
    void (*loadLast)();
    void (*objectLightsFreed)();
    void (*beforeHooksClear)();
    TrapChamberSlots* slots;
};

// The trap chamber's texture tables (stages 25 and 59): rows 9 and 1 take the
// land list.
extern TexlistPair TrapChamberTexTable[];
extern TexlistPair TrapChamberBgTable[];
inline constexpr int kTrapChamberLandRow = 9;
inline constexpr int kTrapChamberBgLandRow = 1;
// The footsteps of player 1, or of both players, about the background task.
void TrapChamberFootstepsOne(Task* bg);
void TrapChamberFootstepsBoth(Task* bg);

void TrapChamberLoad(const TrapChamberStage& stage);
// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void TrapChamberFree(const TrapChamberStage& stage);
