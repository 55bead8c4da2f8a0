// The light bombs that flashes light on lights 3 and 4 in the dark colony's
// stages (stage 55's explosion hook, stage 27's light flash), and the light
// records they share with stage 55's lamp task.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// Lights 1 to 4 as the stage sets them (light 0 is the sun of the light
// file): spot cone terms a0, a1, a2 and the cone cosine, distance terms.
struct Stage55Light {
    qzVector position;
    qzVector direction;
    float colour[3];
    float cone[4];
    float distance[3];
};
inline constexpr int kStage55Lights = 5;
extern Stage55Light Stage55Lights[kStage55Lights];

// The lamp task "LiExec" while it lives: the bombs hang under it.
extern Task* Stage55LightTask;

// The light bombs: lights 3 and 4, each taken by a bomb or another user while
// its bit in the mask is set.
inline constexpr int kLightBombFirst = 3;
inline constexpr int kLightBombLast = 4;
extern std::uint32_t LightBombMask;
extern Task* LightBombTasks[kStage55Lights];

namespace stage55 {
// The renderer's bit of light n.
std::uint32_t Bit(int light);
// The camera matrix current on the stack.
qzMatrix CameraMatrix();
// Sends light n of `Stage55Lights` with its enable bit, direction, colour,
// position, cone and distance terms as they stand.
void Apply(int n);
// Straight down in the camera's space.
qzVector Down(const qzMatrix& camera);
// The explosion hook: a flash at `point` of `size` lights a bomb of power
// size x 0.1 (none at 0.1 or less), or feeds the nearest bomb instead.
void LightBombAdd(const qzVector* point, const qzVector* velocity, float size, float extra);
void LightBombExec(Task* task);
// One frame of a bomb: its level eases toward its power, the power decays
// 3% and the bomb claims its light again; true once the power is spent (the
// exec then deletes the bomb).
bool LightBombStep(Task* task);
void LightBombDisplay(Task* task);
void LightBombRelease(Task* task);
// A bomb's level (entity scale x) and power (the task's spare word).
float LightBombLevel(const Task* task);
float LightBombPower(const Task* task);
} // namespace stage55
