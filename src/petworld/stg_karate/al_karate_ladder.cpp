// The opponent ladder and the row of a bout, the winner of a fight and the
// health comparison at time-up, the creature's karate record after a bout,
// and the vector helpers of the ring.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/save/save_record.h"

#include <cmath>
#include <cstddef>
#include <cstring>

// Skill set, name, body, special kind and alternate row of each opponent.
const KarateOpponentRow KarateOpponents[kKarateOpponentRows] = {
    {1, 0, 0, 1, 0, -1, -1, 0},    {1, 1, 0, 2, 0, -1, -1, 0},    {3, 2, 0, 3, 0, -1, -1, 0},
    {4, 3, 0, 4, 0, -1, -1, 0},    {5, 4, 0, 5, 0, -1, -1, 0},    {6, 5, 0, 6, 0, -1, 22, 0},
    {7, 6, 0, 7, 0, 4, -1, 0},     {8, 7, 0, 8, 0, -1, -1, 0},    {9, 8, 0, 9, 0, -1, 23, 0},
    {10, 9, 0, 10, 0, 3, -1, 0},   {11, 10, 0, 11, 0, 3, -1, 0},  {12, 11, 0, 12, 0, 3, -1, 0},
    {13, 12, 0, 13, 0, -1, 24, 0}, {14, 13, 0, 14, 0, -1, 25, 0}, {15, 14, 0, 15, 0, -1, 26, 0},
    {16, 15, 0, 16, 0, 2, -1, 0},  {17, 16, 0, 17, 0, 1, -1, 0},  {18, 17, 0, 18, 0, -1, -1, 0},
    {19, 18, 0, 19, 0, 1, -1, 0},  {20, 19, 0, 20, 0, 6, -1, 0},  {21, 20, 0, 21, 0, -1, -1, 0},
    {22, 21, 0, 22, 0, -1, -1, 0}, {23, 22, 0, 23, 0, -1, -1, 0}, {24, 23, 0, 24, 0, -1, -1, 0},
    {25, 24, 0, 25, 0, -1, -1, 0}, {26, 25, 0, 26, 0, -1, -1, 0}, {27, 26, 0, 27, 0, -1, -1, 0},
};

// Four courses of five bouts map onto rows 2 to 21: course 0, bout 0 is row 2, and course 3, bout
// 4 is 2 + 15 + 4 = 21. Anything outside gives -1, for which the fight set-up creates no opponent.
int KarateLadderRow(int course, int bout) {
    if (course < 0 || course > 3 || bout < 0 || bout > 4) return -1;
    const int row = 2 + 5 * course + bout;
    const int alternate = KarateOpponents[row].alternate;
    // The random number is drawn just for rows that have an alternate, which then replaces the row
    // about half the time. The alternate's own alternate isn't looked at.
    if (alternate >= 0 && platform::crt::Rand01() > 0.5f) return alternate;
    return row;
}

// --- The winner ---

namespace {

// The fighter work holding a health field the main work points at; the bars
// and the comparison read the maximum beside it.
const KarateFighterWork* WorkOfHealth(const float* health) {
    // Valid only for a pointer to the health member inside a KarateFighterWork, as Bars stores
    // them; a pointer to a loose float would lead to unrelated memory.
    const auto* bytes = reinterpret_cast<const unsigned char*>(health) - offsetof(KarateFighterWork, health);
    return reinterpret_cast<const KarateFighterWork*>(bytes);
}

// Health 45 of a maximum 60 gives 75. A maximum of zero or less counts as 0 percent, which avoids
// the division.
float PercentOf(const float* health) {
    const float maximum = WorkOfHealth(health)->maxHealth;
    return maximum > 0.0f ? 100.0f * *health / maximum : 0.0f;
}

} // namespace

int KarateCompareHealth() {
    const KarateMainWork* w = KarateMain;
    if (!w || !w->health[0] || !w->health[1]) return -1;
    const float p0 = PercentOf(w->health[0]);
    const float p1 = PercentOf(w->health[1]);
    // Whole percents decide: 74.9 against 74.1 is a draw, while 75.0 against 74.9 is a win for the
    // fuller side.
    if (std::trunc(p0) == std::trunc(p1)) return kKarateDraw;
    return p1 < p0 ? 0 : 1;
}

// Reads fightPhase to choose its rule, so the phase must be stored before the call. After a
// knock-out the result is 1 if side 0 is flagged and 0 otherwise, even when side 0 is missing. At
// time-up the health decides, and the -1 of a failed comparison becomes a draw.
int KarateWinner() {
    const KarateMainWork* w = KarateMain;
    if (!w) return kKarateDraw;
    if (w->fightPhase == kKaratePhaseKnockOut) {
        // A double knock-out goes to side 1: only side 0's flag is asked.
        const Task* side0 = w->fighter[0];
        return side0 && side0->entity && (side0->entity->flags & kFighterKnockedOut) ? 1 : 0;
    }
    const int ahead = KarateCompareHealth();
    return ahead == 0 || ahead == 1 ? ahead : kKarateDraw;
}

