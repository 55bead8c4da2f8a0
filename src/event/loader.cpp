// The event loader's fixed buffers: block B is taken once from the low arena,
// because the event files' converted pointers must fit in 32 bits.
#include "src/event/loader.h"

#include "platform/arena/low_arena.h"

unsigned char* EventBlockB() {
    static auto* const block = static_cast<unsigned char*>(platform::LowAllocAligned(kEventBlockSize, 32));
    return block;
}
