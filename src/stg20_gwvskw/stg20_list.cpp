// Stage 20's object list: the rival battles' common objects, stage 12's yard
// pieces, the cat cameo and the lock-on stopper.
#include "src/stg20_gwvskw/stg20.h"

#include "src/enemy/cameo/e_plok.h"
#include "src/object/o_trigger.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/rival/rival_object_rows.h"
#include "src/world/set.h"

namespace {

// Puts the stage's own rows together with the shared rival rows and publishes the result as a
// count and a pointer. Row gives each own entry the same second field, 2, and a squared range of 0
// when none is named. The joined table has static storage, so the published pointer stays valid.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// Ranges are squares: 640000 stands for 800 units and 4000000 for 2000. DUMMY and SIGN share one
// entry function and differ in flags and range.
const ObjectListEntry kOwn[] = {
    Row(2, WbFigAiEntry, "FIG_AI", 1, 4000000.0f),
    Row(2, WbFigEneEntry, "FIG_ENE", 1, 4000000.0f),
    Row(2, WbShutEntry, "SHUT", 1, 1000000.0f),
    Row(6, WbStopperEntry, "STOPPER", 1, 640000.0f),
    Row(2, WbSignalEntry, "SIGNAL", 1, 640000.0f),
    Row(2, WbRaderEntry, "RADER", 1, 4000000.0f),
    Row(2, WbShutSEntry, "SHUTS", 1, 1000000.0f),
    Row(6, WbContAEntry, "CONTA", 1, 640000.0f),
    Row(6, WbContBEntry, "CONTB", 1, 640000.0f),
    Row(6, WbContCEntry, "CONTC", 1, 640000.0f),
    Row(6, WbTruckEntry, "TRUCK", 1, 640000.0f),
    Row(2, WbWallEntry, "WALL", 1, 2560000.0f),
    Row(2, WbLightEntry, "LIGHT", 0),
    Row(2, WbSignEntry, "DUMMY", 1, 9000000.0f),
    Row(2, WbSignEntry, "SIGN", 0),
    Row(2, WbRaderSEntry, "RADERS", 1, 1000000.0f),
    Row(2, WbSignalLEntry, "SIGNL", 1, 640000.0f),
    Row(2, WbLightWEntry, "LIGHTW", 0),
    Row(2, EnemyPlok, "PLOK THE CAT", 4, 640000.0f),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 1, 640000.0f),
};
const auto kRows = RivalRowsWith(kOwn);
// Stops the build when a row comes or goes without the header's count following.
static_assert(kRows.size() == kStage20ObjectRows);

} // namespace

const ObjectList Stage20ObjectList = {kStage20ObjectRows, kRows.data()};
