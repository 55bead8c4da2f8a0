// Game-state words of the game-mode machine and the stage flow that the file
// loaders read.
#pragma once
#include <cstdint>

// The current stage number.
extern std::int16_t StageNumber;
// 0 none, 1 demo playback, 2 demo recording, 3 playback of the input in memory.
extern std::uint8_t DemoMode;
// 0 in one-player play.
extern std::uint8_t TwoPlayerMode;
