// Provisional bodies of the events subsystem, standing in until the event
// loader is built.
#include "platform/arena/low_arena.h"
#include "src/Event/loader.h"

unsigned char* EventBlockB() {
    static auto* const block = static_cast<unsigned char*>(platform::LowAllocAligned(kEventBlockSize, 32));
    return block;
}
