// The checkpoint "SAVEPOINT": a gate that stores a restart point when a
// player runs through it, spins its lamp heads, hands out a ring bonus and
// shows the time of passing; passed, it comes back lit after a restart.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The checkpoint's work (its pointer stands in the first word of work 4).
struct SavepointWork {
    std::int32_t tilt;       // head tilt about x: 0x4000 lying, 0 upright
    std::int32_t spin;       // head spin about y
    std::int32_t roll;       // head roll offset about z
    std::int32_t tiltSpeed;  // per frame
    std::int32_t spinSpeed;  // per frame
    Task* marker[2];         // left and right head markers
    float lampFrame;         // 0 unlit, 1 lit
    std::int32_t timeCountdown[2];
    std::int16_t minutes[2];
    std::int16_t seconds[2];
};

// The base and head models (null models are not drawn).
struct SavepointModelSet {
    void* base;
    void* head;
    void* headLit;  // the head at lamp frame 1 (lit); the unlit head stands in when null
    qzTexList* texList;
};
extern SavepointModelSet SavepointModels;

void SavepointExec(Task* task);
void SavepointDraw(Task* task);
void SavepointTimeDisplay(Task* task);
void SavepointFree(Task* task);
SavepointWork* SavepointWorkOf(const Task* task);
// The signed speed with which player n runs through a checkpoint facing the
// masked angle: negative from behind.
float SavepointPassSpeed(int n, std::int32_t checkpointAngle);
// Whether the time of passing shows in this frame of its countdown.
bool SavepointTimeVisible(std::int32_t countdown);
