// The space races' module frame, which stage 30 and stage 40 share: the load
// and the release run the same steps in the same order through the stage
// services on the stage's own data (land and its bounds, land map, texture
// tables, object list, lights, music, paths, kill zones, background, motion,
// messages, fog, sound bank, debris fall); a stage's own steps (its fog
// records, counters) run at the frame's fixed points.
#pragma once
#include <cstdint>

struct ObjectList;
struct Task;
struct qzTexList;
struct StageLandMap;
struct SeBankTable;
struct StageMotionRow;
struct TexlistPair;

// What the load made, kept for the release. Each stage keeps its own.
struct SpaceRaceSlots {
    void* placement;
    bool loaded;
};

struct SpaceRaceStage {
    const char* source;        // the stage's name in the log ("stg30")
    const char* uvLandTable;   // the land whose chunk spheres are refitted first (null: none)
    const char* landTable;     // "objLandTable0030"
    bool fitModelBounds;       // the land's model spheres refitted before the install
    float drawDistance;        // one player's land draw distance (two players: 3000)
    const char* landMapPicture;
    const StageLandMap* landMap;
    const char* uvTextures;    // the list for the stage table's uv row
    const char* landTextures;  // the land's list
    TexlistPair* texTable;
    int uvRow, landRow;
    qzTexList* const* const* texModels;
    TexlistPair* bgTable;
    int bgLandRow; // -1: the background table takes no land list
    qzTexList* const* const* bgModels;
    qzTexList** objectTextures; // set to `objectList` while loaded
    qzTexList* objectList;
    const ObjectList* objects;
    const char* lightFile;
    const char* music;
    const char* paths;     // the data's path list (none: no paths)
    const char* killZones; // the data's kill-zone table
    Task* (*bgStart)();
    void (*motionsRegister)();
    void (*motionsRelease)();
    const char* messages;
    const char* hints;
    void (*fogLoad)(); // the stage's fog step, after the messages
    const char* soundBank;
    const SeBankTable* soundTable; // the stage's own sounds, handed to the bank's load
    float debrisGravity;
    void (*loadFirst)(); // null: nothing; before the land
    void (*loadLast)();  // null: nothing; after the debris settings
    void (*freeLast)();  // null: nothing; at the release's end
    SpaceRaceSlots* slots;
};

void SpaceRaceLoad(const SpaceRaceStage& stage);
// The module stays current after its unload until another prolog replaces
// it: what the load made is released once.
void SpaceRaceFree(const SpaceRaceStage& stage);

// The stage's one motion (id 86, 62 nodes) lent to the player motion table
// from the data's `symbol`; `rows` (two rows) ends with id -1, empty without it.
void SpaceRaceMotionsRegister(StageMotionRow* rows, const char* symbol);
void SpaceRaceMotionsRelease(StageMotionRow* rows);
