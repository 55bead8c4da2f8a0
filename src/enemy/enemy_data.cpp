// The enemies' motions and flight paths as the data library holds them.
#include "src/enemy/enemy_data.h"

#include "platform/arena/ptr32.h"
#include "src/core/data_library.h"
#include "src/world/enemy_work.h"
#include "src/world/path.h"

#include <cstdint>
#include <cstdio>

namespace {

// A path as the data library lays it out (32-bit pointers).
struct PathData {
    std::int16_t kind;
    std::int16_t count;
    float length;
    platform::Ptr32<const PathPoint1> points;
    std::uint32_t controller;
};
static_assert(sizeof(PathData) == 16);

} // namespace

void EnemyMotionsLoad(EnemyMotionEntry* table, int count, const char* prefix) {
    for (int i = 0; i < count; ++i) {
        if (table[i].motion) continue;
        char name[48];
        std::snprintf(name, sizeof name, "%s%d", prefix, i);
        table[i].motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
    }
}

bool EnemyFlightPathLoad(const char* name, PathRecord* out) {
    const auto* data = static_cast<const PathData*>(DataLibGetSymbol(name));
    if (!data || (data->kind & 0x7FFF) != kPathAngles || data->count < 2 || !data->points) return false;
    *out = {data->kind, data->count, data->length, static_cast<const PathPoint1*>(data->points), nullptr};
    return true;
}
