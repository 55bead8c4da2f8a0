// Stage 17, the city streets: its module. The load and the release run the
// streets' module frame on the stage's data, with the stage's light and
// music steps; the descriptor's hook misses a player who drops below the
// streets.
#include "src/stg17_Mission/stg17.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/city/city_module.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"


namespace {
qzTexName g_skyNames[3] = {{"mission_nbg", 0, nullptr}, {"shcitynbg2", 0, nullptr}, {"st1_nbg2", 0, nullptr}};
} // namespace

qzTexList Stage17SkyTexList = {g_skyNames, 3};

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg17", &Stage17ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_skyTable[] = {{"bgtex17", &g_bgtex}, {nullptr, nullptr}};
// The sky's texture-name list, bound from the sky table's archive by name.
qzTexList* const g_skyNameGroup[] = {&Stage17SkyTexList, nullptr};
qzTexList* const* const g_skyModels[] = {g_skyNameGroup, nullptr};

// --- The stage's data ---

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0x00u}, {0xFFFF0000u, 0x22u}, {0xFFFFFF00u, 0x66u}, {0xFF00FFFFu, 0x44u}, {0xFF0000FFu, 0xCCu},
    {0xFFFF00FFu, 0x08u}, {0xFF00FF00u, 0x18u}, {0xFFFF6400u, 0x10u}, {0xFF006400u, 0x30u},
};
const StageLandMap kLandMap = {kLandColours,
                               static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                               {-1500.0f, 0.0f, 1898.1133f},
                               {18.163265f, 0.0f, 18.160378f}};

constexpr SeBankEntry E(int bank, int cue) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, 0, 0, 0};
}
// The stage's sounds 0x00 to 0x10 are the cues of the stage bank in order.
constexpr SeBankEntry kSounds[kStage17SoundRows] = {
    E(5, 0), E(5, 1),  E(5, 2),  E(5, 3),  E(5, 4),  E(5, 5),  E(5, 6),  E(5, 7), E(5, 8),
    E(5, 9), E(5, 10), E(5, 11), E(5, 12), E(5, 13), E(5, 14), E(5, 15), E(5, 16),
};
const SeBankTable kSoundTable = {kStage17SoundRows, {0, 0, 0}, kSounds};

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

// The third light selector byte, as the players' two.
void LightsBetween() { LightMode2Set(0); }
// The track waits while a mini event is due.
void Music() { StageServiceRun(Services().musicSetStage, TwoPlayers() ? "btl_rh.adx" : "m_street.adx"); }
void Background() { Stage17BgStart(); }

CitySlots g_slots;

// The ten kill zones: their models are the stage's data ("ms_killzone0" to
// "ms_killzone9"), looked up at each load; a missing one is left out.
const CityStage kStage = {
    "objLandTable0017", "MISSION.BMP", &kLandMap, "texlist_landtx17", g_texTable, kLandTextureRow,
    Stage17ModelGroups.data(), Stage17ModelGroupsGather, Stage17ModelGroupsForget, g_skyTable, g_skyModels,
    &Stage17ObjectList, &kLightFirst, &kLightSecond, LightsBetween, "stg17_light.bin", Music, Background,
    "ms_killzone", kStage17KillZones, kStage17PlainKillZones, kStage17KillZoneFlags, kStage17KillZoneFlagsMarked,
    "header_stg17", "stg17_fog.bin", "mh0017", "bh0017", true, true, "se_ac_ms.mlt", &kSoundTable, &g_slots,
};

} // namespace

ModuleDescriptor Stage17Descriptor = {{'S', 'T', 'G', '1', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage17Load,
                                     Stage17Free, {.exec = Stage17FallCheck}};

void Stage17Prolog() { ModuleDescriptorSet(&Stage17Descriptor); }
void Stage17Load() { CityLoad(kStage); }
void Stage17Free() { CityFree(kStage); }
const StageMotionRow* Stage17MotionRows() { return g_slots.lentRows; }

void Stage17FallCheck(Task*) {
    if (!KillZoneTask || KillZoneTask->firstChild) return; // a miss is in progress
    for (int n = 0; n < 2; ++n) {
        if (!PlayerTasks[n] || !PlayerEntities[n] || !PlayerWorks[n]) continue;
        if (PlayerWorks[n]->powerUpFlags & kPowerMissed) continue;
        if (PlayerEntities[n]->pos.y < kStage17FallLine) StageServiceRun(Services().missedByZone, n);
    }
}
