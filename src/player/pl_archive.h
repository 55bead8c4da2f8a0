// The player model and motion archives: PRS files of console object trees and
// motions, registered by id in two global tables that character code, the
// motion control and many objects read directly.
#pragma once
#include <cstdint>

struct qzObject;
struct qzMotion;

inline constexpr int kPlayerModelSlots = 532;
inline constexpr int kPlayerMotionSlots = 300;

struct PlayerModelSlot {
    std::int32_t id;   // the slot's own index
    qzObject* object;  // inside a loaded model archive; null = empty
};

struct PlayerMotionSlot {
    std::int16_t id;    // the slot's own index
    std::int16_t nodes; // object-tree nodes the motion animates; 0 when empty
    qzMotion* motion;   // inside a loaded motion archive; null = empty
};

extern PlayerModelSlot PlayerModelTable[kPlayerModelSlots];
extern PlayerMotionSlot PlayerMotionTable[kPlayerMotionSlots];

// Every row back to {its index, empty} (stage entry).
void PlayerArchiveTablesClear();

// Reads, converts and registers an archive (first loaded wins a slot).
// Returns the archive block, or null when the file cannot be read or is
// malformed (an entry or the end mark outside the block); the tables are then
// untouched.
void* LoadPlayerModelFile(const char* name);
void* LoadPlayerMotionFile(const char* name);
// Empties the slots that still hold this archive's entries and frees it;
// null does nothing.
void ReleasePlayerModelFile(void* archive);
void ReleasePlayerMotionFile(void* archive);
