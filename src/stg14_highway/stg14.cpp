// Stage 14, the highway: its module. The load and the release run the
// streets' module frame on the stage's data, with the stage's music step;
// in two-player play the music waits for the start pose ("BgmStart").
#include "src/stg14_highway/stg14.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/city/city_module.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"


namespace {
qzTexName g_skyNames[3] = {{"shcitynbg", 0, nullptr}, {"shcitynbg2", 0, nullptr}, {"st1_nbg2", 0, nullptr}};
} // namespace

qzTexList Stage14SkyTexList = {g_skyNames, 3};

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

constexpr std::uint8_t kActionEventHold = 54;

// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg14", &Stage14ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_skyTable[] = {{"bgtex14", &g_bgtex}, {nullptr, nullptr}};
// The sky's texture-name list, bound from the sky table's archive by name.
qzTexList* const g_skyNameGroup[] = {&Stage14SkyTexList, nullptr};
qzTexList* const* const g_skyModels[] = {g_skyNameGroup, nullptr};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFF0000u, 0x222u}, {0xFFFFFF00u, 0x666u},
    {0xFF00FFFFu, 0x44u},       {0xFF0000FFu, 0xCCu},  {0xFFFF00FFu, 0x88u},
    {0xFF00FF00u, 0x198u},      {0xFFFF6400u, 0x110u}, {0xFF006400u, 0x330u},
};
const StageLandMap kLandMap = {kLandColours,
                               static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                               {-10500.0f, 0.0f, 4578.9473f},
                               {46.025105f, 0.0f, 46.052631f}};

constexpr SeBankEntry E(int bank, int cue) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, 0, 0, 0};
}
constexpr SeBankEntry kSounds[kStage14SoundRows] = {
    E(5, 0), E(5, 1), E(5, 2), E(5, 3), E(5, 4), E(6, 0), E(6, 1), E(6, 2), E(6, 3),
};
const SeBankTable kSoundTable = {kStage14SoundRows, {0, 0, 0}, kSounds};

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

// Demo playback: the demo track (kept for later while a mini event is due);
// two-player play: the starter begins it during play; else the stage's track.
void Music() {
    if (DemoMode) {
        StageServiceRun(Services().musicSetStage, "t9_umbri.adx");
    } else if (TwoPlayers()) {
        TaskCreateWithWork(kTaskEntity, 0, Stage14BgmStartExec, "BgmStart");
    } else {
        StageServiceRun(Services().musicSetStage, "r_hwy.adx");
    }
}
void Background() { Stage14BgStart(); }
// The objects' light selector goes to 0 with the players' two.
void LightsBetween() { LightMode2Set(0); }

CitySlots g_slots;

// The sixteen kill zones: their models are the stage's data ("rh_killzone0"
// to "rh_killzone15"), looked up at each load; a missing one is left out.
// The sixteen paths of the highway are the stage's data; none is built in.
const CityStage kStage = {
    "objLandTable0014", "HIGHWAY.BMP", &kLandMap, "texlist_landtx14", g_texTable, kLandTextureRow, g_texModels,
    nullptr, nullptr, g_skyTable, g_skyModels, &Stage14ObjectList, &kLightFirst, &kLightSecond, LightsBetween,
    "stg14_light.bin", Music, Background, "rh_killzone", kStage14KillZones, kStage14KillZones,
    kStage14KillZoneFlags, kStage14KillZoneFlags, "header_stg14", "stg14_fog.bin", "mh0014", nullptr, false, false,
    "se_ac_rh.mlt", &kSoundTable, &g_slots,
};

} // namespace

ModuleDescriptor Stage14Descriptor = {{'S', 'T', 'G', '1', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage14Load,
                                     Stage14Free, {.exec = NullTaskFunc}};

void Stage14Prolog() { ModuleDescriptorSet(&Stage14Descriptor); }
void Stage14Load() { CityLoad(kStage); }
void Stage14Free() { CityFree(kStage); }
const StageMotionRow* Stage14MotionRows() { return g_slots.lentRows; }

// --- Two-player music starter ---

void Stage14BgmStartExec(Task*) {
    if (StageState == kStagePrePlay) {
        if (AdxWork && MusicEnabled) MusicStop(0);
        return;
    }
    if (StageState != kStagePlay) return;
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionEventHold) return;
    // The pose's phase: -1 before it starts, 0 player 1's turn, 1 player 2's.
    if (StartPoseState == 0 && StartPoseCounter == kStage14BgmPoseFrame) {
        StageServiceRun(Services().musicFadeIn, 0);
        StageServiceRun(Services().musicSetStage, "btl_rh.adx");
    } else if (StartPoseState < 0 || (StartPoseState == 0 && StartPoseCounter < kStage14BgmPoseFrame)) {
        StageServiceRun(Services().musicStop);
    }
}
