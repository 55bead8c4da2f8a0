// A garden rebuilt from the garden save block and written back: saved object
// lists, trees, creatures, carrying between pet stages, and the counts and
// lists over the creature records.
#include "src/petworld/garden_save/garden_population.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Turns the current garden block's item entries and creature records into live tasks when a stage
// starts, and packs the live objects back into it. A saved object is created with a pointer to its
// own entry, and packing writes back through the entry pointer in the world entity's data.
// AL_Carried names the record and the entry that travel between stages; the restoring passes skip
// both, and AL_CreateCarriedCreature and AL_RestoreCarriedObject create them beside the player.
// AL_PopulateGarden therefore has to run before AL_CreateCarriedCreature, which clears the carried
// record. An entry is free when its kind is -1, a record when its type is 0.
VobiRecord* AL_CreatureLists[6][8];

// Indexed by garden - 1. Some points stand twice in a row of the table and so are drawn more
// often: in garden 2, rows 10, 13 and 14 repeat rows 0, 3 and 4, and in garden 3, rows 10 to 15
// repeat rows 0 to 5.
const qzVector AL_GardenSpawnPoints[3][16] = {
    {{-132.27f, 12.93f, -140.57f},
     {-157.98f, 20.67f, -67.38f},
     {60.93f, 0.0f, -66.52f},
     {20.48f, 0.25f, -72.79f},
     {-87.52f, 8.0f, -152.34f},
     {-58.61f, 2.24f, 5.39f},
     {49.57f, 10.0f, 53.68f},
     {-8.12f, 9.59f, 50.53f},
     {-126.04f, 12.0f, -45.7f},
     {-6.38f, 0.0f, -148.2f},
     {34.71f, 0.25f, -37.96f},
     {-26.44f, 0.0f, -57.23f},
     {69.84f, 9.78f, 3.59f},
     {-14.27f, 0.1f, -101.63f},
     {40.83f, 0.0f, -94.11f},
     {-35.07f, 0.0f, -161.74f}},
    {{-7.5f, 0.0f, 7.5f},
     {104.0f, 0.0f, 70.0f},
     {-62.0f, 0.0f, 0.0f},
     {-0.5f, 33.8f, -68.0f},
     {-107.5f, 0.0f, 35.0f},
     {-3.5f, 0.0f, 85.0f},
     {91.0f, 1.6f, -110.0f},
     {-44.0f, 5.5f, -58.0f},
     {54.0f, 0.0f, 39.0f},
     {85.0f, 0.0f, 90.0f},
     {-7.5f, 0.0f, 7.5f},
     {104.0f, 0.0f, 7.0f},
     {-148.0f, 0.0f, 0.0f},
     {-0.5f, 33.8f, -68.0f},
     {-107.5f, 0.0f, 35.0f},
     {-3.5f, 0.0f, -85.0f}},
    {{-13.0f, 0.0f, -12.0f},
     {-27.0f, 0.0f, -85.0f},
     {-95.0f, 0.0f, 26.0f},
     {105.0f, 0.0f, -111.0f},
     {22.0f, 0.0f, 33.0f},
     {-8.0f, 0.0f, -63.0f},
     {137.0f, 0.7f, 15.0f},
     {14.5f, 0.0f, -118.0f},
     {-112.0f, 2.5f, -55.0f},
     {-54.0f, 0.0f, 85.0f},
     {-13.0f, 0.0f, -12.0f},
     {-27.0f, 0.0f, -85.0f},
     {-95.0f, 0.0f, 26.0f},
     {105.0f, 0.0f, -111.0f},
     {22.0f, 0.0f, 33.0f},
     {-8.0f, 0.0f, -63.0f}},
};

