// The treasure hunters' dust puffs (one-player only) and the thunder bolts
// that strike a player from the sky: a bolt lays down fading line segments as
// it advances and throws the stage's flash where it passes its target.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct HunterDustWork {
    std::uint8_t state;
    std::uint8_t player;
    std::int16_t age;
    qzVector velocity;
    qzVector position;
    float size;
};
inline constexpr int kHunterDustLastAge = 24;
void HunterDustSpawn(const qzVector* position, int player);
Task* HunterDustCreate();
void HunterDustExec(Task* task);
void HunterDustDisplay(Task* task);

struct ThunderBoltWork {
    std::uint8_t state;
    std::int16_t life;
    float total;
    std::uint32_t colour;
    qzVector current;
    qzVector target;
    qzVector start;
    qzVector step;
};
struct ThunderLightWork {
    std::uint32_t colour;
    qzVector from;
    qzVector to;
};
inline constexpr int kThunderStepsPerFrame = 32;
void ThunderStrike(int player);
Task* ThunderBoltStart(const qzVector* from, const qzVector* to, int life);
Task* ThunderBoltStartAlt(const qzVector* to, const qzVector* from);
Task* CreateThunderBolt();
void EffectThunderExecutor(Task* task);
Task* CreateThunderLight();
void EffectThunderLightExecutor(Task* task);
void ThunderLightDisplay(Task* task);
void ThunderHitFlash(float x, float y, float z);
