// The parameter balloon "ParamFukidasiExecutor": when the player picks a
// creature up in a garden, or a creature takes in a small animal, a panel
// with the creature's five abilities opens at the side of the screen and
// animates their changes (gauges filling, levels rolling over, points
// counting up). At most one exists.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

inline constexpr int kBalloonRows = 5;

struct AL_BalloonRow {
    std::uint8_t level;
    std::uint8_t tenths; // 0..10
    std::uint16_t points;
    std::int32_t countUp; // 0 idle; counts up after a level-up
    std::int32_t side;    // the panel's side at the level-up
    std::uint16_t gained;
};

struct AL_BalloonWork {
    std::uint8_t state;
    std::int32_t stateTimer;
    std::int8_t rowsShown;
    float x, y;
    float targetX, targetY;
    float open;
    std::int32_t angle[2];
    std::int32_t side; // 0 left (x 120), 1 right (x 520)
    std::int32_t sideTimer;
    Task* owner;
    VobiRecord* record;
    std::int32_t refreshPending;
    std::int32_t refreshTimer;
    std::int32_t jingleTimer;
    AL_BalloonRow rows[kBalloonRows];
};

// The balloon now shown (null when none).
extern Task* AL_BalloonTask;
// The screen x of a world point as the balloon reads it (the world control's
// view copy and the current screen); below 0 or above 640 is off the screen.
extern float (*AL_BalloonScreenX)(const float position[3]);

// AL_BalloonOpen, AL_BalloonOpenHeld, AL_BalloonRefresh and AL_BalloonClose
// are declared with the creature, whose behaviours call them.
AL_BalloonWork* AL_GetBalloonWork(Task* balloon);
void AL_BalloonExec(Task* balloon);
void AL_BalloonDisplay(Task* balloon);
void AL_BalloonDestroy(Task* balloon);
// The tenths a progress value shows: (t + 5) / 10.
int AL_BalloonTenths(int progress);
