// Stage 28's still fittings: the walls "WALL" (two widths, a pulsing light
// panel, see-through while they hide the player), the sign boards "BOARD"
// and the webs "SPIDERWEB".
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct EntityData;
struct Task;

int WallKind(const EntityData* e);
float WallWidth(int kind); // 0.8 or 1.0625
// Whether the line from the camera to the player passes the wall's window
// 10 in front of its origin.
bool WallBlocksView(const EntityData* wall, const qzVector& camera, const qzVector& player);
// The pulse g of the wall and board lights at frame counter t (0 to 1).
float PcPulse(std::uint32_t t);
std::uint32_t WallPanelColour(std::uint32_t t);
std::uint32_t BoardGlowColour(std::uint32_t t);

void PcWallExec(Task* task);
void PcWallDisplay(Task* task);
void PcBoardDisplay(Task* task);
void PcSpiderWebDisplay(Task* task);
