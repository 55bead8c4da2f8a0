// The final base's block launchers BLOCK (across along the heading) and
// BLOCK2 (up and down): a block of moving land that runs between two tubes
// on the cycle of its placement, the tubes' cores hurting on contact.
#pragma once

struct CollisionShape;
struct Task;

// The block's box and the six boxes of each tube, unscaled (BLOCK's tube
// along its local z, BLOCK2's along its local -y).
extern const CollisionShape kCcBlockBox;
extern const CollisionShape kCcBlockTube[6];
extern const CollisionShape kCcBlock2Tube[6];

void BlockInit(Task* task);
void Block2Init(Task* task);
void BlockExec(Task* task);
void Block2Exec(Task* task);
void BlockDisplay(Task* task);
void Block2Display(Task* task);
void BlockFree(Task* task);
