// Stage 58's laser fence "LAZER" (a beam sweeping between two spinning
// emitters that hurts what it touches) and its light bombs (short-lived
// point lights that explosions and flashes start through the light-bomb
// hook).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

void I2LazerStart(Task* task);
void I2LazerExec(Task* task);
void I2LazerDisplay(Task* task);
void I2LazerBeamDisplay(Task* task);
void I2LazerFree(Task* task);
void I2LazerGeometry(Task* task);

// The laser's work: its matrix, local and world emitter points, the last hit
// point and the beam's centre.
struct I2LazerWork {
    qzMatrix matrix;
    qzVector localA, localB;
    qzVector hit;
    qzVector worldA, worldB;
    qzVector centre;
};

// The sweep offset at frame f: sin(trunc(rate x 182.04445) x f) x amplitude,
// the angle product in unsigned 32-bit arithmetic.
float I2LazerSweep(std::uint32_t f, float amplitude, float ratePerFrame);

// One frame of the hit cool-down: a touch by the beam flashes when the
// cool-down is spent and holds it at 38; without a touch, glow particles
// while it is above 5 and it counts down to 0.
inline constexpr std::uint8_t I2kLazerCooldown = 38;
struct I2LazerHitFrame {
    std::uint8_t cooldown;
    bool flash;
    bool glow;
};
I2LazerHitFrame I2LazerHitStep(std::uint8_t cooldown, bool touchedByBeam);

// The light bombs on lights 3 and 4: the hook starts one at P of strength x
// (x x 0.1, none at 0.1 or less), or brightens the nearest live one instead.
void Stage58LightBombStart(const qzVector* position, const qzVector* unused, float strength, float extra);
// The target of a live bomb fed s: raised by s up to 2.0, left alone from 2.0 on.
float LightBombFeed(float target, float s);
// Installs and clears the hook.
void Stage58LightBombInstall();
void Stage58LightBombRemove();