namespace {

constexpr float kTurn16 = 182.04445f; // 16-bit angle units a degree

float Random() {
    return platform::crt::Rand01();
}
// A whole turn is 65536 units, so a draw of 0.25 gives about 0x4000, a quarter turn.
int RandomFacing() {
    return static_cast<int>(Random() * 360.0f * kTurn16);
}

bool InGarden(int kind) {
    return kind >= 1 && kind <= 3;
}

// The draw is scaled by rows and cut to a whole number, so rows lies just under the count wanted:
// with 15.9 even a draw of 1.0 gives index 15, inside the table. The garden must be 1 to 3;
// callers test InGarden first.
const qzVector& RandomSpawnPoint(int garden, float rows) {
    return AL_GardenSpawnPoints[garden - 1][static_cast<int>(Random() * rows)];
}

int RecordType(const VobiRecord* r) {
    return r->bytes[vobi::kType];
}
int RecordGarden(const VobiRecord* r) {
    return r->bytes[vobi::kGarden];
}
int RecordStatus(const VobiRecord* r) {
    return r->bytes[vobi::kStatus];
}

int BagItemsOfKind(const GardenSaveBlock* block, int kind) {
    int n = 0;
    for (const auto& item : block->bag)
        if (item.category == kind) ++n;
    return n;
}

// Kind 2 holds two sorts of object in one list: entry kinds below 21 are small animals, and from
// 21 on they are drives numbered from 0, so 23 makes drive 2. Drives and seeds take no facing.
// Null comes back for a kind without a saved list.
Task* CreateSavedObject(int kind, ItemSaveEntry* entry, const qzVector* position, int facing) {
    const qzVector still = {0.0f, 0.0f, 0.0f};
    switch (kind) {
    case 2:
        if (entry->kind >= 21) return ALO_CreateMurakDrive(entry->kind - 21, position, &still, entry);
        return AL_CreateMinimal(entry->kind, position, facing, &still, entry);
    case 3:
        return ALO_CreateFruit(entry->kind, position, facing, &still, entry);
    case 7:
        return ALO_CreateSeed(entry->kind, position, &still, entry);
    case 9:
        return ALO_CreateObakeHead(entry->kind, position, facing, &still, entry);
    default:
        return nullptr;
    }
}

void DropPlayerHeld() {
    if (PlayerTasks[0] && PlayerEntities[0]) PlayerDropHeldObject(0, PlayerEntities[0]);
    // Cleared apart from the drop above, so that no old task pointer stays behind when the
    // player's entity is missing and nothing could be dropped.
    if (PlayerWorks[0]) PlayerWorks[0]->carriedTask = nullptr;
}

// The mode filters of the creature list.
bool ListedInMode(const VobiRecord* r, int mode) {
    const int type = RecordType(r);
    // The same status that AL_PopulateGarden asks for before it creates a creature of type 2 or
    // more.
    const bool home = RecordStatus(r) == 255;
    switch (mode) {
    case 1:
        // Leaves out every third type from 7 on: type 13 gives (13 - 7) % 3 = 0 and is dropped,
        // type 14 gives 1 and stays.
        return type > 1 && (type < 7 || (type - 7) % 3 != 0) && home;
    case 2:
        // The same pattern one type lower: 6, 9, 12 and so on are left out.
        return type > 1 && (type < 6 || (type - 6) % 3 != 0) && home;
    case 3:
        // The one mode that lists type 1, and the one that ignores the status.
        return type >= 1 && type <= 25;
    default:
        return type >= 2 && type <= 25 && home;
    }
}

} // namespace

// The first -1 is the kind, which the slot search and the counts test; the other fields are reset
// so that nothing of the former object remains.
ItemSaveEntry* AL_ClearSaveEntry(ItemSaveEntry* entry) {
    *entry = ItemSaveEntry{-1, -1, 0, 0, 0.0f, 0.0f, 0.0f};
    return entry;
}

// The pointer leads into the current block itself, so writes through it change the save data.
// Callers must allow for null.
ItemSaveEntry* AL_GetSavedList(int kind) {
    GardenSaveBlock* block = AL_GetGardenBlock();
    switch (kind) {
    case 2:
        return block->minimals;
    case 3:
        return block->fruit;
    case 7:
        return block->seeds;
    case 9:
        return block->hats;
    default:
        return nullptr;
    }
}

namespace {

// The length of a saved list, small animals and drives included.
int ListLength(int kind) {
    // AL_GetSavedListSize answers 0 for kind 2, so a loop bounded by it would pass over the small
    // animals without a sign. Loops over the saved lists take their bound here.
    return kind == 2 ? kSavedMinimals : AL_GetSavedListSize(kind);
}

} // namespace

// The small animals' list is not among the sizes the menus ask for.
int AL_GetSavedListSize(int kind) {
    switch (kind) {
    case 3:
        return kSavedFruit;
    case 7:
        return kSavedSeeds;
    case 9:
        return kSavedHats;
    default:
        return 0;
    }
}

