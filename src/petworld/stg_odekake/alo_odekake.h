// The garden's outing machine: the platform that takes player 1 (and a
// carried creature) to the outing stage, and the hatch through which what
// waits on the link ports comes out into the garden, one thing at a time.
#pragma once
#include "src/petworld/world/pet_camera_state.h"

#include <cstdint>

struct Task;
struct qzVector;
struct VobiRecord;
struct ItemSaveEntry;

// The machine's work.
struct OdekakeMachineWork {
    std::int32_t platformState; // 0 up or rising, 1 fully pressed
    std::int32_t hatchState;    // 0 closing, 1 closed, 2 opening, 3 open
    float hatch;                // opening, 0 to 1
    float platformHeight;       // 0 up to -0.49 pressed
    std::int32_t rings;         // rings being delivered
};

enum : std::int32_t { kHatchClosing = 0, kHatchClosed = 1, kHatchOpening = 2, kHatchOpen = 3 };

// The machine's states (the entity's action byte).
enum : std::uint8_t {
    kOdeStart = 0,
    kOdeWaiting = 1,
    kOdeCarryIn = 2,
    kOdeCarryWait = 3,
    kOdeCarryClose = 4,
    kOdeFadeWait = 5,
    kOdeFade = 6,
    kOdeGone = 7,
    kOdeDelivery = 8,
    kOdeCreatures = 9,
    kOdeCreatureGap = 10,
    kOdeEggs = 11,
    kOdeEggGap = 12,
    kOdeRings = 13,
    kOdeRingAdd = 14,
    kOdeRingShow = 15,
    kOdeFruit = 16,
    kOdeFruitGap = 17,
    kOdeEnd = 19,
    kOdeBack = 20,
};

// The frames between two things put out, and the waits of the end.
inline constexpr int kOdeDropGap = 31;
inline constexpr int kOdeEndWait = 91;
inline constexpr int kOdeRingWait = 181;

// The machine's hold on the camera and the one machine
// (ALO_OdekakeCameraHold, ALO_OdekakeMachineTask) are the pet camera's state,
// in world/pet_camera_state.h.
// Set by the outing stage on the way back: player 1 is put on the machine.
extern std::int32_t ALO_OdekakeArrivalRequest;

struct QXVPcModel;
// The decoration model drawn above the machine ("qxv\\model\\cube2"), loaded
// when the machine is created and freed by its destructor; null when the
// file is missing, and then nothing is drawn.
extern QXVPcModel* ALO_OdekakeDecoration;

// What the machine makes of what it puts out; each answers the new task, null
// when it could not be made. The velocity is the throw out of the hatch.
struct OdekakeDeliveryMakers {
    Task* (*creature)(VobiRecord* record, const qzVector* position, int facing, const qzVector* velocity);
    Task* (*egg)(const std::uint8_t* genes, VobiRecord* record, const qzVector* position, const qzVector* velocity);
    Task* (*fruit)(int kind, const qzVector* position, int facing, const qzVector* velocity, ItemSaveEntry* entry);
};
extern OdekakeDeliveryMakers ALO_OdekakeMakers;
// The makers the garden uses (creature with its arrival behaviour, egg,
// fruit).
extern const OdekakeDeliveryMakers ALO_OdekakeGardenMakers;

// The creature's arrival: its first motion, a wait of 61 frames, then its
// ordinary conduct.
int AL_BehaviorArrive(Task* task);

OdekakeMachineWork* ALO_OdekakeWork(Task* task);
void ALO_OdekakeMachine(Task* task);
void ALO_OdekakeMachineExec(Task* task);
void ALO_OdekakeMachineDisp(Task* task);
void ALO_OdekakeMachineDestroy(Task* task);
