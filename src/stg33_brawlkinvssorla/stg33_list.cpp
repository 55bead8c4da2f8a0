// Stage 33's object list: the rival battles' common objects, the cat cameo
// and stage 32's glow card.
#include "src/stg33_brawlkinvssorla/stg33.h"

#include "src/enemy/cameo/e_plok.h"
#include "src/stage_kit/rival/rival_object_rows.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"

namespace {

const ObjectListEntry kOwn[] = {
    {2, 2, 0x4, 640000.0f, EnemyPlok, "PLOK THE CAT"},
    {2, 2, 0, 0.0f, ObjectLightEff, "LIGHTEFF"},
};
const auto kRows = RivalRowsWith(kOwn);
static_assert(kRows.size() == kStage33ObjectRows);

} // namespace

const ObjectList Stage33ObjectList = {kStage33ObjectRows, kRows.data()};