GardenSaveBlock* AL_ClearSavedList(int kind) {
    ItemSaveEntry* list = AL_GetSavedList(kind);
    for (int i = 0; list && i < ListLength(kind); ++i)
        AL_ClearSaveEntry(&list[i]);
    return AL_GetGardenBlock();
}

// The entry is found but not claimed: until the caller writes a kind into it, the next call
// returns the same one. Null means the list is full or the kind has no list.
ItemSaveEntry* AL_FindFreeItemSaveSlot(int kind) {
    ItemSaveEntry* list = AL_GetSavedList(kind);
    for (int i = 0; list && i < ListLength(kind); ++i)
        if (list[i].kind == -1) return &list[i];
    return nullptr;
}

// Fruit is counted wherever it is kept: in the saved list, on the trees of all gardens and in the
// bag. With 5 used entries, 2 tree bytes above 44 and 1 fruit in the bag the answer is 8. Kind 2
// counts as 0 although it has a list.
int AL_CountSavedObjects(int kind) {
    if (kind != 3 && kind != 7 && kind != 9) return 0;
    const ItemSaveEntry* list = AL_GetSavedList(kind);
    int n = 0;
    for (int i = 0; i < ListLength(kind); ++i)
        if (list[i].kind != -1) ++n;
    if (kind == 3) {
        const GardenSaveBlock* block = AL_GetGardenBlock();
        for (const auto& garden : block->trees)
            for (const auto& tree : garden)
                for (int f = 4; f <= 6; ++f)
                    if (tree[f] > 44) ++n;
        n += BagItemsOfKind(block, 3);
    }
    return n;
}

int AL_SavedObjectLimit(int kind) {
    switch (kind) {
    case 3:
        return 40;
    case 7:
        return 12;
    case 9:
        return 24;
    default:
        return 0;
    }
}

int AL_CountUsedHatEntries() {
    int n = 0;
    for (const ItemSaveEntry& hat : AL_GetGardenBlock()->hats)
        if (hat.kind != -1) ++n;
    return n;
}

// Status plays no part here, so creatures that AL_PopulateGarden would not create still take up a
// place in the garden.
int AL_CountGardenCreatures(int garden) {
    int n = 0;
    for (const VobiRecord& r : AL_GetGardenBlock()->records)
        if (RecordType(&r) != 0 && RecordGarden(&r) == garden) ++n;
    return n;
}

// Adds up places taken, not places left: used records, bag items of category 1, and 7 more for
// either garden flag that is still unset. With 5 records, 1 bag item and just flag 0x10 set, the
// answer is 5 + 1 + 7 = 13.
int AL_CountCreatureSpace() {
    const GardenSaveBlock* block = AL_GetGardenBlock();
    int n = 0;
    for (const VobiRecord& r : block->records)
        if (RecordType(&r) != 0) ++n;
    n += BagItemsOfKind(block, 1);
    if (!AL_IsGardenFlagSet(0x10)) n += 7;
    if (!AL_IsGardenFlagSet(0x40)) n += 7;
    return n;
}

// The record comes back zeroed, and type 0 still means free, so the caller must set the type
// before asking for another or it gets the same record again. Null when all records are used.
VobiRecord* AL_AllocVobiRecord() {
    for (VobiRecord& r : AL_GetGardenBlock()->records) {
        if (RecordType(&r) == 0) {
            std::memset(&r, 0, sizeof r);
            return &r;
        }
    }
    return nullptr;
}

// The current copy's records go to lists 0..2 and the other copy's to 3..5.
// (Listing copy 0 for both halves showed one copy twice and the current copy
// never when the current copy is 1.)
void AL_ListCreaturesByGarden(int mode) {
    // Clearing first is what leaves a null after the last record of a short list. A list with all
    // 8 places filled has no null, so readers must stop at 8 too.
    std::memset(AL_CreatureLists, 0, sizeof AL_CreatureLists);
    const GardenSaveBlock* copies[2] = {AL_GetGardenBlock(), AL_GetOtherGardenBlock()};
    for (int c = 0; c < 2; ++c) {
        int used[3] = {0, 0, 0};
        for (const VobiRecord& r : copies[c]->records) {
            const int garden = RecordGarden(&r);
            // The range test has to come before used[garden - 1] is touched, since a record's
            // garden byte may be 0.
            if (garden < 1 || garden > 3 || !ListedInMode(&r, mode)) continue;
            int& n = used[garden - 1];
            if (n >= 8) continue;
            // Garden 2 of the other copy goes to list 1 * 3 + 2 - 1 = 4. The table points at the
            // records in the blocks, not at duplicates, so a change made through it changes the
            // save data.
            AL_CreatureLists[c * 3 + garden - 1][n++] = const_cast<VobiRecord*>(&r);
        }
    }
}

