// The final base's unmanned gun "MUJINGUN": the engine room's gun with the
// base's looks, holding its fire while time is stopped; its shots are the
// engine room's homing shots.
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"

void CcMujinGun(Task* task) { MujinGunStart(task, kMujinFinalBase); }
