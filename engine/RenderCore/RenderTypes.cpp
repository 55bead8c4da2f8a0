// Sizes behind the engine's pixel formats and vertex element types.
#include "engine/RenderCore/RenderTypes.h"

namespace Magic::RenderCore {

// Gives the size of a pixel format or vertex element type by using its code as an index into a
// constant list; codes outside the list give 0.
std::int32_t PixelFormatBits(PixelFormat format) {
    static constexpr std::int32_t kBits[kPixelFormatCount] = {
        0,  24, 32, 32, 16, 16, 16, 16, 8,  32, 32, 32, 64, 8,  4, 8,
        8,  8,  8,  16, 32, 32, 32, 16, 32, 16, 32, 64, 32, 64, 128,
    };
    const auto code = static_cast<std::int32_t>(format);
    return code >= 0 && code < kPixelFormatCount ? kBits[code] : 0;
}

std::int32_t DeclTypeSize(DeclType type) {
    // Entries follow DeclType, so Float3 (2) gives 12. The bound comes from the list's own length.
    static constexpr std::int32_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
    const auto code = static_cast<std::int32_t>(type);
    return code >= 0 && code < static_cast<std::int32_t>(sizeof kSizes / sizeof kSizes[0]) ? kSizes[code] : 0;
}

} // namespace Magic::RenderCore