void AL_RestoreSavedObjects(int kind) {
    const int garden = AL_GetStageKind();
    if (!InGarden(garden)) return;
    // Drawn once, so all objects restored by this call share one facing.
    const int facing = RandomFacing();
    ItemSaveEntry* list = AL_GetSavedList(kind);
    for (int i = 0; list && i < ListLength(kind); ++i) {
        ItemSaveEntry* entry = &list[i];
        if (entry->kind == -1) {
            AL_ClearSaveEntry(entry);
        } else if (entry->garden == garden) {
            // The carried object is made by AL_RestoreCarriedObject; creating it here as well
            // would give two live objects writing to one entry.
            if (entry == AL_Carried.entry) continue;
            // The value of a fruit is the low 16 bits of its rot.z at packing time; a fruit packed
            // with 0 there is not brought back and its entry is freed.
            if (kind == 3 && entry->value == 0) {
                AL_ClearSaveEntry(entry);
                continue;
            }
            const qzVector position = {entry->x, entry->y, entry->z};
            CreateSavedObject(kind, entry, &position, facing);
        } else if (entry->garden < 1 || entry->garden > 3) {
            // An entry that belongs to none of the three gardens could not be restored anywhere,
            // so its slot is freed. Entries of the other two gardens are left alone.
            AL_ClearSaveEntry(entry);
        }
    }
}

void AL_RestoreGarden() {
    const int garden = AL_GetStageKind();
    if (!InGarden(garden)) return;
    for (int t = 0; t < kGardenTrees; ++t)
        ALO_CreateGrowTree(&AL_GardenTreeSpots[garden - 1][t], AL_GetGardenBlock()->trees[garden - 1][t]);
    AL_RestoreSavedObjects(2);
    AL_RestoreSavedObjects(3);
    AL_RestoreSavedObjects(7);
    AL_RestoreSavedObjects(9);
}

// Creates the garden's creatures from their records. When a creature is being carried in from
// elsewhere and 8 or more already live here, one resident is first picked to move to another
// garden.
void AL_PopulateGarden() {
    const int garden = AL_GetStageKind();
    if (!InGarden(garden)) return;
    GardenSaveBlock* block = AL_GetGardenBlock();
    auto* carried = static_cast<VobiRecord*>(AL_Carried.record);
    bool crowded = false;
    int moveTo = 0;
    int moveIndex = -1;
    if (carried && RecordGarden(carried) != garden && AL_CountGardenCreatures(garden) > 7) {
        crowded = true;
        // d and b become the two other gardens: 2 and 3 for garden 1, 1 and 3 for garden 2, 1 and
        // 2 for garden 3.
        int d = garden == 1 ? 2 : 1;
        int b = garden == 3 ? 2 : 3;
        bool haveD = AL_CountGardenCreatures(d) <= 7;
        bool haveB = AL_CountGardenCreatures(b) < 8;
        if (haveB) {
            // With room in both gardens the draw decides between them; with room in b alone, b is
            // taken.
            if (!haveD || Random() < 0.5f) d = b;
            haveD = true;
        }
        // If both other gardens are full, the resident goes to the garden the carried creature
        // comes from.
        moveTo = haveD ? d : RecordGarden(carried);
        moveIndex = static_cast<int>(Random() * 7.9999f);
    }
    int counted = 0;
    for (VobiRecord& r : block->records) {
        if (RecordGarden(&r) != garden) continue;
        // Counted before the skips below, so the index is the record's place among all records of
        // this garden, which is what moveIndex (0 to 7) refers to.
        const int index = counted++;
        // Carried records and those held by the link are not created here, or the same creature
        // would exist twice.
        if (&r == carried || &r == AL_LinkGetPendingRecord() || AL_LinkPortHoldsRecord(&r)) continue;
        const qzVector& spawn = RandomSpawnPoint(garden, 15.9f);
        if (crowded && index == moveIndex) {
            // Moving changes just the garden byte; no task is made, and the creature appears when
            // its new garden is next populated.
            r.bytes[vobi::kGarden] = static_cast<std::uint8_t>(moveTo);
            continue;
        }
        const int type = RecordType(&r);
        // Type 1 is created whatever its status, type 2 and above with status 0xFF, and a free
        // record of type 0 creates nothing.
        if (type == 1) {
            CreateVobi(&r, 0, nullptr, &spawn, RandomFacing());
        } else if (type >= 2 && RecordStatus(&r) == 0xFF) {
            Task* task = CreateVobi(&r, 0, nullptr, &spawn, RandomFacing());
            if (task && vobi::Get<std::uint16_t>(&r, vobi::kFixedBehaviour) != 0) AL_SetBehavior(task, AL_Decisions.fixedStart, -1);
        }
    }
}

