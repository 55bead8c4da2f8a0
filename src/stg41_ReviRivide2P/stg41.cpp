// Stage 41's module and background tasks: the canyon's two levels seen per
// screen, its ambience about the wind column, the players' light near the
// column and the far scenery.
#include "src/stg41_ReviRivide2P/stg41.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg16", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex41", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LightSlot kLightA = {{0.2f, -1.0f, 0.3f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.2f, -1.0f, 0.3f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int cue, int bank, int flags) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, static_cast<std::uint8_t>(flags), 0,
            static_cast<std::uint16_t>(flags ? 400 : 0)};
}
constexpr int kSoundRows = 11;
constexpr SeBankEntry kSounds[kSoundRows] = {
    E(0, 5, 8), E(1, 5, 8), E(2, 5, 8), E(3, 5, 8), E(4, 5, 8), E(5, 5, 0),
    E(6, 5, 0), E(7, 5, 0), E(8, 5, 8), E(0, 6, 10), E(1, 6, 10),
};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}}, {0, 1, {3, 4, 5}}, {0, 2, {6, 7, 8}}, {0, 3, {9, 10, 11}}, {-1, 0, {0, 0, 0}},
};
constexpr int kHuntLayouts = 12;

constexpr int kHookRows[] = {kHookRingLoss,     kHookDigDust, kHookItemPanel, kHookEmeraldPiece, kHookEmeraldSign,
                             kHookItemBoxBurst, kHookSkull,   kHookFlash};
constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
KillZoneEntry g_killZones[2];
StageMotionRow g_motions[2] = {{-1, 0, nullptr}};
const PathRecord* const kPaths[] = {nullptr};

constexpr float kColumnX = 200.0f;
constexpr float kColumnZ = 0.0f;
constexpr float kSplit = 600.0f;
constexpr float kBandFloor = 570.0f;

struct Stage41Slots {
    void* placement;
    void* huntFile;
    Task* smoke[2];
    bool loaded;
};
Stage41Slots g_slots;
FogRecord g_fog;

// The band states and last positions of "BgClip", and the last heights of the
// light task: module records kept from frame to frame.
int g_band[2] = {1, 1};
qzVector g_lastPosition[2];
float g_lastHeight[2];

float AxisDistance(const qzVector& p) {
    const float dx = p.x - kColumnX, dz = p.z - kColumnZ;
    return std::sqrt(dx * dx + dz * dz);
}

const CameraView* CurrentCamera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

int CameraVolumeAt(const qzVector& p) {
    const CameraView* camera = CurrentCamera();
    if (!camera) return 0;
    const float dx = camera->position.x - p.x, dy = camera->position.y - p.y, dz = camera->position.z - p.z;
    return Stage41CameraVolume(std::sqrt(dx * dx + dy * dy + dz * dz));
}

const char* Key(const Task* task, int n) { return reinterpret_cast<const char*>(task) + n; }

} // namespace

LightSlot Stage41PlayerLights[2] = {
    {{0.3f, 0.1f, 1.0f}, 1.0f, 0.437f, {139.0f, 97.0f, 98.0f}},
    {{0.3f, 0.1f, 1.0f}, 1.0f, 0.437f, {98.0f, 97.0f, 139.0f}},
};

ModuleDescriptor Stage41Descriptor = {{'S', 'T', 'G', '4', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage41Load,
                                     Stage41Free, {.exec = Stage41Start}};

void Stage41Prolog() { ModuleDescriptorSet(&Stage41Descriptor); }

void Stage41Load() {
    g_slots.loaded = true;
    qzFogColorAverage(0x003232AAu, 0x003232AAu, 0x003232AAu);
    TaskCreateWithWork(kTaskEntity, 0, Stage41BgClipExec, "BgClip");
    // The land keeps its own texture list: the land manager draws with it.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0041")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    g_slots.placement = StageServiceMake(Services().placementLoad);
    StageServiceRun(Services().placementSet, &Stage41ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    TaskCreateWithWork(kTaskEntity, 1, Stage41PlayerLightExec, "CalcLightForPlayer");
    StageServiceRun(Services().lightFileLoad, "stg41_light.bin");
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "w_canyon.adx");
    StageServiceRun(Services().paths, kPaths);
    TaskCreateWithWork(kTaskEntity, 1, Stage41AmbientSoundExec, "BgExec");
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg41_killzone0"))) g_killZones[n++] = {kFallZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    if (auto* motion = static_cast<qzMotion*>(StageSymbol("wc_motion_086"))) g_motions[0] = {86, 62, motion};
    else g_motions[0] = {-1, 0, nullptr};
    g_motions[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motions));
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().fogStart, "stg41_fog.bin", &g_fog);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    StageServiceRun(Services().objectLightsStart);
    if (!g_slots.huntFile) g_slots.huntFile = StageServiceMake(Services().huntFileLoad, "eh0041");
    StageServiceRun(Services().huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr), kHuntLayouts);
    StageServiceRun(Services().messagesLoad, "mh0041");
    StageServiceRun(Services().hintBoxLoad, "bh0041");
    const bool two = Services().twoPlayer && Services().twoPlayer();
    for (int p = 0; p < (two ? 2 : 1); ++p)
        if (!g_slots.smoke[p]) g_slots.smoke[p] = StageServiceMake(Services().smokeStart, p);
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_wc.mlt", &kSoundTable);
    LandMapLoaded = 1;
}

