// The final base's block launchers BLOCK (across along the heading) and
// BLOCK2 (up and down): a block of moving land that runs between two tubes
// on the cycle of its placement, the tubes' cores hurting on contact.
#pragma once
#include <cstdint>

struct CcBlockCycle;
struct CollisionShape;
struct Task;
struct qzChunkModel;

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
// The second pass: the glow at each tube mouth the display draws, its
// texture number the play frame counter mod 13.
void BlockGlowDisplay(Task* task);
void Block2GlowDisplay(Task* task);
// The ground decoration of rotation z: (bits 0-3 mod 16) mod 3; 1 is the
// shadow square under the block (its floor measured once, at the first
// display), other values nothing.
int BlockGroundDecoration(std::int32_t rotZ);
// Where the second flash starts in its unit: trunc(unit x 0.4).
int BlockSecondFlashStart(const CcBlockCycle& c);
// Draws `model` additively in the grey (h, h, h, h) of the flash level at
// `frame` (BlockFlashLevel from `start`); nothing outside the flash.
void BlockDrawFlash(const CcBlockCycle& c, int start, std::uint32_t frame, qzChunkModel* model);
void BlockFree(Task* task);
