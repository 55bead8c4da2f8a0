/*
 * Steps a per-thread linear congruential generator; from seed 1 the first value is 41.
 */
#include "platform/crt/crt_rand.h"

#include <cstdint>

namespace platform::crt {

namespace {
thread_local std::uint32_t g_seed = 1;
}

int Rand() {
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

void Srand(unsigned int seed) { g_seed = seed; }

} // namespace platform::crt
