// The trap chamber's module frame, which stage 25 and its two-player twin 59
// share: the load and the release run the same steps in the same order
// through the stage services, on the stage's own data (land, lights, object
// list, kill zone, fog record, displays) and its own slots.
#pragma once
#include "src/world/stage_light.h"

struct FogRecord;
struct ObjectList;
struct Task;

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
    const ObjectList* objects;
    LightSlot lightA, lightB;
    const char* lightFile;
    bool keepLightsLoaded;  // the light file stays for the stage's objects
    int footstepPlayers;    // players whose footsteps the background starts (1 or 2)
    const char* killZone;   // the stage's one kill zone
    FogRecord* fog;         // loaded from "stg25_fog.bin"
    void (*fogDisplay)(Task*);
    void (*bgDisplay)(Task*);
    TrapChamberSlots* slots;
};

void TrapChamberLoad(const TrapChamberStage& stage);
// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void TrapChamberFree(const TrapChamberStage& stage);
