// The event loader's fixed buffers. Event files are built as if loaded at one
// console address and are placed in block B, the scene file's buffer.
#pragma once
#include <cstddef>

constexpr std::size_t kEventBlockSize = 393216;

// Block B: the voice-language effect block, then the scene file and the
// motion file of the current event. Lives in the low arena for the whole run.
unsigned char* EventBlockB();

#include <cstdint>
struct Task;
// The task of a mini event (MiniEventLoad in stage/story.h starts it).
void miniEventExec(Task* task);
// The frame of the scene being played, at which attached models are posed.
extern float EventSceneFrame;
// Set while an event scene plays.
extern std::uint8_t EventPlayingFlag;
