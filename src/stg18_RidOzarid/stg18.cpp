// Stage 18, the lagoon: its module. The load and the release run their steps
// in a fixed order through the stage services; the per-frame hook creates the
// far background once and then starts the fog manager without a file.
#include "src/stg18_RidOzarid/stg18.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg18_RidOzarid/stg18_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

// Brings the lagoon stage up and takes it down again. Stage18Prolog makes the descriptor current,
// and through it Stage18Load, Stage18Free and the frame hook are reached. The load helpers look
// data up by symbol name and pass it to the stage services; what has to be given back later is
// kept in g_slots, in the static tables or in Stage18DebrisTask. The release reads those same
// places, so a resource added to the load needs both a place to be remembered and a matching step
// in Stage18Free.
extern FogRecord Stage18Fog;

namespace {

// Follows the global pointer anew on each call, so a service table installed later is picked up at
// once. The pointer must be set before any load or release step runs, as it is not tested here.
const StageServices& Services() { return *StageServicesCurrent; }



// --- Textures ---

qzTexList g_levupdai, g_objtex, g_objtexCommon, g_surface, g_bgtex;
// The nameless row takes the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai}, {"objtex_stg18", &g_objtex},       {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg18_suimenanim", &g_surface}, {nullptr, nullptr},
    {nullptr, nullptr},
};
// Index of the first of the two empty rows in g_texTable, counted from 0. LoadTextures fills its
// list and leaves the name null; the row after it stays empty and closes the table. A row inserted
// above it moves this index.
constexpr int kLandTextureRow = 5;
TexlistPair g_bgTable[] = {{"bgtex18", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// Takes the cue first, though the entry stores the bank first: E(0, 6, 2) becomes {6, 0, 0, 2, 0,
// 0}. The casts are needed because braces refuse to narrow an int parameter.
constexpr SeBankEntry E(int cue, int bank, int flags) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, static_cast<std::uint8_t>(flags), 0,
            0};
}
constexpr int kSoundRows = 11;
constexpr SeBankEntry kSounds[kSoundRows] = {
    E(0, 5, 0), E(1, 5, 0), E(2, 5, 0), E(3, 5, 0), E(4, 5, 0), E(5, 5, 0),
    E(6, 5, 0), E(7, 5, 0), E(8, 5, 0), E(0, 6, 2), E(1, 6, 0),
};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The hunt's piece hints: eight sets of three hint numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {-1, 0, {0, 0, 0}},
};
constexpr int kHuntSetCount = 8;

constexpr int kHookRows[] = {kHookRingLoss,     kHookDigDust,     kHookItemPanel,   kHookEmeraldPiece,
                             kHookEmeraldSign, kHookWaterRipple, kHookWaterSplash};

// Room for one zone and the closing entry; a second zone needs a larger array.
KillZoneEntry g_killZones[2];

constexpr std::int16_t kMotionIds[kStage18MotionRows] = {211, 212, 215, 182, 183, 184, 185, 186, 187, 86};
constexpr std::int16_t kMotionNodes = 62;

// What the load must remember until the release. The two task pointers are different: the tasks'
// own destructors clear them, so non-null means that the task still exists.
struct Stage18Slots {
    void* placement;
    void* huntFile;
    Task* background;
    Task* background2;
    int savedLitMode;
    bool loaded;
};
Stage18Slots g_slots;


// Runs as the task's destructor. The comparison keeps a task that is no longer the registered one
// from wiping the pointer to its successor.
void BgClear(Task* task) {
    if (g_slots.background == task) g_slots.background = nullptr;
}

void Bg2Clear(Task* task) {
    if (g_slots.background2 == task) g_slots.background2 = nullptr;
}

void LoadLand() {
    const void* table = StageSymbol("objLandTable0018");
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg18", "the land table \"objLandTable0018\" is missing");
    // The land manager draws the whole table, lit, and culls its drawn part by
    // the view words "BgClip" writes: handed to the effect task instead, the
    // masked pieces would never be drawn. The lit mode is the stage's alone.
    g_slots.savedLitMode = LandLitMode;
    // The old lit mode has to be read before this call, since Stage18Free writes it back once the
    // land manager is gone. A missing table is only logged: the null pointer is still passed on.
    StageServiceRun(Services().landInstallLit, table);
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx18"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    // Without a load service the placement is null; the object list is still handed over with it,
    // and FreePlacement then skips the free.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage18ObjectList, g_slots.placement);
}

void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    LightMode2Set(0);
    StageServiceRun(Services().lightFileLoad, "stg18_light.bin");
}

void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, DemoMode ? "t9_sorla.adx" : "d_lagoon.adx");
}

// While an earlier "BgExec" still runs no second one is made: two would play
// the ambience twice and draw the water twice.
void LoadBackground() {
    if (g_slots.background) return;
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, Stage18AmbienceExec, "BgExec")) {
        bg->displaySorted = Stage18WaterDisplay;
        bg->destructor = BgClear;
        g_slots.background = bg;
    }
}

