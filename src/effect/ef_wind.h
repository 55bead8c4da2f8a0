// Wind sources: the fans and air currents stages place add themselves to one
// list; whatever drifts in the wind asks WindSample for the summed wind.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct WindResult {
    std::uint32_t flags; // bit 0: normalise the sum; others for the callers
    qzVector wind;
    qzVector second;
};
inline constexpr std::uint32_t kWindNormalise = 0x1;

struct WindSource;
using WindFunc = void (*)(WindSource* source, const qzVector* point, WindResult* result);
// Kept inside the source object.
struct WindSource {
    WindFunc function;
    WindSource* next;
};
extern WindSource* WindSourceList;

// Links the source at the head of the list.
void WindSourceAdd(WindSource* source, WindFunc function);
// Unlinks the source wherever it stands and clears its function and link.
void WindSourceRemove(WindSource* source);
// The summed wind of every source at the point, in list order.
void WindSample(WindResult* result, const qzVector* point);
