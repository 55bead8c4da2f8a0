// The creature's memory lists and relation entries.
#include "src/petworld/creature/vobi_memory.h"

#include "src/core/player_slots.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps a creature's short-term sight and its lasting relation to player 1's character.
// AL_MemoryUpdate empties the lists in the creature's work, tests the player and the world's
// entities against the head's sight cone, and stores what passes; the AL_GetSeen calls then answer
// from those lists, so they are only as fresh as the last update. The relation calls instead edit
// six bytes in the creature's record, chosen by the player's character.
constexpr float kToAngle = 10430.38043493439f; // 0x10000 / 2 pi

// Entries are wiped along with the count, so no task pointer from an earlier refill stays behind.
// The far distance lets the first closer candidate become the nearest.
void ClearList(VobiMemoryList& list) {
    list.count = 0;
    list.seen = 0;
    list.words[0] = list.words[1] = list.words[2] = 0;
    list.nearestDistance = kVobiMemoryFar;
    list.nearest = -1;
    for (VobiMemoryEntry& e : list.entries) {
        e.marks[0] = e.marks[1] = e.marks[2] = e.marks[3] = -1;
        e.distance = kVobiMemoryFar;
        e.flag = 0;
        e.task = nullptr;
        e.words[0] = e.words[1] = e.words[2] = 0;
    }
}

void ClearAll(VobiWork* work) {
    for (VobiMemoryList& list : work->memory)
        ClearList(list);
}

// The distance to a seen candidate, or a negative value when it is not seen.
float SightDistance(const VobiWork* work, const qzVector& p) {
    const float dx = p.x - work->head.pos.x;
    const float dy = p.y - work->head.pos.y;
    const float dz = p.z - work->head.pos.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negated less-than so that a NaN distance also counts as unseen; a target
    // exactly at the range is unseen too.
    if (!(d < work->sight.range)) return -1.0f;
    const int toward = static_cast<int>(kToAngle * std::atan2(dx, dz));
    // The mask wraps the difference into one turn of 0x10000 and the next line folds it to the
    // shorter side. Facing 0xF000 with the target toward 0x1000 gives 0x2000, not 0xE000. Height
    // counts in the distance but not in this angle.
    int off = (toward - static_cast<int>(work->head.rot.y)) & 0xFFFF;
    if (off > 0x8000) off = 0x10000 - off;
    return off < work->sight.halfAngle ? d : -1.0f;
}

// Remembers a seen candidate; a full list keeps its first 32.
void Remember(VobiMemoryList& list, Task* seen, float d) {
    // Once the list is full, even a closer candidate is dropped, so the nearest is the nearest of
    // those stored.
    if (list.count >= kVobiMemoryEntries) return;
    VobiMemoryEntry& e = list.entries[list.count];
    e.distance = d;
    e.flag = 1;
    e.task = seen;
    list.seen = 1;
    if (d < list.nearestDistance) {
        list.nearestDistance = d;
        // Must come before the count goes up, since the count is still this entry's index. On
        // equal distances the earlier entry stays nearest.
        list.nearest = list.count;
    }
    ++list.count;
}

void LookAtKind(Task* task, VobiWork* work, VobiMemoryList& list, int kind) {
    for (const WorldEntity& entry : WorldEntities.entries[kind]) {
        Task* owner = entry.owner;
        if (!owner || owner == task || !owner->entity) continue;
        const float d = SightDistance(work, owner->entity->pos);
        if (d >= 0.0f) Remember(list, owner, d);
    }
}

// The relation entry of player 1's character in the creature's record.
std::uint8_t* Relation(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return nullptr;
    return work->record->bytes + kRelationEntries + 6 * AL_GetPlayerCharIndex();
}

