// Object placement: the two placement files joined (their counts held to what
// each file really holds), the table of placement entries, the placement
// pass of the "SetObject" task, distance clipping, retiring and the resets.
#include "src/world/set.h"

#include <cstdio>
#include <climits>
#include <cstring>
#include <iterator>

#include "engine/Base/Log.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"

namespace {

// Joins a stage's two placement files into one buffer, makes table entries from its rows and
// creates the objects' tasks as players come near. The loaded buffer goes to SetObject, which
// resets the shared table, fills it through Install and starts the task that runs PlacementPass.
// The clip functions delete distant objects, and the task hook then frees their entries for a
// later pass. Entries point into the joined buffer, so it must outlive their use.
SetObjectReset g_resets[8];
int g_resetCount;

// Deleting a task made by placement frees its row for the next pass.
const bool g_taskHookSet = [] {
    // The present bit stays, so PlacementPass may create the object again. entry->task is not
    // cleared here: test the bit, not the pointer.
    TaskPlacementRelease = [](PlacementEntry* entry) {
        entry->flags &= static_cast<std::uint16_t>(~kPlacementLoaded);
    };
    return true;
}();
constexpr const char* kSource = "set";
constexpr float kDefaultRange = 160000.0f;

const ObjectList* g_list;
Task* g_task;
bool g_firstPassDone;

std::uint32_t Swap32Once(std::uint32_t* p) {
    if (!QXVSwapMarkOnce(p)) *p = ByteSwap32(*p);
    return *p;
}
void Swap16Once(void* p) {
    if (QXVSwapMarkOnce(p)) return;
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    v = ByteSwap16(v);
    std::memcpy(p, &v, 2);
}

// Within sqrt(r) of the point: the squared distance, axis by axis.
bool Within(const float* a, const qzVector& b, float r) {
    float s = (a[0] - b.x) * (a[0] - b.x);
    if (s > r) return false;
    s += (a[1] - b.y) * (a[1] - b.y);
    if (s > r) return false;
    return s + (a[2] - b.z) * (a[2] - b.z) <= r;
}

struct SavedState {
    std::int32_t rotation[3];
    float position[3];
    float scale[3];
};

// The flag is tested first because savedState shares its storage with unloadRange: without the
// flag the bits are a float. The flag stays set, so the caller must clear it.
void FreeSaved(PlacementEntry& e) {
    if ((e.flags & kPlacementSaved) && e.savedState) MemFreeTagged(e.savedState, kSource, 60);
    e.savedState = nullptr;
}

// A parameter as a whole number, truncated; the file's float may be any
// value, so one beyond the int's range gives the nearest end and a NaN 0.
int WholeOf(float v) {
    if (!(v == v)) return 0;
    // INT_MAX has no exact float, so the test is against 2^31, which has; -2^31 itself still
    // converts.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v < -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

// Bits 4-6 of the type's flags choose the rule: one ring, a count from the third parameter held to
// 1..8 (12.7 becomes 12, then 8), or a code in the first.
int RingsOf(const ObjectListEntry& row, const SetEntry& s) {
    switch (row.flags & 0x70) {
    case 0x10: return 1;
    case 0x20: {
        const int n = WholeOf(s.parameters[2]);
        return n > 8 ? 8 : n < 1 ? 1 : n;
    }
    case 0x30:
        switch (WholeOf(s.parameters[0])) {
        case 1: return 5;
        case 3: return 10;
        case 4: return 20;
        default: return 0;
        }
    default: return 0;
    }
}

// SetFileLoadPair left the count in native order but the rows high byte first, so only the rows
// are swapped. g_list must be set by now, or no placed rings are counted.
void Install(void* placement) {
    auto* words = static_cast<std::uint32_t*>(placement);
    const std::uint32_t count = words[0];
    auto* rows = reinterpret_cast<SetEntry*>(static_cast<unsigned char*>(placement) + 32);
    QXVSwapMarksClear();
    for (std::uint32_t i = 0; i < count; ++i) {
        SetEntry& s = rows[i];
        Swap16Once(&s.id);
        for (std::int16_t& r : s.rotation) Swap16Once(&r);
        for (float& f : s.position) Swap32Once(reinterpret_cast<std::uint32_t*>(&f));
        for (float& f : s.parameters) Swap32Once(reinterpret_cast<std::uint32_t*>(&f));
    }
    QXVSwapMarksClose();
    int rings = StageRingBase;
    for (std::uint32_t i = 0; i < count && PlacementCount < kPlacementMax; ++i) {
        PlacementEntry& e = PlacementTable[PlacementCount++];
        e.entry = &rows[i];
        e.timesPlaced = 0;
        e.user = 0;
        e.userWide = 0;
        e.flags = static_cast<std::uint16_t>((e.flags & ~0x44) | kPlacementPresent);
        e.task = nullptr;
        e.unloadRange = 0.0f;
        const std::uint32_t id = rows[i].id & 0x7FFF;
        // A row with an unknown type keeps its table entry, but PlacementPass passes over it and
        // it adds no rings.
        if (g_list && id < g_list->count) rings += RingsOf(g_list->rows[id], rows[i]);
        else if (g_list)
            Magic::Base::Log(Magic::Base::kLogError, "set", "placement row %u names object type %u of a list of %u: skipped",
                             i, id, g_list->count);
    }
    StageRingTotal = static_cast<std::int16_t>(rings);
    HudCounters.ringTotal = StageRingTotal;
}

// Saved states are freed before the table is zeroed, since zeroing drops the pointers to them.
void StateReset() {
    g_list = nullptr;
    g_task = nullptr;
    g_firstPassDone = false;
    for (int i = 0; i < PlacementCount; ++i) FreeSaved(PlacementTable[i]);
    std::memset(static_cast<void*>(PlacementTable), 0, sizeof PlacementTable);
    PlacementCount = 0;
}

void PlacementPass(bool twoPlayers) {
    for (int i = 0; i < PlacementCount; ++i) {
        PlacementEntry& e = PlacementTable[i];
        if (!(e.flags & kPlacementPresent) || (e.flags & kPlacementLoaded)) continue;
        const std::uint32_t id = e.entry->id & 0x7FFF;
        if (!g_list || id >= g_list->count) continue;  // an id beyond the list names nothing
        const ObjectListEntry& row = g_list->rows[id];
        float r = kDefaultRange;
        if (row.flags & kObjectListOwnRange) r = row.rangeSq;
        else if (row.flags & kObjectListNoRange) r = -100.0f;
        const auto* saved = static_cast<const SavedState*>((e.flags & kPlacementSaved) ? e.savedState : nullptr);
        // Two kinds skip the distance test: types without a range, and first-pass types until the
        // first pass ends. The latter are placed wherever they stand, and afterwards only by
        // range.
        if (!(row.flags & kObjectListNoRange) && !((row.flags & kObjectListFirstPass) && !g_firstPassDone)) {
            const float* pos = saved ? saved->position : e.entry->position;
            bool near = PlayerEntities[0] && Within(pos, PlayerEntities[0]->pos, r);
            if (!near && twoPlayers && PlayerEntities[1]) near = Within(pos, PlayerEntities[1]->pos, r);
            if (!near) continue;
        }
        Task* task = TaskCreateWithWork(row.workFlags, row.level, row.exec, row.name);
        if (!task) continue;
        ++e.timesPlaced;
        e.flags |= kPlacementLoaded;
        task->setEntry = &e;
        if (EntityData* ent = task->entity) {
            if (saved) {
                ent->rot = {saved->rotation[0], saved->rotation[1], saved->rotation[2]};
                ent->pos = {saved->position[0], saved->position[1], saved->position[2]};
                ent->scale = {saved->scale[0], saved->scale[1], saved->scale[2]};
            } else {
                const SetEntry& s = *e.entry;
                ent->rot = {s.rotation[0], s.rotation[1], s.rotation[2]};
                ent->pos = {s.position[0], s.position[1], s.position[2]};
                ent->scale = {s.parameters[0], s.parameters[1], s.parameters[2]};
            }
        }
        // Must follow the copy into the entity and precede the write of unloadRange, which
        // overlies the savedState pointer.
        if (saved) {
            FreeSaved(e);
            e.flags &= ~kPlacementSaved;
        }
        e.task = task;
        // The margin stops an object at the edge from being made and deleted in turn: by default
        // it is made within 160000 and kept to 160100. The no-range flag alone gives -100 + 100 =
        // 0, which ClipObjectByDistance reads as no clipping.
        e.unloadRange = r + 100.0f;
    }
}

void SetObjectExec(Task* task) {
    // SetObject sets action to 1 as its last step; until then nothing is placed.
    if (task->entity && task->entity->action != 1) return;
    PlacementPass(PlayerEntities[1] != nullptr);
    g_firstPassDone = true;
}

void SetObjectDestructor(Task*) { StateReset(); }

// A file's size, or -1 when missing.
int SizeOf(const char* name) {
    int size = 0;
    return QXVFileGetSize(name, &size) < 0 ? -1 : size;
}
} // namespace

PlacementEntry PlacementTable[kPlacementMax];
int PlacementCount;
std::int16_t StageRingBase;
std::uint8_t CameraExclusion;

// Both files must exist, even if the _u file adds no rows. The result is a 32-byte head holding
// the count, the _s rows, then the _u rows; SetFilesFree releases it.
void* SetFileLoadPair(int minimumCount, const char* sName, const char* uName) {
    const int sSize = SizeOf(sName), uSize = SizeOf(uName);
    if (sSize < 0 || uSize < 0) return nullptr;
    std::size_t size = static_cast<std::size_t>(sSize) + static_cast<std::size_t>(uSize);
    // minimumCount is in 32-byte blocks, head included: 10 gives 320 bytes, room for 9 rows.
    if (minimumCount > 0 && static_cast<std::size_t>(minimumCount) * 32 > size) size = static_cast<std::size_t>(minimumCount) * 32;
    if (size < 32) size = 32;
    auto* buffer = static_cast<unsigned char*>(MemCallocTagged(1, size, kSource, 200));
    if (!buffer) return nullptr;
    int got = 0;
    if (FileReadToBuffer(sName, buffer, size, &got) != 0 || got < 32) {
        MemFreeTagged(buffer, kSource, 204);
        return nullptr;
    }
    // Only whole rows count: 100 bytes read become 96, the head and 2 rows.
    const std::size_t sBytes = static_cast<std::size_t>(got) & ~std::size_t{31};
    // The counts are held to the rows each file really holds.
    std::uint32_t sCount = ByteSwap32(*reinterpret_cast<std::uint32_t*>(buffer));
    const std::uint32_t sRows = static_cast<std::uint32_t>(sBytes / 32 - 1);
    if (sCount > sRows) sCount = sRows;
    std::uint32_t uCount = 0;
    unsigned char* scratch = FileScratchArea();
    int uGot = 0;
    // When a test here fails, uCount stays 0 and the _s rows are returned alone.
    if (uSize > 32 && scratch && FileReadToBuffer(uName, scratch, kFileScratchSize, &uGot) == 0 && uGot > 32) {
        const std::size_t uBytes = (static_cast<std::size_t>(uGot) - 32) & ~std::size_t{31};
        uCount = ByteSwap32(*reinterpret_cast<std::uint32_t*>(scratch));
        if (uCount > uBytes / 32) uCount = static_cast<std::uint32_t>(uBytes / 32);
        // The _u rows follow the _s rows that the count keeps.
        std::memcpy(buffer + 32 + std::size_t{sCount} * 32, scratch + 32, std::size_t{uCount} * 32);
    }
    *reinterpret_cast<std::uint32_t*>(buffer) = sCount + uCount;
    return buffer;
}

// Each file falls back to the plain name on its own, so a variant's _s file can be joined with the
// plain _u file. Two-player mode wins over game mode 4.
void* SetFilesLoad(const char* stem, int minimumCount) {
    char base[64];
    if (stem) std::snprintf(base, sizeof base, "%s", stem);
    else std::snprintf(base, sizeof base, "set%04d", StageNumber);
    const char* variant = TwoPlayerMode ? "_2p" : GameMode == 4 ? "_hd" : "";
    char sName[96], uName[96], plain[96];
    std::snprintf(sName, sizeof sName, "%s%s_s.bin", base, variant);
    std::snprintf(uName, sizeof uName, "%s%s_u.bin", base, variant);
    if (SizeOf(sName) < 0) std::snprintf(sName, sizeof sName, "%s_s.bin", base);
    if (SizeOf(uName) < 0) {
        std::snprintf(plain, sizeof plain, "%s_u.bin", base);
        std::memcpy(uName, plain, sizeof uName);
    }
    return SetFileLoadPair(minimumCount, sName, uName);
}

// Table entries point into this buffer, so delete the SetObject task before freeing it.
void SetFilesFree(void* buffer) {
    if (buffer) MemFreeTagged(buffer, kSource, 260);
}

void SetObjectResetRegister(SetObjectReset reset) {
    for (int i = 0; i < g_resetCount; ++i)
        if (g_resets[i] == reset) return;
    if (reset && g_resetCount < static_cast<int>(std::size(g_resets))) g_resets[g_resetCount++] = reset;
}

int SetObject(const ObjectList* list, void* placement) {
    // One "SetObject" task at a time: a second one left running would place
    // every entry twice and share the table the new one clears.
    if (g_task) {
        // The destructor runs StateReset, which would wipe the new table if it came after the
        // lines below, so it is detached.
        g_task->destructor = nullptr;
        TaskDelete(g_task);
    }
    StateReset();
    // A stage's switches and dynamites start afresh with its placement.
    for (int i = 0; i < g_resetCount; ++i) g_resets[i]();
    Task* task = TaskCreateWithWork(kTaskEntity, 0, SetObjectExec, "SetObject");
    if (!task) return 0;
    task->destructor = SetObjectDestructor;
    g_task = task;
    g_list = list;
    if (placement) Install(placement);
    if (task->entity) task->entity->action = 1;
    return 1;
}

void SetObjectDelete() {
    if (g_task) TaskDelete(g_task);
}

// Returns 1 when the task is set to be deleted. A zero range, the no-clip flag or a missing entity
// keeps it. The entry stays present, so the object can be placed again.
int ClipObjectByDistance(Task* task, float rangeSq) {
    PlacementEntry* e = task->setEntry;
    if ((e && (e->flags & kPlacementNoClip)) || rangeSq == 0.0f || !task->entity) return 0;
    const qzVector p = task->entity->pos;
    const float pos[3] = {p.x, p.y, p.z};
    if (!CameraExclusion && CameraViews[0] && Within(pos, CameraViews[0]->position, rangeSq)) return 0;
    for (int i = 0; i < 2; ++i)
        if (PlayerEntities[i] && Within(pos, PlayerEntities[i]->pos, rangeSq)) return 0;
    // Deletion waits for the task's next run, so the calling exec can still use the task until it
    // returns.
    task->exec = TaskDelete;
    return 1;
}

int ClipObjectByPlacementRange(Task* task) {
    const PlacementEntry* e = task->setEntry;
    // 168100 is 410 squared, for tasks without a placement entry.
    return ClipObjectByDistance(task, e ? e->unloadRange : 168100.0f);
}

// Clearing present as well as loaded makes this last: the deletion hook clears only loaded, and a
// later pass would create the object again.
void ObjectRetire(Task* task) {
    if (PlacementEntry* e = task->setEntry) e->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

int PlacementGetUserByte(Task* task) { return task->setEntry ? task->setEntry->user : 0; }

// Retired entries become present again unless their keep flag is set. The loaded bit is left
// alone, so an object still running is not created twice, and saved states survive.
void PlacementResetRestart() {
    for (int i = 0; i < PlacementCount; ++i) {
        PlacementEntry& e = PlacementTable[i];
        if (!(e.flags & kPlacementKeepRestart)) e.flags = static_cast<std::uint16_t>((e.flags | kPlacementPresent) & ~0x4);
        e.user = 0;
        e.userWide = 0;
    }
    g_firstPassDone = false;
}

// Only the keep-stage bit outlives this. Loaded is cleared too, so the objects' tasks must be gone
// by now, or the next pass would create second ones.
void PlacementResetStage() {
    for (int i = 0; i < PlacementCount; ++i) {
        PlacementEntry& e = PlacementTable[i];
        FreeSaved(e);
        e.flags = (e.flags & kPlacementKeepStage) ? 0x8020 : 0x8000;
        e.user = 0;
        e.userWide = 0;
    }
    g_firstPassDone = false;
}

// Like the stage reset, but the keep-stage bit goes too.
void PlacementResetAll() {
    for (int i = 0; i < PlacementCount; ++i) {
        PlacementEntry& e = PlacementTable[i];
        FreeSaved(e);
        e.flags = 0x8000;
        e.user = 0;
        e.userWide = 0;
    }
    g_firstPassDone = false;
}

int SetObjectFirstPassDone() { return g_firstPassDone ? 1 : 0; }
