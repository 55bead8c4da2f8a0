// The ghost boss's scout: a child task that keeps a still "E GHOST" ahead of
// the boss on the wall circle, carrying the boss's sandglass above its head,
// and flies to the boss to give the alarm when player 1 comes into its view.
// The boss's sandglass itself is the sand stages' object, key 0.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

enum BogyScoutMode : std::uint8_t { kScoutPatrol = 0, kScoutAlert = 1, kScoutWaiting = 2 };
inline constexpr std::uint16_t kScoutAlertFlag = 0x100;
inline constexpr std::uint8_t kBogySandglassKey = 0;
inline constexpr std::int32_t kBogySandFrames = 1380;
inline constexpr float kScoutHover = -35.0f;
// Where the scout keeps its ghost: this far ahead of the boss on the wall.
inline constexpr std::int32_t kScoutLead = 0x2400;

struct BogyScoutWork {
    qzVector velocity;
    qzVector accel;
    float hover;
    qzVector waypoint;
};

// The scout's view about the centre by the boss's power (1 to 4).
std::int32_t BogyScoutThreshold(int power);
// The verdict rule alone: 1 when the ghost sees player 1 (g below the
// threshold) and the boss does not have the better view (b not below g).
int BogyScoutSees(std::int32_t ghostDiff, std::int32_t bossDiff, int power);

Task* BogyScoutCreate(Task* boss);
void BogyScoutExec(Task* scout);
BogyScoutWork* BogyScoutWorkOf(Task* scout);
Task* BogyScoutGhostSpawn(Task* scout);
// The ghost, or null when the scout has none or its ghost's shape 0 is off.
Task* BogyScoutGhost(Task* scout);
// 0xFF no ghost; 1 player 1 spotted (the scout flies to the boss); else 0.
int BogyScoutVerdict(Task* scout);
int BogyScoutIsIdle(Task* scout);
int BogyScoutIsAlert(Task* scout);

Task* BogySandglassCreate(Task* boss, Task* scout);
// 1 while carried; drops the sandglass outward when the ghost is gone.
int BogySandglassCarry(Task* sandglass, Task* scout);
// The treasure hunter's actions that the reveal reacts to (both tests together).
bool BogyPlayerIsHunterAction(int character, int action);
