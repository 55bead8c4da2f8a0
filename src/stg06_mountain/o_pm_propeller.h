// The propeller "PNP": a propeller on a spring. A player landing on its hub
// is bounced back up while the propeller is pushed down, springs back and
// spins; a player brushing its blades only makes it spin.
#pragma once
#include <cstdint>

struct Task;

struct PropellerWork {
    std::int32_t spin;   // 16-bit angle
    float spinSpeed;
    float rest;          // the placement height
    float vSpeed;
    float vStep;
    std::uint8_t latch;  // the time stop in force at the last contact
};

void ObjectPmPropeller(Task* task);
void PropellerExec(Task* task);
// One frame of the spring and the spin (no contact).
void PropellerMove(Task* task);
void PropellerDisplay(Task* task);
void PropellerDisplaySorted(Task* task);
