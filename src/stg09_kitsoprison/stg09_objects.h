// Stage 09's own objects: the cages that open when their guards are gone and
// the wall that drops at a parked elevator, the searchlight and the roller.
// The objects and the moving land both prisons place are the prison family's
// (stage_kit/prison).
#pragma once
#include <cstdint>

struct Task;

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

// --- The searchlight ---

// Entity use: counter the sweep phase; rotation x's low 16 bits the speed.
void ObjectTpSearchLight(Task* task); // "SEARCHLIGHT"
void SearchLightExec(Task* task);
void SearchLightDisplay(Task* task);
// The lamp's tilt for a phase (0 to 45 degrees in angle units).
std::int32_t SearchLightTilt(std::uint16_t phase);

// --- The roller "ROLL" ---

void ObjectTpRoll(Task* task);
void RollExec(Task* task);
