// The harbour's stage motion rows: "header_stg10" of the data library read
// into the stage's own rows, which stage 10 and stage 57 lend.
#include "src/stage_kit/harbour/stg10_motion_rows.h"

#include "platform/arena/ptr32.h"
#include "src/stage_module/stage_module_frame.h"

namespace {

StageMotionRow g_motionRows[kStage10MotionRowsMax + 1];

} // namespace

int Stage10MotionRowsRead(const void* data, StageMotionRow* out, int capacity) {
    int n = 0;
    if (data) {
        const auto* in = static_cast<const StageMotionRow32*>(data);
        for (; in->id != -1 && n < capacity; ++in, ++n) {
            Ptr32<qzMotion> motion;
            motion.raw = in->motion;
            out[n] = {in->id, in->nodes, motion.get()};
        }
    }
    out[n] = {-1, 0, nullptr};
    return n;
}

const StageMotionRow* Stage10MotionRows(const void* data) {
    if (!data) return nullptr;
    Stage10MotionRowsRead(data, g_motionRows, kStage10MotionRowsMax);
    return g_motionRows;
}
