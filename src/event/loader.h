// The event loader: its fixed buffer (block B, in core), the event play list,
// mini events and the scene frame.
#pragma once
#include "src/core/event_block.h"
#include "src/core/game_state.h"

#include <cstdint>

struct Task;
// The task of a mini event (MiniEventLoad in stage/story.h starts it).
void miniEventExec(Task* task);
// The scene frame and the playing flag (EventSceneFrame, EventPlayingFlag)
// are state words in src/core/game_state.h.
