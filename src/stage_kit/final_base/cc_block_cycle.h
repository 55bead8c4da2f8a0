// The cycle of the final base's block launchers: where the block is in its
// run across the gap, and the flash levels of the tube mouths.
#pragma once
#include <cstdint>

// What a launcher's placement gives the cycle.
struct CcBlockCycle {
    int run;           // A: frames of the run across the gap (4 x rotation x bits 8-15)
    int wait;          // B: frames hidden before the next run (4 x rotation x bits 0-7)
    int phaseByte;     // rotation y bits 0-7: the cycle starts this / 256 of a period early
    float size;        // s = parameter 1 + 1
    bool reversed;     // trunc(|parameter 2|) odd
    float gap;         // parameter 3: the distance between the tube mouths
};

CcBlockCycle CcBlockCycleOf(std::int32_t rotX, std::int32_t rotY, float p1, float p2, float p3);
// t in 0..P-1 with P = A + B; a launcher with P = 0 has no cycle and stays at 0.
int BlockCyclePhase(const CcBlockCycle& c, std::uint32_t frame);
// The block's offset from the base along the heading (BLOCK) or up (BLOCK2):
// from H to -H (BLOCK) or -H to H (BLOCK2) over the run, then H; negated when
// reversed. A run of 0 frames keeps the block at H.
float BlockOffset(const CcBlockCycle& c, std::uint32_t frame);
float Block2Offset(const CcBlockCycle& c, std::uint32_t frame);
// Whether the block carries its riders this frame: only inside the run, 0 < t < A.
bool BlockCarries(const CcBlockCycle& c, std::uint32_t frame);
// max(trunc(A / |gap| x 30 x |s|), 1); a gap of 0 gives 1.
int BlockFlashUnit(const CcBlockCycle& c);
// The flash level of a tube mouth at a frame (negative: not drawn).
float BlockFlashLevel(const CcBlockCycle& c, int start, std::uint32_t frame);
