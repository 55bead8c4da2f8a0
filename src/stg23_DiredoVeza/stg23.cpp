// Stage 23, the desert base: its module. The load and the release run their
// steps in a fixed order through the stage services; the stage has no
// per-frame hook of its own. The motion rows, the debris tint and the
// release of the players' motions are the sand family's, shared with the
// versus stage that places the same objects.
#include "src/stg23_DiredoVeza/stg23.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "engine/Base/Log.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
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

constexpr const char* kSource = "stg23";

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

qzTexList g_levupdai, g_objtex, g_objtexCommon, g_sand, g_containers, g_bgtex;
// The nameless row takes the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai}, {"objtex_stg23", &g_objtex}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg21_ryuusa", &g_sand}, {"grvconttex", &g_containers},
    {nullptr, nullptr},              {nullptr, nullptr},
};
constexpr int kLandTextureRow = 6;
TexlistPair g_bgTable[] = {{"bgtex23", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 10;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9)};

// A player who falls into the zones dies.
constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
constexpr int kKillZones = 7;
KillZoneEntry g_killZones[kKillZones + 1];

constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};


constexpr std::uint32_t kFogColourAverage = 0x0096A4A4u;

struct Stage23Slots {
    void* placement;
    Task* bgClip;
    Task* background;
    Task* smoke;
    Task* brokenSmoke;
    bool loaded;
};
Stage23Slots g_slots;
LandTable g_land;
FogRecord g_fog;



void BgClipClear(Task* task) {
    if (g_slots.bgClip == task) g_slots.bgClip = nullptr;
}
// The ambience is bound to the task: it stops with it.
void BgClear(Task* task) {
    SeStopByOwner(task);
    if (g_slots.background == task) g_slots.background = nullptr;
}

// --- Load steps ---

void LoadLand() {
    const auto* table = static_cast<const LandTable*>(StageSymbol("objLandTable0023"));
    if (!table) {
        Magic::Base::Log(Magic::Base::kLogError, kSource, "the land table \"objLandTable0023\" is missing: no land");
        Stage23LandInstalled = nullptr;
        Run(Services().landInstall, static_cast<const void*>(nullptr));
        return;
    }
    g_land = *table;
    g_land.drawDistance = kStage23LandDrawDistance;
    Stage23LandInstalled = &g_land;
    Run(Services().landInstall, static_cast<const void*>(&g_land));
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx23"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage23ObjectList, g_slots.placement);
}

void LoadBackground() {
    if (g_slots.background) return;
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, Stage23BgExec, "BgExec")) {
        bg->display = Stage23BgDisplay;
        bg->destructor = BgClear;
        g_slots.background = bg;
    }
}

void LoadKillZones() {
    int n = 0;
    for (int k = 0; k < kKillZones; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "stg23_killzone%d", k);
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kFallZoneFlags, zone};
    }
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadFog() {
    Run(Services().fogStart, "stg23_fog.bin", &g_fog);
    FogOnFlag = 0;
    Run(Services().fogOff);
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_slots.placement) Run(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

} // namespace

const LandTable* Stage23LandInstalled = nullptr;
const SeBankTable Stage23SoundTable = {kSoundRows, {0, 0, 0}, kSounds};

ModuleDescriptor Stage23Descriptor = {{'S', 'T', 'G', '2', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage23Load,
                                     Stage23Free, {.exec = NullTaskFunc}};

void Stage23Prolog() { ModuleDescriptorSet(&Stage23Descriptor); }

void Stage23Load() {
    g_slots.loaded = true;
    qzFogColorAverage(kFogColourAverage, kFogColourAverage, kFogColourAverage);
    if (!g_slots.bgClip) {
        if ((g_slots.bgClip = TaskCreateWithWork(kTaskEntity, 0, Stage23BgClip, "BgClip")))
            g_slots.bgClip->destructor = BgClipClear;
    }
    LoadLand();
    LoadTextures();
    LoadPlacement();
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    Run(Services().lightFileLoad, "stg23_light.bin");
    Run(Services().musicFadeIn, 0);
    Run(Services().musicSetStage, "h_base.adx");
    Run(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadBackground();
    LoadKillZones();
    RegisterDiredoVezaModelIds();
    for (const int slot : kHookRows) Run(Services().hookInstall, slot);
    if (!g_slots.smoke) g_slots.smoke = Make(Services().smokeStart, 0);
    LoadFog();
    Run(Services().messagesLoad, "mh0023");
    if (!g_slots.brokenSmoke) g_slots.brokenSmoke = Make(Services().brokenSmokeStart);
    Run(Services().callbacksSet);
    Run(Services().clipRange, -3.0f, -50000.0f);
    Run(Services().soundBank, "se_ac_hb.mlt", &Stage23SoundTable);
    LandMapLoaded = 1;
    TintDiredoVezaModels();
    ExplosionTexLoad();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage23Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    Run(Services().messagesFree);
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
    Stage23LandInstalled = nullptr;
    ReleaseDiredoVezaShared();
    // These end with the stage's tasks.
    g_slots.smoke = nullptr;
    g_slots.brokenSmoke = nullptr;
}
