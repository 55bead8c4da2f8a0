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
    void (*jets)(Task*);         // the jets at their usual size
    std::span<Task*> (*missiles)(Task*); // the missile slots the defeats forget
    int fallRow;                 // the motion row the ground defeat starts on
    int collapseRow;             // the row it sinks down on, once on the ground
    float collapseSoundFrame;    // from this frame of that row the collapse sounds
    bool haltOnGroundDefeat;     // velocity and acceleration cleared as it starts
    bool ownRumble;              // shakes every 15 frames while it smokes, not with the noise
    int airNoseAngle;            // the pitch the air defeat turns the nose to first
    bool tipWhenLow;             // the nose tips down once the body point is below 20
};

// The body point's height the camera looks at.
void GroboWalkerCamera(Task* t, const GroboWalkerLook& look);
// Faces player 1 with the walking motion, then stands; `done` takes it on.
void GroboWalkerGroundTurn(Task* t, const GroboWalkerLook& look, void (*done)(Task*));
void GroboWalkerGroundDefeat(Task* t, const GroboWalkerLook& look);
void GroboWalkerAirDefeat(Task* t, const GroboWalkerLook& look);