// --- The record ---

namespace {

using namespace karate_record;

constexpr int kTopLevel = 4;
constexpr int kWinsToRise = 5;

// Stops at kCounterCap and does not wrap to 0. The copy through memcpy lets the counter sit at an
// odd offset in the byte record.
void CountUp(VobiRecord* r, int offset) {
    const int value = KarateRecordU16(r, offset);
    if (value >= kCounterCap) return;
    const auto next = static_cast<std::uint16_t>(value + 1);
    std::memcpy(r->bytes + offset, &next, 2);
}

} // namespace

int KarateRecordU16(const VobiRecord* record, int offset) {
    std::uint16_t v;
    std::memcpy(&v, record->bytes + offset, 2);
    return v;
}

// The bout is expected already raised by the win being recorded, so the first win of a course
// arrives as 1 and the last as 5. Draws and losses return before level and progress are touched.
void KarateRecordOnePlayer(VobiRecord* r, int winner, int course, int bout, int levelAtSelection) {
    if (!r) return;
    CountUp(r, kBouts);
    if (winner == kKarateDraw) {
        CountUp(r, kDraws);
        return;
    }
    if (winner != 0) {
        CountUp(r, kLosses);
        return;
    }
    CountUp(r, kWins);
    std::uint8_t& level = r->bytes[kLevel];
    std::uint8_t& wins = r->bytes[kWinsAtLevel];
    // Wins at the creature's own level count toward the next; at the top
    // level (or on a damaged record above it) neither byte climbs further.
    if (levelAtSelection == course && level < kTopLevel && wins < kWinsToRise) {
        if (++wins >= kWinsToRise) {
            if (level == kTopLevel - 1) {
                // The win count stays at 5 here, unlike the lower levels, which start again from
                // 0.
                level = kTopLevel;
            } else {
                ++level;
                wins = 0;
            }
        }
    }
    // Course 2 with its fifth win gives 2 * 5 + 5 = 15, and the highest value is 20. The byte
    // keeps the best value, so replaying an easier course doesn't lower it.
    const int reached = course * 5 + bout;
    if (reached > r->bytes[kProgress]) r->bytes[kProgress] = static_cast<std::uint8_t>(reached);
}

// Called once per side with the same winner, so one bout counts as a win in one record and a loss
// in the other. Level and progress stay as they are.
void KarateRecordTwoPlayers(VobiRecord* r, int side, int winner) {
    if (!r) return;
    CountUp(r, kBouts);
    if (winner == kKarateDraw)
        CountUp(r, kDraws);
    else if (winner == side)
        CountUp(r, kWins);
    else
        CountUp(r, kLosses);
}

std::uint8_t& KarateEmblemByte(int course) {
    // The mask keeps the index within the four course bytes; the champion byte follows directly
    // after them.
    return SaveRecordData[kSaveRecordRaceEmblems2 + (course & 3)];
}
std::uint8_t& KarateChampionByte() {
    return SaveRecordData[kSaveRecordRaceEmblems2 + 4];
}

// --- Vectors ---

void VecScaleToLength(const qzVector* v, qzVector* out, float length) {
    const float have = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero vector has no direction to scale, and a requested length of 0 also returns v
    // unchanged, not a zero vector. Otherwise (3, 0, 4) scaled to 10 has length 5, so k is 2 and
    // the result (6, 0, 8).
    if (length == 0.0f || have == 0.0f) {
        *out = *v;
        return;
    }
    const float k = length / have;
    *out = {v->x * k, v->y * k, v->z * k};
}

float KarateVectorBetween(const qzVector* from, const qzVector* to, qzVector* out) {
    const qzVector d = {to->x - from->x, to->y - from->y, to->z - from->z};
    if (out) *out = d;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

namespace {

const qzVector* PositionOf(const Task* fighter) {
    return fighter && fighter->entity ? &fighter->entity->pos : nullptr;
}

} // namespace

// Points from side 0 to side 1. With a fighter missing both the vector and the distance are 0,
// which a caller can't tell from two fighters on the same spot.
float KarateFighterOffset(qzVector* out) {
    const qzVector* a = KarateMain ? PositionOf(KarateMain->fighter[0]) : nullptr;
    const qzVector* b = KarateMain ? PositionOf(KarateMain->fighter[1]) : nullptr;
    if (!a || !b) {
        if (out) *out = {0.0f, 0.0f, 0.0f};
        return 0.0f;
    }
    return KarateVectorBetween(a, b, out);
}

float KarateFighterDistance() {
    return KarateFighterOffset(nullptr);
}

void KarateFighterMidpoint(qzVector* out) {
    const qzVector* a = KarateMain ? PositionOf(KarateMain->fighter[0]) : nullptr;
    const qzVector* b = KarateMain ? PositionOf(KarateMain->fighter[1]) : nullptr;
    // Unlike KarateFighterOffset, a missing fighter leaves the output as the caller set it, and
    // the judge relies on this.
    if (!a || !b || !out) return;
    *out = {(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f};
}
