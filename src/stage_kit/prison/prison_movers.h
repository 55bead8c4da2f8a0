// The prisons' moving land (stages 09 and 11 each place a copy): the gated
// elevator "ELV", the rising lift "MLIFT" and the sliding bridge "BRIDGE".
// Each family is written once; a stage's row of its table holds what the
// stage's copy does differently.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct CollisionShape;
struct EntityData;
struct Task;
struct qzTexList;

// --- What the three families share ---

// The point `local` turned by `yaw` about y (no translation).
qzVector PrisonTurnY(const qzVector& local, std::int32_t yaw);
// The radius of a land record's model (0 without one).
float PrisonModelRadius(const qzObject& land);
// The world centre of a land record's model (its position without one).
qzVector PrisonModelCentre(const qzObject& land);
// LandDynamicAdd's flags for a reach: 0x08000001 above 200, 0x28000001 above
// 100, 0x48000001 above 30, else 0x68000001.
std::uint32_t PrisonLandFlags(float reach);
// Writes a frame's displacement into the carry record of each present player
// (players 1 and 2) in the task's third work area.
void PrisonCarryWrite(Task* task, const qzVector& delta);

// --- The elevator slots ---

// The elevators of the loaded stage that walls and bridges look at; emptied
// at every load of a prison stage. More than five lifts: the rest are not
// listed.
inline constexpr int kPrisonElevatorSlots = 5;
extern Task* PrisonElevatorSlots[kPrisonElevatorSlots];
void PrisonElevatorSlotsClear();
// The nearest listed elevator that is not travelling and lies nearer than 450
// to `point`; null when none.
Task* PrisonElevatorParkedNear(const qzVector& point);

// --- The gated elevator "ELV" ---

struct PrisonElevatorRow {
    float speed;          // units a frame
    float gateBStep;      // gate B's closing step
    float gateBOpen;      // gate B's open value
    float gateBStart;     // gate B at creation
    float gateBHeight;    // gate B shapes' centre height above the gate
    const CollisionShape* shapes; // gate A's three, then gate B's
    int gateBShapes;
    int vibrationPeriod;  // frames between the riders' pulses
    int startSe, moveSe, arriveSe;
    bool gateSeTimed;     // 0x1021 timed 60 frames; else SePlay gateSe
    int gateSe;
    float nearMargin;     // added to the model radius for the near flag
    const char* land;     // the land template's name in the stage data
    const char* car;      // the drawn car's tree
};
// Stage 09's row and stage 11's.
extern const PrisonElevatorRow kPrisonElevatorRows[2];

struct PrisonElevatorWork {
    qzObject land;
    qzVector home;
    float gateA, gateB;
    float bob, springVelocity, springDisplacement;
    const PrisonElevatorRow* row;
    bool registered;
};
// Entity use: action end (1 home, 2 destination), mode travel (0 waiting, 1
// travelling, 2 stopped for good), index rest counter, counter run timer.
inline constexpr float kElevatorGateAOpen = -9.5f;
void ObjectTpElv(Task* task); // stage 09
void ObjectRnElv(Task* task); // stage 11
void PrisonElevatorCreate(Task* task, const PrisonElevatorRow& row);
void PrisonElevatorExec(Task* task);
void PrisonElevatorDisplay(Task* task);
void PrisonElevatorDestructor(Task* task);
// The bob of a run timer before the spring is added.
float PrisonElevatorBob(int runTimer);

// --- The rising lift "MLIFT" ---

struct PrisonLiftRow {
    bool box;         // stage 11's copy collides with a box
    const char* land; // the land template's name in the stage data
    const char* base; // the drawn base's and platform's trees
    const char* platform;
};
extern const PrisonLiftRow kPrisonLiftRows[2];

struct PrisonLiftWork {
    qzObject land;
    qzVector top, bottom;
    float bob, springVelocity, springDisplacement;
    std::int32_t standCounter;
    const PrisonLiftRow* row;
    bool registered;
};
// Entity use: action end (1 bottom, 2 top), mode travel (0 resting, 1 moving,
// 2 stopped for good), index rest counter, counter run timer.
void ObjectTpLift(Task* task); // stage 09
void ObjectRnLift(Task* task); // stage 11
void PrisonLiftExec(Task* task);
void PrisonLiftDisplay(Task* task);
void PrisonLiftDestructor(Task* task);
float PrisonLiftBob(int runTimer);

// --- The sliding bridge "BRIDGE" ---

struct PrisonBridgeRow {
    float speed;
    int slideSe;           // -1: silent
    bool needsPlayerSide;  // player 1 at local x > 0 before it starts
    const char* land;
    const char* slab;      // the drawn slab's tree
    qzTexList* tex;
};
extern const PrisonBridgeRow kPrisonBridgeRows[2];

struct PrisonBridgeWork {
    qzObject land;
    qzVector farEnd, home;
    float bob, springVelocity, springDisplacement;
    const PrisonBridgeRow* row;
    bool registered;
};
// Entity use: action end (1 home, 2 far end), mode travel, index rest
// counter, counter run timer.
void ObjectTpBridge(Task* task); // stage 09
void ObjectRnBridge(Task* task); // stage 11
void PrisonBridgeExec(Task* task);
void PrisonBridgeDisplay(Task* task);
void PrisonBridgeDestructor(Task* task);
float PrisonBridgeBob(int runTimer);

// --- Models of the prison objects ---

// The model of the object tree named `name` in the stage data (null when the
// data has none; such a part is not drawn).
struct qzModel;
const qzModel* PrisonModel(const char* name);
// Draws the object tree named `name` through its hierarchy, each node's model
// under its own matrix with the model's clip test (nothing without the tree).
void PrisonDrawTree(const char* name);
