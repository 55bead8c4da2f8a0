// Stage 28's neon signs "NEON" (a sign on a turning mount whose light now
// and then flickers) and point lights "LIGHT" (an invisible light that
// flickers on the players near it).
#pragma once
#include <cstdint>

struct EntityData;
struct LightSlot;
struct Task;

// The sign's entity: action = state (0 steady, 1 flickering), command =
// flicker phase (0-3), index = light alpha, counter = flicker angle w,
// rot.x = wobble counter; `pending` is the state to enter next (-1 none).
void NeonTurn(EntityData* e);
void NeonStep(EntityData* e, std::int32_t* pending);
std::uint8_t NeonAlpha(std::uint16_t w);
void NeonExec(Task* task);
void NeonDisplay(Task* task);

// The light's colour record for placement parameter 3.
const LightSlot* PcLightRecord(float parameter3);
void PcLightExec(Task* task);
