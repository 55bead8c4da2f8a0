// Stage 42's module: its load and release steps in their order, the
// manager's exec that misses player 1 below the track and repeats the placed
// course, and the space backdrop.
#include "src/stg42_vexonvsumbrix2/stg42.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stg42_vexonvsumbrix2/control_umbrix2.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Loads stage 42, runs it and takes it down. Stage42Prolog registers a descriptor whose load and
// free entries walk two step tables, and the steps reach the engine through the services fetched
// here. The texture lists, placement buffer, background task and loaded flag are file globals
// shared by the load and free steps. While the stage runs, Stg42Hook checks player 1's fall and
// has Stg42WrapSetEntries move placed rows along the track, and Stg42BgDisplay draws the backdrop
// around the camera.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex, g_objtexCommon, g_bg;
TexlistPair g_texTable[] = {
    {"objtex_stg42", &g_objtex},
    {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},
    {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex42", &g_bg}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[9] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8)};
const SeBankTable kSoundTable = {9, {0, 0, 0}, kSounds};

// One empty entry, so no zone comes from here; Stg42Hook tests player 1's height instead.
const KillZoneEntry kKillZones[] = {{0, nullptr}};

constexpr float kWrapFrom = 300.0f;
constexpr float kWrapHalf = 1200.0f;
// Twice the half width, so a row that steps over one edge of the window lands inside it and not
// beyond the other edge.
constexpr float kWrapStep = 2400.0f;
constexpr int kPlacementRoom = 512;

FogRecord g_fog;
void* g_placement;
Task* g_background;
bool g_loaded;

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

void LoadRival() {
    // Player 2 is the hero player 1 does not play.
    if (Player1Character == kCharVexon)
        UmbrixLoad(1);
    else if (Player1Character == kCharUmbrix)
        VexonLoad(1);
    // A player 1 character other than these two loads nobody here, so slot 1 can be empty; the
    // placing, the mode change and the control task are then skipped.
    if (!PlayerEntities[1]) return;
    if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(1);
    PlayerEntities[1]->mode = 3; // a player the game drives
    PlayerControlEnabled[1] = 0;
    ControlUmbrixCreate();
}

void LoadTextures() {
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    // One buffer, installed once: its rows are converted when installed and
    // moved along the track afterwards.
    if (g_placement) return;
    g_placement = SetFileLoadPair(kPlacementRoom, "set0042_s.bin", "set0042_u.bin");
    if (g_placement) StageServiceRun(Services().placementSet, &Stage42ObjectList, g_placement);
}

void LoadCamerasAndBackground() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    g_background = TaskCreateWithWork(kTaskEntity, 1, nullptr, "BgExec");
    if (g_background) g_background->display = Stg42BgDisplay;
}

void LoadLightAndFog() {
    StageServiceRun(Services().lightFileLoad, "stg42_light.bin");
    StageServiceRun(Services().fogStart, "stg42_fog.bin", &g_fog);
    FogOnFlag = 1;
    qzFogApply();
}

void LoadMessages() { StageServiceRun(Services().messagesLoad, "mh0042"); }

void LoadFogColour() { StageServiceRun(Services().fogColourAverage, 0xFF001020u, 0xFF001020u, 0xFF001020u); }

void LoadKillZones() { StageServiceRun(Services().killZones, kKillZones); }

void LoadHooks() {
    for (const int slot : {kHookRingLoss, kHookItemBoxBurst, kHookItemPanel}) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    StageServiceRun(Services().callbacksSet);
}

void LoadSounds() { StageServiceRun(Services().soundBank, "se_vs_umbrix.mlt", &kSoundTable); }

void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "boss_05.ADX");
}

// The far limit of 20000 takes in backdrop segments thousands of units away; FreeClipRange sets
// 3000 when the stage goes.
void LoadClipRange() { StageServiceRun(Services().clipRange, -3.0f, -20000.0f); }

void FreeMessages() { StageServiceRun(Services().messagesFree); }

void FreeHooks() {
    for (const int slot : {kHookRingLoss, kHookItemBoxBurst, kHookItemPanel}) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
}

void FreeFog() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeParticles() { StageServiceRun(Services().particlesFree); }

void FreeTextures() {
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
}

void FreeBackground() {
    if (g_background) StageServiceRun(Services().taskDelete, g_background);
    g_background = nullptr;
}

void FreePlacement() {
    // Placed objects are deleted first, while the rows they came from still exist. The land
    // manager goes last, as platforms take their land out when destroyed.
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) SetFilesFree(g_placement);
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

void FreeClipRange() { StageServiceRun(Services().clipRange, -3.0f, -3000.0f); }

bool Frozen(int n) { return PlayerWorks[n] && (PlayerWorks[n]->powerUpFlags & kPowerMissed); }

void DrawAt(const qzObject* tree, float x, float y, float z, float sx, float sy, float sz) {
    if (!tree || !tree->model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (sx != 1.0f || sy != 1.0f || sz != 1.0f) qzMtxScale(sx, sy, sz);
    qzChunkModelDrawCached(tree->model.get());
    qzMtxPop();
}

} // namespace

qzTexList* Stage42ObjectTextures() { return &g_objtex; }

