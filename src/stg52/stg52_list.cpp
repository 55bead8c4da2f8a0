// Stage 52's object list: stage 13's, row for row, with the slider of row 79
// clipped at its own distance.
#include "src/stg52/stg52.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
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
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

namespace {

// Builds one row. The parameter order is not the field order: the name comes third here but last
// in the row, after the function. Flags and range default to zero, so a plain object needs just
// three arguments. The range is a squared distance, so write the square of the distance wanted:
// 640000 stands for 800, 1000000 for 1000 and 14440000 for 3800. To double a distance, multiply
// its number by four.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The second field is 2 for every row of this table, which is why it is not a parameter; a row
    // that needs another value cannot be made with this helper as it stands. Being constexpr, the
    // helper lets the whole table be built at compile time, with no start-up code to run first.
    return {work, 2, flags, rangeSq, exec, name};
}

// Row numbers start at 0, which puts SLIDER at 79 and PIC at 101. Keep each row in its place:
// inserting one shifts all those after it and breaks the match with stage 13. Bit 0x1 and a range
// go together: each row with the bit has a range and each row without it leaves the range at zero.
// Thus PLOK THE CAT has 0x5, which is 0x4 plus 0x1, and a distance of 1000, while E GOLD has 0x4
// alone. Some functions serve two rows, such as CeCarManEntry at 3800 for CARMAN and 300 for
// CARMAN_NEAR, so changing one affects both.
const ObjectListEntry kRows[kStage52ObjectRows] = {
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
    Row(2, ObjectEmerald, "EMERALD", 0x4),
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
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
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
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyAiExec, "E AI"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, CeBoardColEntry, "BOARDCOL"),
    Row(2, CeCarManEntry, "CARMAN", 0x1, 14440000.0f),
    Row(2, CeCarKazEntry, "CARKAZ", 0x1, 490000.0f),
    Row(6, CeTJumpDaiEntry, "TJUMPDAI", 0x1, 1000000.0f),
    Row(6, CeHammerEntry, "HAMMER", 0x1, 640000.0f),
    Row(2, CeTruckEntry, "TRUCK", 0x1, 16000000.0f),
    Row(2, CeIronBarEntry, "IRONBAR"),
    Row(2, CeTreeStEntry, "TREEST", 0x1, 1440000.0f),
    Row(2, ObjectSwRingLine, "SWDRNGL"),
    Row(2, ObjectSwRingCircle, "SWDRNGC"),
    Row(2, ObjectClipOnly, "TREESHADOWS"),
    Row(2, CeLampEntry, "LAMP", 0x1, 1000000.0f),
    Row(2, CeCarManCEntry, "CARMANC", 0x1, 14440000.0f),
    Row(2, CeSignsEntry, "SIGNS"),
    Row(2, CeSignsEntry, "SIGNS_F", 0x1, 1000000.0f),
    Row(2, CeSblgEntry, "SBLG", 0x1, 4000000.0f),
    Row(2, CeRoadObjEntry, "ROADOBJ", 0x1, 1000000.0f),
    Row(2, CePalmEntry, "PALM", 0x1, 640000.0f),
    Row(3, CeBoardEntry, "BOARD", 0x1, 640000.0f),
    Row(2, CeCarKazEntry, "CARKAZ_S", 0x1, 490000.0f),
    Row(2, CeSliderEntry, "SLIDER", 0x1, 640000.0f),
    Row(6, CeGreenBEntry, "GREEN_B"),
    Row(2, CeAdxChgEntry, "ADXCHG", 0x2),
    Row(2, CeBarEntry, "BAR", 0x1, 640000.0f),
    Row(2, CeFenceSEntry, "FENCES", 0x1, 1000000.0f),
    Row(2, CeFenceLEntry, "FENCEL", 0x1, 1000000.0f),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x5, 1000000.0f),
    Row(2, CeSignboardEntry, "SIGNBOARD", 0x1, 1000000.0f),
    Row(2, CePosterEntry, "POSTER", 0x1, 1000000.0f),
    Row(2, CeTreeStNbEntry, "TREESTNB", 0x1, 1000000.0f),
    Row(2, CePoster3Entry, "POSTER3", 0x1, 1000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, CeGuidanceEntry, "GUIDANCE"),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, CeSArrowEntry, "SARROW", 0x1, 1000000.0f),
    Row(2, CeTrBackEntry, "TRBACK", 0x1, 4000000.0f),
    Row(2, CeCarManEntry, "CARMAN_NEAR", 0x1, 90000.0f),
    Row(2, CeSePatCarEntry, "SE_PATCAR"),
    Row(2, CeSeKazeEntry, "SE_KAZE", 0x1, 4000000.0f),
    Row(2, CePosterMEntry, "POSTERM", 0x1, 1000000.0f),
    Row(2, ObjectNoInpCol, "NOINPCOL", 0x1, 1000000.0f),
    Row(3, CePicEntry, "PIC"),
};

} // namespace

// The count comes from the header and also sizes the table. A row too many fails to compile, but a
// row too few compiles and leaves a zeroed entry with a null function at the end, still counted
// here. Change kStage52ObjectRows together with the rows. The table itself is private to this
// source file and is reached through this record, which points to it without copying.
const ObjectList Stage52ObjectList = {kStage52ObjectRows, kRows};
