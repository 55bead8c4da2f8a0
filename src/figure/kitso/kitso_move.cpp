// The fox on foot's physics per action (the player layer's routines in the
// order each action runs them) and his free move for objects that take him
// over.
#include "src/figure/foot_machine.h"
#include "src/figure/kitso/kitso.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"

#include <algorithm>
#include <cmath>

namespace {

// A hard wall hit while running: his cry.
void WallCry(const EntityData*) { VoicePlay(2, 1675); }
// The object set down from the carry walk.
void PutDownVoice(const EntityData*) { VoicePlay(2, 1727); }

} // namespace

void KitsoFreeMove(EntityData* entity, PlayerWork* work) {
    // The stick's angle turns against the camera's: a = -camera - stick.
    FootFreeMove(entity, work, -1);
}

void KitsoActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    switch (e->action) {
    case 1: FootRunStep(e, move, work, 27, WallCry); break;
    case 14: FootCarryWalk(e, move, work, PutDownVoice); break;
    case 25: FootRunStep(e, move, work, 34, nullptr); break;
    case 35: FootSqueeze(e, move, work, 0.01f); break;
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
