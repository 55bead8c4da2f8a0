// The capsule bombs "CAPSULEBOMB" and "CAPSULEBOMB_FAR": capsules that ride
// an up-and-down line one after another; a hit in the middle of the run
// lights the fuse, the shell breaks, and on the 22nd fuse frame the bomb
// explodes with a growing damage sphere; 182 frames later a capsule comes
// back at the start of the run. An exploded capsule placed again waits the
// same 182 frames.
#pragma once
#include <cstdint>

struct Task;
struct qzModel;

// The entries of stage 24's list.
void ObjectCapsuleBomb(Task* task); // "CAPSULEBOMB", "CAPSULEBOMB_FAR"

inline constexpr int kCapsuleRiding = 0;
inline constexpr int kCapsuleFuse = 1;
inline constexpr int kCapsuleExploded = 2;
inline constexpr int kCapsuleFuseFrames = 20;   // the fuse ends when the frame before was above this
inline constexpr int kCapsuleWaitFrames = 180;  // the wait ends when the frame before was above this

// The stages' capsules (kept in the task's second spare word): the engine
// room's, and the dark colony's with one shape, a hit target all along the
// run but at the ends, and a blast that lights the stage (0.3 at once, 3.0
// ten frames later) instead of shaking the pad.
inline constexpr int kCapsuleEngineRoom = 0;
inline constexpr int kCapsuleColony = 1;
inline constexpr float kCapsuleFlashAtBlast = 0.3f;
inline constexpr float kCapsuleFlashAfter = 3.0f;
// The final base's: the engine room's run and blast, silent when its fuse is
// lit, its own explosion sound, no pad shake, its looks from the base's list.
inline constexpr int kCapsuleFinalBase = 2;
void CapsuleBombStart(Task* task, int style);

void CapsuleBombExec(Task* task);
void CapsuleBombDisplay(Task* task);
void CapsuleBombRelease(Task* task);
// The depth-sorted body draw the display queues.
void CapsuleBombBodyDraw(Task* task);
// Whether a capsule at this view depth (ahead of the camera) is drawn:
// -50 to 500, both ends included.
bool CapsuleBombInView(float depth);
// The end fittings' ring: picture 9 + (frame / 2) mod 13 of the capsule's
// texture list, a step every two frames. The ring is the fitting model's
// first texture parameter; its texture number (the low 13 bits) is set, its
// other bits kept. False when the model has none.
int CapsuleFittingRingPicture(std::uint32_t frame);
inline constexpr std::uint8_t kCapsuleTextureParam = 8;
inline constexpr std::uint32_t kCapsuleTextureMask = 0x1FFF;
bool CapsuleFittingRingSet(qzModel* model, int picture);
