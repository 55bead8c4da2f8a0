// Stage 21, the sand desert: its module. The load and the release run their
// steps in a fixed order through the stage services; the stage has no
// per-frame hook of its own.
#include "src/stg21_DuneSea/stg21.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "stg21";

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

template <class R, class... A>
R Make(R (*service)(A...), A... args) {
    return service ? service(args...) : R{};
}

// --- Textures ---

qzTexList g_levupdai, g_objtex, g_objtexCommon, g_fire, g_sand, g_bgtex;
// The nameless row takes the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai}, {"objtex_stg21", &g_objtex}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg21_fire", &g_fire},   {"stg21_ryuusa", &g_sand},
    {nullptr, nullptr},              {nullptr, nullptr},
};
constexpr int kLandTextureRow = 6;
TexlistPair g_bgTable[] = {{"bgtex21", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 26;
constexpr SeBankEntry kSounds[kSoundRows] = {
    E(0),  E(1),  E(2),  E(3),  E(4),  E(5),  E(6),  E(7),  E(8),  E(9),  E(10), E(11), E(12),
    E(13), E(14), E(15), E(16), E(17), E(18), E(19), E(20), E(21), E(22), E(23), E(24), E(25),
};

// A player who falls into the zones dies.
constexpr std::uint32_t kFallZoneFlags = 0x0903FFFFu;
KillZoneEntry g_killZones[3];

constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};

constexpr std::int16_t kMotionIds[kStage21MotionRows] = {138, 86};
constexpr std::int16_t kMotionNodes = 33;

constexpr std::uint32_t kFogColourAverage = 0x070714u;
constexpr std::uint32_t kAmbientLoop = 0x0019;

struct Stage21Slots {
    void* placement;
    Task* bgClip;
    Task* background;
    Task* smoke[2];
    Task* brokenSmoke;
    bool loaded;
};
Stage21Slots g_slots;
LandTable g_land;
FogRecord g_fog;

// The backdrop models tinted so far (the data keeps its colours for the
// program's life, so each is tinted once).
qzChunkModel* g_tinted[kStage21BackdropModels];

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

void BgClipClear(Task* task) {
    if (g_slots.bgClip == task) g_slots.bgClip = nullptr;
}
// The ambient loop is bound to the task: it stops with it.
void BgClear(Task* task) {
    SeStopByOwner(task);
    if (g_slots.background == task) g_slots.background = nullptr;
}

// --- Load steps ---

// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;

void LoadLand() {
    g_savedLitMode = LandLitMode;
    const auto* table = static_cast<const LandTable*>(StageSymbol("objLandTable0021"));
    if (!table) {
        Magic::Base::Log(Magic::Base::kLogError, kSource, "the land table \"objLandTable0021\" is missing: no land");
        Stage21LandInstalled = nullptr;
        Run(Services().landInstallLit, static_cast<const void*>(nullptr));
        return;
    }
    g_land = *table;
    g_land.drawDistance = kStage21LandDrawDistance;
    Stage21LandInstalled = &g_land;
    Run(Services().landInstallLit, static_cast<const void*>(&g_land));
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx21"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage21ObjectList, g_slots.placement);
}

// Presets A, B, A, A into the light slots 0 to 3; then the stage's file.
void LoadLights() {
    qzAmbientSet(0.3f, 0.1f, 0.1f);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    Run(Services().lightDefaults, &kLightA, &kLightB);
    LightMode2Set(0);
    Run(Services().lightFileLoad, "stg21_light.bin");
}

// The service keeps the track's name instead while a mini event is due.
void LoadMusic() {
    Run(Services().musicFadeIn, 0);
    Run(Services().musicSetStage, DemoMode ? "t9_gorva.ADX" : "S_OCEAN.ADX");
}

void LoadBackground() {
    if (g_slots.background) return;
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, Stage21BgExec, "BgExec")) {
        bg->display = Stage21BgDisplay;
        bg->destructor = BgClear;
        g_slots.background = bg;
    }
}

