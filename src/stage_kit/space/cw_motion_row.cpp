// Stage 43's motion row: installed from the stage data, removed on release.
#include "src/stage_kit/space/cw_motion_row.h"

#include <cstdint>

#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

// Keeps a one-entry motion table: the motion is looked up by name, its row goes to the install
// service, and the same table goes to the remove service at release.
constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 33;

const StageServices& Services() { return *StageServicesCurrent; }


} // namespace

StageMotionRow Stage43MotionRows[2] = {{-1, 0, nullptr}};

void Stage43RegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_stg43_086"));
    // Without the motion, row 0 itself becomes the end mark, so the service gets an empty list.
    Stage43MotionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    Stage43MotionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage43MotionRows));
}

void Stage43Release() {
    // Removal reads the rows, so it must come before row 0 is emptied.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage43MotionRows));
    Stage43MotionRows[0] = {-1, 0, nullptr};
}
