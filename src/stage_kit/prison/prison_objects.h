// The objects both prisons place (stage 09's rows and stage 11's call the
// same bodies, each with its own models): the security camera, the small
// prison objects and the gas tank with two valves. The moving land is in
// prison_movers.h.
#pragma once
#include <cstdint>

struct Task;

// --- The security camera ---

// Entity use: action broken, command hit bits, counter the head's yaw.
void ObjectTpCam(Task* task); // stage 09's "CAM"
void ObjectRnCam(Task* task); // stage 11's "CAM"
void PrisonCamExec(Task* task);
void PrisonCamDisplay(Task* task);
void PrisonCamDestructor(Task* task);
// One step of the head's turn toward `wanted`: at most 128 units either way.
std::uint16_t PrisonCamTurn(std::uint16_t yaw, std::uint16_t wanted);

// --- Small prison objects (stage 09's rows; stage 11's call the same
// bodies through its own entries) ---

void ObjectTpFluo(Task* task);   // "FLUO"
void ObjectRnFluo(Task* task);
void FluoExec(Task* task);
void ObjectTpSigna(Task* task);  // "SIGNA"
void ObjectRnSigna(Task* task);
void ObjectTpSiren(Task* task);  // "SIREN"
void ObjectRnSiren(Task* task);
void SirenExec(Task* task);
void ObjectTpSe(Task* task);     // "SE"
void ObjectRnSe(Task* task);
void PrisonSeExec(Task* task);
// The ambient sound's id: stage 11 always 14; stage 09 9 with rotation x
// bit 0, else 13.
int PrisonSeId(bool stage11, std::int32_t rotationX);
void ObjectTpPanel(Task* task);  // "PANEL" (both stages)
void ObjectTpFenceS(Task* task); // "FENCES"
void ObjectTpFenceL(Task* task); // "FENCEL"
void ObjectRnFenceS(Task* task);
void ObjectRnFenceL(Task* task);
void ObjectRnSGoal(Task* task);  // stage 11's "SGOAL"
void PrisonFenceExec(Task* task);
void ObjectTpMecha(Task* task);  // "MECHA"
void ObjectRnMecha(Task* task);
void ObjectTpBombe(Task* task);  // "BOMBE"
void ObjectRnBombe(Task* task);
void BombeExec(Task* task);

// --- The gas tank with two valves ---

// Stage 09's "TANK", and stage 11's through ObjectRnTank, a row of the gas
// tank family: breaking a valve smokes it and starts the red alarm pulse;
// with both broken the tank bursts on its next frame. Entity use: index the
// stage's row (9 or 11), command the broken-valve bits (bit i: valve i; kept
// in the placement's user byte), action the alarm state; the family's
// GasTankWork in work slot 2. Each intact valve is a child with an enemy work
// whose index is its number.
void ObjectTpTank(Task* task);
void ObjectRnTank(Task* task);
void ValveTankExec(Task* task);
void ValveTankDisplay(Task* task);
void ValveTankDestructor(Task* task);
void TankValveExec(Task* task);
inline constexpr std::uint8_t kTankBothValves = 3;
