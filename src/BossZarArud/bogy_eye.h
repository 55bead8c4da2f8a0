// The ghost boss's eyes and glow: two child tasks turn the eye nodes of the
// boss's own tree (wander, look at player 1, still, roll), and a third swings
// a colour byte of one of its materials up and down.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;

enum BogyEyeMode : std::uint8_t { kEyeWander = 0, kEyeLook = 1, kEyeStill = 2, kEyeRoll = 3, kEyeTurning = 5 };

struct BogyEyeDesc {
    std::uint8_t side;
    qzObject* node;
    const std::uint8_t* bossMode;
    const std::int32_t* bossYaw;
    const qzVector* worldPoint;
};

struct BogyEyeWork {
    std::uint8_t side;
    std::uint8_t pendingMode;
    std::int32_t direction;
    std::int32_t phase;
    std::int32_t rest;
    std::int32_t radius;
    std::int32_t targetRadius, targetDirection;
    std::int32_t restAngles[3];
    qzObject* node;
    const std::uint8_t* bossMode;
    const std::int32_t* bossYaw;
    const qzVector* worldPoint;
};

// The mode an eye takes from the boss's mode: player 1's horizontal distance
// and the difference between the boss's facing and the direction to it give
// the look's hysteresis (start inside 200 and in front, keep until beyond 300).
int BogyEyeChoose(int bossMode, int eyeMode, float playerDistance, std::int32_t facingDiff);

Task* BogyEyeCreate(Task* boss, const BogyEyeDesc* desc);
void BogyEyeExec(Task* eye);
void BogyEyeSetMode(Task* eye, int mode);
void BogyEyesClose(Task* eye);
BogyEyeWork* BogyEyeWorkOf(Task* eye);

struct BogyGlowDesc {
    std::uint8_t minimum, maximum, rest;
    std::uint16_t period;
    qzObject* object;
};
// The glow at a phase: mid + sin(phase) x half, within [minimum, maximum].
float BogyGlowValue(std::int32_t phase, int minimum, int maximum);
Task* BogyGlowCreate(Task* parent, const BogyGlowDesc* desc);
void BogyGlowExec(Task* glow);
extern Task* BogyGlowTask;
// The colour byte the glow writes (byte 6 of the object's polygon chunks), or null.
std::uint8_t* BogyGlowByte(qzObject* object);
