// The land model flip-book "LandModChg".
#include "src/stg32_ZiroraVavo/ef_landmodchg.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/land.h"

namespace {

// Builds and runs a task that animates land models by swapping whole models. LandModChg scans the
// land table once and packs what it finds into an array of groups, kept in the work block at
// spare1, with the number of filled slots in the entity's counter. LandModChgDisplay and
// LandModChgDestroy depend on that pair, so array and counter must change together. The models
// belong to the table; the task owns just the arrays that point at them.
constexpr const char* kFile = "ef_landmodchg";

// The upper 16 bits are masked off first, so a view mask of 0x00010203 gives group 2.
int GroupOf(const LandEntry& e) { return static_cast<int>((e.viewMask & 0xFFFFu) >> 8); }
std::uint32_t Word(const LandEntry& e) { return e.viewMask & 0xFFFFu; }

// The first entry (table order) of the word, or null.
const LandEntry* FirstOf(const LandTable* land, std::uint32_t word) {
    // There is no null check here: LandModChg calls this only after LandModGroupRange has found a
    // group, which proves that the table and its entries exist.
    for (int i = 0; i < land->count; ++i)
        if (Word(land->entries[i]) == word) return &land->entries[i];
    return nullptr;
}

LandModWork* WorkOf(Task* task) { return static_cast<LandModWork*>(task->spare1.p); }

} // namespace

void LandModGroupRange(const LandTable* land, int* maxGroup, int* minGroup) {
    *maxGroup = -1;
    *minGroup = -1;
    if (!land || !land->entries || land->count <= 0) return;
    for (int i = 0; i < land->count; ++i) {
        const int g = GroupOf(land->entries[i]);
        // A negative value means "nothing seen yet"; real groups lie in 0 to 255, so -1 can't
        // clash with one.
        if (*maxGroup < 0 || g > *maxGroup) *maxGroup = g;
        if (*minGroup < 0 || g < *minGroup) *minGroup = g;
    }
}

std::uint32_t LandModFrameAt(std::uint32_t frame, std::uint32_t frameCount) {
    // The guard avoids a division by zero; otherwise frame 7 of a 3-frame group shows frame 1.
    return frameCount ? frame % frameCount : 0;
}

Task* LandModChg(const LandTable* land) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, nullptr, "LandModChg");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // Both callbacks are set before the allocations, so a task returned early still draws and
    // tears down by the same route, each callback checking for the missing data.
    task->display = LandModChgDisplay;
    task->destructor = LandModChgDestroy;
    auto* work = static_cast<LandModWork*>(MemCallocTagged(1, sizeof(LandModWork), kFile, 150));
    if (!work) return task;
    task->spare1.p = work;
    int maxGroup = -1, minGroup = -1;
    LandModGroupRange(land, &maxGroup, &minGroup);
    if (maxGroup < 0) return task;
    // The span also counts unused numbers: groups 2 and 5 reserve four slots although two get
    // filled.
    const int span = maxGroup - minGroup + 1;
    auto* groups = static_cast<LandModGroup*>(MemCallocTagged(span, sizeof(LandModGroup), kFile, 158));
    if (!groups) return task;
    int count = 0;
    for (int g = minGroup; g <= maxGroup; ++g) {
        std::uint32_t frames = 0;
        // Frames must run on without a gap from low byte 0. Words 0x0200, 0x0201 and 0x0203 make
        // two frames, and an entry without a model ends the run as well.
        for (;;) {
            const LandEntry* e = FirstOf(land, static_cast<std::uint32_t>(g) * 256u + frames);
            if (!e || !e->object || !e->object->model) break;
            ++frames;
        }
        // Skipping without raising count lets the next group take this slot, so the filled slots
        // stay contiguous.
        if (frames == 0) continue;
        LandModGroup& group = groups[count];
        group.frames = static_cast<void**>(MemCallocTagged(frames, sizeof(void*), kFile, 176));
        if (!group.frames) continue;
        group.frameCount = frames;
        for (std::uint32_t k = 0; k < frames; ++k)
            group.frames[k] = FirstOf(land, static_cast<std::uint32_t>(g) * 256u + k)->object->model.get();
        std::uint32_t places = 0;
        // Each entry carrying the frame-0 word is one place, duplicates included. They are counted
        // first to size the array, then copied by a second pass with the same test.
        for (int i = 0; i < land->count; ++i)
            if (Word(land->entries[i]) == static_cast<std::uint32_t>(g) * 256u) ++places;
        if (places) {
            group.places = static_cast<LandEntry*>(MemCallocTagged(places, sizeof(LandEntry), kFile, 192));
            if (group.places) {
                std::uint32_t n = 0;
                for (int i = 0; i < land->count; ++i)
                    if (Word(land->entries[i]) == static_cast<std::uint32_t>(g) * 256u) group.places[n++] = land->entries[i];
                // Set only after the copy; if the allocation failed it stays 0 and the group draws
                // nothing.
                group.placeCount = places;
            }
        }
        ++count;
    }
    work->groups = groups;
    work->texList = land->texList.get();
    task->entity->counter = static_cast<std::uint16_t>(count);
    return task;
}

void LandModChgDisplay(Task* task) {
    const LandModWork* work = WorkOf(task);
    if (!work || !work->groups) return;
    if (work->texList) qzTexListSetCurrent(work->texList);
    if (!qzMtxPush()) return;
    for (int g = 0; g < task->entity->counter; ++g) {
        const LandModGroup& group = work->groups[g];
        void* model = group.frames[LandModFrameAt(FrameCounter, group.frameCount)];
        for (std::uint32_t p = 0; p < group.placeCount; ++p) {
            const qzObject* node = group.places[p].object.get();
            // The node supplies position and angles only; the model drawn is the group's current
            // frame.
            if (!node) continue;
            qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
            if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
            if (node->ang[1]) qzMtxRotYOrTop(nullptr, node->ang[1]);
            if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
            qzChunkModelDrawCached(model);
            // Drops this place's transform and saves the base matrix again, so one push stays open
            // until the final pop.
            qzMtxPop();
            qzMtxPush();
        }
    }
    qzMtxPop();
}

void LandModChgDestroy(Task* task) {
    LandModWork* work = WorkOf(task);
    if (!work) return;
    if (work->groups) {
        // The entity must still exist here, since its counter tells how many slots hold arrays.
        for (int g = 0; g < task->entity->counter; ++g) {
            LandModGroup& group = work->groups[g];
            if (group.frames) MemFreeTagged(group.frames, kFile, 231);
            if (group.places) MemFreeTagged(group.places, kFile, 235);
        }
        MemFreeTagged(work->groups, kFile, 237);
    }
    work->texList = nullptr;
    MemFreeTagged(work, kFile, 238);
    task->spare1.p = nullptr;
}
