// Stage 38's object list: the common objects and enemies, the final base's
// family and the stage's own water currents.
#include "src/effect/ef_effobj.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_goalring.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_ironball2.h"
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
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stage_kit/final_base/o_cc_goaldoor.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/world/set.h"

namespace {

// Builds one list entry, putting the arguments into the order of the entry's fields and giving the
// second field the value 2 in every row. Row(2, ObjectRing, "RING", 0x10) becomes {2, 2, 0x10,
// 0.0f, ObjectRing, "RING"}. A row that leaves out the last two arguments gets no flags and a
// range of 0, so a range can't be given without writing the flags first.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// Ranges are written squared, so this one is 1000 units (1000 * 1000). To change a range, square
// the new distance: 1200 units would be 1440000, not 1200.
constexpr float kWide = 1000000.0f;
// 600 units squared. The goal door and both block rows use it, each with bit 0x1 set in its flags.
constexpr float kClose = 360000.0f;
// 300 units squared, the shortest range in the table. The two rows that use it write their flags
// in decimal: 49 is 0x31, the 0x30 of the other item box rows plus 0x1, and 17 is 0x11, the 0x10
// of the RING rows plus 0x1.
constexpr float kHunt = 90000.0f;

// A row is told apart by its position, not by its name: RING stands at 0 and again at 15, and
// DMYOBJ at 28, 61 and 63 to 65. Taking out a dummy row would move every later row down by one, so
// STEP would slip from 62 to 61. The bound must follow the number of rows: one row too many does
// not compile, while one too few leaves a zeroed entry with a null exec and name at the end. Every
// row with bit 0x1 in its flags also gives a range; PLOK THE CAT has a range of 800 units without
// that bit.
const ObjectListEntry kRows[kStage38ObjectRows] = {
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
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, kWide),
    Row(2, EnemyGold, "E GOLD", 0x4),
    // The final base's family and the stage's own rows.
    Row(2, ObjectGoalDoor, "GOAL DOOR", 0x5, kClose),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(6, StepInit, "STEP", 0x1, kWide),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(6, LazerInit, "LAZER"),
    Row(6, StepBInit, "STEPB", 0x1, kWide),
    Row(2, CcSwitchExec, "CC SWITCH"),
    Row(14, BlockInit, "BLOCK", 0x1, kClose),
    Row(14, Block2Init, "BLOCK2", 0x1, kClose),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x4),
    Row(2, StreamEntry, "STREAM"),
    Row(2, ObjectBubble, "BUBBLE"),
    Row(2, ObjectBubbles, "BUBBLES"),
    Row(6, ObjectClearSwitch, "CLEAR SW"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(2, UpstreamEntry, "UPSTREAM"),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 49, kHunt),
    Row(2, ObjectSgRing, "SG_RING", 17, kHunt),
};

} // namespace

// The count is the same constant that sizes the array, so the two can't drift apart. The list only
// points at kRows, which lives as long as the program, so nothing has to be freed.
const ObjectList Stage38ObjectList = {kStage38ObjectRows, kRows};
