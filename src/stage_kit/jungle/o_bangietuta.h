// The bungee vine "BANGIETUTA" of stages 03 and 04: a long vine hanging from
// 2600 above its placement that catches a player at its tip, swings, stretches
// under his weight and springs back. Stage 03 throws him into the vine jump,
// stage 04 launches him itself after a few bounces.
#pragma once
#include "src/stage_kit/jungle/vine.h"

#include <cstdint>

// What differs between the stages' vines.
struct BungeeStageRow {
    int stage;
    const char* model;
    const char* texlist;
    std::int32_t grabStart; // the catch counter at creation (the vine is armed at 120)
    float grabRangeSq;
    qzVector hand;      // the player's hand offset below the tip
    bool honoursFreeze; // time stops keep the vine still
};
extern const BungeeStageRow kBungeeStages[2];

struct BungeeWork {
    VineHead head;
    qzVector anchor;
    float raise;   // H
    float bend;    // E
    float stretch; // L
    float speed;   // V, positive = stretching
    VineSwing swing;
    std::int32_t holdFrames;
};

inline constexpr float kBungeeLength = 2600.0f;
inline constexpr float kBungeeActiveRadius = 4000.0f;
inline constexpr std::int32_t kBungeeArmed = 120;

void BungeeDisplay(Task* task);
void BungeeDestructor(Task* task);

void ObjectBangieTuta(Task* task);   // stage 03 "BANGIETUTA"
void ObjectFgBangieTuta(Task* task); // stage 04 "BANGIETUTA"
