// Stage 10's background task "BgExec": the sky dome, the fog switch and the
// harbour's sea, held still while the rocket climbs.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// Where the sea stood when it was held still.
extern qzVector SeaFrozenPosition;

// Entity byte 1 of the background task.
inline constexpr std::uint8_t kSeaFarMode = 0x1;
inline constexpr std::uint8_t kSeaFrozen = 0x2;
inline constexpr std::uint8_t kSeaFreezeRequest = 0x4;
// The sky dome is not drawn from this camera height up.
inline constexpr float kSkyCeiling = 1300.0f;

// "BgExec": level 1 with entity data; null when it cannot be made.
Task* Stage10BgStart();
void Stage10BgExec(Task* task);
void Stage10BgDisplay(Task* task);
void Stage10BgDisplaySorted(Task* task);
// Whether the sky dome is drawn for a camera at height y.
bool Stage10SkyDrawn(const Task* background, float cameraY);
