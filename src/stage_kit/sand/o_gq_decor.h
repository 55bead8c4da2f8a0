// The tomb stages' decor and machinery (the villain's quarters' and the
// trap chamber's lists place them): their entries and what their tests share.
#pragma once
#include <cstdint>

struct Task;

// A motion object's next frame at the pace p2 + 1 (100 frames a loop; a
// pace that overshoots twice over starts the loop again).
float DecorMotionStep(float frame, float p2);
// The look variant of a scale float: trunc(|p|) mod n.
int DecorVariant(float p, int n);
// The arrow's pulse: all four bytes alike.
std::uint32_t ArrowPulse(std::uint32_t frameCounter);

// --- Entries ---

void SpinnerEntry(Task* task);    // "SPINNER"
void ShaftEntry(Task* task);      // "SHAFT"
void FanEntry(Task* task);        // "FAN"
void PropellerEntry(Task* task);  // "PROPELLER"
void Propeller2Entry(Task* task); // "PROPELLER2"
void MechaEntry(Task* task);      // "MECHA"
void PaintingEntry(Task* task);   // "PAINTING"
void NorenEntry(Task* task);      // "NOREN"
void ArrowEntry(Task* task);      // "ARROW"
