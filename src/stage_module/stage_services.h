// What the stage frame asks of the rest of the program while it loads and
// releases a stage: one entry a service, so that a test can put a recorder
// in place of the real loading. StageServicesDefault holds the program's
// own; an entry left null is a service not built yet, which the frame skips.
#pragma once
#include <cstdint>

struct FogRecord;
struct KillZoneEntry;
struct LightSlot;
struct ObjectList;
struct PathRecord;
struct SeBankTable;
struct StageLandMap;
struct StageMotionRow;
struct Task;
struct TexlistPair;
struct qzTexList;

struct StageServices {
    // Game state read by the steps.
    bool (*twoPlayer)();
    bool (*storyPlay)();
    void* (*symbol)(const char* name); // a data-library symbol; null when missing

    Task* (*bgmStart)();
    void (*landInstall)(const void* table); // effect pieces to the effect task, the rest to the land manager
    // As landInstall, with the effect task's sorted queue sized `capacity`.
    void (*landInstallSized)(int capacity, const void* table);
    void (*landInstallWhole)(const void* table);
    // The whole table to the land manager, drawn with the nearest point lights:
    // its drawn part then honours the view words the stage writes each frame.
    void (*landInstallLit)(const void* table);
    void (*landDrawDistance)(void* table, float distance);
    // The centre and radius of every drawn entry's model recomputed from its
    // vertices, for tables whose stored spheres do not fit their models: one
    // for chunk models, one for vertex-array models.
    void (*landFitChunkBounds)(const void* table);
    void (*landFitModelBounds)(const void* table);
    void (*billboardCombine)(int on);
    void (*landMapLoad)(const char* picture, const StageLandMap* map);
    void (*landMapFree)();
    void (*texturesLoad)(const TexlistPair* table, qzTexList* const* const* models);
    void (*texturesFree)(const TexlistPair* table, qzTexList* const* const* models);
    void* (*placementLoad)(); // the default files, at least 2048 entries
    void (*placementSet)(const ObjectList* list, void* placement);
    void (*placementFree)(void* placement);
    void (*setObjectDelete)();
    void (*camerasLoad)();
    void (*particlesStart)(); // when none runs
    void (*particlesFree)();
    void (*lightDefaults)(const LightSlot* first, const LightSlot* second);
    void (*lightFileLoad)(const char* name);
    void (*musicFadeIn)(int target);
    void (*musicSetStage)(const char* track); // stored instead while a mini event is due
    void (*musicStop)();
    void (*clipRange)(float near, float far);
    void (*paths)(const PathRecord* const* list);
    void (*killZones)(const KillZoneEntry* list);
    void (*motionsInstall)(const StageMotionRow* rows);
    void (*motionsRemove)(const StageMotionRow* rows);
    void (*hookInstall)(int slot);
    void (*hookClear)(int slot);
    void (*splashTexturesLoad)();
    void (*splashTexturesFree)();
    void (*splashStart)(int player);
    void (*fogStart)(const char* file, FogRecord* record);
    void (*fogLoad)(const char* file, FogRecord* record);
    void (*fogOff)();
    void (*fogSet)(int mode, float near, float far, std::uint32_t colour);
    void (*fogReset)();
    void (*fogColourAverage)(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void (*objectLightsStart)();
    void (*objectLightsFree)();
    void (*muddyStart)();
    void (*messagesLoad)(const char* mh);
    void (*messagesFree)();
    void (*hintBoxLoad)(const char* bh); // when no hint-box file is loaded
    void (*hintBoxFree)();
    void* (*huntFileLoad)(const char* eh);
    void (*huntFileFree)(void* file);
    void (*huntTablesSet)(const void* hints, const void* candidates, int count);
    void (*huntTablesClear)(bool hintsToo);
    Task* (*smokeStart)(int player);
    Task* (*whiteBreathStart)(int player);
    Task* (*brokenSmokeStart)();
    Task* (*footstepsStart)(Task* parent);
    void (*callbacksSet)();
    void (*switchesClear)();
    void (*soundBank)(const char* name, const SeBankTable* table);
    void (*radarSet)(bool stageValues);
    void (*landManagerDelete)();
    void (*taskDelete)(Task* task);

    // What the per-frame hooks call.
    void (*fogStartDefault)();
    void (*soundTimed)(Task* owner, int id, int priority, int volume, int frames);
    void (*voicePlay)(int voice);
    void (*missedByZone)(int player);
};

extern const StageServices StageServicesDefault;
// The services the frame calls; a test points it at its own and back.
extern const StageServices* StageServicesCurrent;

// Calls `service` of the current services with `args`; a service the
// table lacks (null) does nothing.
template <class F, class... A>
void StageServiceRun(F* service, A... args) {
    if (service) service(args...);
}
// Calls `service` like StageServiceRun and hands back what it returns; a
// service the table lacks gives the empty value (null for a pointer).
template <class F, class... A>
auto StageServiceMake(F* service, A... args) -> decltype(service(args...)) {
    return service ? service(args...) : decltype(service(args...)){};
}

// A data-library symbol through the current services; null for a null
// name, a missing symbol or no lookup service.
void* StageSymbol(const char* name);
// A symbol the stage cannot go on without: a data set that lacks it is
// logged under `source` ("the stage data has no ...: skipped") and null
// returned, so the step that needs it is skipped.
void* StageSymbolRequired(const char* source, const char* name);
// The data's null-ended path list `name`, else an empty list.
const PathRecord* const* StagePathsOrNone(const char* name);
