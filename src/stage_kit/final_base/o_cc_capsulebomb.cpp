// The final base's capsule bomb "CAPSULEBOMB": the engine room's capsule
// family with the base's sounds and looks.
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"

void CcCapsuleBomb(Task* task) { CapsuleBombStart(task, kCapsuleFinalBase); }
