// Garden fruit "ALO_FruitExecutor": the creatures' food. A fruit appears,
// rests, rolls and floats, is carried and handed over by the player, and is
// eaten by a creature in four bites, each raising the creature's ability
// counters by a quarter of the kind's row of the food table and filling it.
// Its creator `ALO_CreateFruit` is declared with the activities
// (pet_activities.h).
#pragma once
#include <cstdint>

struct Task;

// The fruit's states.
enum : std::uint8_t {
    kFruitAppear = 0,
    kFruitRest = 1,
    kFruitRoll = 2,
    kFruitHeld = 3,
    kFruitEaten = 4, // with a creature
};

inline constexpr int kFruitWhole = 4;         // bites of a new fruit
inline constexpr int kFruitChewFrames = 180;  // a bite on the 182nd chewing frame

void ALO_FruitExec(Task* task);
void ALO_FruitDisplay(Task* task);
// One frame of the state machine alone (without the tail); the tests drive it.
void ALO_FruitStep(Task* task);

// The garden's fruit-taker record: the last creature the player took a fruit
// from, pending (state 1) until that creature has answered the loss, closed
// (state 7) from then on; an empty record has no creature and state 0.
inline constexpr int kFruitTakerPending = 1;
inline constexpr int kFruitTakerClosed = 7;
struct AL_FruitTakerRecord {
    Task* creature; // compared only, never followed
    int state;
};
extern AL_FruitTakerRecord AL_FruitTaker;
// The player took the fruit from this creature's hands: the record is its,
// pending.
void AL_OpenFruitTaker(Task* creature);

// What one bite does for the creature that eats fruit of `kind`: body value
// and fill (and the fill cap of a child), and the quarter of the kind's
// counters (with the remainder on the last bite).
void AL_FruitBiteEffect(Task* creature, int kind, bool last);
// What the last bite of some kinds does besides: kind 5 and 6 move the
// alignment, kind 10 sets a record value.
void AL_FruitLastBiteExtra(Task* creature, int kind);
