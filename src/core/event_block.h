// The event loader's fixed buffer. Event files are built as if loaded at one
// console address and are placed in block B, the scene file's buffer.
#pragma once
#include <cstddef>

constexpr std::size_t kEventBlockSize = 393216;

// Block B: the voice-language effect block, then the scene file and the
// motion file of the current event. Lives in the low arena for the whole run.
unsigned char* EventBlockB();