// Run from top to bottom. The size is fixed by kStage42LoadSteps: dropping a row without lowering
// it would leave a null run for Stg42Load to call.
const Stage42Step Stage42LoadOrder[kStage42LoadSteps] = {
    {"rival", LoadRival},
    {"textures", LoadTextures},
    {"placement", LoadPlacement},
    {"cameras and background", LoadCamerasAndBackground},
    {"light and fog", LoadLightAndFog},
    {"messages", LoadMessages},
    {"fog colour", LoadFogColour},
    {"kill zones", LoadKillZones},
    {"hooks", LoadHooks},
    {"sounds", LoadSounds},
    {"music", LoadMusic},
    {"clip range", [] {
         LoadClipRange();
         // Set by the last step, so Stg42Free does nothing unless the load ran to its end.
         g_loaded = true;
     }},
};

const Stage42Step Stage42FreeOrder[kStage42FreeSteps] = {
    {"messages", FreeMessages},   {"hooks", FreeHooks},           {"fog", FreeFog},
    {"particles", FreeParticles}, {"textures", FreeTextures},     {"background", FreeBackground},
    {"placement", FreePlacement}, {"clip range", FreeClipRange},
};

ModuleDescriptor Stage42Descriptor = {{'S', 'T', 'G', '4', '2', ' ', ' ', ' '}, kModuleKindPlay, Stg42Load,
                                     Stg42Free, {.exec = Stg42Hook}};

void Stage42Prolog() { ModuleDescriptorSet(&Stage42Descriptor); }

void Stg42Load() {
    for (const Stage42Step& step : Stage42LoadOrder) step.run();
}

void Stg42Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage42Step& step : Stage42FreeOrder) step.run();
}

void Stg42Hook(Task*) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    // Does the work of a kill zone: player 1 below -100 is missed, provided player 2 exists, the
    // kill zone task has no child and neither hero carries the missed flag. The wrap below runs
    // whether or not this test passes.
    if (KillZoneTask && !KillZoneTask->firstChild && PlayerEntities[1] && !Frozen(0) && !Frozen(1) &&
        p1->pos.y < -100.0f)
        PlayerMissedByZone(0);
    Stg42WrapSetEntries(p1->pos.x, g_placement);
}

// Keeps the placed course within 1200 either side of player 1. With player 1 at 2000 the window is
// 800 to 3200: a row at 500 moves to 2900 and one at 4000 to 1600, so it also works when player 1
// runs back. Below x = 300 the rows stay where they are.
void Stg42WrapSetEntries(float playerX, void* placement) {
    if (playerX < kWrapFrom || !placement) return;
    // The buffer opens with its row count, and the rows start 32 bytes in.
    const std::uint32_t count = *static_cast<const std::uint32_t*>(placement);
    auto* rows = reinterpret_cast<SetEntry*>(static_cast<unsigned char*>(placement) + 32);
    for (int i = 0; i < PlacementCount; ++i) {
        PlacementEntry& e = PlacementTable[i];
        if (!e.entry || e.entry < rows || e.entry >= rows + count) continue; // not this stage's own row
        const std::uint32_t id = e.entry->id & 0x7FFF;
        if (id >= Stage42ObjectList.count || (Stage42ObjectList.rows[id].flags & kObjectListNoRange)) continue;
        // A loaded row still belongs to a live object, so it is not moved under it.
        if (e.flags & (kPlacementLoaded | kPlacementNoClip)) continue;
        SetEntry& row = rows[e.entry - rows];
        float x = row.position[0];
        if (x >= playerX - kWrapHalf && x <= playerX + kWrapHalf) continue;
        while (x < playerX - kWrapHalf) x += kWrapStep;
        while (x > playerX + kWrapHalf) x -= kWrapStep;
        row.position[0] = x;
        // Assigning rather than adding drops the other flags, so a moved row counts as fresh:
        // present, not loaded, placed zero times. This also restores rows whose bits Burst
        // cleared.
        e.flags = kPlacementPresent;
        e.timesPlaced = 0;
        e.user = 0;
    }
}

void Stg42BgDisplay(Task*) {
    const int camera = CameraViewIndex;
    if (camera < 0 || camera >= kCameraMax || !CameraViews[camera]) return;
    const qzVector& at = CameraViews[camera]->position;
    qzTexListSetCurrent(&g_bg);
    // Finds the 7000-wide segment under the camera and starts three segments before it. At x =
    // 10000 that is 7000 - 21000 = -14000, and the six pieces run to 21000. Floor keeps this right
    // for negative x, where a cast would round towards zero.
    const float first = std::floor(at.x / 7000.0f) * 7000.0f - 21000.0f;
    for (int i = 0; i < 6; ++i) DrawAt(Tree("stg42_backdrop"), first + 7000.0f * static_cast<float>(i), 0.0f, 0.0f, 1, 1, 1);
    // The flag is followed by qzFogApply on both changes. Sky and cloud move with the camera and
    // are drawn with the fog flag off; it goes back on for whatever is drawn next.
    FogOnFlag = 0;
    qzFogApply();
    DrawAt(Tree("stg42_sky"), at.x, at.y + 1500.0f, at.z, 1.6f, 1.0f, 1.6f);
    DrawAt(Tree("stg42_cloud"), at.x, at.y, at.z, 1, 1, 1);
    FogOnFlag = 1;
    qzFogApply();
}
