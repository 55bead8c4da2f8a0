// The versus stages' battle music starter: one exec for the five stages, the
// moment and the track in a row per stage.
#include "src/stage_module/versus_bgm_start.h"

#include "port/sound/adx.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_services.h"

namespace {

// Runs as a task that picks the row for StageNumber, waits until both players hold the start-pose
// action, and compares the pose's step and frame with the row's. The decision is a pure function;
// the exec carries it out through the current stage services, skipping null ones.
constexpr std::uint8_t kActionStartPose = 0x36;

bool BothPosing() {
    // A missing player entity counts as not posing, so the exec then neither starts nor stops the
    // track.
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

} // namespace

const VersusBgmRow VersusBgmTable[kVersusBgmRows] = {
    {45, 0, 2, "btl_so.adx"},  {47, 0, 12, "btl_hb.adx"}, {52, 1, 35, "btl_ce.adx"},
    {54, 1, 57, "btl_pc.adx"}, {58, 1, 26, "btl_ig.adx"},
};

const VersusBgmRow* VersusBgmRowOf(int stage) {
    for (const VersusBgmRow& row : VersusBgmTable)
        if (row.stage == stage) return &row;
    return nullptr;
}

VersusBgmAction VersusBgmDecide(std::int32_t step, std::int32_t frame, const VersusBgmRow& row) {
    // Only an exact match starts the track. For stage 52 (step 1, frame 35), step 0 at any frame
    // and step 1 at frame 34 stop the music, and frame 36 does nothing.
    if (step == row.step && frame == row.frame) return VersusBgmAction::kStart;
    if (step < row.step || (step == row.step && frame < row.frame)) return VersusBgmAction::kStop;
    return VersusBgmAction::kNothing;
}

Task* VersusBgmStartCreate() { return TaskCreateWithWork(kTaskEntity, 0, VersusBgmStartExec, "BgmStart"); }

void VersusBgmStartExec(Task*) {
    const VersusBgmRow* row = VersusBgmRowOf(StageNumber);
    if (row && StageState == kStagePlay && BothPosing()) {
        const StageServices& s = *StageServicesCurrent;
        switch (VersusBgmDecide(StartPoseState, StartPoseCounter, *row)) {
        case VersusBgmAction::kStart:
            if (s.musicFadeIn) s.musicFadeIn(0);
            if (s.musicSetStage) s.musicSetStage(row->track);
            break;
        case VersusBgmAction::kStop:
            if (s.musicStop) s.musicStop();
            break;
        case VersusBgmAction::kNothing: break;
        }
    }
    // This stands outside the row test, so it also applies on a stage without a row.
    if (StageState == kStagePrePlay && AdxWork && MusicEnabled) MusicStop(0);
}
