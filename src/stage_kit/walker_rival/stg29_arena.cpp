// Stage 29's object list: the rival battles' common objects, the cat cameo,
// the lock-on stopper and stage 27's capsule bomb.
#include "src/stage_kit/walker_rival/stg29_arena.h"

#include "src/enemy/cameo/e_plok.h"
#include "src/object/o_trigger.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/rival/rival_object_rows.h"
#include "src/world/set.h"

namespace {

const ObjectListEntry kOwn[] = {
    {2, 2, 4, 640000.0f, EnemyPlok, "PLOK THE CAT"},
    {2, 2, 1, 640000.0f, ObjectStopLockOn, "STOPLOCKON"},
    {2, 2, 1, 90000.0f, ObjectLcCapsuleBomb, "CAPSULEBOMB"},
};
const auto kRows = RivalRowsWith(kOwn);
static_assert(kRows.size() == kStage29ObjectRows);

} // namespace

const ObjectList Stage29ObjectList = {kStage29ObjectRows, kRows.data()};
