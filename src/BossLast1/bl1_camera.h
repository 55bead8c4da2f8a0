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

// --- The boss-point camera ---

// The parameters copied into the USER level's work: the target point, the
// back distance, the height, the adjust mode, the two state bytes the camera
// function writes (collision 1, automatic 0), the look factor and the look
// height. Height, back distance and look factor are the eased current values.
struct BL1BossPointRecord {
    const qzVector* target;
    float back;
    float height;
    std::int32_t adjust;
    std::int8_t collision;
    std::int8_t autoFlag;
    float look;
    float lookHeight;
};
// The USER level's work: the record, the look point and the offsets of the
// camera and the look point from player 1, the look-in count (0-30), the
// blend-in timer (60 at set-up), and the override and hold flags (nothing in
// this fight sets them: the height always applies and the count rises).
struct BL1BossPointLevel {
    BL1BossPointRecord record;
    qzVector offset;
    qzVector lookOffset;
    qzVector look;
    std::int32_t lookIn;
    std::int32_t blend;
    std::uint8_t overrideHeight;
    std::uint8_t hold;
};
inline constexpr int kBL1BossPointBlend = 60;
// The goals the three eased values follow: (15, 40, 0.4), or (20, 40, 0.5)
// during the orb attack.
void BL1BossPointParams(float height, float back, float look);
// The boss-point task "BL2BossPointCameraExec" under `parent`, with its USER
// level on camera 0 (BL1BossPointSetup); null while one exists or when it
// cannot be made.
Task* BL1BossPointCreate(Task* parent, const qzVector* target);
Task* BL1BossPointTask();
// One frame of the camera's point and look point before the ground check,
// with P player 1's position, A the target point, V the camera's current
// position: the eased values move 10 % toward the goals; Q = P + back x the
// unit vector from A to P, raised by the height unless overridden; the
// blend-in pulls Q toward V by timer / 60 while the timer counts down; the
// look point is P + the last look offset when A is within 20 of P, else
// P + (A - P) x k x look / 30 raised by (1 - k / 30) x the look height; the
// count k then moves one toward 30 (toward 0 while held). Returns Q.
qzVector BL1BossPointStep(BL1BossPointLevel& level, const qzVector& goals, const qzVector& p, const qzVector& a,
                          const qzVector& v);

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
