// The wind source list and its sampling.
#include "src/effect/ef_wind.h"

#include <cmath>

// Sources are chained through their own next field, so the list allocates nothing and a source
// must be removed before its storage goes.
WindSource* WindSourceList = nullptr;

void WindSourceAdd(WindSource* source, WindFunc function) {
    source->function = function;
    source->next = WindSourceList;
    WindSourceList = source;
}

void WindSourceRemove(WindSource* source) {
    for (WindSource** link = &WindSourceList; *link; link = &(*link)->next) {
        if (*link == source) {
            *link = source->next;
            break;
        }
    }
    source->function = nullptr;
    source->next = nullptr;
}

void WindSample(WindResult* result, const qzVector* point) {
    *result = {};
    for (WindSource* s = WindSourceList; s; s = s->next)
        if (s->function) s->function(s, point, result);
    // The result is cleared on entry, so only a source's function can set this flag; a sum no
    // longer than 0.0001 is left as it is.
    if (!(result->flags & kWindNormalise)) return;
    qzVector& w = result->wind;
    const float length = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (length > 0.0001f) w = {w.x / length, w.y / length, w.z / length};
}
