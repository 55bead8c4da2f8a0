// Stage 45's object list: the common objects and stage 21's, with the stage's
// own turntable in row 35.
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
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
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stg45/o_so2_kaiten.h"
#include "src/stg45/stg45.h"
#include "src/world/set.h"

namespace {

// The parameters are not in the entry's own order: the entry holds the range before the function
// and the name last. Its second field is 2 for each row of this list. Left-out flags and range
// become 0, which is what most plain objects here use.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// A row's position matters, so a new object must not be slipped in between: that would shift the
// later rows, the turntable at 35 among them. RING stands at both 0 and 34, and removing the
// second would shift rows in the same way. Ranges are squared distances: KAITEN's 1000000 is 1000
// units, DYNAMITE's 4410000 is 2100 and CHIMNEY's 25000000 is 5000. The rows that give a range are
// the same ones that set flag 0x1, so set both together.
const ObjectListEntry kRows[kStage45ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30), // 10
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectItemBalloonGen, "ITEMBOXBAL GEN"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, DynamiteInit, "DYNAMITE", 0x1, 4410000.0f),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"), // 20
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f), // 30
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(6, TurntableStart, "KAITEN", 0x1, 1000000.0f),
    Row(2, FenceInit, "FENCE", 0x1, 360000.0f),
    Row(14, AshibaInit, "ASHIBA", 0x1, 360000.0f),
    Row(2, SandChimneyInit, "CHIMNEY", 0x1, 25000000.0f),
    Row(2, PotInit, "TSUBO"),
    Row(2, Pillar2Init, "PILLAR2", 0x1, 9000000.0f), // 40
    Row(2, Pillar3Init, "PILLAR3", 0x1, 9000000.0f),
    Row(2, Pillar4Init, "PILLAR4", 0x1, 9000000.0f),
    Row(2, Fire4Init, "FIRE4", 0x1, 1000000.0f),
    Row(2, TorchInit, "TAIMATSU"),
};

} // namespace

// Stands outside the unnamed namespace because Stage45Load passes its address to the placement
// service; the extern declaration in stg45.h is what lets this const be seen from there. The count
// is the constant that also sizes kRows. Too many rows fail to build, but too few would be filled
// up with zeros and still be counted, giving entries with a null function, so change the constant
// and the rows together.
const ObjectList Stage45ObjectList = {kStage45ObjectRows, kRows};
