// Stage 46's object list: the common objects and the lagoon's, in the list's
// order, with the stage's own butterflies (rows 82 and 99) and light beam
// (row 98); the lagoon's plants, pool, pot and far warp keep the default
// range here.
#include "src/stg46_RidOzarid2P/stg46.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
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
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/stg46_RidOzarid2P/o_dl2_butterfly.h"
#include "src/world/set.h"

namespace {

// Builds the constant table that turns a row number into an object's function, name, flags and
// range. Row packs its arguments into one entry, kRows holds the entries in number order, and
// Stage46ObjectList pairs the row count with the table for use outside. An entry carries no number
// of its own: its place in the array is its number, so inserting or removing a row in the middle
// renumbers all that follow. Nothing is computed during play, since the rows just store constants
// and function addresses.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The record's field order differs from the argument order: flags and range stand before the
    // function and the name, so a change to ObjectListEntry has to be matched here. The second
    // field is 2 in every row of this table. A row that leaves out the last two arguments gets
    // flags 0 and range 0; SPRA, for example, becomes {2, 2, 0, 0.0, ObjectSpringA, "SPRA"}.
    return {work, 2, flags, rangeSq, exec, name};
}

// Bit 0 of the flags and a nonzero range go together: each row has both or neither. The range is a
// square, so 640000 means 800 units and 90000 means 300. Flags written in decimal use the same
// bits: 49 is 0x31, 17 is 0x11 and 133 is 0x85. Rows such as 25, 33 and 60 repeat the plain ring
// of row 0, which keeps the later numbers in place. One function can serve two rows with different
// ranges: ButterflyStart has 300 units in row 82 and 600 in row 99, while Warp has 1000 in row 69
// and none in row 97.
const ObjectListEntry kRows[kStage46ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10), // 0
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
    Row(2, ObjectContWood, "CONTWOOD", 0x1, 640000.0f),
    Row(2, ObjectContIron, "CONTIRON", 0x1, 640000.0f), // 20
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX", 0x1, 640000.0f),
    Row(2, ObjectHintBox, "HINTBOX", 0x1, 640000.0f),
    Row(2, ObjectRing, "RING", 0x10),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX", 0x1, 640000.0f),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"), // 30
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectContVobi, "CONTVOBI", 0x1, 360000.0f),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 640000.0f),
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
    Row(2, ObjectRing, "RING", 0x10),
    Row(6, ObjectBunchin, "BUNCHIN", 0x1, 360000.0f),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x5, 640000.0f),
    Row(2, EnemyAiExec, "E AI", 0x5, 6250000.0f),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x5, 6250000.0f),
    Row(2, ObjectRing, "RING", 0x10), // 60
    Row(2, ObjectRing, "RING", 0x10),
    Row(10, LagoonWind, "WIND"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, Plant2, "PLANT2"),
    Row(2, Plant3, "PLANT3"),
    Row(2, Pool, "POOL"),
    Row(2, Warp, "WARP", 1, 1000000.0f),
    Row(2, Canoe, "CANOE"), // 70
    Row(2, Palm, "PALM", 1, 640000.0f),
    Row(2, Sasa, "SASA"),
    Row(2, Leaf, "LEAF"),
    Row(2, Flower, "FLOWER"),
    Row(2, Chin, "CHIN"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, Tsubo, "TSUBO"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(3, MiniTsubo, "MINITSUBO"), // 80
    Row(10, Fish, "FISH"),
    Row(2, ButterflyStart, "BUTTERFLY", 1, 90000.0f),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, Stake, "STAKE"),
    Row(2, Shelf, "SHELF"),
    Row(2, DlCont, "DLCONT"),
    Row(2, EnemyKumi, "E KUMI", 0x5, 640000.0f),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 49, 90000.0f),
    Row(2, ObjectSgRing, "SG_RING", 17, 90000.0f), // 90
    Row(2, ObjectSgSpringA, "SG_SPRA", 1, 90000.0f),
    Row(2, ObjectSgSpringB, "SG_SPRB", 1, 90000.0f),
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX", 1, 90000.0f),
    Row(2, ObjectEmerald, "EMERALD_F", 133, 16000000.0f),
    Row(2, ObjectItemBox2, "ITEMBOX2_B"),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, 1000000.0f),
    Row(2, Warp, "WARP_N"),
    Row(2, LightingStart, "LIGHTING"),
    Row(2, ButterflyStart, "BUTTERFLY_F", 1, 360000.0f),
};

} // namespace

// The constant that sizes kRows is also the count given here, so raise it together with any added
// row. Too many initializers for the constant stop the build, but too few compile: the tail is
// filled with zeroed rows whose function and name are null, and the count still includes them. The
// extern declaration in the header gives this const object external linkage, while kRows stays
// private to the file and is reached through this list.
const ObjectList Stage46ObjectList = {kStage46ObjectRows, kRows};
