// Stage 27, the dark colony: its module record, load and release, and the
// stage light level: blasts and flashes raise it, it decays every frame, and
// the per-frame hook turns it into the blend between the stage's two fogs.
// Flashes above size 1.0 also light a light bomb (lights 3 and 4), shared
// with the lit yard of stage 55.
#include "src/stg27_RoreZoridi/stg27.h"

#include <algorithm>
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/object/o_dynamite.h"
#include "src/object/object_hooks.h"
#include "src/player/kill_zone_table.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/lc_light.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg27_RoreZoridi/stg27_bg.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/camera/camera.h"
#include "src/player/pl_miss.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

StageMotionRow Stage27MotionRows[2] = {{-1, 0, nullptr}};

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


// --- Textures and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_bgTable[] = {{"bgtex27", &g_bgtex}, {nullptr, nullptr}};
// The background's stubs: the poison, uv and light land lists of the data
// library, stored by the load, so that the background's textures are bound
// into them by name.
qzTexList* g_bgStubs[4] = {};
qzTexList* const* const g_bgModels[] = {g_bgStubs, nullptr};
// After the three named rows come two rows without a name that only bind:
// the data library's land list (the land manager loads and releases it with
// the land) and the background's list. The load fills them in.
TexlistPair g_texTable[] = {
    {"objtex_stg27", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},                   {nullptr, nullptr},
};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage27PartTexLists, LazerTexLists, nullptr};

const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFF0000u, 0x222}, {0xFFFFFF00u, 0x666}, {0xFF00FFFFu, 0x44},  {0xFF0000FFu, 0xCC},
    {0xFFFF00FFu, 0x88},        {0xFF00FF00u, 0x198}, {0xFFFF6400u, 0x110}, {0xFF006400u, 0x330},
};
const StageLandMap kLandMap = {kLandMapColours, 9, {-1850.0f, 0.0f, 343.67358f}, {13.228963f, 0.0f, 13.061225f}};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
const PathRecord* const kNoPaths[] = {nullptr};
FogRecord g_fogA, g_fogB;
void* g_placement = nullptr;
bool g_loaded = false;

// The four kill zones come with the stage's data as a null-ended list.
const KillZoneEntry* StageKillZones() {
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg27_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}

LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

constexpr float kAngleUnitsPerDegree = 182.04445f;
constexpr float kBombThreshold = 0.1f;

bool AnyLightBomb() {
    for (int n = kLightBombFirst; n <= kLightBombLast; ++n)
        if (LightBombMask >> n & 1u) return true;
    return false;
}

} // namespace



ModuleDescriptor Stage27Descriptor = {{'S', 'T', 'G', '2', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage27Load,
                                     Stage27Free, {.exec = Stage27Hook}};

void Stage27Prolog() { ModuleDescriptorSet(&Stage27Descriptor); }

FogRecord* Stage27Fog(int n) { return n == 0 ? &g_fogA : &g_fogB; }

void Stage27Load() {
    const StageServices& s = Services();
    g_loaded = true;
    LightStageFlag = 1; // a stage lit by light bombs
    Stage27LightState = {};
    // Rings and other common objects draw their lit parts without fog here.
    StageGlowFlag = 1;
    StageServiceRun(s.landInstall, StageSymbol("objLandTable0027"));
    StageServiceRun(s.landMapLoad, "DEZA.BMP", &kLandMap);
    auto* poison = static_cast<qzTexList*>(StageSymbol("texlist_landtx27_poison"));
    auto* uv = static_cast<qzTexList*>(StageSymbol("texlist_landtx27_uv"));
    auto* light = static_cast<qzTexList*>(StageSymbol("texlist_landtx27_light"));
    Stage27BgLists = {&g_bgtex, poison, uv, light};
    // A list the data lacks leaves no gap: the tables end at their first null.
    int n = 0;
    for (qzTexList* list : {poison, uv, light})
        if (list) g_bgStubs[n++] = list;
    g_bgStubs[n] = nullptr;
    n = 3;
    if (auto* land = static_cast<qzTexList*>(StageSymbol("texlist_landtx27"))) g_texTable[n++] = {nullptr, land};
    g_texTable[n++] = {nullptr, &g_bgtex};
    g_texTable[n] = {nullptr, nullptr};
    StageServiceRun(s.texturesLoad, g_bgTable, g_bgModels);
    StageServiceRun(s.texturesLoad, g_texTable, g_texModels);
    Stage27ObjectTextures = &g_objtex;
    g_placement = s.placementLoad ? s.placementLoad() : nullptr;
    StageServiceRun(s.placementSet, &Stage27ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    LightMode2Set(0); // the start position's light selector, with the players' two
    StageServiceRun(s.lightFileLoad, "stg27_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    // The service keeps the track's name instead while a mini event is due.
    StageServiceRun(s.musicSetStage, "l_colony.adx");
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    Stage27BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    Stage27RegisterMotions();
    // The common screen-flash hook stays empty here: the stage's own flash
    // hook (the light level and light bombs) goes into the explosions' slot below.
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookGlowDraw}) StageServiceRun(s.hookInstall, slot);
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0027");
    StageServiceRun(s.hintBoxLoad, "bh0027");
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.fogStart, "stg27_fog.bin", &g_fogA);
    StageServiceRun(s.fogLoad, "stg27_fogB.bin", &g_fogB);
    ExplosionHook = Stage27LightFlash;
    // The explosion pictures, kept by their "ManTex" task with the stage's tasks.
    ExplosionTexLoad();
    // With its sound table, or the stage's own sounds would never play.
    StageServiceRun(s.soundBank, "se_ac_lc.mlt", &StageCommonSoundTable);
}

