// The ghost boss's fire: the fire bowls of a volley that home in on player 1,
// the flame columns where a bowl lands, the pillars of fire that a breath
// sends round the room, the fire shots it sweeps across the floor, and the
// push every fire gives player 1. All drawn as camera-facing sprites of
// "efftex_bossbogy".
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct BogyFireBowlWork {
    float blendStep;
    float blend;
    float speed;
    const qzVector* bowlPoint; // the boss's node point while it is spat
    Task* boss;                // the boss that spat it
    qzVector target;
    qzVector velocity;
    std::uint8_t frame;
};
enum : std::uint8_t { kBowlGrow = 0, kBowlFly = 1, kBowlFade = 2 };

struct BogyFlameWork {
    std::uint8_t flamesLeft;
    std::uint8_t spawned;
    std::uint16_t age;
    std::uint8_t frame;
    float size;
    float alpha;
};

struct BogyPillarWork {
    std::uint8_t step;
    std::uint8_t timer;
    std::uint8_t frame;
    std::int32_t angle;
    float size, growth, maximum;
};

struct BogyBreathWork {
    std::int32_t age;
    std::int32_t sweep;
    std::int32_t sweepSpeed;
};

struct BogyShotWork {
    std::uint8_t kind;
    std::uint8_t step;
    std::uint16_t timer;
    std::uint8_t frame;
    float size;
    qzVector target;
    qzVector stepVector;
};

// A bowl's blend step toward a target `distance` away at speed 10: the
// distance is taken as at least one frame's flight, so a bowl at its target
// turns to it at once instead of dividing by zero.
float BogyBowlBlendStep(float distance);

int BogyFireTouch(Task* fire, float radius);
int BogyFireTouchHeight(Task* fire, float radius, float height);
void BogyFirePushPlayer(Task* fire);
void BogyFireVibrate();

Task* BogyFireBowlCreate(Task* boss, const qzVector* bowlPoint);
void BogyFireBowlLaunch(Task* bowl);
void BogyFireBowlFizzle(Task* bowl);
void BogyFireBowlExec(Task* bowl);
BogyFireBowlWork* BogyFireBowlWorkOf(Task* bowl);

Task* BogyFireWallCreate(Task* parent, const qzVector* position, int n, float size);
void BogyFireWallExec(Task* flame);
Task* BogyFireBreathBCreate(const qzVector* position, std::int32_t angle);
void BogyFireBreathBExec(Task* pillar);
Task* BogyBreathController(Task* boss, const qzVector* breathPoint);
void BogyBreathExec(Task* controller);
Task* BogyFireShot(Task* controller, const qzVector* target, int kind);
int BogyIsBreathing();
