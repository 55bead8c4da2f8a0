// The yard's music starter "BgmStart": the battle music once both players are
// done with the start pose.
#include "src/stage_kit/harbour/yard_bgm_start.h"

#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_services.h"

namespace {

// Decides on each run of the task whether the music is stopped, started or left alone, from the
// players' actions, the stage state and the pose counter.
const StageServices& Services() { return *StageServicesCurrent; }


constexpr std::uint8_t kActionStartPose = 54;

bool BothHeld() {
    // An empty player slot counts as not held, so one missing player keeps the task idle.
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

} // namespace

void Stage51BgmStartExec(Task*) {
    if (!BothHeld()) return;
    if (StageState == kStagePlay) {
        const StageServices& s = Services();
        // Only the exact frame starts the music: 28 still stops it, 29 starts it, and from 30 on
        // neither branch runs.
        if (StartPoseState == 1 && StartPoseCounter == kStage51MusicPoseFrame) {
            StageServiceRun(s.musicFadeIn, 0);
            StageServiceRun(s.musicSetStage, "btl_wb.adx");
        } else if (!(StartPoseState == 1 && StartPoseCounter > kStage51MusicPoseFrame)) {
            StageServiceRun(s.musicStop);
        }
    }
    if (StageState == kStagePrePlay && AdxWork && MusicEnabled) MusicStop(0);
}
