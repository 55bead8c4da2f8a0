// The flooded mine's object rows, in placement order.
#include "src/stage_kit/mine/flooded_mine_rows.h"

#include "src/effect/ef_effobj.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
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
#include "src/object/o_itembox.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/world/set.h"

#include <cstdint>

namespace {

// Builds the object list from which stage 07's placements get their start routines, one Row call
// to an entry. Row packs a work byte, a start routine, a name, flags and a squared range, and the
// table strings the entries together in a fixed order. No logic runs here: the result is constant
// data, declared in the header for others to read. Names are not unique and one routine may serve
// several rows, so neither tells rows apart; the lower-case names at the end, for example, reuse
// routines that stand earlier under capital names, with another range.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The entry's order differs from that of the parameters: the routine and the name go last, and
    // the second member is 2 for every row. Row(6, ObjectRocket, "ROCKET") becomes {6, 2, 0, 0.0f,
    // ObjectRocket, "ROCKET"}, as flags and range default to zero. The braces fill the members by
    // position, so a change to the member order of ObjectListEntry must be matched here.
    return {work, 2, flags, rangeSq, exec, name};
}
// Ranges are kept squared, so that a distance can be compared without a square root: 62,500 is 250
// squared. The rows E EMI, E GHOST, E KUMI and E GOLD use it, but so do the lower-case containers
// contwood, contiron and contvobi, so a change made for the enemies moves those three too.
constexpr float kEnemyRange = 62500.0f;
// This is 200 squared. It serves only lower-case rows at the end of the table; where the same
// routine also has a capital row with a range, that range is larger, as with MITRUCK at 810,000,
// or 900 squared, against 200 squared for mitruck.
constexpr float kNearRange = 40000.0f;

} // namespace

// The header fixes the length at 111 and the rows below fill it exactly. One more row fails to
// compile until kStage07ObjectRows grows, while one fewer compiles and leaves a zeroed entry at
// the end, with a null routine and name. Inserting or deleting in the middle shifts the index of
// each later row, so repeated rows hold their places: SGSPRING and SGSPRINGB stand at indexes 78
// and 79 and again at 80 and 81. Every row with flag bit 0x1 also gives a range; PLOK THE CAT is
// the one row that has a range without that bit.
const ObjectListEntry Stage07ObjectRows[kStage07ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x84),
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
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, EnemyEmiExec, "E EMI", 0x5, kEnemyRange),
    Row(2, EnemyGhost, "E GHOST", 0x5, kEnemyRange),
    Row(2, EnemyKumi, "E KUMI", 0x5, kEnemyRange),
    Row(3, ObjectSkullDormant, "KSKULL"),
    Row(3, ObjectCmPic, "PIC"),
    Row(2, ObjectCmDrmcn, "DRMCN"),
    Row(2, ObjectCmFirziz, "FIRZIZ"),
    Row(2, ObjectBubble, "BUBBLE"),
    Row(2, ObjectBubbles, "BUBBLES"),
    Row(6, ObjectUkiasiba, "UKIASIBA", 0x1, 640000.0f),
    Row(6, ObjectCmMimocl, "MIMOCL", 0x1, 1000000.0f),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    // The messenger makes its own second work area: a stock one would be lost.
    Row(2, ObjectMessenger, "MSGER"),
    Row(6, ObjectMiKiln, "MIKILN", 0x1, 810000.0f),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(6, ObjectCmMitool, "MITOOL", 0x1, 1000000.0f),
    Row(6, ObjectMiBar, "MIBAR"),
    Row(6, ObjectMiLift, "MILIFT"),
    Row(2, ObjectMiRing, "MIRING", 0x1, 1000000.0f),
    Row(6, ObjectMiLump, "MILUMP", 0x1, 640000.0f),
    Row(2, ObjectMiFence, "MIFENCE", 0x1, 810000.0f),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(6, ObjectMiInfo, "MIINFO", 0x1, 1000000.0f),
    Row(6, ObjectMiFrame, "MIFRAME", 0x1, 1000000.0f),
    Row(6, ObjectMiWood, "MIWOOD", 0x1, 640000.0f),
    Row(2, ObjectMiRail, "MIRAIL"),
    Row(2, ObjectMiLatti, "MILATTI", 0x1, 810000.0f),
    Row(2, ObjectMiZukusa, "MIZUKUSA"),
    Row(6, ObjectMiTruck, "MITRUCK", 0x1, 810000.0f),
    Row(2, ObjectMiTruckP, "MITRUCKP", 0x1, 810000.0f),
    Row(2, ObjectMiKusa, "MIKUSA"),
    Row(6, ObjectMiWoodY, "MIWOODY", 0x1, 640000.0f),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectSgSpringA, "SGSPRING"),
    Row(2, ObjectSgSpringB, "SGSPRINGB"),
    Row(2, ObjectSgSpringA, "SGSPRING"),
    Row(2, ObjectSgSpringB, "SGSPRINGB"),
    Row(2, ObjectSgRing, "SGRING"),
    Row(2, ObjectSgItemBox, "SGITEMBOX"),
    Row(2, ObjectSearchBoxSG, "SGSCHBOX"),
    Row(2, ObjectEmerald, "EMERALD_F", 0x85, 1000000.0f),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 1000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, EnemyGold, "E GOLD", 0x5, kEnemyRange),
    Row(2, ObjectCmDoor, "CMDOOR", 0x1, 640000.0f),
    Row(2, ObjectCmSign, "SIGN", 0x1, 640000.0f),
    Row(2, ObjectNoColSkull, "NOCOLSKULL"),
    Row(2, ObjectSearchBox, "searchbox", 0x1, kNearRange),
    Row(2, ObjectMinimal, "minimal", 0x1, kNearRange),
    Row(2, ObjectVobiPipe, "vobipipe", 0x1, kNearRange),
    Row(2, ObjectContWood, "contwood", 0x1, kEnemyRange),
    Row(2, ObjectContIron, "contiron", 0x1, kEnemyRange),
    Row(2, ObjectContVobi, "contvobi", 0x1, kEnemyRange),
    Row(2, ObjectItemBoxAir, "itemboxair", 0x31, kNearRange),
    Row(2, ObjectCmDrmcn, "drmcun", 0x1, kNearRange),
    Row(2, ObjectCmFirziz, "firziz", 0x1, kNearRange),
    Row(6, ObjectMiLump, "milump", 0x1, kNearRange),
    Row(2, ObjectMiFence, "mifence", 0x1, kNearRange),
    Row(6, ObjectMiWood, "miwood", 0x1, kNearRange),
    Row(2, ObjectMiRail, "mirail", 0x1, kNearRange),
    Row(2, ObjectMiZukusa, "mizukusa", 0x1, kNearRange),
    Row(6, ObjectMiTruck, "mitruck", 0x1, kNearRange),
    Row(2, ObjectMiTruckP, "mitruckp", 0x1, kNearRange),
    Row(2, ObjectMiKusa, "mikusa", 0x1, kNearRange),
    Row(6, ObjectMiWoodY, "miwoody", 0x1, kNearRange),
};