void LoadKillZones() {
    int n = 0;
    for (const char* name : {"stg21_killzone0", "stg21_killzone1"})
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kFallZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadSmoke() {
    const int players = TwoPlayers() ? 2 : 1;
    for (int n = 0; n < players; ++n)
        if (!g_slots.smoke[n]) g_slots.smoke[n] = Make(Services().smokeStart, n);
}

void LoadFog() {
    Run(Services().fogStart, "stg21_fog.bin", &g_fog);
    FogOnFlag = 0;
    Run(Services().fogOff);
}

void LoadBrokenSmoke() {
    if (!g_slots.brokenSmoke) g_slots.brokenSmoke = Make(Services().brokenSmokeStart);
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_slots.placement) Run(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

} // namespace

const LandTable* Stage21LandInstalled = nullptr;
std::uint32_t Stage21AreaMask = 0x2;
StageMotionRow Stage21Motions[kStage21MotionRows + 1];
const SeBankTable Stage21SoundTable = {kSoundRows, {0, 0, 0}, kSounds};
const char* const kStage21BackdropSymbols[kStage21BackdropModels] = {
    "stg21_bg_base", "stg21_bg_near", "stg21_bg_far", "stg21_bg_rock0", "stg21_bg_rock1", "stg21_bg_rock2",
    "stg21_bg_rock3",
};

ModuleDescriptor Stage21Descriptor = {{'S', 'T', 'G', '2', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage21Load,
                                     Stage21Free, {.exec = NullTaskFunc}};

void Stage21Prolog() { ModuleDescriptorSet(&Stage21Descriptor); }

void Stage21Load() {
    g_slots.loaded = true;
    qzFogColorAverage(kFogColourAverage, kFogColourAverage, kFogColourAverage);
    if (!g_slots.bgClip) {
        if ((g_slots.bgClip = TaskCreateWithWork(kTaskEntity, 0, Stage21BgClipExec, "BgClip")))
            g_slots.bgClip->destructor = BgClipClear;
    }
    LoadLand();
    LoadTextures();
    LoadPlacement();
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    LoadLights();
    LoadMusic();
    Run(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadBackground();
    LoadKillZones();
    Stage21MotionsRegister();
    for (const int slot : kHookRows) Run(Services().hookInstall, slot);
    LoadSmoke();
    LoadFog();
    Run(Services().objectLightsStart);
    Run(Services().messagesLoad, "mh0021");
    LoadBrokenSmoke();
    Run(Services().callbacksSet);
    Run(Services().clipRange, -3.0f, -50000.0f);
    Run(Services().soundBank, "se_ac_so.mlt", &Stage21SoundTable);
    Stage21TintBackdrops();
    ExplosionTexLoad();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage21Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    Run(Services().messagesFree);
    if (g_slots.bgClip) Run(Services().taskDelete, g_slots.bgClip);
    g_slots.bgClip = nullptr;
    Run(Services().objectLightsFree);
    Run(Services().fogReset);
    FogOnFlag = 0;
    Run(Services().fogOff);
    for (const int slot : kHookRows) Run(Services().hookClear, slot);
    Run(Services().particlesFree);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    Run(Services().landManagerDelete);
    LandLitMode = g_savedLitMode;
    Stage21LandInstalled = nullptr;
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    Stage21MotionsRelease();
    // These end with the stage's tasks.
    g_slots.smoke[0] = g_slots.smoke[1] = nullptr;
    g_slots.brokenSmoke = nullptr;
}

// --- Motions ---

void Stage21MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg21_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage21Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage21Motions[n] = {-1, 0, nullptr};
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage21Motions));
}

void Stage21MotionsRelease() {
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage21Motions));
    Stage21Motions[0] = {-1, 0, nullptr};
}

// --- Backdrop colours ---

void Stage21TintModel(qzChunkModel* model) {
    if (!model || !model->vlist) return;
    for (qzChunkModel*& slot : g_tinted) {
        if (slot == model) return;
        if (!slot) {
            slot = model;
            break;
        }
    }
    for (std::uint32_t* chunk = model->vlist.get();;) {
        const std::uint32_t head = chunk[0];
        const int type = static_cast<int>(head & 0xFF);
        if (type == kQzVertexChunkEnd) return;
        const int size = static_cast<int>(head >> 16);
        if (type == kQzVertexPosColour) {
            const int count = std::min(static_cast<int>(chunk[1] >> 16), (size - 1) / 4);
            for (int i = 0; i < count; ++i) chunk[2 + 4 * i + 3] = ColorModulate(chunk[2 + 4 * i + 3], kStage21BackdropTint);
        }
        chunk += size + 1;
    }
}

void Stage21TintForget() { std::fill(std::begin(g_tinted), std::end(g_tinted), nullptr); }

void Stage21TintBackdrops() {
    for (const char* name : kStage21BackdropSymbols) Stage21TintModel(static_cast<qzChunkModel*>(StageSymbol(name)));
}
