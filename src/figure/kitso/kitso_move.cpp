// The fox on foot's physics per action (the player layer's routines in the
// order each action runs them) and his free move for objects that take him
// over.
#include "src/figure/kitso/kitso.h"
#include "src/figure/foot_machine.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/Camera/camera.h"
#include "src/c_colli.h"
#include "src/characters.h"
#include "src/pad.h"
#include "src/pl_accel.h"
#include "src/pl_action.h"
#include "src/pl_collision.h"
#include "src/pl_input.h"
#include "src/pl_interact.h"
#include "src/pl_motion.h"
#include "src/pl_path.h"
#include "src/stage_setup.h"
#include "src/task.h"

#include <algorithm>
#include <cmath>

namespace {

int Index(const PlayerWork* work) { return work->playerIndex & 7; }

// The speed a start motion ends with is given back when it ends.
void StartBoost(PlayerWork* work, int startRow) {
    const PlayerMotionRecord& m = work->motion;
    if (m.previousEntry == startRow && m.currentEntry != startRow) work->speed.x += work->physics.walkSpeed;
}

void Run(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    StartBoost(work, 27);
    PlayerCalcRunAccel(e, move, work);
    PlayerApplyAccel(e, move, work);
    if (PlayerUpdateCollision(e, move, work) == 2) {
        // A hard wall hit throws him back with hit stars.
        VoicePlay(2, 1675);
        e->action = 16;
        work->motion.requestedEntry = 24;
        CreateCrashStar(Index(work));
        work->speed.x *= -0.3f;
        work->speed.z *= -0.3f;
        return;
    }
    PlayerUpdateLocalSpeed(e, move, work);
    PlayerSetRunMotion(e, work);
}

// Squeezing: the carried object grows with the motion.
void Squeeze(PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object || !object->work2) return;
    const float s = work->motion.frame * 0.01f;
    *static_cast<qzVector*>(object->work2) = {s, s, s};
}

} // namespace

void KitsoFreeMove(EntityData* entity, PlayerWork* work) {
    // The stick's angle turns against the camera's: a = -camera - stick.
    FootFreeMove(entity, work, -1);
}

void KitsoActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    switch (e->action) {
    case 1: Run(e, move, work); break;
    case 14:
        if (work->motion.requestedEntry == 19) {
            PlayerCalcBrakeAccel(e, move, work);
        } else {
            PlayerCalcAccelByInputClass(e, move, work);
            PlayerGetObjectInteraction(work, e);
            if (work->motion.previousEntry == 19) VoicePlay(2, 1727);
        }
        PlayerCarryMove(e, move, work);
        FootCollideMove(e, move, work);
        break;
    case 25:
        StartBoost(work, 34);
        PlayerCalcRunAccel(e, move, work);
        FootMove(e, move, work);
        PlayerSetRunMotion(e, work);
        break;
    case 35:
        Squeeze(work);
        PlayerCalcBrakeAccel2(e, move, work);
        FootMove(e, move, work);
        break;
    case 58: KitsoFreeMove(e, work); break;
    case 59:
        PlayerAlignUpInAir(e, work);
        KitsoFlightAccel(e, move, work);
        FootMove(e, move, work);
        break;
    case 60:
        PlayerTurnToInput(e, move, work);
        PlayerCalcRunAccel(e, move, work);
        FootMove(e, move, work);
        break;
    default: FootActionMove(e, move, work); break;
    }
}
