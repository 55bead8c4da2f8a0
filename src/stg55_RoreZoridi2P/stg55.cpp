// Stage 55's module: the load and release steps in their order (the
// placement, camera, message and release steps shared with the yard's
// stages), the per-frame glow level, the stage motion and the background
// task "BgInit".
#include "src/stg55_RoreZoridi2P/stg55.h"

#include <algorithm>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/object/o_dynamite.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/light_bomb.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/harbour/yard_sky_sea.h"
#include "src/stage_kit/harbour/yard_steps.h"
#include "src/camera/camera.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

Stage55Glow Stage55GlowState;
Task* Stage55BgTask;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


// --- Textures ---

qzTexList g_objtex27, g_objtex55, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg27", &g_objtex27},      {"objtex_stg55", &g_objtex55},
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex55", &g_bgtex}, {nullptr, nullptr}};
// The object table binds into the effect lists with the land list (the
// first group), then into the own lists of the stage 27 objects the stage
// places and the laser barrier's: without them those objects would draw with
// unbound lists.
qzTexList* const* g_texModels[4];

// --- The stage's data ---

const PathRecord* const kPaths[] = {nullptr};
const KillZoneEntry kKillZones[] = {{0, nullptr}};
const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

constexpr float kLevelEase = 0.38f;
constexpr float kPowerPerBlast = 0.8f;
constexpr float kPowerKept = 0.968f;
constexpr float kPowerMax = 5.0f;
constexpr int kBgTextures = 13;

bool g_loaded;
StageMotionRow g_motionRows[2];
const StageMotionRow* g_lentRows;

// --- Load steps ---

void LoadGlowFlag() { StageGlowFlag = 1; }

void LoadLightTask() {
    if (Stage55LightTask) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 0, NullTaskFunc, "LiExec");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = Stage55LightDisplay;
    task->destructor = Stage55LightRelease;
    Stage55LightTask = task;
}

void LoadLand() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0055")));
}

void LoadTextures() {
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    YardFirstGroupSet(static_cast<qzTexList*>(StageSymbol("texlist_landtx55")));
    g_texModels[0] = YardModelGroups()[0];
    g_texModels[1] = Stage27PartTexLists;
    g_texModels[2] = LazerTexLists;
    g_texModels[3] = nullptr;
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable),
                    static_cast<qzTexList* const* const*>(g_texModels));
    // The capsule bombs of stage 27 draw from its object list.
    Stage27ObjectTextures = &g_objtex27;
}

void LoadPlacement() { YardPlacementLoad(&Stage55ObjectList); }

// Presets A, B, A, A into the light slots 0 to 3 (the service also sets
// the selections and the light mode); then the stage's file.
void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightFirst, &kLightSecond);
    StageServiceRun(Services().lightFileLoad, "stg55_light.bin");
}

// The service keeps the track's name instead while a mini event is due.
void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "l_colony.adx");
}

void LoadPaths() { StageServiceRun(Services().paths, kPaths); }

void LoadBackground() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage55BgInitExec, "BgInit");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->display = Stage55BgDisplay;
    task->destructor = Stage55BgRelease;
    Stage55BgTask = task;
}

void LoadKillZones() {
    StageServiceRun(Services().killZones, kKillZones);
    Stage55MotionsRegister();
}

// The common screen-flash hook stays empty: the stage's flashes light its
// light bombs through the explosions' hook instead.
void LoadHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookGlowDraw})
        StageServiceRun(Services().hookInstall, slot);
}

// No fog file: the stored fog switched on.
void LoadFog() { qzFogSwitch(1); }

void LoadMessages() { YardMessages("mh0055", "bh0055"); }
void LoadLightBombs() { ExplosionHook = stage55::LightBombAdd; }
void LoadExplosionTextures() { ExplosionTexLoad(); }
// With the common stage sound table: stage 27's objects play their sounds
// from this bank, which a missing table would silence.
void LoadSoundBank() { StageServiceRun(Services().soundBank, "se_ac_lc.mlt", &StageCommonSoundTable); }

// --- Release steps ---

void FreeLightTask() {
    if (Stage55LightTask) StageServiceRun(Services().taskDelete, Stage55LightTask);
}

void FreeLightBombs() { ExplosionHook = nullptr; }
void FreeFog() { qzFogSwitch(0); }

void FreeHooks() {
    for (const int slot : {kHookGlowDraw, kHookRingLoss, kHookItemPanel})
        StageServiceRun(Services().hookClear, slot);
}

// The bindings go with the tables, those of stage 27's objects with them.
void FreeTextures() {
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable),
                    static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
                    static_cast<qzTexList* const* const*>(nullptr));
    Stage27ObjectTextures = nullptr;
}

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

