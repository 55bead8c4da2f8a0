// The fox on foot: one character on its own task type, "TolviKitsoVantrel",
// with two plumes drawn as deformed copies of one model node that wave, spin
// as a propeller in flight and swing about him as a weapon.
#pragma once
#include "src/player/player.h"
#include "src/world/land.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct ModelDeformer;
struct qzTexList;
struct qzObject;

struct KitsoWork {
    PlayerWork head;
    std::uint8_t flightSoundOn;     // the propeller loop of flight plays
    std::int16_t struggleCounter;   // caught: 180, less 20 a press
    std::int32_t plumeSpinSpeed;    // angle units a frame
    std::int32_t plumeSpinAngle;    // both plumes about their root's X axis
    std::int32_t plumeRollAngle;    // both plumes about their root's Z axis
    std::int32_t flightBankAngle;   // body X tilt in flight
    std::int32_t flightPitchAngle;  // body Z tilt in flight
    qzVector previousPosition;      // at the end of the last plume control
    qzVector plumePointA, plumePointB; // the plume tips during the swipe
    std::int32_t previousYaw;
    ModelDeformer* plume1;
    ModelDeformer* plume2;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
    SurfaceProbeRecord plumeProbe;  // the land behind the fox; its floor feeds the plumes
};

inline constexpr int kKitsoMotionRows = 118;
inline constexpr int kKitsoSkeleton = 208;
extern const std::array<PlayerMotionEntry, kKitsoMotionRows> KitsoMotionTable;
extern const CollisionShape KitsoShapes[4];

// The exec, once a frame, and the task's slots.
void TolviKitsoVantrel(Task* task);
void KitsoDestroy(Task* task);
void KitsoDisplay(Task* task);
void KitsoDrawShadow(Task* task);
// Called for each node of the body as it is drawn: records the reference
// nodes in world space and saves the plume root.
void KitsoNodeHook(const qzObject* node);

// --- The action machine and its steps ---

// Once a frame outside actions 55 and 57: hits, the context offers and the
// current action's checks.
void KitsoActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action physics, chosen by the action byte.
void KitsoActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Take the pending command; 1 when one was taken.
int KitsoCheckCommand(EntityData* entity, PlayerWork* work);
int KitsoCheckCarryCommand(EntityData* entity, PlayerWork* work);
int KitsoCheckJump(EntityData* entity, PlayerWork* work);
// Starts the chosen context action on an action-button press; 1 when one started.
int KitsoDoContextAction(EntityData* entity, PlayerWork* work);
void KitsoLiftCheck(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void KitsoPickUpCheck(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Non-zero when the carried object was released this frame.
int KitsoThrowCheck(EntityData* entity, PlayerWork* work);
int KitsoHandOverCheck(EntityData* entity, PlayerWork* work);
// Action 58: moved straight by the stick, for objects that take him over.
void KitsoFreeMove(EntityData* entity, PlayerWork* work);

// --- Flight, the swipe and the plumes ---

void KitsoStartFlight(EntityData* entity, PlayerWork* work);
void KitsoStartSwipe(EntityData* entity, PlayerWork* work);
// Action 59's acceleration, between the air alignment and the move.
void KitsoFlightAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Action 59's ground and air checks.
void KitsoFlightControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Action 60's checks.
void KitsoSwipeControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Shape 0 on the body; in the swipe also the plume points.
void KitsoUpdateBodyShape(EntityData* entity, PlayerWork* work);
// The damaging shapes switched on for flight and the swipe.
void KitsoUpdateAttackShapes(EntityData* entity, PlayerWork* work);
// The body's tilt in flight, righted in every other action.
void KitsoFlightTilt(EntityData* entity, PlayerWork* work);
void KitsoPlumeControl(EntityData* entity, PlayerWork* work);
