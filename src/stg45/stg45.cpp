// Stage 45's module: no lights of its own, no fog file and no music in the
// load (the battle music starts on the start pose); its floor animates on the
// frame counter.
#include "src/stg45/stg45.h"

#include <cstdio>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"

namespace {

// Fetches the table anew at each use and doesn't test it, so StageServicesCurrent must be set
// before the module's load or free runs.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex, g_objtexCommon, g_fire;
// Load and free are both given this table, so a list added here is also released. The null pair
// marks the end and must stay last.
TexlistPair g_texTable[] = {
    {"objtex_stg45", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg21_fire", &g_fire},     {nullptr, nullptr},
};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Builds a sound row from slot and cue with the other four fields zero. The casts narrow silently,
// so a slot must fit 0 to 255 and a cue -128 to 127.
constexpr SeBankEntry E(int slot, int cue) { return {static_cast<std::uint8_t>(slot), static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
// This number sizes the array and is also the count the sound table reports. Raising it without
// adding a row would leave a zero-filled row at the end that still counts.
constexpr int kSoundRows = 9;
constexpr SeBankEntry kSounds[kSoundRows] = {E(5, 0), E(5, 1), E(5, 2), E(5, 3), E(5, 4),
                                             E(5, 5), E(5, 6), E(5, 7), E(6, 0)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
// Room for one zone and the end row with null; a second zone needs a larger array.
KillZoneEntry g_killZones[2];
// Load installs these hooks and free clears them from the same list, so the two can't drift apart.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};

constexpr std::int16_t kMotionIds[] = {138, 189};
constexpr std::int16_t kMotionNodes = 33;
// One row for each id in kMotionIds plus the end row with id -1; a new id needs a new row here
// too. It starts out as an empty list, so a release before any registration hands over no motions.
StageMotionRow g_motions[3] = {{-1, 0, nullptr}};

// What the load must remember for the release. The smoke pointers also tell the load whether a
// task has already been started for that player.
struct Stage45Slots {
    void* placement;
    Task* smoke[2];
    Task* brokenSmoke;
    bool loaded;
};
Stage45Slots g_slots;

// PoseDisplayMode 1 hides the background in view 0, mode 2 in view 1 and mode 3 in each view. With
// mode 1, view 1 still draws.
bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

} // namespace

ModuleDescriptor Stage45Descriptor = {{'S', 'T', 'G', '4', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage45Load,
                                     Stage45Free, {.exec = NullTaskFunc}};

void Stage45Prolog() { ModuleDescriptorSet(&Stage45Descriptor); }

// A motion missing from the stage's data is skipped and the rows close up: without 138, motion 189
// goes in row 0 and the end row is row 1. A gap would leave a stale row in the list.
void Stage45RegisterMotions() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg45_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) g_motions[n++] = {id, kMotionNodes, motion};
    }
    g_motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motions));
}

// Removal is given the same rows that were installed, so g_motions must not change in between.
// Emptying it afterwards makes a second release harmless to the motion table, as it then lists
// nothing.
void Stage45ReleasePlayers() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motions));
    g_motions[0] = {-1, 0, nullptr};
}

void Stage45Load() {
    // Set before any work, so that Stage45Free undoes the load even if some of its steps found
    // nothing to load.
    g_slots.loaded = true;
    VersusBgmStartCreate();
    // The land keeps its own texture list: the land manager draws with it.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0045")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage45ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageServiceRun(Services().lightFileLoad, "stg45_light.bin");
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) bg->display = Stage45BgDisplay;
    // Without the zone symbol n stays 0 and the end row lands in row 0, so the service gets an
    // empty list and not a null zone.
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg45_killzone0"))) g_killZones[n++] = {kFallZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    Stage45RegisterMotions();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().soundBank, "se_ac_so.mlt", &kSoundTable);
    StageServiceRun(Services().callbacksSet);
    // A missing twoPlayer service counts as one player, so only the first smoke slot is tried.
    const bool two = Services().twoPlayer && Services().twoPlayer();
    for (int p = 0; p < (two ? 2 : 1); ++p)
        if (!g_slots.smoke[p] && Services().smokeStart) g_slots.smoke[p] = Services().smokeStart(p);
    StageServiceRun(Services().clipRange, -3.0f, -50000.0f);
    if (!g_slots.brokenSmoke && Services().brokenSmokeStart) g_slots.brokenSmoke = Services().brokenSmokeStart();
}

void Stage45Free() {
    // Makes a repeated free, or one without a load, do nothing; without it the services would be
    // asked to release the same things twice.
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().setObjectDelete);
    // The pointer is handed back only if the load got one, and is cleared next so it can't be used
    // once freed.
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    Stage45ReleasePlayers();
    // The smoke tasks end with the stage's tasks.
    g_slots.smoke[0] = g_slots.smoke[1] = g_slots.brokenSmoke = nullptr;
}

// Fog is on while the floor is drawn if it was on before, off for the far model and the disc, and
// on again at the end. A hidden view leaves before the fog is touched, so the two switches stay
// paired.
void Stage45BgDisplay(Task*) {
    if (Hidden()) return;
    const std::uint32_t f = FrameCounter;
    // The model is tested before the push, so a missing floor leaves no matrix on the stack and
    // the pop inside the block matches exactly.
    if (qzChunkModel* floor = Model("stg45_bg_floor"); floor && qzMtxPush()) {
        // Each of the 32 pictures lasts two frames, so the loop takes 64: at frame 70, 70 / 2 is
        // 35 and 35 & 31 is 3. The word's top two bits are kept.
        if (std::uint16_t* word = Stage16TextureWord(floor))
            *word = static_cast<std::uint16_t>((*word & 0xC000u) | ((f / 2) & 31u));
        UseList("stg45_bg_texlist");
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.1f, 0.0f);
        // The mesh animation receives the halved counter without the wrap at 32, so its length is
        // independent of the texture loop.
        if (const auto* a = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("stg45_bg_floor_anim")))
            MeshFrameAnimApply(floor, static_cast<int>(f / 2), a);
        qzChunkModelDrawCached(floor);
        qzMtxPop();
    }
    FogSwitch(0);
    if (qzChunkModel* far = Model("stg45_bg_far")) {
        UseList("stg45_bg_texlist");
        qzChunkModelDrawCached(far);
    }
    if (qzChunkModel* disc = Model("stg45_bg_disc"); disc && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, -3500.0f, 4500.0f, -11000.0f);
        // The disc's place is first worked out under the full matrix, then only that position is
        // carried over to an identity matrix. The turning of the view is lost that way, so the
        // disc shows the same face wherever the camera looks.
        const qzMatrix& top = *qzMatrixStack.top;
        const float p[3] = {top.m[3], top.m[7], top.m[11]};
        if (qzMtxPush()) {
            qzMtxIdentityTop();
            qzMtxTranslateOrTop(nullptr, p[0], p[1], p[2]);
            qzMtxRotXOrTop(nullptr, 0x8000);
            UseList("stg45_bg_texlist");
            qzChunkModelDrawCached(disc);
            qzMtxPop();
        }
        qzMtxPop();
    }
    FogSwitch(1);
}
