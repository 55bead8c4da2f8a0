// The trap chamber's object list: stage 25 places it, and stage 59 copies it
// row for row.
#pragma once

struct ObjectList;

extern const ObjectList Stage25ObjectList;
inline constexpr int kStage25ObjectRows = 96;
