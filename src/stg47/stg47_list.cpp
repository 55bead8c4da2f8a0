// Stage 47's object list: the common objects and stage 23's, in the list's
// order, with the stage's own breakable wall in row 74.
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/saru/e_saru.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/enemy/uni/e_uni.h"
#include "src/object/comobj.h"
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
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/stg47/o_hb2_wall.h"
#include "src/stg47/stg47.h"
#include "src/world/set.h"

namespace {

// Lays out the stage's objects as a constant table indexed by row number. Row shapes one entry,
// kRows lists the entries, and Stage47ObjectList joins the table with its length; Stage47Load
// passes that list to the placement service together with the loaded placement data. The position
// in the array is the sole record of an object's number, so new kinds belong at the end, and a
// number that falls out of use needs a filler in its place.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // Reorders the arguments into the record's layout, with the constant 2 as the second field of
    // every entry. The WALL row becomes {2, 2, 0x1, 640000.0, WallStart, "WALL"}. Leaving out the
    // last two arguments gives flags 0 and range 0, which suits a row without a range of its own;
    // a range passed without bit 0 in the flags would break the pattern the table keeps.
    return {work, 2, flags, rangeSq, exec, name};
}

// A nonzero range appears exactly where bit 0 of the flags is set, and it is a square: 360000 is
// 600 units and the 9000000 of OIL is 3000. Names are not unique, so tell rows apart by number:
// CONTWOOD is ObjectContWood in row 19 but ContWoodInit in row 86, and CONTIRON and SOLIDBOX are
// doubled in the same way. Rows 33, 34 and 85 repeat the ring of row 0 as fillers. Don't copy rows
// blindly from stage 46's list: its CONTWOOD has a range of 800 units, while row 19 here has none.
const ObjectListEntry kRows[kStage47ObjectRows] = {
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
    Row(2, ObjectItemBox, "ITEMBOX", 0x30), // 10
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"), // 20
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"), // 30
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"), // 40
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"), // 50
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyUni, "E UNI", 0x4),
    Row(2, EnemySaru, "E SARU", 0x4),
    Row(2, EnemyE1000, "E 1000", 0x4),
    Row(2, EnemyShouko, "E SHOUKO", 0x5, 4000000.0f), // 60
    Row(2, EnemySwShouko, "E SW SHOUKO"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectHbTsubo, "TSUBO"),
    Row(2, ObjectHbHata, "HATA", 0x1, 640000.0f),
    Row(2, ObjectHbHata2, "HATA2", 0x1, 640000.0f),
    Row(2, ObjectHbDai, "DAI", 0x1, 640000.0f),
    Row(2, ObjectHbStaff, "STAFF", 0x1, 640000.0f),
    Row(2, ObjectHbPillar, "PILLAR", 0x1, 1000000.0f),
    Row(2, ObjectHbHashira, "HASHIRA", 0x1, 1000000.0f),
    Row(2, ObjectHbKoteiDai, "KOTEIDAI", 0x1, 1000000.0f), // 70
    Row(14, ObjectHbUgokiDai, "UGOKIDAI", 0x1, 1000000.0f),
    Row(14, ObjectHbKaiten, "KAITEN", 0x1, 1000000.0f),
    Row(2, ObjectHbWeed, "WEED"),
    Row(2, WallStart, "WALL", 0x1, 640000.0f),
    Row(2, ObjectHbBlock, "BLOCK", 0x1, 640000.0f),
    Row(2, ObjectHbOil, "OIL", 0x1, 9000000.0f),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    Row(2, ObjectHbFence, "FENCE", 0x1, 360000.0f), // 80
    Row(2, ObjectHbCorner, "CORNER", 0x1, 360000.0f),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, ObjectHbMat, "MAT", 0x1, 360000.0f),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, 1000000.0f),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ContWoodInit, "CONTWOOD"),
    Row(2, ContIronInit, "CONTIRON"),
    Row(2, SolidBoxInit, "SOLIDBOX"),
};

} // namespace

// The count comes from kStage47ObjectRows, the same constant that sizes kRows, so it follows the
// array and not the number of rows written out. The last row, SolidBoxInit, is number 88, which
// makes 89 in all. If a row is deleted without lowering the constant, the build still passes and
// the table ends in a zeroed entry with a null function. The header must stay included, because
// its extern declaration makes this const object visible to stg47.cpp.
const ObjectList Stage47ObjectList = {kStage47ObjectRows, kRows};
