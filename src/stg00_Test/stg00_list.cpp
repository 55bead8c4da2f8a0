// Stage 00's object list: the common test objects, the common objects (some
// under short names), the enemies and the gravity cylinder, in the list's
// order.
#include "src/stg00_Test/stg00.h"

#include "src/enemy/ai/e_ai.h"
#include "src/enemy/batabata/e_batabata.h"
#include "src/enemy/beeton/e_beeton.h"
#include "src/enemy/e1000/e_1000.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/ghost/e_pathghost.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/enemy/saru/e_saru.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/enemy/uni/e_uni.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_sample.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/stage_kit/gravity_cylinder/o_gcyl.h"
#include "src/world/set.h"

namespace {

// Builds the table that ties each object number of stage 00 to its start function, and exports it
// with its row count. Row fills in what the entries share: the second field is 2 throughout, and
// flags and range are 0 unless a row names them. The finished table goes out through
// Stage00ObjectList, which Stage00Load hands to the placementSet service next to the placement
// data. Nothing here runs or changes at run time; the functions named in the rows are called
// through the table.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// A row's position is its number, counted from 0 as the marks at 0, 10, 20 and so on show, so
// inserting or removing a row renumbers all that follow. The size is fixed by kStage00ObjectRows:
// a row too many does not compile, but a row too few leaves a zeroed last entry with a null
// function and name. Ranges are given squared and come with flag 0x1: 4000000 is a distance of
// 2000, 640000 is 800 and 9000000 is 3000.
const ObjectListEntry kRows[kStage00ObjectRows] = {
    Row(3, ObjectSampleS, "SAMPLE S"), // 0
    Row(3, ObjectSampleM, "SAMPLE M"),
    Row(3, ObjectSampleL, "SAMPLE L"),
    Row(3, ObjectSampleSw, "SAMPLESW"),
    Row(3, ObjectSampleU, "SAMPLE U"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRingLinear, "RINGLINE", 0x20),
    Row(2, ObjectRingCircle, "RINGCIRC", 0x20),
    Row(2, ObjectSpringA, "SPRINGA"),
    Row(2, ObjectSpringB, "SPRINGB"), // 10
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(10, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectItemBalloon, "BALLOON", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKETK"), // 20
    Row(6, ObjectRocketMissile, "MISSSILE"),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD"), // 30
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyShouko, "E SHOUKO", 0x1, 4000000.0f),
    Row(2, EnemySwShouko, "E SW SHOUKO"),
    Row(2, EnemyGhost, "E GHOST", 0x4), // 40
    Row(2, EnemyUni, "E UNI", 0x4),
    Row(2, EnemySaru, "E SARU", 0x4),
    Row(2, EnemyE1000, "E 1000", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x4),
    Row(2, EnemyPath, "E PATH", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyPathGhost, "E PATHGHOST", 0x4),
    Row(2, EnemyBeeton, "E BEETON", 0x4),
    Row(2, EnemyBatabata, "E BATABATA", 0x4), // 50
    Row(2, EnemyAkahigeExec, "E AKAHIGE", 0x4),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, GCylInit, "G CYL", 0x1, 9000000.0f),
    Row(2, ObjectDummy, "DMYOBJ"),
};

} // namespace

// A const object at namespace scope is private to its source file by default; the extern
// declaration in stg00.h is what lets the stage's load link to this one, so that include has to
// stay.
const ObjectList Stage00ObjectList = {kStage00ObjectRows, kRows};
