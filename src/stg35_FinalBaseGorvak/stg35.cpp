// Stage 35, the villain's walker run through the final base: its module
// record, its object list and its data for the walkers' final-base frame.
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg35_FinalBaseGorvak/stg35_bg.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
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
#include "src/object/stage_object_services.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/walker_module.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_shutter.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The fields of an entry stand in another order than the arguments: the range comes before the
    // exec, and the name goes last. The second field is 2 for every row here. A row that names no
    // flags and no range gets 0 for both.
    return {work, 2, flags, rangeSq, exec, name};
}

// The ranges are squared distances, so no root is needed to compare them: 1000000 is 1000 squared,
// 360000 is 600 squared and 1440000 is 1200 squared. To widen one, square the new distance;
// doubling the number makes it only about 1.4 times as far.
constexpr float kWide = 1000000.0f;
constexpr float kBlock = 360000.0f;
constexpr float kCapsule = 1440000.0f;

// In this table a range and flag bit 0x1 go together: each row with a range other than 0 has the
// bit, and no row without a range has it. Keep the two in step when adding a row. A name does not
// single out a row, since "RING" stands at indices 0 and 15 and "DMYOBJ" at 28 and 67. The array
// takes its size from kStage35ObjectRows, so one row too many does not compile, while one too few
// leaves a zeroed entry with a null exec and name at the end.
const ObjectListEntry kRows[kStage35ObjectRows] = {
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
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI"),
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
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, kWide),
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
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyShouko, "E SHOUKO", 0x5, 4000000.0f),
    Row(2, EnemySwShouko, "E SW SHOUKO"),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, kWide),
    Row(2, EnemyPath, "E PATH", 0x5, kWide),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    // The final base's family and the goal pieces.
    Row(0x2, ShutterInit, "SHUTTER", 0x1, kWide),
    Row(0x6, StepInit, "STEP", 0x1, kWide),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(0x6, CcLastStep, "LASTSTEP", 0x1, kWide),
    Row(0x2, CcCapsuleBomb, "CAPSULEBOMB", 0x1, kCapsule),
    Row(0x6, LazerInit, "LAZER"),
    Row(0x6, StepBInit, "STEPB", 0x1, kWide),
    Row(0x2, CcSwitchExec, "CC SWITCH"),
    Row(0xE, BlockInit, "BLOCK", 0x1, kBlock),
    Row(0xE, Block2Init, "BLOCK2", 0x1, kBlock),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x4),
    Row(0x2, CcGoalDoor, "GOALDOOR"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4),
};

// --- Textures and the stage's data ---

qzTexList g_walker, g_objtexCommon, g_bgtex;
// The stage table's last row and the background table's second take the land
// list from the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_cc_common", &CcCommonTexList}, {"objtex_cc_walker", &g_walker}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},     {"cc_poison", &CcPoisonTexList}, {"stg35_machine", &Stage35MachineTexList},
    {nullptr, nullptr},                     {nullptr, nullptr},
};
// Counted from 0: rows 0 to 5 are the named lists, row 6 is the empty pair that the land list goes
// into, and row 7 stays null as the end. A texture row added above the empty pair moves it, so
// this number must grow with it.
constexpr int kLandRow = 6;
// The platforms' own lists take their pictures by name from the rows above.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, CcStepTexListGroup, nullptr};
// Not const, because the land list is written into the middle pair at load. The last pair has to
// stay null after that, since the table is handed on without a count.
TexlistPair g_bgTable[] = {{"bgtex35", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
// Index of the first empty pair above. It moves up by one for each list put in before it.
constexpr int kBgLandRow = 1;
// Holds the background's own list only, closed by a null. The land list is not repeated here,
// though it shares the table above.
qzTexList* const g_bgLists[] = {&g_bgtex, nullptr};
// A list of lists with its own closing null, the same form as g_texModels, so that one reader can
// walk both.
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};

// The writable part of the stage's setup. kStage is const but carries this object's address, so
// load and free reach the same slots through the same record.
WalkerBaseSlots g_slots;

// The record is filled by position, and several neighbours have the same type: four strings in a
// row after the object list, and three flags around another string. Two of these swapped would
// still compile, so check the order against WalkerBaseStage when changing anything. The two land
// row numbers must follow directly after the tables they index. The background's exec, display and
// destroy go in together, while the stage's hook is not part of this record and hangs on the
// module descriptor instead.
const WalkerBaseStage kStage = {
    "stg35",
    Stage35ZoneExec,
    "objLandTable0035",
    "texlist_landtx35",
    g_texTable,
    kLandRow,
    g_texModels,
    g_bgTable,
    kBgLandRow,
    g_bgModels,
    &Stage35ObjectList,
    "stg35_light.bin",
    "c_core_1.adx",
    "stg35_paths",
    "stg35_killzones",
    Stage35BgExec,
    Stage35BgDisplay,
    Stage35BgDestroy,
    true,
    true,
    "mh0035",
    true,
    "se_ac_cc_g.mlt",
    &g_slots,
};

} // namespace

// The tag is exactly eight characters, "STG35" filled up with three spaces, with no closing zero.
// The exec given here is the first-frame hook; it puts Stage35Ambience into its task's exec, not
// into this record, so the record still names the hook when the stage is entered again.
ModuleDescriptor Stage35Descriptor = {{'S', 'T', 'G', '3', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage35Load,
                                     Stage35Free, {.exec = Stage35Hook}};

// Passes the address of the record and loads nothing itself. The loading waits until the
// descriptor's load entry is called.
void Stage35Prolog() { ModuleDescriptorSet(&Stage35Descriptor); }

// Stage 35 has no load steps of its own: whatever sets it apart from the other walker stages has
// to be expressed in kStage.
void Stage35Load() { WalkerBaseLoad(kStage); }

// Must be given the same record as the load, because the slots to be released are found through
// it.
void Stage35Free() { WalkerBaseFree(kStage); }

// The row count is also the declared size of kRows, so the two cannot drift apart. kStage takes
// this object's address further up, which works because stg35.h declares it extern; that
// declaration also gives the const object its external linkage. The rows themselves are private to
// this file and are reached through here.
const ObjectList Stage35ObjectList = {kStage35ObjectRows, kRows};
