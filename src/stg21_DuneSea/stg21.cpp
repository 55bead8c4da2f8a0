// Stage 21, the sand desert: its module. The load and the release are the
// deserts' frame on this stage's data and its own steps (light presets,
// motions, backdrop tints); the stage has no per-frame hook of its own.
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
#include "src/stage_kit/sand/desert_module.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "stg21";

const StageServices& Services() { return *StageServicesCurrent; }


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

// Ring scatter, item panel and the glow draw; the stage has no screen flash,
// no water surface and no splash textures.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookGlowDraw};

constexpr std::int16_t kMotionIds[kStage21MotionRows] = {138, 86};
constexpr std::int16_t kMotionNodes = 33;

constexpr std::uint32_t kFogColourAverage = 0x070714u;

DesertSlots g_slots;
LandTable g_land;
FogRecord g_fog;

// The backdrop models tinted so far (the data keeps its colours for the
// program's life, so each is tinted once).
qzChunkModel* g_tinted[kStage21BackdropModels];

// Presets A, B, A, A into the light slots 0 to 3, before the stage's file.
void LightsBefore() {
    qzAmbientSet(0.3f, 0.1f, 0.1f);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    LightMode2Set(0);
}

// Players back to standing, then the stage's motions out of the table.
void MotionsRelease() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    Stage21MotionsRelease();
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

namespace {

// The lit land, the light presets, the demo's track, two zones, both
// players' smoke, the object lights; the release deletes "BgClip".
const DesertStage kStage = {
    kSource,
    kFogColourAverage,
    Stage21BgClipExec,
    "objLandTable0021",
    true,
    kStage21LandDrawDistance,
    &g_land,
    &Stage21LandInstalled,
    "texlist_landtx21",
    g_texTable,
    kLandTextureRow,
    g_bgTable,
    &Stage21ObjectList,
    LightsBefore,
    "stg21_light.bin",
    "S_OCEAN.ADX",
    "t9_gorva.ADX",
    Stage21BgExec,
    Stage21BgDisplay,
    "stg21_killzone",
    2,
    kFallZoneFlags,
    Stage21MotionsRegister,
    kHookRows,
    true,
    "stg21_fog.bin",
    &g_fog,
    true,
    "mh0021",
    "se_ac_so.mlt",
    &Stage21SoundTable,
    false,
    Stage21TintBackdrops,
    true,
    MotionsRelease,
    &g_slots,
};

} // namespace

ModuleDescriptor Stage21Descriptor = {{'S', 'T', 'G', '2', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage21Load,
                                     Stage21Free, {.exec = NullTaskFunc}};

void Stage21Prolog() { ModuleDescriptorSet(&Stage21Descriptor); }

void Stage21Load() { DesertLoad(kStage); }

void Stage21Free() { DesertFree(kStage); }

// --- Motions ---

void Stage21MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg21_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage21Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage21Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage21Motions));
}

void Stage21MotionsRelease() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage21Motions));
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
