// The rival battles' common object rows.
#include "src/stage_kit/rival/rival_object_rows.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_itembox.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"

namespace {

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0) {
    return {work, 2, flags, 0.0f, exec, name};
}

} // namespace

// Position matters: a row inserted in the middle shifts every later index, the stages' own rows
// included. kRivalCommonRows must grow with the table, since too many rows fail to compile and too
// few leave zeroed ones, with null exec and name, ahead of the own rows. Row is constexpr, so the
// table is filled before dynamic initialisers run in other units that call RivalRowsWith.
const std::array<ObjectListEntry, kRivalCommonRows> RivalCommonRows = {{
    Row(2, ObjectRing, "RING"),
    Row(2, ObjectRingLinear, "RING_LINEAR"),
    Row(2, ObjectRingCircle, "RING_CIRCLE"),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON"),
    Row(2, ObjectItemBalloonGen, "ITEMBOXBAL GEN"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD "),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(2, ObjectLightZone, "LIGHT SW"),
}};
