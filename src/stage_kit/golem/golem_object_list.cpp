// The golem arena's object list, as the stage's golem module has it; the
// weak-point module takes it with its own enemy rows in place of the rings.
#include "src/stage_kit/golem/golem_object_list.h"

#include "src/effect/ef_effobj.h"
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
#include "src/object/o_vobikey.h"
#include "src/stage_kit/golem/golem_arena.h"

namespace {

// Builds one entry from the columns that differ between rows. Flags and range default to zero, and
// because the range comes after the flags, a row that needs a range has to spell out its flags
// too.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The range is stored as given, with no squaring here, so a reach of 1000 units has to be
    // written as 1000000.0f.
    return {work, 2, flags, rangeSq, exec, name};
}

} // namespace

// Position matters as much as content: counted from zero, the eight "RING   " rows sit at 33 to
// 40, so a row added or removed above them also means changing kGolemArenaRingRow. The size is
// fixed by the header. An extra row fails to compile, but a missing one leaves a zeroed entry with
// a null exec at the end without any message. Flag 0x1 stands on just the three rows that give a
// range, 1000 squared for two of them and 10000 squared for "UDREEL", so keep flag and range
// together when editing.
const ObjectListEntry GolemArenaObjectRows[kGolemArenaObjectRows] = {
    Row(3, ObjectSampleS, "SAMPLE S"),
    Row(3, ObjectSampleM, "SAMPLE M"),
    Row(3, ObjectSampleL, "SAMPLE L"),
    Row(3, ObjectSampleSw, "SAMPLESW"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectRing, "RING"),
    Row(2, ObjectRingLinear, "RINGLINE"),
    Row(2, ObjectRingCircle, "RINGCIRC"),
    Row(2, ObjectSpringA, "SPRINGA"),
    Row(2, ObjectSpringB, "SPRINGB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(10, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX"),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x1, 1000000.0f),
    Row(2, ObjectItemBalloon, "BALLOON"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKETK"),
    Row(6, ObjectRocketMissile, "MISSSILE"),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectGolemUdreel, "UDREEL", 0x1, 100000000.0f),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectDummy, "DMYOBJ", 0x2),
    Row(14, ObjectUgokidai, "UGOKIDAI", 0x1, 1000000.0f),
};

