// The "uv" land pieces' picture swing.
#include "src/stage_kit/final_base/land_uv_picture.h"

int Stage22UvPicture(std::uint32_t frame) {
    const int f = static_cast<int>((frame / 2) % 9);
    return f >= 5 ? 9 - f : f;
}
