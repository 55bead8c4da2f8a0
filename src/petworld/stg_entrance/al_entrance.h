// The race entrance's objects and their shared pointers: the elevator that
// lifts the entrants into the hall, the gate that opens for the race, the
// four lamps above it, the intro camera's flight, player 1's walk in and the
// leaving for the race.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct EntityData;
struct CameraWork;
struct CameraLevel;

inline constexpr int kEntranceSlots = 8;

// --- The elevator ---

// The elevator's record (its task's third work area).
struct EntranceElevator {
    std::int8_t state;     // 0 waiting, 1 rising, 2 settling, 3 waiting for the gate, 4 done
    std::uint16_t counter; // frames in states 2 and 3
    qzVector pos;
    float door;   // how far each door is open, 12 at creation, at most 24
    float offset; // the platform below its place, -20 at creation, 0 arrived
};
// The platform's moving-land record (its task's second work area): the land
// node filled from the platform's template, and a spare word.
struct EntranceElevatorLand {
    qzObject node;
    std::uint32_t spare;
};
static_assert(sizeof(EntranceElevatorLand) == 56);

// What a frame of the elevator asks of the world around it.
enum : unsigned {
    kElevatorRiseSound = 0x1,   // refresh the rising hum (sound 0)
    kElevatorArriveSound = 0x2, // the platform has arrived (sound 1)
    kElevatorArrive = 0x4,      // the entrants step off
    kElevatorOpenGate = 0x8,    // the gate opens (when there is one)
};
inline constexpr float kElevatorRise = 0.06f;
inline constexpr float kElevatorDoorStep = 0.12f;
inline constexpr float kElevatorDoorOpen = 24.0f;
inline constexpr int kElevatorShakeFrames = 7;
inline constexpr int kElevatorGateWait = 600;

// One frame of the elevator's motion (the land height and the entrants'
// floor check are the exec's); returns the kElevator... bits.
unsigned ALO_EntranceElevatorStep(EntranceElevator& e);
// The elevator's record; null for a task without one.
EntranceElevator* ALO_EntranceElevatorOf(Task* task);
void ALO_EntranceElevatorExecutor(Task* task);
void ALO_EntranceElevatorDisp(Task* task);
void AL_EntranceElevatorStart();

// The land flags of the platform by its model's bounding radius.
std::uint32_t ALO_EntranceElevatorLandFlags(float radius);

// --- Shared pointers ---
extern Task* ALO_EntranceElevatorTask;
extern Task* ALO_EntranceGateTask;
extern Task* ALO_EntranceLampManagerTask;
extern Task* ALO_EntranceElevatorEntrants[kEntranceSlots];

// Where entrant slot i walks to once off the platform (y 0).
qzVector ALO_EntranceTargetPoint(int slot);

// --- Creation and the entrants ---
void ALO_CreateEntranceElevator();
void ALO_CreateEntranceGate();
void ALO_CreateEntranceLamp(float x, float y, float z);
void ALO_EntranceElevatorFill();
void ALO_EntranceEntrantsArrive();
int AL_BehaviorElevatorWait(Task* task);

// The seven rivals of the selected course, built into the rival records
// (the rivals' own part); rival k of 0-6, null when none.
struct VobiRecord;
void AL_RaceBuildRivals();
VobiRecord* AL_RaceRivalRecord(int k);

// --- The gate ---
void ALO_EntranceGateExecutor(Task* task);
// The gate's opening frame (0 to 7) and whether it has sent the stage to the
// race already.
float ALO_EntranceGateFrame(const Task* gate);
inline constexpr float kGateOpenStep = 0.1f;
inline constexpr float kGateOpenFrame = 7.0f;
inline constexpr int kGateLeaveAfter = 240;

// --- The lamps ---
struct EntranceLampManager {
    std::uint8_t started;
    std::uint8_t frame; // the bulbs' texture id, 16 to 31
    std::uint16_t counter;
};
// One frame of the lamp manager; true when the bulbs take a new frame.
bool ALO_EntranceLampStep(EntranceLampManager& m);
// The bulbs' texture id as the manager last set it; -1 before it has.
extern std::int32_t ALO_EntranceBulbTexId;
// The lamps' tree while the manager lives: the manager's own copy of
// "object_al_ent_lamp" (a base and, 6.8 above it, the bulb), drawn by all four
// lamps; the manager writes its texture frame into every texture chunk of the
// bulb's model. Freed with the manager.
extern qzObject* ALO_EntranceLampTree;
// The bulb node of a lamp tree (the root's child), null when there is none
// or it has no model.
qzObject* ALO_EntranceLampBulb(qzObject* lamp);

// --- Leaving for the race ---
// Sounds off, nothing carried, the garden packed, the next kind the race,
// end reason 4, particles freed; no sound and nothing carried over.
void AL_EntranceLeaveForRace();

// --- The intro camera ---
struct EntranceIntroCamera {
    std::int32_t state; // 0-5
    std::int32_t counter;
    float vy, vz;
    float ky, kz;
};
extern EntranceIntroCamera AL_EntranceCamera;
// The view the camera flies: position and pitch, yaw, roll.
struct EntranceCameraView {
    qzVector pos;
    std::int32_t ax, ay, az;
};
// What the skip test sees in a frame.
struct EntranceCameraSense {
    bool confirm;        // the confirm button newly pressed on pad 1
    bool entryMode;      // the pet world entered straight into the entrance
    bool fromRace;       // the previous pet stage kind is the race
};
// One frame of the flight; true on the frame it arrives (the menu manager is
// due).
bool AL_EntranceIntroCameraStep(EntranceIntroCamera& c, EntranceCameraView& v, const EntranceCameraSense& s);
void AL_EntranceIntroCamera(CameraWork* camera, CameraLevel* level);
// The set-up the entrance stage runs: elevator, gate, lamps, camera.
void AL_EntranceObjectsSetUp();
// The camera level the intro camera was put on (the stage's destructor
// releases it); -1 before the set-up.
extern int AL_EntranceCameraLevel;

// --- Player 1's walk in ---
// The entrance sees through a field of view of 10922 (60 degrees), reached
// at once (step 0x4000).
inline constexpr std::int32_t kEntranceCameraFov = 10922;
inline constexpr std::int32_t kEntranceCameraFovStep = 0x4000;
inline constexpr std::int32_t kEntranceFacing = -0x4000;
inline constexpr float kEntranceWalkStartZ = 110.0f;
inline constexpr float kEntranceWalkEndZ = -30.0f;
inline constexpr float kEntranceWalkStep = 0.52f;
inline constexpr float kEntranceWalkMotionSpeed = 0.364f;
// Player 1 handed to the stage: command 9 posted (its motion the one the
// work names, not rewritten here) and turned to face the gate.
void AL_EntranceHoldPlayer();
// One frame of the walk, the master's action its state: 0 -> 1; 1 keeps
// player 1 facing the gate with no speed and after three frames puts it at
// z 110 with its motion speed 0.364 (-> 2); 2 moves it 0.52 a frame down z
// while above -30, then holds it again (-> 3); 3 nothing.
void AL_EntranceWalkFrame(EntityData* master);
