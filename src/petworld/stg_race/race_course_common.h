// What the race's course objects share: whether the race is the pet stage
// being played (their sounds play only then), the common course textures,
// the race's pet stage kind.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>

struct CollisionShape;
struct Task;
using TaskFunc = void (*)(Task*);

inline constexpr int kRacePetStageKind = 4;

// A placed object's first frame: its work of `workSize` bytes (none for 0)
// from the game allocator in the fourth work area, its `count` shapes in
// collision list `list` (none for 0), then its exec, display and destructor
// (the destructor empty when null). Null, with the task deleted, when the
// task has no entity data or already a work, or when a block is refused; else
// the work (the task itself when it has none).
void* AL_RaceObjectArm(Task* task, std::size_t workSize, const char* source, const CollisionShape* shapes,
                       int count, int list, TaskFunc exec, TaskFunc display, TaskFunc destructor = nullptr);

// 1 while the race is the current pet stage and no change is pending.
int AL_RaceStageActive();
// Makes "AL_RACE_OBJ_C_TEX" the current texture list when it is loaded.
void AL_RaceUseCommonTextures();
// The current course's land (0 neutral, 1 hero, 2 dark) and kind (0-9).
int AL_RaceLand();
int AL_RaceCourseKind();
// The course's origin and yaw; whether its start line is narrow (kinds 0, 1, 3).
void AL_RaceCourseOrigin(qzVector* origin, int* yaw);
bool AL_RaceNarrowStart();
// The race category (0-5, 5 the multiplayer race); the race state is
// al_race.h's AL_RaceGetState.
int AL_RaceCategory();
// The creature of start slot n (null for an empty slot or another slot).
Task* AL_RaceEntrant(int slot);
// The multiplayer race: the players' count and the slot of player n.
int AL_RacePlayerCount();
int AL_RacePlayerSlot(int n);
// The slot of an entrant that cheered since the last call (the cheer is
// consumed); -1 when none did.
int AL_RaceTakeCheer();
// The end of the intro: the time display and the map, race state 2, the
// rank display and stamina of the shown entrants.
void AL_RaceStartRunning();
