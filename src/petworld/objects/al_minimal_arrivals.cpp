// The arrival manager: phase one empties player 1's item stock (small
// animals and drives), phase two the shop's queue of bought items; a bought
// egg finds no room while the garden holds eight creatures and stays queued.
#include "src/petworld/objects/al_minimal_arrivals.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/objects/al_minimal.h"
#include "src/petworld/objects/alo_murak_drive.h"
#include "src/petworld/objects/alo_obake_head.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cstdint>

namespace {

// Runs as one task that throws waiting items into the garden, one at each due frame, and then
// deletes itself. The first phase empties the stock and points the task's exec at the second,
// which works through the bought queue; both pace themselves with the entity's counter. The number
// of bought items is copied into the task at creation, so a visit tries each queued place once,
// from the back, even when an egg stays behind.
constexpr int kStockQueue = 10; // the stock's queued entries start here

std::int32_t& Count(Task* task) { return task->spare1.i; }

// Every 17th frame.
bool ThrowDue(EntityData* e) {
    // The counter is tested before it is raised: values 0 to 15 give sixteen refusals, and the
    // next call sees 16, passes and starts again from 0.
    if (e->counter++ <= 15) return false;
    e->counter = 0;
    return true;
}

void Throw(qzVector* position, qzVector* velocity) {
    // Separate statements fix the order of the three draws; as arguments of one call their order
    // would be unspecified and a seeded run could differ.
    const float r1 = platform::crt::Rand01();
    const float r2 = platform::crt::Rand01();
    const float r3 = platform::crt::Rand01();
    AL_ArrivalThrow(r1, r2, r3, position, velocity);
}

std::int32_t Player1Yaw() { return PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0; }

// Takes queue entry i out: its category -1, the entries behind it moved
// down one place.
void TakeOut(AL_BlackMarketQueue& q, int i) {
    q.items[i].category = -1;
    // The caller has already lowered q.count, so it is now the last used index. With three items
    // and i = 2 it is 2 and nothing lies behind; with i = 1 and a waiting egg at 2, the egg moves
    // to 1 and place 2 is cleared.
    if (i == q.count) return;
    const int end = std::min(q.count, kBagItems - 1);
    for (int k = i; k < end; ++k) q.items[k] = q.items[k + 1];
    if (end >= 0) q.items[end].category = -1;
}

void Egg(const AL_ItemKey& key, const qzVector& at, const qzVector& v, AL_BlackMarketQueue& q, int i) {
    if (AL_CountGardenCreatures(AL_CurrentKind()) >= kGardenCreaturesMax) {
        ++q.count; // no room: it stays queued for a later visit
        return;
    }
    std::uint8_t genes[164] = {};
    AL_InitGenes(genes);
    genes[1] = static_cast<std::uint8_t>(key.index);
    if (Task* egg = AL_CreateEgg(genes, AL_AllocVobiRecord(), 0, &at, kEggDelivered))
        if (auto* m = static_cast<MoveWork*>(egg->work2)) m->velocity = v;
    TakeOut(q, i);
}

} // namespace

void AL_ArrivalThrow(float r1, float r2, float r3, qzVector* position, qzVector* velocity) {
    const EntityData* p = PlayerEntities[0];
    *position = p ? p->pos : qzVector{0.0f, 0.0f, 0.0f};
    position->y += 4.5f;
    // As r1 and r2 go from 0 toward 1, y falls from 1.12 to just above 0.80 and z from 0.76 to
    // just above 0.36.
    const qzVector local = {0.0f, 0.96f + (0.5f - r1) * 0.32f, 0.56f + (0.5f - r2) * 0.4f};
    // Up to 30 degrees to either side, in units of 65536 to a turn: r3 = 0 gives -5461 and r3 =
    // 0.5 gives 0.
    const auto spread = static_cast<std::int32_t>((0.5f - r3) * 60.0f * -65536.0f / 360.0f);
    qzMatrix turn = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&turn, 0x4000 - spread - Player1Yaw());
    qzVecTransform(&turn, &local, velocity);
}

void AL_CreateMinimalCreateManager() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_MinimalArrivalsCollected, "AL_MinimalCreateManagerExecutor");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    Count(task) = AL_BlackMarketQueueNow.count;
}

void AL_MinimalArrivalsCollected(Task* task) {
    EntityData* e = task->entity;
    ItemStock* stock = ItemStockGet(0);
    stock->hold = 100;
    if (!ThrowDue(e)) return;
    qzVector at, v;
    Throw(&at, &v);
    // Takes from the end: a count of 3 reads entry 12 and leaves 2. An empty stock and a negative
    // code both end this phase.
    const int code = stock->count > 0 ? stock->entries[kStockQueue + --stock->count].kind : -1;
    if (code < 0) {
        task->exec = AL_MinimalArrivalsBought;
        return;
    }
    if (code < kMinimalAnimalKinds) AL_CreateMinimal(code, &at, Player1Yaw(), &v, AL_FindFreeItemSaveSlot(kAlwMinimal));
    else if (code < kDriveCodeFirst + kDriveKinds)
        ALO_CreateMurakDrive(code - kDriveCodeFirst, &at, &v, AL_FindFreeItemSaveSlot(kAlwMinimal));
}

void AL_MinimalArrivalsBought(Task* task) {
    if (!ThrowDue(task->entity)) return;
    qzVector at, v;
    Throw(&at, &v);
    if (Count(task) <= 0) {
        TaskSetDeleted(task);
        return;
    }
    AL_BlackMarketQueue& q = AL_BlackMarketQueueNow;
    // Going down from the back keeps the lower indices valid while TakeOut moves later entries.
    const int i = --Count(task);
    if (i >= kBagItems) return;
    const AL_ItemKey key = q.items[i];
    --q.count;
    switch (key.category) {
    case kItemEgg: Egg(key, at, v, q, i); return;
    case kItemFruit: ALO_CreateFruit(key.index, &at, Player1Yaw(), &v, AL_FindFreeItemSaveSlot(kAlwFruit)); break;
    case kItemSeed: ALO_CreateSeed(key.index, &at, &v, AL_FindFreeItemSaveSlot(kAlwSeed)); break;
    case kItemHat: ALO_CreateObakeHead(key.index, &at, Player1Yaw(), &v, AL_FindFreeItemSaveSlot(kAlwHat)); break;
    default: break;
    }
    TakeOut(q, i);
}
