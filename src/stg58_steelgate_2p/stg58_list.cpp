// Stage 58's object list: the common objects and stage 11's (row 91 is stage
// 9's panel), with the stage's own laser in row 92.
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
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
#include "src/object/o_light.h"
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
#include "src/player/pl_miss.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_kit/prison/stg11_objects.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg58_steelgate_2p/o_i2_lazer.h"
#include "src/stg58_steelgate_2p/stg58.h"
#include "src/world/set.h"

namespace {

// Lists the kinds of object the stage can place, with their routines, flags and ranges. Row turns
// the short form used in the table into a full entry, kRows holds the 93 entries, and
// Stage58ObjectList publishes their count and address. Stage58Load hands that list to the
// placement service together with the placement data. This is constant data: how an object behaves
// is decided in the routine its row names.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The entry's order differs from the call's: the routine and the name go last, behind the
    // flags and the range. The second field is 2 for all rows. The range must be written as a
    // squared distance: 4000000 stands for 2000 units, 1440000 for 1200 and 40000 for 200. Row
    // does not tie the range to the flags, so a row has to pass both; a nonzero range comes with
    // bit 0x1 in all rows here but PLOK THE CAT, which has 0x4 alone.
    return {work, 2, flags, rangeSq, exec, name};
}

// A row is known by its position, counted from 0, so one put in the middle renumbers those after
// it. The array size is fixed by kStage58ObjectRows: an extra row fails to compile, while a
// missing one leaves a zeroed entry with a null routine. One routine may stand in several rows
// that differ in range: EnemyKumi appears without one, at 360000 (600 units) as E KUMI_F and at
// 40000 (200 units) as E KUMI_N. RMISSILE and MISSILE differ in name alone.
const ObjectListEntry kRows[kStage58ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH", 0x1, 4000000.0f),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"), // 10
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectPulley, "UDREEL"), // 20
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f), // 30
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(3, ObjectSkullDormant, "KSKULL"),
    Row(2, ObjectBubble, "BUBBLE"),
    Row(2, ObjectBubbles, "BUBBLES"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(6, ObjectKdAsiba, "KDASIBA", 0x1, 1000000.0f), // 40
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(3, ObjectMessenger, "MSGER"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, EFFOBJ0, "EFFOBJ0"), // 50
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(6, ObjectRnElv, "ELV", 0x1, 490000.0f),
    Row(2, ObjectRnShelTV, "SHELTV", 0x5, 640000.0f),
    Row(2, ObjectRnShelTH, "SHELTH", 0x5, 640000.0f),
    Row(2, ObjectRnFenceL, "FENCEL"),
    Row(2, ObjectRnFenceS, "FENCES"), // 60
    Row(6, ObjectRnBridge, "BRIDGE", 0x1, 360000.0f),
    Row(2, ObjectRnSiren, "SIREN"),
    Row(2, ObjectRnFluo, "FLUO"),
    Row(2, ObjectRnCam, "CAM"),
    Row(6, ObjectRnLift, "MLIFT"),
    Row(2, ObjectRnTank, "TANK"),
    Row(2, ObjectRnMecha, "MECHA"),
    Row(2, ObjectRnSigna, "SIGNA"),
    Row(2, ObjectRnBombe, "BOMBE"),
    Row(2, ObjectRnRocketMissile, "RMISSILE"), // 70
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, ObjectRnLShelTH, "LSHELTH", 0x1, 3240000.0f),
    Row(2, ObjectRnLShelTV, "LSHELTV", 0x1, 3240000.0f),
    Row(2, ObjectRnSGoal, "SGOAL", 0x1, 640000.0f),
    Row(2, EnemyKumi, "E KUMI_F", 0x5, 360000.0f),
    Row(2, EnemyAiExec, "E AI_F", 0x5, 360000.0f),
    Row(2, EnemyEmiExec, "E EMI_F", 0x5, 360000.0f),
    Row(2, EnemyKyokoExec, "E KYOKO_F", 0x5, 360000.0f),
    Row(2, EnemyKumi, "E KUMI_N", 0x5, 40000.0f), // 80
    Row(2, EnemyAiExec, "E AI_N", 0x5, 40000.0f),
    Row(2, EnemyEmiExec, "E EMI_N", 0x5, 40000.0f),
    Row(2, EnemyKyokoExec, "E KYOKO_N", 0x5, 40000.0f),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, ObjectRnSe, "SE"),
    Row(2, ObjectRnRocketMissile, "MISSILE"), // 90
    Row(6, ObjectTpPanel, "PANEL"),
    Row(2, I2LazerStart, "LAZER", 1, 1440000.0f),
};

} // namespace

// The count comes from the constant that also sizes kRows, so the two can't drift apart. The list
// holds a pointer to the rows, not a copy; they have static storage, so it stays valid for the
// whole run. The extern declaration in the header gives this const object external linkage;
// without it the name would be local to this file and stg58.cpp could not link to it.
const ObjectList Stage58ObjectList = {kStage58ObjectRows, kRows};
