// The per-player watcher tasks under the ground effects and the splashes: one
// task per player slot and kind, registered in the kind's slot table so that a
// second start for the slot does nothing, and ending when its player leaves.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;
using TaskFunc = void (*)(Task*);

inline constexpr int kWatcherSlots = 2;

struct PlayerWatcherWork {
    Task** registration; // the kind's slot; cleared by the destructor
    std::uint8_t slot;
    std::uint16_t lastFlags; // the player's entity flags of the last frame
    std::uint16_t frames;    // since the last puff or splash
    float lastDepth;         // the player's water depth value of the last frame
    float lastFallSpeed;     // the player's absolute y speed of the last frame
};

// The player a watcher follows; false while the slot holds no character.
struct WatchedPlayer {
    EntityData* entity;
    PlayerMoveWork* move; // may be null
    PlayerWork* work;
};
bool WatchedPlayerGet(int slot, WatchedPlayer* out);
// The player's move velocity (zero without a move work).
qzVector WatchedVelocity(const WatchedPlayer& p);

// Starts `exec` at task level `level` for slot 0 or 1 unless `table` holds a
// task for the slot already; the task has entity data with byte 3 = slot and a
// PlayerWatcherWork in work2. Null when nothing was started.
Task* PlayerWatcherStart(Task** table, int slot, int level, TaskFunc exec, const char* name);
void PlayerWatcherDestructor(Task* task);
// The watcher's work, or null when its player slot is empty (then the task
// has been deleted and the caller returns at once).
PlayerWatcherWork* PlayerWatcherBegin(Task* task, WatchedPlayer* out);
// The end of every watcher's frame: remembers the flags, the depth value and
// the absolute y speed, and counts the frame.
void PlayerWatcherRemember(PlayerWatcherWork* w, const WatchedPlayer& p);
