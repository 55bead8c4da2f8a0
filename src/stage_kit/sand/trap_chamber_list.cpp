// The trap chamber's object list (stage 25's, which stage 59 copies): the
// common objects, the robots, the creatures, the stacking boxes and the
// chamber's own rows.
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lensf.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/uni/e_uni.h"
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
#include "src/stage_kit/sand/o_gq_decor.h"
#include "src/stage_kit/sand/o_gq_fire.h"
#include "src/stage_kit/sand/o_pc_cont.h"
#include "src/stage_kit/sand/trap_chamber_list.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/world/set.h"

namespace {

// Builds one entry of the object table, so that a row states only what sets it apart. Flags and
// range default to zero, which suits most of the rows. The rows that give a range also set flag 1,
// and the rows with other flags leave the range at zero; keep the two together when adding a
// ranged object. The range is written as a square, as its parameter name says: 1000000 is a
// distance of 1000, 250000 is 500 and 62500 is 250.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The entry's fields come in another order than the parameters: work value, the constant 2,
    // flags, squared range, and only then the function and the name. The initializer goes by
    // position, so a change to the field order of ObjectListEntry must be matched here. The second
    // field is 2 for every row of this table, which is why Row has no parameter for it.
    return {work, 2, flags, rangeSq, exec, name};
}

