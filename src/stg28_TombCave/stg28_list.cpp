// Stage 28's object list: the common objects, the robots, the creatures, the
// treasure hunters' objects, and the stage's own rows from 65 on.
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/saru/e_saru.h"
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
#include "src/object/stage_object_services.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/enemy/path/e_path.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stg28_TombCave/stg28.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/set.h"

namespace {

// Builds the constant table that ties the stage's object numbers to the task functions that run
// them. Row turns a short argument list into an ObjectListEntry, kRows holds the entries in number
// order, and Stage28ObjectList publishes the count together with the pointer. The table is only
// data, and the behaviour lives in the functions it names. Row's defaults, flags 0 and range 0.0,
// suit the rows that need neither, so a row spells out only what differs.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The values follow the entry's field order, not the argument order: rangeSq goes ahead of
    // exec and name, and the second field is 2 for all 95 rows, so a change here reaches the whole
    // table. The braces refuse narrowing conversions, so the parameter types must keep fitting the
    // fields.
    return {work, 2, flags, rangeSq, exec, name};
}

// This feeds rangeSq, a squared distance: 1000 * 1000, a reach of 1000 units. The other ranges in
// the table read the same way: 2250000 is 1500 squared, 25000000 is 5000 squared, and 99980000 is
// one short of 9999 squared. A new range has to be squared before it goes in.
constexpr float kNear = 1000000.0f;

