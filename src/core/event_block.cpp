// The event scene buffer (block B): taken once from the low arena, because the
// event files' converted pointers must fit in 32 bits. It lives in core because
// the console data converters place their trees in it too.
#include "src/core/event_block.h"

#include "platform/arena/low_arena.h"

unsigned char* EventBlockB() {
    static auto* const block = static_cast<unsigned char*>(platform::LowAllocAligned(kEventBlockSize, 32));
    return block;
}
