// The story race's traffic: obstacle cars that drive along recorded paths,
// one path point a frame (half a point in the fifth mission), and fly off
// with a spin when a player's kart hits them.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

#include <cstdint>

struct Task;
struct EntityData;

// A recorded path as the data library holds it ("CartJamaPaths", eight rows:
// course kind 0 lanes 0 and 1, kind 1 lanes 0 and 1, then the same for the
// fifth mission): {points, point count}.
struct CartJamaPathRow {
    Ptr32<const qzVector> points;
    std::int32_t count;
};
static_assert(sizeof(CartJamaPathRow) == 8);

struct CartJamaWork {
    std::int32_t index;
    float opacity;
    qzVector velocity;
    std::int32_t spin[3];
    std::int32_t startIndex;
    std::int32_t kind; // 0-5, the car model
    const qzVector* path;
    std::int32_t count;
};

// Cars of a course: count and start spacing.
struct CartJamaPlan {
    int cars;
    int spacingDivisor; // start index i x (lane count / divisor) + 10
};
CartJamaPlan CartJamaPlanOf(bool fifthMission);

// The look of a car at its opacity over the current render flags: below 1.0
// translucent, with the material colour (opacity, 1, 1, 1), flags 0x220
// cleared and 0x810 set, blend word 255 and alpha reference 0x800; at 1.0
// the flags as they are and nothing else changed.
struct CartJamaLook {
    bool translucent;
    float colour[4];
    std::uint32_t flags, blend, alphaRef;
};
CartJamaLook CartJamaLookOf(float opacity, std::uint32_t flags);
// The path row of a course kind (0 or 1), lane, and mission.
int CartJamaPathRowOf(int courseKind, int lane, bool fifthMission);

extern std::int32_t CartJamaStop;
void CartJamaSpawn();
Task* CartJamaCreate(int startIndex, int kind, const qzVector* path, int count);
void CartJamaExec(Task* task);
// The heading from point [index] to [index + 1]: yaw and pitch; d the step.
void CartJamaHeading(const CartJamaWork* w, qzAngle3* rot, qzVector* d);
// The driving step: the point the car takes and the index after it.
void CartJamaDrive(CartJamaWork* w, EntityData* e, bool fifthMission, std::uint32_t frame);