// The first texture chunk's texture word of a chunk model's polygon list.
std::uint16_t* TextureWord(const qzChunkModel* model) {
    std::uint16_t* p = model ? model->plist.get() : nullptr;
    const std::size_t words = qzPolyListWords(p);
    for (std::size_t at = 0; p && at < words;) {
        const int type = p[at] & 0xFF;
        if (type == kQzPolyChunkEnd || type == kQzPolyCacheList) break;
        if (type < kQzPolyTinyFirst) {
            at += 1;
        } else if (type <= kQzPolyTinyLast) {
            return at + 1 < words ? &p[at + 1] : nullptr;
        } else {
            if (at + 1 >= words) break;
            at += p[at + 1] + 2u;
        }
    }
    return nullptr;
}

} // namespace

const Stage55Step Stage55LoadOrder[kStage55LoadSteps] = {
    {"glow flag", LoadGlowFlag},
    {"light task", LoadLightTask},
    {"land", LoadLand},
    {"textures", LoadTextures},
    {"placement", LoadPlacement},
    {"cameras", YardCamerasParticles},
    {"lights", LoadLights},
    {"music", LoadMusic},
    {"paths", LoadPaths},
    {"background", LoadBackground},
    {"kill zones and motions", LoadKillZones},
    {"hooks", LoadHooks},
    {"fog", LoadFog},
    {"messages", LoadMessages},
    {"light bombs", LoadLightBombs},
    {"explosion textures", LoadExplosionTextures},
    {"sound bank", LoadSoundBank},
};

const Stage55Step Stage55FreeOrder[kStage55FreeSteps] = {
    {"light task", FreeLightTask}, {"light bombs", FreeLightBombs}, {"fog", FreeFog},
    {"messages", YardMessagesFree}, {"hooks", FreeHooks},          {"textures", FreeTextures},
    {"placement", YardPlacementFree}, {"players", Stage55PlayersRelease},
};

ModuleDescriptor Stage55Descriptor = {{'S', 'T', 'G', '5', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage55Load,
                                     Stage55Free, {.exec = Stage55FrameHook}};

void Stage55Prolog() { ModuleDescriptorSet(&Stage55Descriptor); }

void Stage55Load() {
    g_loaded = true;
    LightStageFlag = 1; // a stage lit by light bombs
    Stage55GlowState = {};
    for (const Stage55Step& step : Stage55LoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage55Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage55Step& step : Stage55FreeOrder) step.run();
}

void Stage55FrameHook(Task*) {
    Stage55Glow& g = Stage55GlowState;
    g.level += (g.power - g.level) * kLevelEase;
    g.power = kPowerPerBlast * static_cast<float>(DynamiteBlastCount) + kPowerKept * g.power;
    DynamiteBlastCount = 0;
    g.power = std::min(g.power, kPowerMax);
}

void Stage55MotionsRegister() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("lc_motion_086"));
    if (!motion) {
        g_lentRows = nullptr;
        return;
    }
    g_motionRows[0] = {kStage55MotionId, kStage55MotionNodes, motion};
    g_motionRows[1] = {-1, 0, nullptr};
    g_lentRows = g_motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

// Players back to standing (those held by an event keep their action), then
// the slots that still hold the stage's motion cleared.
void Stage55PlayersRelease() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    if (g_lentRows) StageServiceRun(Services().motionsRemove, g_lentRows);
    g_lentRows = nullptr;
}

// --- The background task ---

void Stage55BgInitExec(Task* task) {
    task->exec = NullTaskFunc;
    qzLightMode = kStage55LightModeStage;
}

void Stage55BgRelease(Task* task) {
    qzLightMode = kStage55LightModeDefault;
    if (Stage55BgTask == task) Stage55BgTask = nullptr;
}

std::uint16_t Stage55BgTextureWord(std::uint32_t frame, std::uint16_t word) {
    const unsigned texture = frame / 2 % kBgTextures + 1;
    return static_cast<std::uint16_t>((word & 0xC000u) | (texture & 0x3FFFu));
}

void Stage55BgDisplay(Task*) {
    if (Stage51BackgroundHidden(PoseDisplayMode, CameraViewIndex) || !Camera()) return;
    const auto* bg = static_cast<const qzObject*>(DataLibGetSymbol("lc55_bg_object"));
    if (!bg) return;
    if (std::uint16_t* word = TextureWord(static_cast<const qzChunkModel*>(bg->model.get())))
        *word = Stage55BgTextureWord(FrameCounter, *word);
    qzTexListSetCurrent(&g_bgtex);
    qzObjectDraw(bg);
}
