// The state handlers the two walkers (the guard robots that land) run alike:
// the turn on the ground, the defeat on the ground and the defeat in the air.
// Each walker hands over what is its own: its body and arm points, its jets,
// its missile slots, its motion rows and the few ways its fall differs.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <span>

struct Task;

// What a walker's defeats take from it.
struct GroboWalkerLook {
    const qzVector* body;        // the body point the drawing captures, each frame
    const qzVector* arms;        // arm A, arm B, captured likewise
    void (*jets)(Task*, const qzVector* scale); // the jets, at their usual size without a scale
    std::span<Task*> (*missiles)(Task*); // the missile slots the defeats forget
    int fallRow;                 // the motion row the ground defeat starts on
    int collapseRow;             // the row it sinks down on, once on the ground
    float collapseSoundFrame;    // from this frame of that row the collapse sounds
    bool haltOnGroundDefeat;     // velocity and acceleration cleared as it starts
    // Shakes of its own: on its landing, and every 15 frames while it smokes
    // on the ground (else the pad shakes with the defeat noise there).
    bool ownRumble;
    int airNoseAngle;            // the pitch the air defeat turns the nose to first
    bool tipWhenLow;             // the nose tips down once the body point is below 20
    const qzVector (*pods)[4];   // the missile points of the +z pod and the -z pod
    int (*missileCount)(Task*);  // the missiles a landing readies
    float missileSpeed;
};

// The body point's height the camera looks at.
void GroboWalkerCamera(Task* t, const GroboWalkerLook& look);
// Faces player 1 with the walking motion, then stands; `done` takes it on.
void GroboWalkerGroundTurn(Task* t, const GroboWalkerLook& look, void (*done)(Task*));
// The landing's last two steps: level and turned to its target angle, it
// readies its missiles on the pods in the missile posture (then sub-state 7);
// then it sinks with its jets dying until it stands, with the quake, the dust
// ring and the thud (then sub-state 8).
void GroboWalkerSettle(Task* t, const GroboWalkerLook& look);
void GroboWalkerTouchDown(Task* t, const GroboWalkerLook& look);
void GroboWalkerGroundDefeat(Task* t, const GroboWalkerLook& look);
void GroboWalkerAirDefeat(Task* t, const GroboWalkerLook& look);
