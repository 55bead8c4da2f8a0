// Stage 04, the fog jungle: its stage-module record (the data and parts that
// are its own; the shared frame loads and releases it from the stage's rows
// of the frame's tables), its object list and its models.
#include "src/stg04_FogJungle/stg04.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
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
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/object/stage_object_services.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stage_kit/jungle/o_bangietuta.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg04_FogJungle/ef_fg_rain.h"
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

Stage04ModelSet Stage04Models;
qzTexList Stage04ObjectTexList;
qzTexList Stage04BackgroundTexList;

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name,
                              std::int16_t flags = 0, float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

const ObjectListEntry kRows[kStage04ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, ObjectFgRolTuta, "ROLTUTA", 0x2),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(2, EnemyKumi, "E KUMI"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(6, ObjectFgShoukou, "SHOUKOU", 0x1, 640000.0f),
    Row(6, ObjectSlGate, "SLGATE", 0x1, 640000.0f),
    Row(6, ObjectFgToboku, "TOBOKU"),
    Row(2, ObjectFgBangieTuta, "BANGIETUTA", 0x2),
    Row(2, ObjectFgJp, "JP"),
    Row(2, ObjectFgJpFar, "JP_FAR", 0x1, 1960000.0f),
    Row(6, ObjectFgJo, "JO"),
    Row(6, ObjectFgJoFar, "JO_FAR", 0x1, 1960000.0f),
    Row(2, ObjectYokoTuta, "YOKOTUTA", 0x2),
    Row(2, ObjectTateTuta, "TATETUTA", 0x2),
    Row(6, ObjectFgTobokuFar, "TOBOKU_FAR", 0x1, 640000.0f),
    Row(6, ObjectFgShoukouK, "SHOUKOUK", 0x1, 640000.0f),
    Row(2, ObjectTaimatu, "TAIMATU", 0x1, 640000.0f),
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
    Row(2, EnemyEmiExec, "E EMI"),
    Row(2, EnemyAiExec, "E AI"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI"),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, ObjectContVobi, "CONTVOBI"),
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
    Row(3, ObjectFgPic, "PIC", 0x1, 160000.0f),
    Row(2, ObjectSaku, "SAKU", 0x1, 250000.0f),
    Row(2, ObjectTaki, "TAKI", 0x1, 9000000.0f),
    Row(6, ObjectFgBoxShoukou, "BOXSHOUKOU", 0x1, 4000000.0f),
    Row(2, ObjectSwRingLine, "SWDRNGL"),
    Row(2, ObjectSwRingCircle, "SWDRNGC"),
    Row(6, ObjectFgJo2, "JO2", 0x1, 250000.0f),
    Row(6, ObjectFgJo2Far, "JO2_FAR", 0x1, 1960000.0f),
    Row(2, ObjectNoInpCol, "NOINPCOL"),
};

// --- Textures and tables of the stage's data ---

// The named lists are filled by name at load; the land slot takes the
// stage's land list from the data library. The common effects' lists are
// bound by name to the common effect archive's.
qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"objtex_stg04", &Stage04ObjectTexList},
    {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},
    {nullptr, nullptr},
};
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
TexlistPair g_bgTable[] = {{"bgtex04", &Stage04BackgroundTexList}, {nullptr, nullptr}};

// The land map's colours: the value each palette colour of "White_Jungle.Bmp" stands for.
const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};

// No path in the stage's data yet (the kill zones are read by the frame from
// "killzone_stg04").
const PathRecord* const kPaths[] = {nullptr};

FogRecord g_fog;
StageModuleSlots g_slots;

// A reload keeps the running background.
Task* Background() {
    return Stage04Background ? Stage04Background : Stage04BgStart();
}

// The rain of each present player, kept in the frame's per-player slots
// (which its destructor clears when it ends first).
Task* Rain(int player, int count) {
    return RainStart(player, count, &g_slots.playerTasks[player]);
}

// Beside its frame's set, the demo course's objects use the flash, the dig
// dust and the item hooks and the object lights; they come and go with the
// stage's own hooks.
constexpr int kOwnHooks[] = {kHookFlash, kHookDigDust, kHookItemPanel, kHookItemBoxBurst};

void AfterLoadStep(int step) {
    if (step == kLoadLand) Stage04ModelsLoad();
    if (step == kLoadHooks)
        for (const int slot : kOwnHooks)
            StageHookSlotInstall(slot);
}

void AfterReleaseStep(int step) {
    if (step == kFreePlayerTasks && Stage04Background) TaskDelete(Stage04Background);
    if (step == kFreeHooks)
        for (const int slot : kOwnHooks)
            StageHookSlotClear(slot);
    if (step == kFreeMotions) Stage04ModelsClear();
}

} // namespace

const ObjectList Stage04ObjectList = {kStage04ObjectRows, kRows};

ModuleDescriptor Stage04Descriptor = {{'S', 'T', 'G', '0', '4', ' ', ' ', ' '},
                                      kModuleKindPlay,
                                      Stage04Load,
                                      Stage04Free,
                                      {.exec = Stage04AmbienceExec}};

namespace {

const StageModule kStage04 = {
    .stage = 4,
    .module = &Stage04Descriptor,
    .objects = &Stage04ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .landMap = &kLandMap,
    .paths = kPaths,
    .fog = &g_fog,
    .background = Background,
    .playerTask = Rain,
    .afterLoadStep = AfterLoadStep,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

} // namespace

void Stage04Prolog() {
    ModuleDescriptorSet(&Stage04Descriptor);
}

void Stage04Load() { StageModuleLoad(kStage04); }

// Released once per load by the frame, however often the module is unloaded.
void Stage04Free() { StageModuleRelease(kStage04); }

void Stage04ModelsLoad() {
    Stage04Models.sky = static_cast<qzChunkModel*>(DataLibGetSymbol("model_fg_sky"));
    Stage04Models.cloud = static_cast<qzObject*>(DataLibGetSymbol("object_fg_cloud"));
    Stage04Models.torch = static_cast<qzObject*>(DataLibGetSymbol("object_fg_taimatu"));
    Stage04Models.waterfall = static_cast<qzModel*>(DataLibGetSymbol("model_fg_taki"));
    Stage04Models.gateLand = static_cast<qzObject*>(DataLibGetSymbol("object_fg_slgate"));
    Stage04Models.gate = static_cast<qzModel*>(DataLibGetSymbol("model_fg_slgate"));
}

void Stage04ModelsClear() {
    Stage04Models = {};
}
