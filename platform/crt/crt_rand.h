// The C runtime's random generator as the game was built against it:
// seed = seed * 214013 + 2531011, result = (seed >> 16) & 0x7FFF, first seed 1.
// Game code calls these, never the host C library's rand.
#pragma once

namespace platform::crt {

constexpr int kRandMax = 0x7FFF;

// Next value, 0 to 32767. Each thread has its own seed, as in the runtime.
int Rand();
void Srand(unsigned int seed);

// The next value as a fraction, rand() / 32768: 0 to just under 1.
inline float Rand01() { return static_cast<float>(Rand()) / 32768.0f; }

} // namespace platform::crt
