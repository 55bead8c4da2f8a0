// The event loader: its fixed buffer (block B, in core), the event play list,
// mini events and the scene frame.
#pragma once
#include "src/core/event_block.h"

#include <cstdint>

struct Task;
// The events the event module plays next, as four words (-1 for an empty slot).
extern std::int32_t EventPlayList[4];
// Loads mini event n and starts its task, which runs miniEventExec.
void MiniEventLoad(int number);
void miniEventExec(Task* task);
// The frame of the scene being played, at which attached models are posed.
extern float EventSceneFrame;
// Set while an event scene plays.
extern std::uint8_t EventPlayingFlag;
