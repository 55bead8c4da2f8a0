// The feet and the body's up axis of each family, looked up by character id
// in the node points its drawing records (each family numbers its nodes its
// own way; the walkers keep their feet beside their weapon points), and the
// water at a character's feet.
#include "src/player/pl_points.h"

#include "src/figure/vexon/vexon_move.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/world/land.h"
#include "src/player/player.h"
#include "src/core/task.h"

namespace {

// Node point and direction slots of the two feet (-1: not recorded), the
// sign that turns a recorded foot axis into the sole's up, and the slot of
// the body's up axis.
struct FootSlots {
    int point[2];
    int axis[2];
    float sole;
    int up;
};
constexpr FootSlots kNone = {{-1, -1}, {-1, -1}, 1.0f, -1};
constexpr FootSlots kSpeed = {
    {kNodeLeftFoot, kNodeRightFoot}, {kAxisLeftFoot, kAxisRightFoot}, 1.0f, kAxisPointA};
// The hunters record their feet's downward axis and no body axis.
constexpr FootSlots kHunter = {{3, 4}, {3, 4}, -1.0f, -1};
constexpr FootSlots kSlots[8] = {kSpeed, kSpeed, kSpeed, kNone, kHunter, kHunter, kNone, kNone};

bool IsWalker(const PlayerWork* w) { return w->characterId == 6 || w->characterId == 7; }

const PlayerWork* WorkOf(int player) { return player >= 0 && player < 8 ? PlayerWorks[player] : nullptr; }

const FootSlots& SlotsOf(const PlayerWork* w) {
    const int c = w->characterId;
    return c >= 0 && c < 8 ? kSlots[c] : kNone;
}

qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

constexpr qzVector kZero = {0.0f, 0.0f, 0.0f};
constexpr qzVector kUp = {0.0f, 1.0f, 0.0f};

} // namespace

qzVector PlayerFootPoint(int player, int foot) {
    const PlayerWork* w = WorkOf(player);
    if (!w || foot < 0 || foot > 1) return kZero;
    if (IsWalker(w)) return reinterpret_cast<const WalkerWork*>(w)->effectVectors[kWalkerLandingPoint + foot];
    const int slot = SlotsOf(w).point[foot];
    if (slot >= 0) return w->nodePoints[slot];
    const EntityData* e = PlayerEntities[player];
    return e ? e->pos : kZero;
}

qzVector PlayerFootDirection(int player, int foot) {
    const PlayerWork* w = WorkOf(player);
    if (!w || foot < 0 || foot > 1) return kZero;
    if (IsWalker(w))
        return Scaled(reinterpret_cast<const WalkerWork*>(w)->effectVectors[kWalkerLandingDirection + foot],
                      -1.0f);
    const FootSlots& s = SlotsOf(w);
    return s.axis[foot] >= 0 ? Scaled(w->nodeAxes[s.axis[foot]], s.sole) : kUp;
}

qzVector PlayerBodyUp(int player) {
    const PlayerWork* w = WorkOf(player);
    if (!w) return kZero;
    const int slot = IsWalker(w) ? -1 : SlotsOf(w).up;
    return slot >= 0 ? w->nodeAxes[slot] : kUp;
}

bool PlayerInWater(const PlayerWork* work) { return (work->footProbe.aboveFlags & kLandWater) != 0; }

float PlayerWaterSurfaceHeight(const PlayerWork* work) { return work->footProbe.aboveHeight; }

float PlayerWaterReferenceHeight(const EntityData* entity, const PlayerWork* work) {
    return entity->pos.y + work->physics.headHeight;
}

float PlayerWaterDepth(const EntityData* entity, const PlayerWork* work) {
    return PlayerInWater(work) ? PlayerWaterSurfaceHeight(work) - entity->pos.y : 0.0f;
}
