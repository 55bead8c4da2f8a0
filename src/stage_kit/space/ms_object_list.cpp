// Stage 44's object list rows: the common objects and enemies, the hunt's
// rows, then the stage's own rows and stage 32's containers, bomb and
// carriable. Stage 50 takes them all and widens one.
#include "src/stage_kit/space/ms_object_list.h"

#include "src/core/task.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/figure/brawlkin/emerald_hunt.h"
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
#include "src/stage_kit/space/md_objects.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/set.h"

namespace {

// Builds the constant table that pairs an object's list name with the function that runs it,
// together with a work number, flag bits and a squared range. Row packs its arguments into one
// ObjectListEntry and leaves flags and range at zero when a row gives none. The table holds 68
// rows of common objects, enemies and hunt rows, then 25 rows from GRAV_SW on. Since Row is
// constexpr and its arguments are constants, the whole table is filled before dynamic initialisers
// run, so code that copies it at that point finds it complete.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The braces fill ObjectListEntry by position, and this order differs from Row's own
    // parameters: exec and name come last here but second and third there. Reordering the struct's
    // members means changing this line with them. The second member is 2 in each row, so it is
    // fixed here instead of being passed in.
    return {work, 2, flags, rangeSq, exec, name};
}

// Ranges are stored squared, so a distance can be compared without a square root: 1000 units
// become 1000 x 1000 = 1000000. To change a reach, square the new distance first; doubling the
// constant would stretch the reach by about 1.41, not 2.
constexpr float kWide = 1000000.0f;
// This is 800 squared.
constexpr float kMiddle = 640000.0f;
// This is 1800 squared; GRAV_SW at 3000 and AIRCONT at 2000 reach further and spell their squares
// out in the table.
constexpr float kFar = 3240000.0f;
// This is 300 squared, and the five SG_ rows share it.
constexpr float kHunt = 90000.0f;

} // namespace

// The array bound comes from the header: one row too many fails to compile, while one too few
// leaves a zeroed entry with null exec and name at the end, so change kStage44ObjectRows with the
// rows. Bit 0x1 goes with a range: each row that has the bit gives a nonzero range, and each row
// without it leaves the range at 0. So SG_ITEMBOX's 49 is ITEMBOX's 0x30 plus 0x1, and SG_RING's
// 17 is RING's 0x10 plus 0x1. One function may serve two names, as ObjectLightZone does with and
// without a range.
const ObjectListEntry Stage44ObjectRows[kStage44ObjectRows] = {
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
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x5, 416260.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, kWide),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 49, kHunt),
    Row(2, ObjectSgRing, "SG_RING", 17, kHunt),
    Row(2, ObjectSgSpringA, "SG_SPRA", 1, kHunt),
    Row(2, ObjectSgSpringB, "SG_SPRB", 1, kHunt),
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX", 1, kHunt),
    // The stage's own rows and stage 32's containers, bomb and carriable.
    Row(2, ObjectGravSw, "GRAV_SW", 0x1, 9000000.0f),
    Row(6, ObjectMdAirCont, "AIRCONT", 0x1, 4000000.0f),
    Row(2, ObjectMdIron3, "IRON3", 0x1, kMiddle),
    Row(2, ObjectMdSolid3, "SOLID3", 0x1, kMiddle),
    Row(6, ObjectMsShut, "SHUT", 0x1, kFar),
    Row(2, ObjectMsFireBall, "FIREBALL", 0x1, 160000.0f),
    Row(6, ObjectDmk, "DMK", 0x1, kMiddle),
    Row(2, ObjectOre, "ORE", 0x1, kMiddle),
    Row(2, ObjectSl, "SL", 0x1, kMiddle),
    Row(6, ObjectAshiba, "ASHIBA", 0x1, kMiddle),
    Row(6, ObjectMsStage, "STAGE", 0x1, kFar),
    Row(3, ObjectCarryPic, "PIC", 0x1, kMiddle),
    Row(2, ObjectFb2, "FB2", 0x1, kMiddle),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectMsPole, "POLE", 0x1, kMiddle),
    Row(6, ObjectPlanter, "PLANTER", 0x1, kFar),
    Row(2, ObjectLightZone, "LIGHT SW F", 0x1, 810000.0f),
    Row(2, ObjectHazBomb, "O HAZ BOMB"),
    Row(2, ObjectLine, "LINE", 0x1, kFar),
    Row(2, ObjectMdContWood, "MDCONTWOOD"),
    Row(2, ObjectMsFence, "FENCE"),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyAkahigeExec, "E AKAHIGE", 0x4),
    Row(6, ObjectMsStage, "STAGE_F", 0x1, kFar),
};
