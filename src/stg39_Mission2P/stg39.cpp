// Stage 39's module: the load and release through the stage services, the
// two-player music starter and the background display.
#include "src/stg39_Mission2P/stg39.h"

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/playersub.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Reads the current services afresh on each call and does not test the pointer, so
// StageServicesCurrent must be set before the load, the release or the music starter runs.
const StageServices& Services() { return *StageServicesCurrent; }


constexpr std::uint8_t kActionStartPose = 54;
constexpr int kEffectCapacity = 128;

qzTexList g_objtexCommon, g_bgtex;
// The stage's object list goes where stage 17's objects look for theirs; the
// last named row is the land list of the data library, found at load.
TexlistPair g_texTable[] = {
    {"objtex_stg39", &Stage17ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
// Index of the first empty row of g_texTable. The load fills in only its list and leaves the name
// null; the row after it stays empty as the end.
constexpr int kLandTextureRow = 3;
TexlistPair g_bgTable[] = {{"bgtex17", &g_bgtex}, {nullptr, nullptr}};

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[kStage39SoundRows] = {E(0), E(1), E(2),  E(3),  E(4),  E(5),  E(6),  E(7), E(8),
                                                    E(9), E(10), E(11), E(12), E(13), E(14), E(15), E(16)};
const SeBankTable kSoundTable = {kStage39SoundRows, {0, 0, 0}, kSounds};

// The load installs and the release clears from this one array, so a hook added here is handled on
// both sides.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash, kHookGlowDraw};

// Room for one zone and the empty entry that ends the list.
KillZoneEntry g_killZones[2];
FogRecord g_fog;
qzObject g_sky;

struct Stage39Slots {
    void* placement;
    bool loaded;
};
Stage39Slots g_slots;


// False as soon as either player has no entity or is in another action, so with a single player
// the starter's play branch does nothing.
bool BothHeld() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

void SkySetUp() {
    // Cleared on each load, so a sky model from an earlier load can't stay behind when the stage
    // data has none; the display then skips the drawing.
    g_sky = {};
    g_sky.evalFlags = 0x16;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    if (const auto* sky = static_cast<const qzObject*>(StageSymbol("ms_sky_object"))) g_sky.model = sky->model;
}

Task* WithEntity(int level, TaskFunc exec, const char* name) {
    return TaskCreateWithWork(kTaskEntity, level, exec, name);
}

void LandLoad() {
    LandLitMode = 0;
    const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTable0039"));
    if (!land) {
        Magic::Base::Log(Magic::Base::kLogError, "stg39", "the stage data has no \"objLandTable0039\": skipped");
    } else {
        LandManager(land);
    }
    // Runs with or without a land table, since a missing table is only logged.
    epTaskExec(kEffectCapacity, nullptr);
}

void FogOffUnlessLocked() {
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
}

} // namespace

// Each result is three neighbouring bits, moved up by one from step to step: 0x0E, 0x1C, 0x38. Bit
// 0x08 is in all three. The z test comes first, so (50, 50) gives 0x0E and (50, 200) gives 0x1C.
std::uint32_t Stage39ViewBits(float x, float z) {
    if (z < 100.0f) return 0x0Eu;
    if (x < 100.0f) return 0x1Cu;
    return 0x38u;
}

// Hide value 1 covers view 0, 2 covers view 1 and 3 covers every view; other values hide nothing.
bool Stage39BackgroundHidden(int hide, int view) {
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

ModuleDescriptor Stage39Descriptor = {{'S', 'T', 'G', '3', '9', ' ', ' ', ' '}, kModuleKindPlay, Stage39Load,
                                     Stage39Free, {.exec = NullTaskFunc}};

void Stage39Prolog() { ModuleDescriptorSet(&Stage39Descriptor); }

void Stage39Load() {
    g_slots.loaded = true;
    WithEntity(0, Stage39BgmStartExec, "BgmStart");
    if (Task* bg = WithEntity(1, NullTaskFunc, "BgExec")) {
        bg->display = Stage39BgDisplay;
        bg->destructor = NullTaskFunc;
    }
    SkySetUp();
    LandLoad();
    // The land list and the model groups are looked up before texturesLoad, which is handed both
    // tables and would otherwise get them unfilled.
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx39"));
    Stage39ModelGroupsGather();
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable),
                    Stage39ModelGroups.data());
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage39ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
    StageServiceRun(Services().lightFileLoad, "stg39_light.bin");
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("ms_killzone0"))) g_killZones[n++] = {kKillZoneCharacters, zone};
    // The end goes right after what was found: slot 1 with a kill zone, slot 0 without one, which
    // makes the list empty.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().fogStart, "stg39_fog.bin", &g_fog);
    FogOffUnlessLocked();
    StageServiceRun(Services().callbacksSet);
    // Smoke tasks that already exist are kept rather than started twice, and the second player's
    // is started only if that player has a task.
    if (!BrokenDownSmokeTasks[0]) BrokenDownSmokeStart(0);
    if (PlayerTasks[1] && !BrokenDownSmokeTasks[1]) BrokenDownSmokeStart(1);
    StageServiceRun(Services().soundBank, "se_ac_ms.mlt", &kSoundTable);
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage39Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().fogReset);
    FogOffUnlessLocked();
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable),
                    Stage39ModelGroups.data());
    // Must follow texturesFree, which is passed these groups and would find them empty once they
    // are forgotten.
    Stage39ModelGroupsForget();
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

// --- The music starter ---

void Stage39BgmStartExec(Task*) {
    // While both hold the pose in phase 0, counter 73 still stops the music, 74 starts it and 75
    // leaves it playing. The start tests for equality, so it depends on the counter landing on
    // that very frame.
    if (StageState == kStagePlay && BothHeld()) {
        const StageServices& s = Services();
        if (StartPoseState == 0 && StartPoseCounter == kStage39MusicPoseFrame) {
            StageServiceRun(s.musicFadeIn, 0);
            StageServiceRun(s.musicSetStage, "m_street.adx");
        } else if (StartPoseState < 0 || (StartPoseState == 0 && StartPoseCounter < kStage39MusicPoseFrame)) {
            StageServiceRun(s.musicStop);
        }
    }
    if (StageState == kStagePrePlay) StageServiceRun(Services().musicStop);
}

// --- The background ---

void Stage39BgDisplay(Task*) {
    // Both early returns come before the fog is touched, so a skipped view leaves the fog flag and
    // the land view bits as they were.
    if (Stage39BackgroundHidden(PoseDisplayMode, CameraViewIndex)) return;
    const CameraView* camera = Camera();
    if (!camera) return;
    const qzVector c = camera->position;
    // The sky is drawn without fog. The switch back on stands outside the push test, so fog
    // returns even when the push fails and nothing is drawn.
    FogSwitch(0);
    if (qzMtxPush()) {
        // Taking the camera's own x and z keeps the sky centred on it, so the viewer never gets
        // nearer to its edge.
        qzMtxTranslateOrTop(nullptr, c.x, c.y + kStage39SkyHeight, c.z);
        if (g_sky.model.raw) qzObjectDraw(&g_sky);
        qzMtxPop();
    }
    FogSwitch(1);
    if (CameraViewIndex == 0) LandViewMask[0] = Stage39ViewBits(c.x, c.z);
}