// The number after each row is its index, counted from 0, and stage 59 copies the table row for
// row, so adding or removing a row in the middle shifts all the later ones in both stages. Names
// do not identify a row: "RING" stands at 1 less than 2 and again at 93, with the same function
// and flags. The array has a fixed size, so one row too many fails to compile, but one too few
// compiles and leaves a zeroed last entry with a null function. Change kStage25ObjectRows together
// with the rows.
const ObjectListEntry kRows[kStage25ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10), // 0
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20), // 1
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20), // 2
    Row(2, ObjectSpringA, "SPRA"), // 3
    Row(2, ObjectSpringB, "SPRB"), // 4
    Row(2, ObjectWideSpring, "3SPRING"), // 5
    Row(6, ObjectJumpLauncher, "BIGJUMP"), // 6
    Row(2, ObjectDashPanel, "KASOKU"), // 7
    Row(14, SavepointExec, "SAVEPOINT"), // 8
    Row(2, ObjectSwitch, "SWITCH"), // 9
    Row(2, ObjectItemBox, "ITEMBOX", 0x30), // 10
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30), // 11
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30), // 12
    Row(2, ObjectLevUpDai, "LEVUPDAI"), // 13
    Row(2, ObjectGoalRing, "GOALRING"), // 14
    Row(2, ObjectEmerald, "EMERALD", 0x4), // 15
    Row(2, ObjectPulley, "UDREEL"), // 16
    Row(2, ObjectOri, "ORI"), // 17
    Row(2, ObjectDynamite, "DYNAMITE"), // 18
    Row(2, ContWoodInit, "CONTWOOD"), // 19
    Row(2, ContIronInit, "CONTIRON"), // 20
    Row(6, ObjectRocket, "ROCKET"), // 21
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"), // 22
    Row(2, ObjectSearchBox, "SCHBOX"), // 23
    Row(2, ObjectHintBox, "HINTBOX"), // 24
    Row(3, ObjectMessenger, "MSGER"), // 25
    Row(3, ObjectSwitchWeight, "SSS"), // 26
    Row(2, SolidBoxInit, "SOLIDBOX"), // 27
    Row(2, ObjectDummy, "DMYOBJ"), // 28
    Row(2, ObjectPassSwitch, "SUDS SW"), // 29
    Row(2, ObjectSkull, "SKULL"), // 30
    Row(3, ObjectSkullLoose, "PSKULL"), // 31
    Row(2, ObjectVobiPipe, "VOBIPIPE"), // 32
    Row(2, ObjectMinimal, "MINIMAL"), // 33
    Row(2, ObjectWsmmls, "WSMMLS"), // 34
    Row(2, ObjectContVobi, "CONTVOBI"), // 35
    Row(2, ObjectStopLsd, "STOPLSD"), // 36
    Row(6, ObjectGwkDai, "GWKDAI"), // 37
    Row(6, ObjectKdAsiba, "KDASIBA"), // 38
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4), // 39
    Row(6, ObjectKdDoor, "KDDOOR"), // 40
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30), // 41
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20), // 42
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20), // 43
    Row(2, ObjectKdSpring, "KDSPRING"), // 44
    Row(2, ObjectKdSpringB, "KDSPRINGB"), // 45
    Row(2, ObjectCollisionSphere, "SPHERE"), // 46
    Row(2, ObjectCollisionCylinder, "CCYL"), // 47
    Row(2, ObjectCollisionBox, "CCUBE"), // 48
    Row(2, ObjectCollisionWall, "CWALL"), // 49
    Row(2, ObjectCollisionCircle, "CCIRCLE"), // 50
    Row(2, ObjectModMod, "MODMOD"), // 51
    Row(2, EFFOBJ0, "EFFOBJ0"), // 52
    Row(6, ObjectBunchin, "BUNCHIN"), // 53
    Row(2, ObjectIronBall, "IRONBALL2"), // 54
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4), // 55
    Row(2, EnemyKumi, "E KUMI", 0x4), // 56
    Row(7, SandglassEntry, "SANDGLASS", 1, 1000000.0f), // 57
    Row(7, DoorEntry, "DOOR", 1, 1000000.0f), // 58
    Row(2, EnemyEmiExec, "E EMI", 0x4), // 59
    Row(2, ObjectLightZone, "LIGHT SW"), // 60
    Row(2, EnemyGold, "E GOLD", 0x4), // 61
    Row(2, FirePotEntry, "FIREPOT"), // 62
    Row(2, Mouth25Entry, "MOUTH", 1, 250000.0f), // 63
    Row(2, TorchEntry, "TORCH"), // 64
    Row(2, Torch2Entry, "TORCH2"), // 65
    Row(2, MikoshiEntry, "MIKOSHI"), // 66
    Row(2, Treasure25Entry, "TREASURE"), // 67
    Row(2, Store25Entry, "STORE"), // 68
    Row(2, PaintingEntry, "PAINTING"), // 69
    Row(2, ShadowEntry, "SHADOW"), // 70
    Row(2, BatEntry, "BAT", 1, 62500.0f), // 71
    Row(2, TaimatsuEntry, "TAIMATSU"), // 72
    Row(2, WarpEntry, "WARP", 1, 360000.0f), // 73
    Row(2, Warp2Entry, "WARP2", 1, 360000.0f), // 74
    Row(2, FanEntry, "FAN"), // 75
    Row(2, MechaEntry, "MECHA"), // 76
    Row(2, ShaftEntry, "SHAFT"), // 77
    Row(2, SpinnerEntry, "SPINNER"), // 78
    Row(3, LionHeadEntry, "LIONHEAD"), // 79
    Row(2, BiribiriEntry, "BIRIBIRI"), // 80
    Row(2, DoorLightEntry, "DOOR LIGHT", 1, 250000.0f), // 81
    Row(2, EnemyE1000, "E 1000", 0x4), // 82
    Row(2, EnemyGhost, "E GHOST", 0x4), // 83
    Row(10, WallMapEntry, "MAP"), // 84
    Row(2, ObjectSgItemBox, "SG_ITEMBOX"), // 85
    Row(2, ObjectSgRing, "SG_RING"), // 86
    Row(2, ObjectSgSpringA, "SG_SPRA"), // 87
    Row(2, ObjectSgSpringB, "SG_SPRB"), // 88
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX"), // 89
    Row(2, ScorpionEntry, "SCORPION", 1, 160000.0f), // 90
    Row(2, BugEntry, "BUG", 1, 90000.0f), // 91
    Row(2, EnemyUni, "E UNI", 0x4), // 92
    Row(2, ObjectRing, "RING", 0x10), // 93
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4), // 94
    Row(2, ObjectKdDoorT, "DOORT"), // 95
};

} // namespace

// The rows have internal linkage, so other files reach them only through this count and pointer.
// Both the rows and this object are constant and last for the whole program, so nobody has to free
// them. A const object at namespace scope is normally private to its file; the extern declaration
// in the included header is what makes this one visible to the linker, so that include must stay.
const ObjectList Stage25ObjectList = {kStage25ObjectRows, kRows};
