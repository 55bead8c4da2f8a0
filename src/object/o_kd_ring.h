// Hidden ring groups: rows and circles of up to eight rings that stay hidden
// until their stand group is played ("KDDRNGL", "KDDRNGC") or their switch is
// turned on ("SWDRNGL", "SWDRNGC"), then come out nearest first.
#pragma once
#include "src/object/o_ring.h"

struct Task;

// Work area 2: the ring group's block, then the point distances are
// measured from.
struct HiddenRingWork {
    RingGroupWork group;
    qzVector source;
};

// Entity byte 0 (action): hidden, coming out, all out.
enum : std::uint8_t { kHiddenRingHidden = 0, kHiddenRingComing = 1, kHiddenRingOut = 2 };

void ObjectKdRingLine(Task* task);
void ObjectKdRingCircle(Task* task);
void ObjectSwRingLine(Task* task);
void ObjectSwRingCircle(Task* task);
void HiddenRingDisplay(Task* task);
