// Stage 18's object list: the common objects, the enemies of the lagoon and
// the stage's own rows, in the list's order.
#include "src/stg18_RidOzarid/stg18.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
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
#include "src/stg18_RidOzarid/stg18_objects.h"
#include "src/world/set.h"

namespace {

// Builds the fixed table that ties the stage's object names to the functions that run them, along
// with a work value, flags and a range. Row packs the arguments of one line into an entry, kRows
// keeps the entries in index order, and Stage18ObjectList publishes their count and address.
// LoadPlacement in stg18.cpp hands that list to the placement service together with the stage's
// placement data. Flags and range default to 0, so a plain row needs only its work value, exec and
// name.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The fields are stored in another order than the parameters: flags and range go ahead of the
    // exec, and the second field is 2 for every row of this stage. The line for "POOL" therefore
    // becomes {2, 2, 1, 640000.0, Pool, "POOL"}. A change to the order of the entry's fields has
    // to be followed here, but not in the rows.
    return {work, 2, flags, rangeSq, exec, name};
}

// A row's index is its position, as the trailing numbers show, so inserting or removing one shifts
// all later rows; that is why "RING" can fill 64, 65, 79 and 84 as well as 0. The range is a
// squared distance: 640000.0 means 800.0. Bit 0 of the flags is set in exactly the rows that give
// a range, also where the flags are decimal (49, 17, 133), so set or clear both together. One exec
// may serve two rows: Warp has 1000.0 as "WARP" and 800.0 as "WARP_N".
const ObjectListEntry kRows[kStage18ObjectRows] = {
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
    Row(2, ObjectEmerald, "EMERALD", 0x4), // 15
    Row(2, ObjectPulley, "UDREEL"), // 16
    Row(2, ObjectOri, "ORI"), // 17
    Row(2, ObjectDynamite, "DYNAMITE"), // 18
    Row(2, ObjectContWood, "CONTWOOD", 0x1, 640000.0f), // 19
    Row(2, ObjectContIron, "CONTIRON", 0x1, 640000.0f), // 20
    Row(6, ObjectRocket, "ROCKET"), // 21
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"), // 22
    Row(2, ObjectSearchBox, "SCHBOX", 0x1, 640000.0f), // 23
    Row(2, ObjectHintBox, "HINTBOX", 0x1, 640000.0f), // 24
    Row(3, ObjectMessenger, "MSGER"), // 25
    Row(3, ObjectSwitchWeight, "SSS"), // 26
    Row(2, ObjectSolidBox, "SOLIDBOX", 0x1, 640000.0f), // 27
    Row(2, ObjectDummy, "DMYOBJ"), // 28
    Row(2, ObjectPassSwitch, "SUDS SW"), // 29
    Row(2, ObjectSkull, "SKULL"), // 30
    Row(3, ObjectSkullLoose, "PSKULL"), // 31
    Row(2, ObjectVobiPipe, "VOBIPIPE"), // 32
    Row(2, ObjectMinimal, "MINIMAL"), // 33
    Row(2, ObjectWsmmls, "WSMMLS"), // 34
    Row(2, ObjectContVobi, "CONTVOBI", 0x1, 360000.0f), // 35
    Row(2, ObjectStopLsd, "STOPLSD"), // 36
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 640000.0f), // 37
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
    Row(2, EfLensF0, "EFLENSF0", 0x2), // 53
    Row(6, ObjectBunchin, "BUNCHIN", 0x1, 360000.0f), // 54
    Row(2, ObjectIronBall, "IRONBALL2"), // 55
    Row(2, EnemyGold, "E GOLD", 0x4), // 56
    Row(2, EnemyEmiExec, "E EMI", 0x5, 640000.0f), // 57
    Row(2, EnemyAiExec, "E AI", 0x5, 6250000.0f), // 58
    Row(2, EnemyKyokoExec, "E KYOKO", 0x5, 6250000.0f), // 59
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4), // 60
    Row(6, Kame, "KAME", 1, 4000000.0f), // 61
    Row(10, LagoonWind, "WIND"), // 62
    Row(2, SideWind, "SIDEWIND"), // 63
    Row(2, ObjectRing, "RING", 0x10), // 64
    Row(2, ObjectRing, "RING", 0x10), // 65
    Row(2, Plant2, "PLANT2"), // 66
    Row(2, Plant3, "PLANT3"), // 67
    Row(2, Pool, "POOL", 1, 640000.0f), // 68
    Row(2, Warp, "WARP", 1, 1000000.0f), // 69
    Row(2, Canoe, "CANOE"), // 70
    Row(2, Palm, "PALM", 1, 640000.0f), // 71
    Row(2, Sasa, "SASA", 1, 640000.0f), // 72
    Row(2, Leaf, "LEAF", 1, 360000.0f), // 73
    Row(2, Flower, "FLOWER", 1, 360000.0f), // 74
    Row(2, Chin, "CHIN"), // 75
    Row(2, Chin2, "CHIN2"), // 76
    Row(2, Chin3, "CHIN3"), // 77
    Row(2, Tsubo, "TSUBO", 1, 360000.0f), // 78
    Row(2, ObjectRing, "RING", 0x10), // 79
    Row(3, MiniTsubo, "MINITSUBO"), // 80
    Row(10, Fish, "FISH"), // 81
    Row(2, Butterfly, "BUTTERFLY", 1, 90000.0f), // 82
    Row(2, ObjectLightZone, "LIGHT SW"), // 83
    Row(2, ObjectRing, "RING", 0x10), // 84
    Row(2, Stake, "STAKE"), // 85
    Row(2, Shelf, "SHELF"), // 86
    Row(2, DlCont, "DLCONT"), // 87
    Row(2, EnemyKumi, "E KUMI", 0x5, 640000.0f), // 88
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 49, 90000.0f), // 89
    Row(2, ObjectSgRing, "SG_RING", 17, 90000.0f), // 90
    Row(2, ObjectSgSpringA, "SG_SPRA", 1, 90000.0f), // 91
    Row(2, ObjectSgSpringB, "SG_SPRB", 1, 90000.0f), // 92
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX", 1, 90000.0f), // 93
    Row(2, ObjectEmerald, "EMERALD_F", 133, 16000000.0f), // 94
    Row(2, ObjectItemBox2, "ITEMBOX2_B"), // 95
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, 1000000.0f), // 96
    Row(2, Warp, "WARP_N", 1, 640000.0f), // 97
};

} // namespace

// The count and the array share kStage18ObjectRows. A row too many does not compile, but a row too
// few does: the last entry is then all zero, with a null exec, and is still counted, so change the
// constant in stg18.h along with the rows. That header is also needed for linking, as its extern
// declaration gives this const object external linkage. The list stores only a pointer to kRows,
// which is static and stays valid for the whole run.
const ObjectList Stage18ObjectList = {kStage18ObjectRows, kRows};
