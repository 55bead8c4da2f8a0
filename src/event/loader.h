// The event loader: its fixed buffer (block B, in core), the event play list,
// mini events and the scene frame.
#pragma once
#include "src/core/event_block.h"

#include <cstdint>

struct Task;
// The task of a mini event (MiniEventLoad in stage/story.h starts it).
void miniEventExec(Task* task);
// The frame of the scene being played, at which attached models are posed.
extern float EventSceneFrame;
// Set while an event scene plays.
extern std::uint8_t EventPlayingFlag;
