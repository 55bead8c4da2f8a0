// Stage 09, the prison: its stage-module record (the shared frame loads and
// releases it from the stage's rows of the frame's tables, the stage's motion
// row among them), its object list and its background placeholder.
#include "src/stg09_kitsoprison/stg09.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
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
#include "src/player/pl_miss.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg09_kitsoprison/stg09_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Reorders its arguments into the entry's field order and puts 2 in the second field of each row.
// Left-out arguments become flags 0 and range 0. For example Row(2, ObjectOri, "ORI", 0x1,
// 810000.0f) gives {2, 2, 0x1, 810000.0f, ObjectOri, "ORI"}.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}
// Ranges are written squared, so this is 600 units (600 * 600 = 360000). The "_F" enemy rows take
// it.
constexpr float kFarRange = 360000.0f;
// 200 units squared, for the "_N" enemy rows.
constexpr float kNearRange = 40000.0f;

// The bound comes from kStage09ObjectRows in the header, so adding or removing a row means
// changing that constant too. One row too many does not compile, but one too few compiles and
// leaves a zeroed entry with a null exec at the end. Several rows may share one exec: "E KUMI", "E
// KUMI_F" and "E KUMI_N" all run EnemyKumi and differ only in range, 300, 600 and 200 units.
const ObjectListEntry kRows[kStage09ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI", 0x1, 810000.0f),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 810000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x5, 90000.0f),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(6, ObjectTpElv, "ELV", 0x1, 810000.0f),
    Row(2, ObjectTpFenceL, "FENCEL"),
    Row(2, ObjectTpFenceS, "FENCES"),
    Row(6, ObjectTpBridge, "BRIDGE", 0x1, 360000.0f),
    Row(2, ObjectTpSiren, "SIREN"),
    Row(2, ObjectTpFluo, "FLUO"),
    Row(2, ObjectTpCam, "CAM"),
    Row(6, ObjectTpLift, "MLIFT"),
    Row(2, ObjectTpTank, "TANK"),
    Row(2, ObjectTpMecha, "MECHA"),
    Row(2, ObjectTpSigna, "SIGNA"),
    Row(6, ObjectTpPanel, "PANEL"),
    Row(2, ObjectTpSearchLight, "SEARCHLIGHT"),
    Row(2, ObjectTpBombe, "BOMBE"),
    Row(2, ObjectTpCageD, "CAGED"),
    Row(2, ObjectTpCage, "CAGE"),
    Row(2, ObjectTpCageB, "CAGEB"),
    Row(2, ObjectTpCageC, "CAGEC"),
    Row(2, ObjectTpWall, "WALL"),
    Row(3, ObjectMessenger, "MSGER_F"),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE_F", 0x5, kFarRange),
    Row(2, EnemyKumi, "E KUMI_F", 0x5, kFarRange),
    Row(2, EnemyEmiExec, "E EMI_F", 0x5, kFarRange),
    Row(2, EnemyAiExec, "E AI_F", 0x5, kFarRange),
    Row(2, EnemyKyokoExec, "E KYOKO_F", 0x5, kFarRange),
    Row(2, EnemyNamieExec, "E NAMIE_N", 0x5, kNearRange),
    Row(2, EnemyKumi, "E KUMI_N", 0x5, kNearRange),
    Row(2, EnemyEmiExec, "E EMI_N", 0x5, kNearRange),
    Row(2, EnemyAiExec, "E AI_N", 0x5, kNearRange),
    Row(2, EnemyKyokoExec, "E KYOKO_N", 0x5, kNearRange),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    Row(2, ObjectTpRoll, "ROLL"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, ObjectTpSe, "SE"),
};

qzTexList g_objtexCommon;
// Three named lists, then two empty rows. As in stage 10's table, the first empty row is where the
// land's list goes at load, so the table cannot be const; the second still ends it.
TexlistPair g_texTable[] = {
    {"objtex_stg09", &Stage09ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},            {nullptr, nullptr},
};
// Index, counted from 0, of the first empty row in g_texTable. A new named row placed ahead of it
// would move it to 4, and this number has to move with it.
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
// The 2 is the number of entries in kMapColours, written by hand, so it must change whenever a
// colour is added or removed.
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};
// Holds only the null entry: this stage hands the frame no paths of its own.
const PathRecord* const kPaths[] = {nullptr};

// The fog record and the slots below are the writable part of the stage. The const record kStage09
// holds only their addresses, so they need static storage.
FogRecord g_fog;
StageModuleSlots g_slots;

// Receives the number of the load step just done and acts on kLoadLand alone; other steps pass
// through without effect.
void AfterLoadStep(int step) {
    // The elevators listed by a stage played before are gone with it.
    if (step == kLoadLand) PrisonElevatorSlotsClear();
}
// Clears the same slots on the way out, once the motions are freed, so the list is emptied at both
// ends of the stage's life.
void AfterReleaseStep(int step) {
    if (step == kFreeMotions) PrisonElevatorSlotsClear();
}

} // namespace

// A const object at namespace scope is private to its source file unless an earlier declaration
// says extern. The one in stg09.h gives this list its outside linkage, so that include must stay.
const ObjectList Stage09ObjectList = {kStage09ObjectRows, kRows};

// The name is padded with blanks to eight characters and has no closing zero, so it must not be
// read as a C string. The descriptor stands outside the unnamed namespace because the header
// declares it. It names Stage09Load and Stage09Free before their bodies appear, which also relies
// on the header.
ModuleDescriptor Stage09Descriptor = {{'S', 'T', 'G', '0', '9', ' ', ' ', ' '}, kModuleKindPlay, Stage09Load,
                                     Stage09Free, {.exec = Stage09FogColourExec}};

namespace {

// Designated initialisers must keep the order in which StageModule declares its members. A member
// not named here, such as fogB or tail, gets its default or zero, which is how this stage says it
// has none.
const StageModule kStage09 = {
    .stage = 9,
    .module = &Stage09Descriptor,
    .objects = &Stage09ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .paths = kPaths,
    .fog = &g_fog,
    .background = Stage09BgStart,
    .afterLoadStep = AfterLoadStep,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

} // namespace

// Nothing is loaded yet at this point. The descriptor carries Stage09Load and Stage09Free, so both
// are reached through it later.
void Stage09Prolog() { ModuleDescriptorSet(&Stage09Descriptor); }
void Stage09Load() { StageModuleLoad(kStage09); }
// Must be given the same record as the load, since the release finds the textures, fog and slots
// through its pointers.
void Stage09Free() { StageModuleRelease(kStage09); }

// Makes the task in two steps and gives back either a complete one or null. Both exec and display
// are NullTaskFunc, so the stage has a background task to hand to the frame without any work being
// done in it.
Task* Stage09BgStart() {
    Task* task = TaskCreate(1, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    // Without entity data the task is deleted again, so no half-made "BgExec" stays in the task
    // list after a null return.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = NullTaskFunc;
    return task;
}
