// Stage 03, the jungle: its stage-module record (the data and parts that are
// its own; the shared frame loads and releases it from the stage's rows of
// the frame's tables), its object list and the sway its objects use.
#include "src/stg03_Jungle/stg03.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_water.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
#include "src/figure/brawlkin/gwk_eff.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/effect/ef_objlight.h"
#include "src/stage_kit/jungle/flock.h"
#include "src/stage_kit/jungle/jungle_object_textures.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stage_kit/jungle/o_karami.h"
#include "src/stage_kit/jungle/o_bangietuta.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stage_kit/jungle/wind_box.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg03_Jungle/bg_gf.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

const ObjectListEntry kRows[kStage03ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, ObjectRolTuta, "ROLTUTA", 0x2),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(2, EnemyKumi, "E KUMI"),
    Row(2, ObjectRolTutaTate, "ROLTUTAT", 0x2),
    Row(2, ObjectModMod, "MODMOD"),
    Row(6, ObjectShoukou, "SHOUKOU", 0x1, 640000.0f),
    Row(6, ObjectGake, "GAKE", 0x1, 25000000.0f),
    Row(6, ObjectKarami, "KARAMI", 0x2),
    Row(6, ObjectToboku, "TOBOKU"),
    Row(2, ObjectBangieTuta, "BANGIETUTA", 0x2),
    Row(2, ObjectJp, "JP"),
    Row(2, ObjectJpFar, "JP_FAR", 0x1, 1960000.0f),
    Row(6, ObjectJo, "JO"),
    Row(6, ObjectJoFar, "JO_FAR", 0x1, 1960000.0f),
    Row(2, ObjectTestWood, "TESTWOOD", 0x1, 4000000.0f),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(6, ObjectTobokuFar, "TOBOKU_FAR", 0x1, 640000.0f),
    Row(6, ObjectShoukouK, "SHOUKOUK", 0x1, 640000.0f),
    Row(2, EnemyEmiExec, "E EMI"),
    Row(2, EnemyAiExec, "E AI"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(2, EnemyPlok, "PLOK THE CAT"),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH"),
    Row(2, EnemyGold, "E GOLD"),
    Row(2, ObjectSaku, "SAKU"),
    Row(2, ObjectDfly, "DFLY", 0x1, 640000.0f),
    Row(3, ObjectPic, "PIC", 0x1, 160000.0f),
    Row(2, ObjectKazani, "KAZANI", 0x1, 2250000.0f),
    Row(6, ObjectBoxShoukou, "BOXSHOUKOU", 0x1, 4000000.0f),
    Row(2, ObjectYaji, "YAJI"),
    Row(2, ObjectYaji2, "YAJI2"),
    Row(2, ObjectWind, "WIND", 0x1, 1000000.0f),
    Row(2, ObjectWind2, "WIND2", 0x1, 1000000.0f),
    Row(2, ObjectSwRingLine, "SWDRNGL"),
    Row(2, ObjectSwRingCircle, "SWDRNGC"),
    Row(2, ObjectGLightSw, "G LIGHT SW"),
    Row(2, ObjectTest, "TEST", 0x1, 1000000.0f),
};

// --- Textures and tables of the stage's data ---

// The named lists are filled by name at load; "landtx03" and "landtx03_suimen"
// and the land slot take the stage's land lists from the data library. The
// common effects' lists are bound by name to the common effect archive's.
qzTexList g_objtexCommon, g_levupdai, g_testtex;
TexlistPair g_texTable[] = {
    {"objtex_stg03", Stage03ObjectTextures()},       {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx03", nullptr},             {"landtx03_suimen", nullptr}, {"levupdai_thtex", &g_levupdai},
    {"testtex03", &g_testtex},         {nullptr, nullptr},           {nullptr, nullptr},
};
// The rows of the main, water and land lists, in the frame's order.
const int kLandRows[] = {3, 4, 7};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The land map's colours: the value each palette colour of "GREENWOODS.BMP" stands for.
const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};

// No path and no sounds in the stage's data yet (the kill zones are read by
// the frame from "killzone_stg03").
const PathRecord* const kPaths[] = {nullptr};

FogRecord g_fog;

// The sky's list, loaded with the stage's background lists.
TexlistPair g_bgTable[] = {{"bgtex03", &Stage03SkyTextures}, {nullptr, nullptr}};

// Beside its frame's set, the demo course's objects use the flash, the dig
// dust and the item hooks and the object lights; they come and go with the
// stage's own hooks.
constexpr int kOwnHooks[] = {kHookFlash, kHookDigDust, kHookItemPanel, kHookItemBoxBurst};

void AfterLoadStep(int step) {
    if (step == kLoadLights) EfObjLightStart();
    if (step == kLoadHooks)
        for (const int slot : kOwnHooks) StageHookSlotInstall(slot);
}

void AfterReleaseStep(int step) {
    if (step == kFreeHooks)
        for (const int slot : kOwnHooks) StageHookSlotClear(slot);
}

StageModuleSlots g_slots;

} // namespace

const ObjectList Stage03ObjectList = {kStage03ObjectRows, kRows};

ModuleDescriptor Stage03Descriptor = {{'S', 'T', 'G', '0', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage03Load,
                                     Stage03Free, {.exec = NullTaskFunc}};

namespace {

const StageModule kStage03 = {
    .stage = 3,
    .module = &Stage03Descriptor,
    .objects = &Stage03ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .landMap = &kLandMap,
    .paths = kPaths,
    .fog = &g_fog,
    .background = Stage03BgStart,
    // The floating lights about each player; the slot is cleared when one goes.
    .playerTask = [](int n, int count) { return n == 0 || n == 1 ? HosiStart(n, count, &g_slots.playerTasks[n]) : nullptr; },
    .afterLoadStep = AfterLoadStep,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

} // namespace

void Stage03Prolog() { ModuleDescriptorSet(&Stage03Descriptor); }

void Stage03Load() { StageModuleLoad(kStage03); }

void Stage03Free() { StageModuleRelease(kStage03); }

qzTexList* Stage03TestTextures() { return &g_testtex; }
qzTexList* Stage03WaterTextures() { return g_texTable[kLandRows[1]].list; }

// --- The sway ---

float Stage03Sway(std::uint16_t a) {
    struct Sway {
        int rate;
        float amplitude;
    };
    static constexpr Sway kSway[] = {{368, 0.15f}, {176, 0.10f}, {21, 0.25f}};
    float sum = 0.0f;
    for (const Sway& s : kSway) sum += qzSinAng(static_cast<std::int32_t>((a * s.rate) & 0xFFFF)) * s.amplitude;
    return sum;
}