void LoadKillZones() {
    int n = 0;
    // The index n advances only when the zone exists, so the closing entry always follows the last
    // valid one: at index 1 with the zone, at index 0 without it, which gives an empty list.
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg18_killzone")))
        g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadHooks() {
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
}

void LoadFog() {
    StageServiceRun(Services().fogLoad, "stg18_fog.bin", &Stage18Fog);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
}

void LoadDebris() {
    if (Stage18DebrisTask) return;
    Stage18DebrisTask = MizugomiCreate();
}

void LoadHunt() {
    StageServiceRun(Services().huntTablesSet, static_cast<const void*>(kHuntHints),
                    static_cast<const void*>(nullptr), kHuntSetCount);
    // A file still held from before is kept rather than loaded over, which would lose the only
    // pointer to it. FreeHunt sets the pointer to null so that the next load fetches the file
    // again.
    if (!g_slots.huntFile) g_slots.huntFile = StageServiceMake(Services().huntFileLoad, "eh0018");
    StageServiceRun(Services().messagesLoad, "mh0018");
    StageServiceRun(Services().hintBoxLoad, "bh0018");
}

void FreeHunt() {
    // Undoes LoadHunt in reverse order: hint box, messages, file, then the tables that were set
    // first.
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    if (g_slots.huntFile) StageServiceRun(Services().huntFileFree, g_slots.huntFile);
    g_slots.huntFile = nullptr;
    StageServiceRun(Services().huntTablesClear, true);
}

void FreeHooks() {
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
}

void FreePlacement() {
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

} // namespace

StageMotionRow Stage18Motions[kStage18MotionRows + 1];

ModuleDescriptor Stage18Descriptor = {{'S', 'T', 'G', '1', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage18Load,
                                     Stage18Free, {.exec = Stage18StartBackground}};

void Stage18Prolog() { ModuleDescriptorSet(&Stage18Descriptor); }

// The stage's motions come from the data library by id; a missing one is not
// lent.
void Stage18MotionsRegister() {
    // Counts the motions found, not the ids tried, so the table has no gaps. If only id 212 is
    // missing, 215 moves up to row 1 and the closing row lands at 9; with all ten found it lands
    // at 10, the extra element of the array.
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg18_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage18Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage18Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage18Motions));
}

void Stage18MotionsRelease() {
    // Must come before the reset below: the removal is given the table itself, and once row 0
    // holds the closing id -1 the table reads as empty.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage18Motions));
    Stage18Motions[0] = {-1, 0, nullptr};
}

void Stage18Load() {
    g_slots.loaded = true;
    TaskCreateWithWork(kTaskEntity, 0, Stage18ViewMaskExec, "BgClip");
    LoadLand();
    LoadTextures();
    LoadPlacement();
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    LoadLights();
    LoadMusic();
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadBackground();
    LoadKillZones();
    Stage18MotionsRegister();
    LoadHooks();
    LoadFog();
    SandyStart(0);
    LoadDebris();
    LoadHunt();
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_dl.mlt", &kSoundTable);
    // No value map is loaded: the land's lookups give their callers' values
    // instead of all bits.
    LandMapLoaded = 1;
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage18Free() {
    // A second call, or one without a load before it, ends here, so nothing is freed twice and the
    // saved lit mode is not written back again.
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    FreeHunt();
    if (Stage18DebrisTask) StageServiceRun(Services().taskDelete, Stage18DebrisTask);
    // Cleared because LoadDebris makes a new task only while this pointer is null.
    Stage18DebrisTask = nullptr;
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    FreeHooks();
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    StageServiceRun(Services().landManagerDelete);
    LandLitMode = g_slots.savedLitMode;
    Stage18MotionsRelease();
}

// --- The far background ---

void Stage18StartBackground(Task* task) {
    if (!g_slots.background2) {
        if (Task* bg2 = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Bg2Exec")) {
            bg2->entity->pos = {-438.0f, 320.0f, 1450.0f};
            bg2->display = Stage18Bg2Display;
            bg2->destructor = Bg2Clear;
            g_slots.background2 = bg2;
        }
    }
    // The hook replaces itself: from its next run the task only calls the fog starter, and the
    // creation above is not reached again through it.
    task->exec = [](Task*) { StageServiceRun(Services().fogStartDefault); };
}

void Stage18Bg2Display(Task* task) {
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("stg18_far"));
    // The model is tested first, so a matrix is pushed only when there is something to draw. When
    // the push fails the function leaves without a pop, which keeps the stack balanced.
    if (!model || !qzMtxPush()) return;
    const qzVector& p = task->entity->pos;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    qzTexListSetCurrent(&g_bgtex);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// Scales the current matrix and does not restore it, so a caller that draws more afterwards needs
// its own push and pop. The model's radius is shared data: it is enlarged for this one draw, from
// 10.0 to 20.0 at scale 2.0, and then put back from the saved value, which avoids the rounding of
// a division.
void ChunkModelDrawScaled(void* model, float scale) {
    auto* chunk = static_cast<qzChunkModel*>(model);
    if (!chunk) return;
    const float radius = chunk->radius;
    chunk->radius = radius * scale;
    qzMtxScale(scale, scale, scale);
    DrawChunkModelLeadTinted(0xC0FFFFFFu, chunk);
    chunk->radius = radius;
}