void Stage27Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    if (ExplosionHook == Stage27LightFlash) ExplosionHook = nullptr;
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    for (const int slot : {kHookGlowDraw, kHookRingLoss, kHookItemPanel}) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    g_bgStubs[0] = nullptr;
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    // The value map goes with the stage (the next stage may have none).
    StageServiceRun(s.landMapFree);
    StageServiceRun(s.landManagerDelete);
    Stage27ReleaseShared();
    // The fog-free drawing of the common objects ends with the stage: later
    // stages draw their rings in fog again.
    StageGlowFlag = 0;
    Stage27ObjectTextures = nullptr;
    Stage27BgLists = {};
    Stage27LightState = {};
}

void Stage27RegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_stg27_086"));
    Stage27MotionRows[0] = motion ? StageMotionRow{kStage27MotionId, kStage27MotionNodes, motion}
                                  : StageMotionRow{-1, 0, nullptr};
    Stage27MotionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage27MotionRows));
}

void Stage27ReleaseShared() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage27MotionRows));
    Stage27MotionRows[0] = {-1, 0, nullptr};
}

// --- The light level ---

float Stage27FogFactor(float s) {
    // Up to 0.9 the level is the blend's angle in quarter turns; above it the
    // rest of the range up to 2.0 maps onto 0.9 to 1.0.
    float f = std::max(s, 0.0f);
    if (s > 0.9f) f = std::min(0.9f + (s - 0.9f) / 1.1f * 0.1f, 1.0f);
    return qzSinAng(static_cast<std::int32_t>(f * 90.0f * kAngleUnitsPerDegree));
}

void Stage27Hook(Task*) {
    Stage27Light& g = Stage27LightState;
    g.smooth += (g.level - g.smooth) * kStage27Ease;
    if (!FogHoldFlags[0] && !FogHoldFlags[1]) {
        FogControl.current = &g_fogB;
        FogControl.target = &g_fogA;
        FogControl.blend = Stage27FogFactor(g.smooth);
    } else {
        FogControl.current = FogControl.target = &g_fogB;
        FogControl.blend = 1.0f;
    }
    FogControl.busy = 0;
    g.level *= AnyLightBomb() ? kStage27DecayLit : kStage27Decay;
    g.level += kStage27PerBlast * static_cast<float>(DynamiteBlastCount) + g.flash;
    DynamiteBlastCount = 0;
    g.flash = 0.0f;
    g.level = std::min(g.level, kStage27LevelMax);
}

void Stage27LightBombExec(Task* task) {
    // The bomb goes with the task system's next pass, not inside its own exec.
    if (stage55::LightBombStep(task)) task->exec = TaskDelete;
}

void Stage27LightFlash(const qzVector* point, const qzVector* velocity, float size, float extra) {
    if (!point) return;
    if (const CameraView* camera = CameraViews[0]) {
        const float dx = point->x - camera->position.x;
        const float dy = point->y - camera->position.y;
        const float dz = point->z - camera->position.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float near = (kStage27FlashReach - d) / kStage27FlashReach;
        if (near > 0.0f) Stage27LightState.flash += kBombThreshold * size * near;
    }
    if (kBombThreshold * size <= kBombThreshold) return;
    Task* before[2] = {LightBombTasks[kLightBombFirst], LightBombTasks[kLightBombLast]};
    stage55::LightBombAdd(point, velocity, size, extra);
    for (int n = kLightBombFirst; n <= kLightBombLast; ++n) {
        Task* bomb = LightBombTasks[n];
        if (bomb && bomb != before[n - kLightBombFirst] && bomb->exec == stage55::LightBombExec)
            bomb->exec = Stage27LightBombExec;
    }
}
