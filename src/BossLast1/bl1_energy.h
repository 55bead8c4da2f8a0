// The final boss's energy attack: a controller that counts the shots, balls
// charged at the head and let go one at a time, which leave along the boss's
// facing, circle the arena centre toward player 1's distance from it, low or
// high, and push player 1 away on contact (the boss then pauses).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct BL1EnergyVariant {
    std::int16_t interval;
    float speed;
    float orbitFactor;
};
extern const BL1EnergyVariant kBL1EnergyVariants[3];

// The controller's parameter record: the shots (0: no limit), the
// counted byte (negative: the owner charges and releases), the variant
// 0-2, and a timing record (a frame value the controller fires on when it
// passes the threshold; null for none).
struct BL1EnergyParams {
    std::uint8_t shots;
    std::int8_t counted;
    std::int8_t variant;
    const float* timing;
    float threshold;
};
// The controller's work modes: fired on a timing record's frame value, on
// its own interval timer, or charged and released by its owner (the
// phase-1 boss).
enum : int { kBL1EnergyTimed = 0, kBL1EnergyOwnTimer = 1, kBL1EnergyCounted = 2 };
int BL1EnergyWorkMode(const BL1EnergyParams& params);
// The controller for variant 0-2 with 8 counted shots the owner charges and
// releases; `count` gets the shot interval. Null on failure.
Task* BL1EnergyCtlCreate(Task* boss, int variant, int* count);
// The same from a parameter record.
Task* BL1EnergyCtlCreate(Task* boss, const BL1EnergyParams& params, int* count);
// One new ball at the head; one shot used.
void BL1EnergyCharge(Task* controller);
// Every charging ball goes.
void BL1EnergyRelease(Task* controller);
// -1 without a controller, 255 when its shots are not counted, else the
// shots left.
int BL1EnergyShotsLeft(const Task* controller);

// The angle a ball turns about the centre a frame on its orbit: the angle a
// step of `speed` along the tangent makes at radius 200, its sign by facing.
std::int32_t BL1EnergyOrbitSetup(float speed, bool turned);
// The ball's position and velocity turned about the centre by
// step × speedFactor ÷ orbitFactor (the velocity keeps its y).
void BL1EnergyOrbitStep(qzVector& position, qzVector& velocity, std::int32_t step, float speedFactor,
                        float orbitFactor);
// Whether a ball at `ball` (high: target height 47) hits player 1 at
// `player` in `action`: within 39.0 high or 35.1 low; a high ball passes
// over actions 61-64 and 66-68.
bool BL1EnergyBallHits(const qzVector& ball, bool high, const qzVector& player, int action);

// The core's animation frame after `frame`: 1.6 a frame, less 28 past 28.
float BL1EnergyAnimStep(float frame);
// The ball's hum volume for its fade value: 60 until the fade goes below 0,
// then 60 + 120 × fade (kept within -128..127).
int BL1EnergyBallVolume(float fade);
// The added alpha of a ball below 80 above the camera at `horizontal` from
// it: -0.25 within 100, -0.5 up to 130, 0 (no tint) farther.
float BL1EnergyNearCameraAlpha(float horizontal);