// Has no null checks: callers first get a non-null Relation, which proves the work and record
// exist.
int Personality(Task* task, int i) {
    return static_cast<std::int8_t>(AL_GetVobiWork(task)->record->bytes[vobi::kPersonality + i]);
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
void SetU16(std::uint8_t* p, int v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace

void AL_MemoryInit(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    ClearAll(work);
    work->sight.range = 50.0f;
    work->sight.wide = 20024;
    // Half of the wide angle, about 55 degrees either side in units of 65536 to the turn.
    work->sight.halfAngle = 10012;
    work->sight.near[0] = work->sight.near[1] = 40.0f;
}

int AL_MemoryUpdate(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return 0;
    ClearAll(work);
    if (Task* player = PlayerTasks[0]; player && player != task && PlayerEntities[0]) {
        const float d = SightDistance(work, PlayerEntities[0]->pos);
        if (d >= 0.0f) Remember(work->memory[kMemoryPlayer], player, d);
    }
    LookAtKind(task, work, work->memory[kMemoryCreatures], kAlwCreature);
    LookAtKind(task, work, work->memory[kMemoryFruit], kAlwFruit);
    LookAtKind(task, work, work->memory[kMemoryTrees], kAlwUnused4);
    // Shares the list with the kind above, which is read first and so takes the free entries
    // first.
    LookAtKind(task, work, work->memory[kMemoryTrees], kAlwTree);
    LookAtKind(task, work, work->memory[kMemoryToys], kAlwToy);
    int seen = 0;
    for (const VobiMemoryList& list : work->memory)
        seen |= list.seen ? 1 : 0;
    return seen;
}

int AL_CanSee(Task* task, const qzVector* target) {
    VobiWork* work = AL_GetVobiWork(task);
    return work && target && SightDistance(work, *target) >= 0.0f ? 1 : 0;
}

Task* AL_GetSeenPlayer(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return nullptr;
    const VobiMemoryList& list = work->memory[kMemoryPlayer];
    // The list only says whether the player was seen; the task returned is the current one, not
    // the stored pointer.
    return list.seen && list.nearest >= 0 ? PlayerTasks[0] : nullptr;
}

Task* AL_GetNearestSeenToy(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return nullptr;
    const VobiMemoryList& list = work->memory[kMemoryToys];
    if (!list.seen || list.nearest < 0 || list.nearest >= kVobiMemoryEntries) return nullptr;
    return list.entries[list.nearest].task;
}

int AL_GetPlayerCharIndex() {
    const PlayerWork* player = PlayerWorks[0];
    if (!player) return 0;
    const int id = player->characterId;
    // Any other id falls back to entry 0, which keeps Relation inside the six entries.
    return id >= 1 && id <= 5 ? id : 0;
}

void AL_RelationAddLike(Task* task, int delta) {
    std::uint8_t* r = Relation(task);
    if (!r) return;
    r[0] = static_cast<std::uint8_t>(std::clamp(static_cast<std::int8_t>(r[0]) + delta, -100, 100));
    if (delta > 0) {
        const int p2 = Personality(task, 2);
        const int p11 = Personality(task, 11);
        // Each term is truncated separately: personalities of 0 take 10 + 10 off, and a value of
        // 50 makes its term 350 * 10 / 300 = 11.
        r[1] = static_cast<std::uint8_t>(std::clamp(r[1] - (p2 + 300) * 10 / 300 - (p11 + 300) * 10 / 300, 0, 200));
    }
    AL_RelationMeet(task);
}

void AL_RelationHit(Task* task, int amount) {
    std::uint8_t* r = Relation(task);
    if (!r) return;
    const int p2 = Personality(task, 2);
    const int p11 = Personality(task, 11);
    // Higher personality values soften the rise: with an amount of 10, values 50 and 0 add 8 + 10
    // = 18.
    r[1] = static_cast<std::uint8_t>(std::clamp(r[1] + (300 - p11) * amount / 300 + (300 - p2) * amount / 300, 0, 200));
}

void AL_RelationMeet(Task* task) {
    std::uint8_t* r = Relation(task);
    if (!r) return;
    const int meetings = U16(r + 4);
    // The count stops at 0xFFFF instead of wrapping to 0.
    if (meetings != 0xFFFF) SetU16(r + 4, meetings + 1);
    // Division comes first, so 100 becomes 66, and 1 or 2 becomes 0.
    SetU16(r + 2, U16(r + 2) / 3 * 2);
}

int AL_HasKnowledge(Task* task, int n) {
    VobiWork* work = AL_GetVobiWork(task);
    // The range check also keeps the shift below the word's 32 bits, past which it would be
    // undefined.
    if (!work || !work->record || n < 0 || n > 31) return 0;
    return (vobi::Get<std::uint32_t>(work->record, kKnowledgeBits) >> n) & 1;
}
