// Stage 42's object list: the common objects, the track's platforms and
// their generator, and the fireballs.
#include "src/stg42_vexonvsumbrix2/stg42.h"

#include "src/effect/ef_effobj.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/object/comobj.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_itembox.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/stg42_vexonvsumbrix2/o_fireball.h"
#include "src/stg42_vexonvsumbrix2/o_vu2_dodai.h"
#include "src/world/set.h"

namespace {

// Builds one list row. The arguments come in a different order from the entry's fields, the second
// field is fixed at 2 for the whole list, and a row that names no flags or range gets zero for
// both.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The range is held squared: 640000 is 800 x 800. The 1000000 in the DODAI and FIREBALL rows is
// likewise 1000 x 1000, so square a new distance before entering it.
constexpr float kRingRange = 640000.0f;

const ObjectListEntry kRows[kStage42ObjectRows] = {
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectRing, "RING", 0x1, kRingRange),
    Row(2, ObjectRingLinear, "RINGLINE", 0x1, kRingRange),
    Row(2, ObjectRingCircle, "RINGCIRC", 0x1, kRingRange),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x1, 640000.0f),
    Row(2, ObjectVU2Dodai, "DODAI", 0x3, 1000000.0f),
    Row(2, DodaiGenExec, "DODAIGEN", 0x2),
    Row(2, FireballInit, "FIREBALL", 0x1, 1000000.0f),
};

} // namespace

// A const object at namespace scope is private to its source file unless declared extern first, so
// the stg42.h declaration is what lets other code link to this list.
const ObjectList Stage42ObjectList = {kStage42ObjectRows, kRows};
