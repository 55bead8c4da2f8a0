// The city chase's music switch "ADXCHG", police siren "SE_PATCAR" and
// wind-gust zones "SE_KAZE".
#include "src/stage_kit/city/o_ce_sound.h"

#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/restart.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

// Runs three objects that are heard and not seen. The music switch is a small state machine in the
// entity's action: its exec follows the stage state and the player's distance, and its destructor
// uses the state reached to name the track for the next start. It makes its music calls through a
// replaceable table. The siren and the gust zones simply renew their sound each frame within
// placement range.
const CeMusicCalls CeMusicDefault = {BgmStop, BgmSetName, BgmPlay};
const CeMusicCalls* CeMusic = &CeMusicDefault;

namespace {

constexpr int kTwoPlayerCity = 52;
constexpr int kSirenSound = 0x00C, kGustSound = 0x010;

} // namespace

// --- Music switch ---

void CeAdxChgEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (StageNumber == kTwoPlayerCity) return; // the two-player city only clips it
    task->display = NullTaskFunc;
    task->exec = CeAdxChgExec;
    task->destructor = CeAdxChgDestroy;
}

void CeAdxChgExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    std::uint8_t& state = e->action;
    // Once triggered the state no longer matches, so the track is not restarted on each frame
    // spent inside the radius.
    if (PlayerWithinRadius(&e->pos, e->scale.x) &&
        (state == kCeAdxNew || state == kCeAdxRestart || state == kCeAdxArmed)) {
        state = kCeAdxTriggered;
        CeMusic->stop();
        CeMusic->setName("c_escap2.adx");
        CeMusic->play();
    }
    switch (StageState) {
    case kStageRetryOut:
        if (state != kCeAdxTriggered) state = kCeAdxContinue;
        break;
    // A restart clears even the triggered state, so the zone can fire again.
    case kStageRestart: state = kCeAdxRestart; break;
    case kStagePlay:
        if (state != kCeAdxTriggered) {
            // This names the track without starting it.
            CeMusic->setName("c_escap3.adx");
            state = kCeAdxArmed;
        }
        break;
    default: break;
    }
}

void CeAdxChgDestroy(Task* task) {
    std::uint8_t& state = task->entity->action;
    if (StageState == kStagePrePlay) state = kCeAdxRestart;
    if (state == kCeAdxRestart) {
        CeMusic->setName("c_escap1.adx");
    } else if (state != kCeAdxNew) {
        // A restart point left by another stage is reset before its number is read.
        if (RestartPoints[0].stage != StageNumber) RestartPointReset(0);
        CeMusic->setName(RestartPoints[0].number != 0 ? "c_escap1.adx" : "c_escap3.adx");
    }
}

// --- Police siren ---

void CeSePatCarEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = NullTaskFunc;
    task->exec = CeSePatCarExec;
    task->entity->action = 0;
}

void CeSePatCarExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    SePlayTimedAt(kSirenSound, task, &e->pos.x, 1, 0, 10);
    // The placement's scales serve as memory: y takes the last distance before x receives the new
    // one, and the pitch follows from the two.
    e->scale.y = e->scale.x;
    if (CameraViews[0]) e->scale.x = qzVecDistance(&e->pos, &CameraViews[0]->position);
    SeSetPitchOwned(task, -1, CeSirenPitch(e->scale.x, e->scale.y));
}

// --- Wind gusts ---

void CeSeKazeEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = NullTaskFunc;
    task->exec = CeSeKazeExec;
    task->entity->action = 0;
}

void CeSeKazeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CeGustFrame(task, kGustSound);
}
