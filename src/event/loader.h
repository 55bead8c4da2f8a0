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
// The events the event module plays next, as four words (-1 for an empty slot).
extern std::int32_t EventPlayList[4];
// Loads mini event n and starts its task, which runs miniEventExec.
void MiniEventLoad(int number);
void miniEventExec(Task* task);
// The frame of the scene being played, at which attached models are posed.
extern float EventSceneFrame;
// Set while an event scene plays.
extern std::uint8_t EventPlayingFlag;
