// The feet and the body's up axis of each family, looked up by character id
// in the node points its drawing records (each family numbers its nodes its
// own way; the walkers keep their feet beside their weapon points), and the
// water at a character's feet.
#include "src/player/pl_points.h"

#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/world/land.h"

#include <cmath>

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

namespace {

// A recorded foot of a work; false for a family that records none.
bool RecordedFoot(const PlayerWork* w, int foot, qzVector* out) {
    if (IsWalker(w)) {
        *out = reinterpret_cast<const WalkerWork*>(w)->effectVectors[kWalkerLandingPoint + foot];
        return true;
    }
    const int slot = SlotsOf(w).point[foot];
    if (slot < 0) return false;
    *out = w->nodePoints[slot];
    return true;
}

} // namespace

qzVector PlayerFootPoint(int player, int foot) {
    const PlayerWork* w = WorkOf(player);
    if (!w || foot < 0 || foot > 1) return kZero;
    qzVector at;
    if (RecordedFoot(w, foot, &at)) return at;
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
    // The lower foot, so that the value moves with the stride: it falls as a
    // foot pushes off, which is when the watchers kick up puffs and splashes.
    // Families that record no feet stand on their entity position.
    float foot = entity->pos.y;
    qzVector first, second;
    if (RecordedFoot(work, 0, &first) && RecordedFoot(work, 1, &second)) foot = std::fmin(first.y, second.y);
    return static_cast<float>(static_cast<double>(PlayerWaterSurfaceHeight(work)) - foot);
}

// --- The points the shared effects sit at ---

namespace {

// Node point (and direction) slots per character id 0 to 7: body, head with
// its direction. The mouth is taken at the head: no family records a mouth
// node of its own.
struct NodeSlots {
    int body;
    int head;
    int headAxis;
};
constexpr NodeSlots kEffectSlots[8] = {
    {4, 6, 8}, // lead hero: point A (the body node), head
    {4, 6, 8}, // rival hero
    {4, 6, 8}, // the fox on foot: laid out as the speed characters
    {4, 4, 4}, // the villain on foot: only the head is recorded
    {5, 6, 6}, // treasure hunters
    {5, 6, 6},
    {3, 3, 3}, // walkers: the upper body stands for the head
    {3, 3, 3},
};

const PlayerWork* PointWorkOf(int player) { return player >= 0 && player < 8 ? PlayerWorks[player] : nullptr; }

const NodeSlots& EffectSlotsOf(const PlayerWork* w) {
    const int c = w->characterId;
    return kEffectSlots[c >= 0 && c < 8 ? c : 0];
}

} // namespace

void PlayerBodyPoint(int player, qzVector* out) {
    const PlayerWork* w = PointWorkOf(player);
    *out = w ? w->nodePoints[EffectSlotsOf(w).body] : qzVector{0.0f, 0.0f, 0.0f};
}

void PlayerHeadPoint(int player, qzVector* out, qzVector* direction) {
    const PlayerWork* w = PointWorkOf(player);
    *out = w ? w->nodePoints[EffectSlotsOf(w).head] : qzVector{0.0f, 0.0f, 0.0f};
    if (direction) *direction = w ? w->nodeAxes[EffectSlotsOf(w).headAxis] : qzVector{0.0f, 0.0f, 0.0f};
}

void PlayerMouthPoint(int player, qzVector* out, qzVector* direction) { PlayerHeadPoint(player, out, direction); }

void PlayerLimbPoint(int player, int limb, qzVector* out) {
    const PlayerWork* w = PointWorkOf(player);
    *out = w ? w->nodePoints[limb ? 3 : 2] : qzVector{0.0f, 0.0f, 0.0f};
}

// Where hit and miss effects start on a character; the walkers keep it in a
// lower slot of their own node numbering.
void PlayerGetEffectPoint(int player, qzVector* out) {
    const PlayerWork* w = PointWorkOf(player);
    if (!w) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    *out = w->nodePoints[w->characterId == 6 || w->characterId == 7 ? 4 : 6];
}
