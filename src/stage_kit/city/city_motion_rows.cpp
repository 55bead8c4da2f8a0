// The city stages' motion rows read from their 32-bit layout.
#include "src/stage_kit/city/city_motion_rows.h"

#include "platform/arena/ptr32.h"
#include "src/stage_module/stage_module_frame.h"

// Copies rows up to id -1 or `capacity`, turning each stored 32-bit motion into a pointer; the end
// row is written even for null data, so `out` needs capacity + 1 rows.
int Stage13MotionRowsRead(const void* data, StageMotionRow* out, int capacity) {
    int n = 0;
    if (data) {
        const auto* in = static_cast<const Stage13MotionRow32*>(data);
        for (; in->id != -1 && n < capacity; ++in, ++n) {
            Ptr32<qzMotion> motion;
            motion.raw = in->motion;
            out[n] = {in->id, in->nodes, motion.get()};
        }
    }
    out[n] = {-1, 0, nullptr};
    return n;
}
