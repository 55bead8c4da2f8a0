// Garden seeds "ALO_SeedExecutor": a small item a creature carries to an
// empty tree spot and plants (the creature tells the spot and removes the
// seed). A seed of kind s grows into tree kind s + 1. It appears, rests,
// rolls (it sinks in water), and is carried by the player and by creatures.
// Its creator `ALO_CreateSeed` is declared with the activities
// (pet_activities.h).
#pragma once
#include <cstdint>

struct Task;

// The seed's states.
enum : std::uint8_t {
    kSeedAppear = 0,
    kSeedRest = 1,
    kSeedRoll = 2,
    kSeedHeld = 3,
    kSeedWithCreature = 4,
};

void ALO_SeedExec(Task* task);
void ALO_SeedDisplay(Task* task);
// One frame of the state machine alone (without the tail).
void ALO_SeedStep(Task* task);
