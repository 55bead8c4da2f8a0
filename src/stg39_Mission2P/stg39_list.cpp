// Stage 39's object list: the common objects and the city streets' objects,
// in the list's order.
#include "src/stg39_Mission2P/stg39.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_light.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/world/set.h"

namespace {

// Same field order as the entry: Row(2, EFLENSF0, "EFLENSF0", 0x2) becomes {2, 2, 0x2, 0.0f,
// EFLENSF0, "EFLENSF0"}. The second field is 2 in every row, and rows that stop at the name get no
// flags and a range of 0.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The numbers at the row ends count from 0, so the last row is 50 and the bound is 51. Insert a
// row in the middle and every later index shifts; add one without raising kStage39ObjectRows and
// the array no longer compiles. Ranges are squared distances: 640000 is 800 units, 810000 is 900
// and 1000000 is 1000. Each row with flag 0x1 gives a range, while the two rows with 0x2, EFLENSF0
// and SCOL, leave it at 0.
const ObjectListEntry kRows[kStage39ObjectRows] = {
    Row(2, ObjectRing, "RING"), // 0
    Row(2, ObjectRingLinear, "RING_LINEAR"),
    Row(2, ObjectRingCircle, "RING_CIRCLE"),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR"), // 10
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON"),
    Row(2, ObjectItemBalloonGen, "ITEMBOXBAL GEN"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectDynamite, "DYNAMITE"),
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
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(14, CeHammerEntry, "HAMMER", 0x1, 1000000.0f),
    Row(15, Hammer3Entry, "HAMMER3", 0x1, 1000000.0f),
    Row(2, CarKazEntry, "CARKAZ", 0x1, 1000000.0f),
    Row(2, ShakeControllerEntry, "SCOL", 0x2),
    Row(6, ShakeLaneEntry, "SLANE", 0x1, 1000000.0f),
    Row(6, ShakeLane2Entry, "SLANE2", 0x1, 1000000.0f), // 40
    Row(2, BufferEntry, "BUFFER", 0x1, 640000.0f),
    Row(2, RobjEntry, "ROBJ", 0x1, 640000.0f),
    Row(2, FunEntry, "FUN", 0x1, 640000.0f),
    Row(2, PanelEntry, "PANEL", 0x1, 640000.0f),
    Row(2, SbSEntry, "SB_S", 0x1, 640000.0f),
    Row(2, SbLEntry, "SB_L", 0x1, 640000.0f),
    Row(2, PoleObjEntry, "POLEOBJ", 0x1, 810000.0f),
    Row(2, RLightEntry, "RLIGHT", 0x1, 640000.0f),
    Row(2, GLightEntry, "GLIGHT", 0x1, 640000.0f),
    Row(2, GLight2Entry, "GLIGHT2", 0x1, 810000.0f), // 50
};

} // namespace

// A const at namespace scope is private to its source unless declared extern first. The
// declaration in stg39.h is what lets Stage39Load reach this list, so that include has to stay.
// The rows themselves remain private and are reached only through the pointer here.
const ObjectList Stage39ObjectList = {kStage39ObjectRows, kRows};
