// The final boss's camera and body tasks: the boss camera that moves a target
// point from view to view as the boss changes mode (camera 0 frames player 1
// against that point), the weak point that takes the hits, the two feet that
// splash, the swing sound of the neck, the updraft and back platform of the
// orb attack's variant.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// Camera views.
enum : std::uint8_t {
    kBL1ViewNone = 0,
    kBL1ViewIntro = 1,
    kBL1ViewNear = 2,
    kBL1ViewFar = 3,
    kBL1ViewEnergy = 4,
    kBL1ViewOrbStart = 5,
    kBL1ViewOrbLow = 6,
    kBL1ViewOrbHigh = 7,
    kBL1ViewGlide = 8,
    kBL1ViewGlideHigh = 9,
    kBL1ViewHurt = 10,
    kBL1ViewDefeat = 11,
};

struct BL1CameraWork {
    std::uint8_t flags;
    std::uint8_t lastMode;
    std::uint8_t view;
    std::uint16_t hurtTimer;
    float viewHeight;
    int anchorRow;
    qzVector offset;
    qzVector target;
};

Task* BL1CameraCreate(Task* boss);
BL1CameraWork* BL1CameraWorkOf(Task* camera);
// The view taken when the boss enters `mode` (kBL1ViewNone: unchanged).
int BL1CameraViewForMode(int mode, std::int32_t playerFromFrontAbs);
// The near or far side view of the walk.
void BL1CameraSideView(Task* camera, bool far);
void BL1CameraOrbView(Task* camera);
void BL1CameraOrbFollowView(Task* camera, int kind);

Task* BL1WeakPointCreate(Task* boss);
Task* BL1FootCreate(Task* boss, int node, float offset);
Task* BL1SwingCreate(Task* boss);
Task* BL1BackPlatformCreate(Task* boss);
Task* BL1UpdraftCreate(Task* boss);
// Ends the updraft: with a timer its last push (state 3), else at once (state 2).
void BL1UpdraftFinish(int timer);
Task* BL1UpdraftTask();

// One frame of a floating orb's height on the updraft in `state` at `level`
// (r1, r2 the frame's two rand/32768 draws): in the rise an orb below the
// level jumps to level + r1; below the last push a speed above 0.05 is
// damped by 0.99 + 0.01 r2, every fourth frame (the counter reloaded with 3
// after a push) an orb below the level gains 1.8 when more than 4 below,
// else 0.4 × the distance (kept within 0.005-1.8), and the speed is capped
// at 2.0 less 0.01; from the last push on it gains 0.05 a frame. Returns
// the new height.
float BL1UpdraftBobStep(int state, float level, float y, float& speed, int& counter, float r1, float r2);
// The same on the running updraft; false (nothing moved) without one.
bool BL1UpdraftBob(qzVector& orb, float& speed, int& counter);
