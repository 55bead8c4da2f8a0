// Stage 23, the desert base: its module. The load and the release are the
// deserts' frame on this stage's data; the stage has no per-frame hook of its
// own. The motion rows, the debris tint and the release of the players'
// motions are the sand family's, shared with the versus stage that places the
// same objects.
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
#include "src/stage_kit/sand/desert_module.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "stg23";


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

// --- The stage's data ---

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 10;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9)};

// A player who falls into the zones dies.
constexpr std::uint32_t kFallZoneFlags = 0x0103FFFFu;
constexpr int kKillZones = 7;

// The ring scatter, the item panel and the glow draw; the flash slot is left
// to the modules that fill it.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookGlowDraw};


constexpr std::uint32_t kFogColourAverage = 0x0096A4A4u;

DesertSlots g_slots;
LandTable g_land;
FogRecord g_fog;

} // namespace

const LandTable* Stage23LandInstalled = nullptr;
const SeBankTable Stage23SoundTable = {kSoundRows, {0, 0, 0}, kSounds};

namespace {

// The split land (its drawn pieces are vertex-array models, which the effect
// task draws; the unlit land manager draws chunk models only), the light file
// alone, seven zones, player 1's smoke, the land map counted as loaded; the
// shared objects' ids, tints and release.
const DesertStage kStage = {
    kSource,
    kFogColourAverage,
    Stage23BgClip,
    "objLandTable0023",
    false,
    kStage23LandDrawDistance,
    &g_land,
    &Stage23LandInstalled,
    "texlist_landtx23",
    g_texTable,
    kLandTextureRow,
    g_bgTable,
    &Stage23ObjectList,
    nullptr,
    "stg23_light.bin",
    "h_base.adx",
    nullptr,
    Stage23BgExec,
    Stage23BgDisplay,
    "stg23_killzone",
    kKillZones,
    kFallZoneFlags,
    RegisterDiredoVezaModelIds,
    kHookRows,
    false,
    "stg23_fog.bin",
    &g_fog,
    false,
    "mh0023",
    "se_ac_hb.mlt",
    &Stage23SoundTable,
    true,
    TintDiredoVezaModels,
    false,
    ReleaseDiredoVezaShared,
    &g_slots,
    DiredoVezaObjectStubs,
    Stage23BackgroundStubs,
};

} // namespace

ModuleDescriptor Stage23Descriptor = {{'S', 'T', 'G', '2', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage23Load,
                                     Stage23Free, {.exec = NullTaskFunc}};

void Stage23Prolog() { ModuleDescriptorSet(&Stage23Descriptor); }

void Stage23Load() { DesertLoad(kStage); }

void Stage23Free() { DesertFree(kStage); }
