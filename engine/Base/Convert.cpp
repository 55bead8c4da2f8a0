// Byte-order reversal and integer text.
#include "engine/Base/Convert.h"

#include <algorithm>
#include <cstring>

namespace Magic::Base {

void SwapElements(void* destination, const void* source, int elementSize, int count) {
    if (!destination || !source || elementSize <= 0 || count <= 0) return;
    auto* out = static_cast<unsigned char*>(destination);
    const auto* in = static_cast<const unsigned char*>(source);
    const std::size_t size = static_cast<std::size_t>(elementSize);
    // One-byte elements have no order to reverse, so the block moves in one call.
    if (size == 1) {
        if (out != in) std::memmove(out, in, static_cast<std::size_t>(count));
        return;
    }
    for (int i = 0; i < count; ++i, out += size, in += size) {
        // Copying each element first and then reversing it in the destination lets both pointers
        // name the same array: with size 4, 01 02 03 04 becomes 04 03 02 01.
        if (out != in) std::memmove(out, in, size);
        std::reverse(out, out + size);
    }
}

std::string IntToText(int value) { return std::to_string(value); }

} // namespace Magic::Base