void Stage41Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    if (g_slots.huntFile) StageServiceRun(Services().huntFileFree, g_slots.huntFile);
    g_slots.huntFile = nullptr;
    StageServiceRun(Services().huntTablesClear, true);
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(g_motions));
    g_slots.smoke[0] = g_slots.smoke[1] = nullptr;
}

void Stage41Start(Task* task) {
    if (Task* far = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Bg2Exec")) {
        far->entity->pos = {220.0f, 320.0f, -30.0f};
        far->displaySorted = Stage41FarSceneryDisplay;
    }
    task->exec = NullTaskFunc;
}

// --- "BgClip" ---

int Stage41BandState(int state, float y, float lastY) {
    if (y <= kBandFloor) return 1;
    if (y >= kSplit) return 0;
    if (lastY < kBandFloor) return 0;
    if (lastY > kSplit) return 1;
    return state;
}

std::uint32_t Stage41ViewMask(int state, float x) {
    if (state == 1) return x < 580.0f ? 0x1Eu : 0x100000u;
    if (x < -275.0f) return 0xC00u;
    return x < 900.0f ? 0x1400u : 0x1C00u;
}

void Stage41BgClipExec(Task*) {
    LandViewMask[0] = LandViewMask[1] = 0;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        g_band[n] = Stage41BandState(g_band[n], p->pos.y, g_lastPosition[n].y);
        LandViewMask[n] = Stage41ViewMask(g_band[n], p->pos.x);
        g_lastPosition[n] = p->pos;
    }
}

// --- "BgExec" ---

bool Stage41AmbientHeight(const EntityData* p1, const EntityData* p2, float* height) {
    if (!p1 && !p2) return false;
    if (!p2) *height = p1->pos.y;
    else if (!p1) *height = p2->pos.y;
    else *height = AxisDistance(p2->pos) <= AxisDistance(p1->pos) ? p2->pos.y : p1->pos.y;
    return true;
}

int Stage41CameraVolume(float d) {
    if (d <= 75.0f) return 125;
    if (d >= 400.0f) return 0;
    return static_cast<int>((400.0f - d) / 325.0f * 125.0f);
}

void Stage41AmbientSoundExec(Task* task) {
    float h = 0.0f;
    if (!Stage41AmbientHeight(PlayerEntities[0], PlayerEntities[1], &h)) return;
    const float column[3] = {kColumnX, h, kColumnZ};
    SePlayTimedAt(0, Key(task, 5), column, 1, 70, 10);
    const EntityData* p1 = PlayerEntities[0] ? PlayerEntities[0] : PlayerEntities[1];
    if (p1->pos.y > kSplit) {
        SePlayTimed(4, Key(task, 0), 1, 0, 10);
        SeSetVolumeOwned(Key(task, 0), 4, CameraVolumeAt({kColumnX, 675.0f, kColumnZ}));
        const float top[3] = {kColumnX, 650.0f, kColumnZ};
        SePlayTimedAt(1, Key(task, 1), top, 1, 70, 10);
        SePlayTimed(9, Key(task, 6), 1, 0, 10);
        SeSetVolumeOwned(Key(task, 6), 9, 70);
    } else {
        SePlayTimed(4, Key(task, 2), 1, 0, 10);
        SeSetVolumeOwned(Key(task, 2), 4, CameraVolumeAt({kColumnX, 75.0f, kColumnZ}));
        const float low[3] = {kColumnX, 50.0f, kColumnZ};
        SePlayTimedAt(2, Key(task, 3), low, 1, 70, 10);
        const float ground[3] = {kColumnX, 0.0f, kColumnZ};
        SePlayTimedAt(3, Key(task, 4), ground, 1, 75, 10);
        SePlayTimed(10, Key(task, 6), 1, 0, 10);
        SeSetVolumeOwned(Key(task, 6), 10, 70);
    }
}

// --- "CalcLightForPlayer" ---

LightSlot Stage41PlayerLight(float x, float y, float z) {
    const float d = AxisDistance({x, y, z});
    const float f = std::fmax(0.0f, (300.0f - d) / 300.0f);
    float v[3] = {x - kColumnX, y - kSplit, z};
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0f)
        for (float& c : v) c /= len;
    LightSlot l{};
    l.direction[0] = v[0];
    l.direction[1] = v[1];
    l.direction[2] = v[2];
    l.diffuse = 1.0f;
    l.ambient = 0.1f * f + 0.45f * (1.0f - f);
    l.colour[0] = l.colour[1] = 0.85f * f + 0.4f * (1.0f - f);
    l.colour[2] = f + 0.5f * (1.0f - f);
    return l;
}

void Stage41PlayerLightExec(Task*) {
    const bool two = TwoPlayerMode != 0;
    for (int n = 0; n < (two ? 2 : 1); ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const int slot = 10 + n;
        if (p->pos.y < kSplit) {
            // The slot gets the record of the frame before; this frame's is kept for the next.
            LightSlotSet(slot, &Stage41PlayerLights[n]);
            Stage41PlayerLights[n] = Stage41PlayerLight(p->pos.x, p->pos.y, p->pos.z);
            LightSlotForPlayer(n, slot);
        } else if (g_lastHeight[n] < kSplit) {
            LightSlotForPlayer(n, n);
        }
        g_lastHeight[n] = p->pos.y;
    }
}

void Stage41FarSceneryDisplay(Task* task) {
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("stg41_far"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzTexListSetCurrent(&g_bgtex);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}
