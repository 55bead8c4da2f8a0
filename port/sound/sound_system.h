// The sound system's globals and its bank loading, start-up and pause (the
// functions are declared in port/sound.h, where the game calls them).
#pragma once
#include <cstdint>

// 1 while all sound is paused.
extern std::uint8_t SoundPaused;
// The output option: 1 = mono.
extern std::uint8_t SoundMono;
