// The karate drummers' records and what the tests drive: the drummer table
// and each drummer's frame work.
#pragma once
#include <cstdint>

struct qzMotion;
struct Task;

inline constexpr int kKarateDrummers = 4;
inline constexpr int kKarateDrumSound = 3;

struct KarateDrummerRow {
    float x, y, z;
    std::int16_t yaw;
    const char* tree;       // the model's object tree (a stage symbol)
    const char* mainMotion; // the drum roll
    const char* menuMotion; // played before the bouts; null none
};
extern const KarateDrummerRow KarateDrummerTable[kKarateDrummers];

// A drummer's work beside its entity data (step = action, index = command,
// kind = mode: 2 with a menu motion, else 1).
struct KarateDrummerWork {
    const qzMotion* motion; // the motion being played
    float frame;
    float speed;
    std::int32_t playing;   // 0 the menu motion, 1 the main motion
};

KarateDrummerWork* KarateDrummerWorkOf(Task* drummer);
Task* KarateDrummerCreate(Task* manager, int index);
void KarateDrummerExec(Task* drummer);
