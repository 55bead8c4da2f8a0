// Stage 12's moving containers: "CONTA" and "CONTC" carry a box that breaks
// when shot (leaving a flat base that keeps moving, remembered through a
// reload), "CONTB" is an unbreakable flat carrier that stops hard at its
// ends. All three are moving land that carries a rider.
#pragma once
#include <cstdint>

#include "graphics/model/qz_object.h"
#include "src/stage_kit/harbour/o_wb_truck.h"

struct Task;

enum class WbContKind : std::uint8_t { A, B, C };

// "CONTB"'s travel: the speed (a magnitude) grows to its cap every frame;
// passing the end sets it there with speed 0 and counts the frames at the
// end, turning after 31. True on a frame that does not reach the end.
bool WbCarrierStep(WbTrack& track, float r, float s);

// The box is drawn while the break counter is below 5.
bool WbContBoxShown(int breakCounter);
// Whether the container's moving sound plays (the loaded container "CONTA"
// moves silently in a two-player game).
bool WbContSounds(WbContKind kind, bool twoPlayers);
inline constexpr int kWbContBreakFrames = 60;
inline constexpr int kWbContReloadedBroken = 10;

struct WbContWork {
    qzObject land;
    std::uint32_t landSpare;
    float offset[3];
    float speed;
    WbContKind kind;
    bool registered;
};

void ContainerExec(Task* task);
void ContainerDisplay(Task* task);
void ContainerDestroy(Task* task);
