// The streets' module frame, which the highway (stage 14) and the city
// streets (stage 17) share: the load and the release run the same steps in
// the same order through the stage services on the stage's own data (land
// and land map, texture tables, object list, lights, music, background,
// kill zones, the city's motion rows, hooks, fog, messages, sound bank);
// a stage's own steps run at the frame's fixed points.
#pragma once
#include <cstdint>

#include "src/effect/ef_fog.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_module/stage_module_frame.h"

struct LightSlot;
struct ObjectList;
struct SeBankTable;
struct TexlistPair;
struct qzTexList;

inline constexpr int kCityKillZonesMax = 16;

// What the load made, kept for the release. Each stage keeps its own.
struct CitySlots {
    FogRecord fog;
    void* placement; // the joined placement files
    bool loaded;     // set by the load, cleared by the release
    StageMotionRow motionRows[kStage13MotionRowsMax + 1];
    const StageMotionRow* lentRows; // what the load lent, for the release
    KillZoneEntry killZones[kCityKillZonesMax + 1];
};

struct CityStage {
    const char* landTable;
    const char* landMapFile;
    const StageLandMap* landMap;
    const char* landTextures; // the land's list in the data, bound only
    TexlistPair* texTable;
    int texLandRow;
    qzTexList* const* const* texModels;
    void (*texturesGather)(); // the stage's model lists before the load binds them (null: none)
    void (*texturesForget)(); // after the release cleared them (null: none)
    TexlistPair* skyTable;
    qzTexList* const* const* skyModels;
    const ObjectList* objects;
    const LightSlot* lightFirst;
    const LightSlot* lightSecond;
    void (*lightsBetween)(); // between the defaults and the light file (null: nothing)
    const char* lightFile;
    void (*music)(); // after the volume reset
    void (*background)();
    // The zones' models: the prefix and 0 .. count - 1; the first `plain`
    // take `flags`, the others `flagsMarked`.
    const char* killZonePrefix;
    int killZoneCount;
    int killZonesPlain;
    std::uint32_t killZoneFlags;
    std::uint32_t killZoneFlagsMarked;
    const char* motionHeader; // the city's 32-bit motion rows in the data
    const char* fogFile;
    const char* messages;
    const char* hintBox; // null: none
    bool brokenSmoke;    // the load starts the broken-object smoke
    bool clearDigDust;   // the release clears the dirt-effect hook first
    const char* soundBank;
    const SeBankTable* sounds;
    CitySlots* slots;
};

void CityLoad(const CityStage& stage);
// The descriptor stays current after its unload until another prolog
// replaces it, so a second release can come before any load: what the load
// made is released once.
void CityFree(const CityStage& stage);
