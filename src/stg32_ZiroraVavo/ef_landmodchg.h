// The land model flip-book "LandModChg": a land table's entries sorted into
// groups and frames by their view-mask word (high byte group, low byte
// frame); each frame every place of a group shows the group's frame
// (play frame counter mod frame count).
#pragma once
#include <cstdint>

struct LandEntry;
struct LandTable;
struct Task;
struct qzChunkModel;
struct qzTexList;

struct LandModGroup {
    std::uint32_t frameCount;
    void** frames; // the models of frames 0 .. frameCount - 1
    std::uint32_t placeCount;
    LandEntry* places; // copies of the frame-0 entries, in table order
};

// The task's work: its groups and the table's texture list.
struct LandModWork {
    LandModGroup* groups;
    qzTexList* texList;
};

// The largest and smallest group over the table's entries; both -1 for an
// empty (or null) table.
void LandModGroupRange(const LandTable* land, int* maxGroup, int* minGroup);
// The new task (level 1), or null when no task or entity data is had.
Task* LandModChg(const LandTable* land);
void LandModChgDisplay(Task* task);
void LandModChgDestroy(Task* task);
// The frame a group of `frameCount` frames shows at `frame`.
std::uint32_t LandModFrameAt(std::uint32_t frame, std::uint32_t frameCount);