Task* AL_CreateCarriedCreature() {
    DropPlayerHeld();
    auto* carried = static_cast<VobiRecord*>(AL_Carried.record);
    if (!carried) return nullptr;
    EntityData* player = PlayerEntities[0];
    if (!player) return nullptr;
    // Turns the player's yaw into the direction in which the creature is placed, 3 units away.
    // With rot.y 0, a is 0x4000, the sine is 1 and the cosine 0, so it stands 3 units along +x.
    // The mask below brings a negative a back into one turn.
    const int a = 0x4000 - player->rot.y;
    const float radians = static_cast<float>(a & 0xFFFF) * (6.2831855f / 65536.0f);
    const qzVector position = {player->pos.x + 3.0f * std::sin(radians), player->pos.y,
                               player->pos.z + 3.0f * std::cos(radians)};
    Task* task = CreateVobi(carried, 0, nullptr, &position, a);
    if (task && task->entity) {
        // Restores the pose AL_CarryCreature noted: facing 1 keeps the direction a, 0 turns the
        // creature half round.
        task->entity->rot.y = AL_Carried.facing ? a : a + 0x8000;
        const int kind = AL_GetStageKind();
        if ((kind == 6 || kind == 7) && RecordType(carried) != 1) {
            if (VobiWork* work = AL_GetVobiWork(task)) {
                work->flags |= kVobiFlagReduced;
                work->flags &= ~kVobiFlagTimer;
            }
        }
        // The creature is handed to the player when no other task holds the request; otherwise it
        // is created without being taken up.
        if (PlayerWorks[0] && !PlayerWorks[0]->heldRequestTask) {
            task->entity->flags |= 0x1000;
            player->action = 26;
            PlayerWorks[0]->heldRequestTask = task;
        }
    }
    // Cleared even if the creation failed. The earlier return for a missing player leaves the
    // record set, so the call can be made again.
    AL_Carried.record = nullptr;
    return task;
}

Task* AL_RestoreCarriedObject() {
    const int kind = AL_Carried.objectKind;
    auto* entry = static_cast<ItemSaveEntry*>(AL_Carried.entry);
    if ((kind != 2 && kind != 3 && kind != 7 && kind != 9) || !entry || entry->kind == -1) return nullptr;
    EntityData* player = PlayerEntities[0];
    if (!player) return nullptr;
    const int r = player->rot.y;
    const float radians = static_cast<float>(r & 0xFFFF) * (6.2831855f / 65536.0f);
    const qzVector position = {player->pos.x + 3.0f * std::sin(radians), player->pos.y,
                               player->pos.z + 3.0f * std::cos(radians)};
    // Must come before carriedTask is set below, because DropPlayerHeld clears it.
    DropPlayerHeld();
    Task* task = CreateSavedObject(kind, entry, &position, r);
    // Outside the gardens the entry keeps its last garden, so AL_RestoreSavedObjects still finds a
    // valid one later. AL_Carried.entry stays set, which keeps that pass from making a second
    // object.
    if (InGarden(AL_GetStageKind())) entry->garden = static_cast<std::int16_t>(AL_GetStageKind());
    if (task && PlayerWorks[0]) {
        player->flags |= kEntityCarrying;
        PlayerWorks[0]->carriedTask = task;
    }
    return task;
}

