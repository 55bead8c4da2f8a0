// The neutral garden's jack-in-the-box: a creature's touch (attribute 175)
// sets it off; after a random wait the lid springs open, half the time with a
// figure that shoots up and spins, and the box closes again slowly.
#pragma once

struct Task;
struct EntityData;
struct qzVector;

// Box fields: state (action), counter; lid frame (scale x), surprise size
// and speed (scale y, z), the surprise's spins (rotation x, z).
enum : int {
    kBoxClosed = 0,
    kBoxWaiting = 1,
    kBoxOpening = 2,
    kBoxOpen = 3,
    kBoxClosing = 4,
};
inline constexpr float kBoxLidLast = 24.0f;

// What a step asks of the box's exec.
inline constexpr unsigned kBoxSound = 0x1; // the spring's sound
inline constexpr unsigned kBoxField = 0x2; // the interest field of the surprise

// One frame; `touched` a creature's touch this frame. Draws the runtime's
// rand twice when set off.
unsigned AL_BoxStep(EntityData* e, bool touched);
Task* ALO_CreateBox(const qzVector* position);
void ALO_BoxExecutor(Task* task);
void ALO_BoxDisplay(Task* task);
// The box while it exists.
Task* AL_CurrentBox();
