// The walkers' run through the final base: the module frame that stages 35
// and 36 share. The load and the release run the same steps in the same
// order through the stage services on the stage's own data (land, texture
// tables, object list, light file, paths, kill zones, background task,
// hooks, messages, sound bank); the water steps, the object lights and the
// clip range are the stage's choice.
#pragma once
#include <cstdint>

struct ObjectList;
struct qzTexList;
struct Task;
struct TexlistPair;

// What the load made, kept for the release. Each stage keeps its own.
struct WalkerBaseSlots {
    void* placement;
    bool loaded;
    int savedLitMode; // the land's lit mode before the load
};

struct WalkerBaseStage {
    const char* source;       // the stage's name in the log ("stg35")
    void (*zoneExec)(Task*);  // the exec of "BgClip"
    const char* landTable;    // "objLandTable0035"
    const char* landTextures; // "texlist_landtx35"
    TexlistPair* texTable;
    int texLandRow; // the stage table's row that takes the land list
    qzTexList* const* const* texModels;
    TexlistPair* bgTable;
    int bgLandRow; // the background table's row that takes it, -1: none
    qzTexList* const* const* bgModels;
    const ObjectList* objects;
    const char* lightFile;
    const char* music;
    const char* paths;     // the data's path list (none: no paths)
    const char* killZones; // the data's kill-zone table
    void (*bgExec)(Task*);
    void (*bgDisplay)(Task*);
    void (*bgDestroy)(Task*);
    bool water;        // the water-ripple and water-splash hooks and the splash pictures
    bool objectLights; // the object-light task
    const char* messages;
    bool clipRange; // the draw range -3 .. -50000
    const char* soundBank;
    WalkerBaseSlots* slots;
};

void WalkerBaseLoad(const WalkerBaseStage& stage);
// The module stays current after its unload until another prolog replaces
// it: what the load made is released once.
void WalkerBaseFree(const WalkerBaseStage& stage);
