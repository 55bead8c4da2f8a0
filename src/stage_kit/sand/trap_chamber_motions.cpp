// The trap chamber's motions: lent by id from the data library to the player
// motion table while the stage runs, and given back at its release.
#include "src/stage_kit/sand/trap_chamber_motions.h"

#include <cstdio>

#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


constexpr std::int16_t kMotionIds[kStage25MotionRows] = {86,  117, 118, 119, 120, 121, 122,
                                                         182, 183, 184, 185, 186, 187};
constexpr std::int16_t kMotionNodes = 62;

} // namespace

StageMotionRow Stage25Motions[kStage25MotionRows + 1];

// The stage's motions come from the data library by id; a missing one is not
// lent, and a slot that holds a motion keeps it.
void Stage25MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg25_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage25Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage25Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage25Motions));
}

void Stage25PlayersRelease() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage25Motions));
    Stage25Motions[0] = {-1, 0, nullptr};
}
