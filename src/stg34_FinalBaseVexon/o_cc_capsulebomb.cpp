// The final base's capsule bomb "CAPSULEBOMB": the engine room's capsule
// family with the base's sounds and looks.
#include "src/stg24_VuridorAdiriD/o_ee_capsulebomb.h"
#include "src/stg34_FinalBaseVexon/cc_goal_pieces.h"

void CcCapsuleBomb(Task* task) { CapsuleBombStart(task, kCapsuleFinalBase); }