// The trailing numbers are array positions, so a row put in or taken out renumbers the ones after
// it; the repeated RING rows at 15, 18, 23, 24 and 26 keep later rows in place. Bit 0 of flags and
// a range go together here: rows that pass a range set the bit, as in 1 or 0x5, and rows without
// one leave it clear. The size is fixed by kStage28ObjectRows: an extra row fails to compile,
// while a missing one would leave a zeroed entry with a null exec at the end.
const ObjectListEntry kRows[kStage28ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10), // 0
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20), // 1
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20), // 2
    Row(2, ObjectSpringA, "SPRA"), // 3
    Row(2, ObjectSpringB, "SPRB"), // 4
    Row(2, ObjectWideSpring, "3SPRING"), // 5
    Row(6, ObjectJumpLauncher, "BIGJUMP"), // 6
    Row(2, ObjectDashPanel, "KASOKU"), // 7
    Row(14, SavepointExec, "SAVEPOINT"), // 8
    Row(2, ObjectSwitch, "SWITCH"), // 9
    Row(2, ObjectItemBox, "ITEMBOX", 0x30), // 10
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30), // 11
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30), // 12
    Row(2, ObjectLevUpDai, "LEVUPDAI"), // 13
    Row(2, ObjectGoalRing, "GOALRING"), // 14
    Row(2, ObjectRing, "RING", 0x10), // 15
    Row(2, ObjectPulley, "UDREEL"), // 16
    Row(2, ObjectOri, "ORI"), // 17
    Row(2, ObjectRing, "RING", 0x10), // 18
    Row(2, ContWoodInit, "CONTWOOD"), // 19
    Row(2, ContIronInit, "CONTIRON"), // 20
    Row(6, ObjectRocket, "ROCKET"), // 21
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"), // 22
    Row(2, ObjectRing, "RING", 0x10), // 23
    Row(2, ObjectRing, "RING", 0x10), // 24
    Row(3, ObjectMessenger, "MSGER"), // 25
    Row(2, ObjectRing, "RING", 0x10), // 26
    Row(2, SolidBoxInit, "SOLIDBOX"), // 27
    Row(2, ObjectDummy, "DMYOBJ"), // 28
    Row(2, ObjectPassSwitch, "SUDS SW"), // 29
    Row(2, ObjectSkull, "SKULL"), // 30
    Row(3, ObjectSkullLoose, "PSKULL"), // 31
    Row(2, ObjectVobiPipe, "VOBIPIPE"), // 32
    Row(2, ObjectMinimal, "MINIMAL"), // 33
    Row(2, ObjectWsmmls, "WSMMLS"), // 34
    Row(2, ObjectContVobi, "CONTVOBI"), // 35
    Row(2, ObjectStopLsd, "STOPLSD"), // 36
    Row(6, ObjectGwkDai, "GWKDAI"), // 37
    Row(6, ObjectKdAsiba, "KDASIBA"), // 38
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4), // 39
    Row(6, ObjectKdDoor, "KDDOOR"), // 40
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30), // 41
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20), // 42
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20), // 43
    Row(2, ObjectKdSpring, "KDSPRING"), // 44
    Row(2, ObjectKdSpringB, "KDSPRINGB"), // 45
    Row(2, ObjectCollisionSphere, "SPHERE"), // 46
    Row(2, ObjectCollisionCylinder, "CCYL"), // 47
    Row(2, ObjectCollisionBox, "CCUBE"), // 48
    Row(2, ObjectCollisionWall, "CWALL"), // 49
    Row(2, ObjectCollisionCircle, "CCIRCLE"), // 50
    Row(2, ObjectModMod, "MODMOD"), // 51
    Row(2, EFFOBJ0, "EFFOBJ0"), // 52
    Row(2, EFLENSF0, "EFLENSF0", 0x2), // 53
    Row(6, ObjectBunchin, "BUNCHIN"), // 54
    Row(2, ObjectIronBall, "IRONBALL2"), // 55
    Row(2, EnemyGhost, "E GHOST", 0x4), // 56
    Row(2, EnemySaru, "E SARU", 0x4), // 57
    Row(2, EnemyE1000, "E 1000", 0x4), // 58
    Row(2, ObjectRing, "E PATH", 0x5, kNear), // 59: a ring in this stage
    Row(2, EnemyGold, "E GOLD", 0x4), // 60
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4), // 61
    Row(2, ObjectLightZone, "LIGHT SW"), // 62
    Row(2, ObjectSwRingLine, "SWDRNGL"), // 63
    Row(2, ObjectSwRingCircle, "SWDRNGC"), // 64
    Row(2, CeIronBarEntry, "IRONBAR", 1, kNear), // 65
    Row(2, PcWallInit, "WALL", 1, kNear), // 66
    Row(3, KeyInit, "KEY", 4), // 67
    Row(6, KeyholeInit, "KEYHOLE", 1, kNear), // 68
    Row(7, KeydoorInit, "KEYDOOR", 1, kNear), // 69
    Row(7, Stage28SandglassInit, "SANDGLASS", 1, 99980000.0f), // 70
    Row(7, Stage28DoorInit, "DOOR", 1, 99980000.0f), // 71
    Row(2, ChimneyInit, "CHIMNEY", 1, 25000000.0f), // 72
    Row(2, PcNeonInit, "NEON", 1, kNear), // 73
    Row(2, PcFirePotInit, "FIREPOT", 1, kNear), // 74
    Row(2, PcTorchCupInit, "TORCHCUP", 1, kNear), // 75
    Row(2, PcSneakHeadInit, "SNEAKHEAD", 1, kNear), // 76
    Row(2, PcSneakRailInit, "SNEAKRAIL", 1, kNear), // 77
    Row(2, PcBlockInit, "BLOCK", 1, kNear), // 78
    Row(2, PcAwningInit, "AWNING", 1, kNear), // 79
    Row(2, PcEyeInit, "EYE", 1, 2250000.0f), // 80
    Row(2, PcLightInit, "LIGHT"), // 81
    Row(2, PcWindmillInit, "WINDMILL", 1, kNear), // 82
    Row(2, PcWeedInit, "WEED", 1, kNear), // 83
    Row(2, PcSnakeDishInit, "SNAKEDISH", 1, kNear), // 84
    Row(2, PcWarpInit, "WARP"), // 85
    Row(3, PcPyramidInit, "PYRAMID"), // 86
    Row(2, PcSnakeStatueInit, "SNAKESTATUE", 1, 2250000.0f), // 87
    Row(2, PcShipInit, "SHIP", 1, 25000000.0f), // 88
    Row(2, PcHangRingInit, "HANGRING", 1, kNear), // 89
    Row(2, PcSpiderWebInit, "SPIDERWEB", 1, kNear), // 90
    Row(2, PcBoardInit, "BOARD", 1, kNear), // 91
    Row(2, PcSnakeDish2Init, "SNAKEDISH2", 1, kNear), // 92
    Row(2, ObjectGLightSw, "G LIGHT SW"), // 93
    Row(2, ObjectLinkLink, "LINKLINK"), // 94
};

} // namespace

// The count is the same constant that sizes kRows, so the two cannot drift apart. kRows is local
// to this file and is reached through this object. The extern declaration in stg28.h gives the
// object external linkage; a const at namespace scope would otherwise stay local too.
const ObjectList Stage28ObjectList = {kStage28ObjectRows, kRows};
