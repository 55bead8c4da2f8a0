// The tomb's player motions, by id from the data library.
#include "src/stage_kit/sand/tomb_motions.h"

#include <cstdio>

#include "graphics/motion/qz_motion.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

constexpr std::int16_t kMotionNodes = 62;

} // namespace

StageMotionRow Stage28Motions[kStage28MotionRows + 1] = {{-1, 0, nullptr}};

// The motions come from the data library by id; a missing one is not lent.
void Stage28MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kStage28MotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg28_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage28Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage28Motions[n] = {-1, 0, nullptr};
    StageMotionsInstall(Stage28Motions);
}

void Stage28MotionsRelease() {
    StageMotionsRemove(Stage28Motions);
    Stage28Motions[0] = {-1, 0, nullptr};
}

