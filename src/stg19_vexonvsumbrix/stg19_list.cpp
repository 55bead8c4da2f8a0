// Stage 19's object list: the common objects and the jungle pieces around the
// battle platform.
#include "src/stg19_vexonvsumbrix/stg19.h"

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
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stage_kit/jungle/o_karami.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/world/set.h"

namespace {

// Builds the stage's table of placeable objects, which LoadPlacement in stg19.cpp hands to the
// placement service with the loaded placement data. Row fills in the fields the entries share,
// such as the constant 2, and leaves flags and range at 0 unless a row names them. The range is a
// squared distance: 640000 stands for 800, 1960000 for 1400 and 4000000 for 2000. Rows with flag
// 0x1 each give one.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The array's size comes from stg19.h. A row too many does not compile, but a row too few leaves a
// zeroed entry with a null exec at the end, so change kStage19ObjectRows with the rows.
const ObjectListEntry kRows[kStage19ObjectRows] = {
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectRing, "RING"),
    Row(2, ObjectRingLinear, "RINGLINE"),
    Row(2, ObjectRingCircle, "RINGCIRC"),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, ObjectRolTutaTate, "ROLTUTAT ", 0x2),
    Row(6, ObjectShoukou, "SHOUKOU ", 0x1, 640000.0f),
    Row(6, ObjectKarami, "KARAMI ", 0x2),
    Row(6, ObjectToboku, "TOBOKU "),
    Row(2, ObjectSkull, "DMY SKULL"),
    Row(2, ObjectJp, "JP "),
    Row(2, ObjectJpFar, "JP_FAR", 0x1, 1960000.0f),
    Row(6, ObjectJo, "JO "),
    Row(6, ObjectJoFar, "JO_FAR", 0x1, 1960000.0f),
    Row(2, ObjectTestWood, "TESTWOOD", 0x1, 4000000.0f),
    Row(6, ObjectTobokuFar, "TOBOKU_FAR", 0x1, 640000.0f),
    Row(6, ObjectShoukouK, "SHOUKOUK ", 0x1, 640000.0f),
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
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(2, ObjectSaku, "SAKU"),
};

} // namespace

// The extern declaration in stg19.h lets stg19.cpp link to this const object, which would
// otherwise be local to the file.
const ObjectList Stage19ObjectList = {kStage19ObjectRows, kRows};