// Notes which creature goes to the next stage and whether it was looking towards the player,
// within a quarter turn to either side. Without a player the facing stays 0.
void AL_CarryCreature(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    AL_Carried.record = work->record;
    AL_Carried.facing = 0;
    if (EntityData* player = PlayerEntities[0]) {
        const float dx = player->pos.x - work->head.pos.x;
        const float dz = player->pos.z - work->head.pos.z;
        const int heading = static_cast<int>(std::atan2(dx, dz) * (65536.0f / 6.2831855f));
        // The 16-bit cast takes the difference the short way round: rot.y 0xF800 and heading
        // -0x1000 differ by 0x10800, which becomes 0x0800 and counts as facing.
        const auto diff = static_cast<std::int16_t>(work->head.rot.y - heading);
        AL_Carried.facing = (diff > -0x4000 && diff < 0x4000) ? 1 : 0;
    }
}

ItemSaveEntry* AL_DropCarriedObject() {
    if (PlayerWorks[0] && PlayerWorks[0]->carriedTask) {
        // The task is marked deleted first, as DropPlayerHeld clears the pointer to it.
        TaskSetDeleted(PlayerWorks[0]->carriedTask);
        DropPlayerHeld();
    }
    auto* entry = static_cast<ItemSaveEntry*>(AL_Carried.entry);
    if (entry) AL_ClearSaveEntry(entry);
    AL_Carried.objectKind = -1;
    AL_Carried.entry = nullptr;
    // The entry returned has already been freed, so it serves as an empty slot and tells nothing
    // about the object dropped. It is null if none was carried.
    return entry;
}

void AL_PackSavedEntry(int kind, Task* owner, ItemSaveEntry* entry) {
    if (!owner || !entry || !owner->entity) return;
    const int garden = AL_GetStageKind();
    const EntityData* e = owner->entity;
    if (kind == 3) entry->value = static_cast<std::uint16_t>(e->rot.z);
    auto respawn = [&] {
        if (InGarden(garden)) {
            const qzVector& p = RandomSpawnPoint(garden, 14.9999f);
            entry->x = p.x;
            entry->y = p.y;
            entry->z = p.z;
        } else {
            entry->x = 0.0f;
        }
    };
    // With this flag set the entity's own position is not saved, and a fruit's counter does not
    // advance.
    if (e->flags & 0x8000) {
        respawn();
    } else {
        // A fruit that has lasted nine saves rots away: its entry is freed
        // whole (kind -1, no garden, no place), rather than freed with the
        // fruit's last place and garden still written into it, so that a
        // free entry always reads the same.
        if (kind == 3 && ++entry->counter >= 9) {
            AL_ClearSaveEntry(entry);
            return;
        }
        entry->x = e->pos.x;
        entry->y = e->pos.y;
        entry->z = e->pos.z;
        // An object that has fallen below -100 or touches attribute 205 would come back in a place
        // of no use, so the position just written is replaced.
        if (entry->y < -100.0f || CollisionHitByAttribute(owner, 205)) respawn();
    }
    if (InGarden(garden)) entry->garden = static_cast<std::int16_t>(garden);
}

void AL_PackTrees() {
    for (int kind = 4; kind <= 5; ++kind)
        for (int n = WorldEntities.count[kind] - 1; n >= 0; --n)
            if (Task* tree = ALW_GetEntityTask(kind, n)) ALO_TreePack(tree);
}

// The data pointer of these world entities is taken to be their save entry; an entity without
// entry or owner is turned away by AL_PackSavedEntry.
void AL_PackSavedObjects(int kind) {
    if (kind != 2 && kind != 3 && kind != 7 && kind != 9) return;
    for (int n = WorldEntities.count[kind] - 1; n >= 0; --n)
        if (WorldEntity* e = ALW_GetEntity(kind, n))
            AL_PackSavedEntry(kind, e->owner, static_cast<ItemSaveEntry*>(e->data));
}

void AL_PackGardenSaveData() {
    AL_PackTrees();
    for (int kind : {2, 3, 7, 9})
        AL_PackSavedObjects(kind);
    AL_PackShopState();
    if (AL_GetStageKind() == 4)
        std::memcpy(AL_GetGardenBlock()->raceProgress, AL_RaceWork, kRaceProgressBytes);
    // Has to stay last: a write to the block after this would leave the checksum out of step with
    // the data.
    AL_WriteGardenCrc(AL_GetGardenBlock());
}
