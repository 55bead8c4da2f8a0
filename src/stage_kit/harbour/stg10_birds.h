// The harbour's gull flock "KAMOME" and breakable board "BOAB".
#pragma once
#include <cstdint>

struct Task;

struct Gull {
    float offset[3];
    float target[3];
    float velocity[3];
    float speed;
    std::int32_t pitch, yaw, roll;
    float flapFrame;
    std::int32_t targetTimer;
    std::int32_t flapTimer;
};
struct KamomeWork {
    Gull* gulls;
    int count;
};
KamomeWork* KamomeWorkOf(const Task* task);
void KamomeExec(Task* task);
void KamomeDisplay(Task* task);
void KamomeDestructor(Task* task);

// The board: entity byte 0 is 0 intact, 1 broken; the placement's user byte
// keeps it.
enum : std::uint8_t { kBoabIntact = 0, kBoabBroken = 1 };
void BoabExec(Task* task);
void BoabDisplay(Task* task);
void BoabDestructor(Task* task);
