// Stage 28's chimneys "CHIMNEY": now and then one lights up (a glow over its
// body and a flame from its top, with sound) for 20 frames. The same models
// make the field of background chimneys of the two-player stage 54, whose
// module calls the three background services below.
#pragma once
#include <cstdint>

struct Task;
struct qzObject;

inline constexpr int kChimneySteps = 10;
// The body frame of each step of a lighting (frame 0 is the idle look).
inline constexpr std::uint8_t kChimneyBodyFrames[kChimneySteps] = {1, 2, 3, 4, 5, 4, 3, 2, 1, 0};

void ChimneyExec(Task* task);
void ChimneyDisplay(Task* task);

// The step of background chimney i at frame counter f: (f + 11 i) mod 300
// while below 10, else -1 (idle).
int ChimneyBgStep(int i, std::uint32_t f);
// One collision task "ChimneyBGExec" per child of the tree, three times the
// chimney's size; stops at the first that cannot be made.
void ChimneyBGCreate(const qzObject* tree);
void ChimneyBGDrawBodies(const qzObject* tree);
void ChimneyBGDrawFlames(const qzObject* tree);
