// Stage 09's own objects: the cages that open when their guards are gone and
// the wall that drops at a parked elevator, the security camera and the
// searchlight, and the small prison objects (stage 11 places its copies of
// the camera and the small objects through the same rows). The moving land
// is in prison_movers.h.
#pragma once
#include <cstdint>

struct CollisionShape;
struct Task;
struct qzTexList;

// The stage's object texture lists ("objtex_stg09", "objtex_stg11").
extern qzTexList Stage09ObjTex;
extern qzTexList Stage11ObjTex;

// --- Cages and the drop wall ---

enum PrisonCageKind : std::uint8_t { kCage, kCageB, kCageC, kCageD, kCageWall };
struct PrisonCageWork {
    float offset;   // of the moving part along its axis
    float velocity; // of the settling spring
};
// Entity use: mode 0 closed (waiting), 1 opening (falling), 2 settled; rotation
// x's low byte the guards' tag; scale x the speed; CAGED's rotation z bit 0
// the door's side.
void ObjectTpCage(Task* task);  // "CAGE"
void ObjectTpCageB(Task* task); // "CAGEB"
void ObjectTpCageC(Task* task); // "CAGEC"
void ObjectTpCageD(Task* task); // "CAGED"
void ObjectTpWall(Task* task);  // "WALL"
void PrisonCageExec(Task* task);
void PrisonCageDisplay(Task* task);
void PrisonCageDestructor(Task* task);
// The row's full travel of the moving part.
float PrisonCageTravel(int kind);

// --- The security camera and the searchlight ---

// Entity use: action broken, command hit bits, counter the head's yaw.
void ObjectTpCam(Task* task); // stage 09's "CAM"
void ObjectRnCam(Task* task); // stage 11's "CAM"
void PrisonCamExec(Task* task);
void PrisonCamDisplay(Task* task);
void PrisonCamDestructor(Task* task);
// One step of the head's turn toward `wanted`: at most 128 units either way.
std::uint16_t PrisonCamTurn(std::uint16_t yaw, std::uint16_t wanted);
// Entity use: counter the sweep phase; rotation x's low 16 bits the speed.
void ObjectTpSearchLight(Task* task); // "SEARCHLIGHT"
void SearchLightExec(Task* task);
void SearchLightDisplay(Task* task);
// The lamp's tilt for a phase (0 to 45 degrees in angle units).
std::int32_t SearchLightTilt(std::uint16_t phase);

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
void ObjectTpRoll(Task* task);   // "ROLL"
void RollExec(Task* task);

// The gas tank with two valves (stage 09's "TANK", and stage 11's through
// ObjectRnTank), a row of the gas tank family: breaking a valve smokes it and
// starts the red alarm pulse; with both broken the tank bursts on its next
// frame. Entity use: index the stage's row (9 or 11), command the broken-valve
// bits (bit i: valve i; kept in the placement's user byte), action the alarm
// state; the family's GasTankWork in work slot 2. Each intact valve is a child
// with an enemy work whose index is its number.
void ObjectTpTank(Task* task);
void ValveTankExec(Task* task);
void ValveTankDisplay(Task* task);
void ValveTankDestructor(Task* task);
void TankValveExec(Task* task);
inline constexpr std::uint8_t kTankBothValves = 3;
