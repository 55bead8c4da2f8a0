// The deserts' module frame, which the sand desert (stage 21) and the desert
// base (stage 23) share: the load and the release run the same steps in the
// same order through the stage services on the stage's own data (land and
// its draw distance, texture tables, object list, lights, music, background,
// kill zones, hooks, fog, messages, sound bank); a stage's own steps (its
// light presets, motions, tints, releases) run at the frame's fixed points.
#pragma once
#include <cstdint>
#include <span>

struct FogRecord;
struct LandTable;
struct ObjectList;
struct SeBankTable;
struct Task;
struct TexlistPair;
struct qzTexList;

// What the load made, kept for the release. Each stage keeps its own.
struct DesertSlots {
    void* placement;
    Task* bgClip;
    Task* background;
    Task* smoke[2];
    Task* brokenSmoke;
    bool loaded;
    int savedLitMode; // with a lit land: the land's lit mode before the load
};

struct DesertStage {
    const char* source; // the stage's name in the log ("stg21")
    std::uint32_t fogColourAverage;
    void (*bgClipExec)(Task*);
    const char* landTable;
    bool landLit;                 // the lit install, whose mode the release gives back
    float landDrawDistance;       // the draw distance of the stage's copy of the land
    LandTable* landCopy;          // the stage's copy, installed in place of the data's
    const LandTable** installed;  // the installed copy, null without land
    const char* landTextures;
    TexlistPair* texTable;
    int texLandRow;
    TexlistPair* bgTable;
    const ObjectList* objects;
    void (*lightsBefore)(); // the stage's light presets before its light file (null: none)
    const char* lightFile;
    const char* music;
    const char* demoMusic; // the track of demo play (null: the same)
    void (*bgExec)(Task*);
    void (*bgDisplay)(Task*);
    const char* killZonePrefix; // the zones' models: the prefix and 0 .. count - 1
    int killZoneCount;
    std::uint32_t killZoneFlags;
    void (*motionsRegister)();
    std::span<const int> hooks;
    bool smokeBothPlayers; // the smoke of player 2 as well in two-player play
    const char* fogFile;
    FogRecord* fog;
    bool objectLights;
    const char* messages;
    const char* soundBank;
    const SeBankTable* sounds;
    bool landMapLoaded; // the land map counts as loaded
    void (*loadLast)(); // before the explosion pictures (null: nothing)
    bool freeBgClip;    // the release deletes "BgClip"
    void (*motionsRelease)();
    DesertSlots* slots;
    // The stage's own texture-list stubs, bound by name to the object table
    // ahead of the common objects' stubs, and the background's, bound to the
    // background table (null-terminated; null: none).
    qzTexList* const* (*objectStubs)() = nullptr;
    qzTexList* const* (*backgroundStubs)() = nullptr;
};

inline constexpr int kDesertKillZonesMax = 7;

void DesertLoad(const DesertStage& stage);
// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void DesertFree(const DesertStage& stage);
