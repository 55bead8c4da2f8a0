// The creature record functions.
#include "src/petworld/creature/record_functions.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/save/save_record.h"

#include <algorithm>
#include <cstring>

namespace {

using vobi::Get;
using vobi::Set;

// Reads and changes a creature's record, mostly by way of its task: task to work block to record,
// with nothing done, or 0 or a default returned, when there is no record. Changes pass on to other
// values: mood moves alignment and the relation, and ability progress turns into levels, which
// raise points. The description functions work on a bare record instead, packing its looks and
// points into a small block and back. The form and class functions derive their answers from the
// type byte alone.
VobiRecord* Record(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    return work ? work->record : nullptr;
}

// The colour flag is set even when the clamp leaves the value as it was. Growth, the two axes and
// alignment all come through here because the creature's palette is mixed from them.
void AddClamped(Task* task, int offset, float x, float low, float high) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return;
    Set<float>(work->record, offset, std::clamp(Get<float>(work->record, offset) + x, low, high));
    work->change |= kVobiChangeColour;
}

// Without a record this gives 0, a type that no form test matches and that has no body class.
int Type(Task* task) {
    const VobiRecord* r = Record(task);
    return r ? r->bytes[vobi::kType] : 0;
}

// Ability deltas of the taken-in small animals and drives (mode 2).
constexpr std::int8_t kAnimalTable[25][8] = {
    {36, 12, 8, -24, 0, 20, 20, 0},   {40, -16, 0, 8, 0, 20, 20, 0},   {44, -4, 8, -16, 0, 20, 20, 0},
    {0, 8, 40, -16, 0, 20, 20, 0},    {-8, -8, 40, 8, 0, 20, 20, 0},   {-4, -12, 32, 16, 0, 20, 20, 0},
    {8, -16, 4, 36, 0, 20, 20, 0},    {-8, -16, 20, 36, 0, 20, 20, 0}, {-4, -8, 4, 40, 0, 20, 20, 0},
    {12, 48, -16, -12, 0, 20, 20, 0}, {0, 48, -20, 4, 0, 20, 20, 0},   {20, 60, -24, 16, 0, 20, 20, 0},
    {8, 12, 16, 12, 0, 20, 20, 0},    {8, 8, 16, 16, 0, 20, 20, 0},    {20, 16, 4, 8, 0, 20, 20, 0},
    {32, 0, 8, 24, 0, 20, 20, 0},     {8, 8, 32, 16, 0, 20, 20, 0},    {8, 40, 8, 8, 0, 20, 20, 0},
    {20, 4, 8, 32, 0, 20, 20, 0},     {16, 12, 36, 0, 0, 20, 20, 0},   {12, 32, 4, 16, 0, 20, 20, 0},
    {24, 0, 0, 0, 0, 40, 20, 0},      {0, 0, 24, 0, 0, 40, 20, 0},     {0, 0, 0, 24, 0, 40, 20, 0},
    {0, 24, 0, 0, 0, 40, 20, 0},
};
// Ability deltas of food and the other sources (other modes).
constexpr std::int8_t kFoodTable[24][8] = {
    {0, 0, 0, 0, 40, 0, 0, 0},       {0, 0, 0, 0, 99, 0, 0, 0},       {0, 0, 0, 0, 40, 0, 0, 0},
    {0, 0, 0, 0, 50, 0, 0, 0},       {0, 0, 0, 0, 30, 0, 0, 0},       {0, 0, 0, 0, 40, 0, 0, 0},
    {0, 0, 0, 0, 40, 0, 0, 0},       {0, 0, 0, 0, 40, 0, 0, 0},       {0, 0, 0, 0, 40, 0, 0, 0},
    {0, 0, 0, 0, 40, 0, 0, 0},       {0, 0, 0, 0, 40, 0, 0, 0},       {50, 50, 50, 50, 50, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 50, 0},       {30, -20, -20, 30, 10, 0, 0, 0}, {20, 50, -10, -10, 30, 0, 0, 0},
    {40, -30, 40, -30, 20, 0, 0, 0}, {0, -10, 30, 40, 20, 0, 0, 0},   {-20, 30, 30, -20, 10, 0, 0, 0},
    {-30, 40, -30, 40, 20, 0, 0, 0}, {30, 10, 30, 20, -50, 0, 0, 0},  {0, 0, 0, 0, 50, 50, 0, 0},
    {0, 0, 0, 0, 80, 100, 0, 0},     {0, 0, 0, 0, 40, 40, 0, 0},      {0, 0, 0, 0, 40, 40, 0, 0},
};

} // namespace

// Multiplying before dividing keeps the fraction until the end: k 4 with p 100 is 1600 / 300 = 5,
// while 400 / 300 first would leave 4.
int AL_ScaleByPersonality(int k, int p) {
    return k * (300 + p) / 300;
}

void AL_AddGrowth(Task* task, float x) {
    AddClamped(task, vobi::kGrowth, x, 0.0f, 1.2f);
}
void AL_AddAxisA(Task* task, float x) {
    AddClamped(task, vobi::kAxisA, x, -1.0f, 1.0f);
}
void AL_AddAxisB(Task* task, float x) {
    AddClamped(task, vobi::kAxisB, x, -1.0f, 1.0f);
}
void AL_AddAlignment(Task* task, float x) {
    AddClamped(task, vobi::kAlignment, x, -1.0f, 1.0f);
}

// Lowering the maximum pulls life down with it, but raising it does not refill: from 500 with life
// 480, -50 gives 450 and 450, and a later +50 gives 500 with life still 450.
void AL_AddLifeMax(Task* task, int n) {
    VobiRecord* r = Record(task);
    if (!r) return;
    const int lifeMax = std::clamp(Get<std::uint16_t>(r, vobi::kLifeMax) + n, 0, 9999);
    Set<std::uint16_t>(r, vobi::kLifeMax, static_cast<std::uint16_t>(lifeMax));
    Set<std::uint16_t>(
        r, vobi::kLife,
        static_cast<std::uint16_t>(std::min<int>(Get<std::uint16_t>(r, vobi::kLife), lifeMax)));
}

void AL_ChangeMood(Task* task, int n, float x) {
    VobiRecord* r = Record(task);
    if (!r) return;
    Set<std::int16_t>(
        r, vobi::kMood,
        static_cast<std::int16_t>(std::clamp(Get<std::int16_t>(r, vobi::kMood) + n, -100, 100)));
    // Alignment moves only while the first player exists, and its direction depends on the
    // character: the same x raises it for one group, lowers it for the other and does nothing for
    // the rest.
    if (PlayerTasks[0]) {
        switch (Player1Character) {
        case 0:
        case 2:
        case 4:
        case 8:
            AL_AddAlignment(task, x);
            break;
        case 1:
        case 3:
        case 5:
            AL_AddAlignment(task, -x);
            break;
        default:
            break;
        }
    }
    // The relation gets the full n even when the mood was already at its limit. An n of 0 shows
    // emotion 5, like a negative one.
    AL_RelationAddLike(task, n);
    AL_IconSetEmotion(task, n > 0 ? 4 : 5, 180);
}

void AL_RaiseAbilityPoints(int ability, VobiRecord* record) {
    if (ability < 0 || ability > 7 || !record) return;
    const int grade = record->bytes[vobi::kGrades + ability];
    // The factor just under 5 keeps r at 0 to 4 even for a random value of exactly 1. A grade of 3
    // thus gains 20 to 24 points.
    const int r = static_cast<int>(platform::crt::Rand01() * 4.9999f);
    const int points =
        std::min(Get<std::uint16_t>(record, vobi::kPoints + 2 * ability) + 3 * grade + r + 11, 4000);
    Set<std::uint16_t>(record, vobi::kPoints + 2 * ability, static_cast<std::uint16_t>(points));
}

void AL_SnapshotAbilities(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return;
    std::memcpy(work->shownProgress, work->record->bytes + vobi::kProgress, 8);
    std::memcpy(work->shownLevels, work->record->bytes + vobi::kLevels, 8);
    std::memcpy(work->shownPoints, work->record->bytes + vobi::kPoints, 16);
}

void AL_AddAnimalAbilities(Task* task, int kind, int mode, int flag) {
    VobiRecord* r = Record(task);
    if (!r) return;
    // Taken before any change, so the work block holds the old values to compare with the new
    // ones.
    AL_SnapshotAbilities(task);
    const std::int8_t* row;
    if (mode == 2) {
        if (kind < 0 || kind >= 25) return;
        row = kAnimalTable[kind];
    } else {
        if (kind < 0 || kind >= 24) return;
        row = kFoodTable[kind];
    }
    for (int i = 0; i < 8; ++i) {
        int d = row[i];
        // Mode 3 gives a quarter, and the flag adds the remainder, so three calls without it and
        // one with it make up the whole: 50 is 12 + 12 + 12 + 14.
        if (mode == 3) d = d / 4 + (flag ? d % 4 : 0);
        std::uint8_t& progress = r->bytes[vobi::kProgress + i];
        // A loss stops at 0 and never costs a level.
        progress = static_cast<std::uint8_t>(std::max(0, progress + d));
    }
    for (int i = 0; i < 8; ++i) {
        std::uint8_t& progress = r->bytes[vobi::kProgress + i];
        std::uint8_t& level = r->bytes[vobi::kLevels + i];
        // The largest table value is 100, so progress that starts below 100 stays below 200 and
        // one subtraction is enough: 60 + 99 = 159 gives a level and leaves 59. At level 99
        // progress is held at 99 and no points are added.
        if (progress < 100) continue;
        if (level > 98) {
            progress = 99;
        } else {
            progress = static_cast<std::uint8_t>(progress - 100);
            ++level;
            AL_RaiseAbilityPoints(i, r);
        }
    }
    bool allTen = true;
    for (int i = 0; i < 5; ++i)
        allTen = allTen && r->bytes[vobi::kLevels + i] >= 10;
    if (allTen) GameAchievementUnlock(3, AchievementControllerWord());
}

// Succeeds only while the counter is 0 and then sets it to 1, so a second try fails until the
// parameter timer has brought the counter round to 0 again.
int AL_TryOnce(Task* task) {
    VobiRecord* r = Record(task);
    if (!r || Get<std::uint16_t>(r, vobi::kTickOnce) != 0) return 0;
    Set<std::uint16_t>(r, vobi::kTickOnce, 1);
    return 1;
}

namespace {

// Truncates to four decimals. A 16-bit value holds up to 3.2767, enough for growth's limit of 1.2,
// stored as about 12000.
std::int16_t Scaled(float v) {
    return static_cast<std::int16_t>(v * 10000.0f);
}

} // namespace

// Byte 19 is not written and keeps what the caller had there. The last 14 bytes hold the points of
// abilities 0 to 6; ability 7 is not carried.
void AL_RecordToDesc(const VobiRecord* r, std::uint8_t* d) {
    d[0] = r->bytes[vobi::kType];
    std::memcpy(d + 1, r->bytes + 209, 3);
    std::memcpy(d + 4, r->bytes + 213, 7);
    std::memcpy(d + 11, r->bytes + vobi::kPartSlots, 8);
    const std::int16_t values[4] = {Scaled(Get<float>(r, vobi::kAxisA)), Scaled(Get<float>(r, vobi::kAxisB)),
                                    Scaled(Get<float>(r, vobi::kAlignment)),
                                    Scaled(Get<float>(r, vobi::kGrowth))};
    std::memcpy(d + 20, values, sizeof values);
    std::memcpy(d + 28, r->bytes + 18, 4);
    std::memcpy(d + 32, r->bytes + 22, 4);
    std::memcpy(d + 36, r->bytes + vobi::kPoints, 14);
}

// Fields the description lacks, such as levels and the points of ability 7, keep their values.
// Nothing is clamped and no colour change is flagged, as only the record is known here.
void AL_DescToRecord(const std::uint8_t* d, VobiRecord* r) {
    r->bytes[vobi::kType] = d[0];
    std::memcpy(r->bytes + 209, d + 1, 3);
    std::memcpy(r->bytes + 213, d + 4, 7);
    std::memcpy(r->bytes + vobi::kPartSlots, d + 11, 8);
    std::int16_t values[4];
    std::memcpy(values, d + 20, sizeof values);
    // This order must match the one AL_RecordToDesc writes.
    const int offsets[4] = {vobi::kAxisA, vobi::kAxisB, vobi::kAlignment, vobi::kGrowth};
    for (int i = 0; i < 4; ++i)
        Set<float>(r, offsets[i], static_cast<float>(values[i]) * 0.0001f);
    std::memcpy(r->bytes + 18, d + 28, 4);
    std::memcpy(r->bytes + 22, d + 32, 4);
    std::memcpy(r->bytes + vobi::kPoints, d + 36, 14);
}

int AL_GetAbilityPointsScaled(Task* task, int ability) {
    const VobiRecord* r = Record(task);
    if (!r) return 0;
    // A bad ability number reads ability 0 here, whereas AL_RaiseAbilityPoints ignores it.
    if (ability < 0 || ability > 7) ability = 0;
    const int points = Get<std::uint16_t>(r, vobi::kPoints + 2 * ability);
    const int kind = AL_GetStageKind();
    return (kind == 6 || kind == 10 || kind == 11) ? points : points * 3;
}

// True for types 6, 9, 12, 15, 18 and 21; the third forms are each one higher.
int AL_IsSecondForm(Task* task) {
    const int t = Type(task);
    return (t >= 6 && t <= 21 && (t - 6) % 3 == 0) ? 1 : 0;
}

int AL_IsThirdForm(Task* task) {
    const int t = Type(task);
    return (t >= 7 && t <= 22 && (t - 7) % 3 == 0) ? 1 : 0;
}

int AL_GetFormGroupKind(Task* task) {
    if (AL_IsSecondForm(task)) return 1;
    if (AL_IsThirdForm(task)) return 2;
    return 0;
}

int AL_GetBodyClass(Task* task) {
    const int t = Type(task);
    if (t == 1) return 0;
    if (t == 2) return 1;
    // Three types share a class: 5 to 7 give 2, 8 to 10 give 3, up to 17 to 19 with 6. Types 3, 4
    // and 23 to 25 fall through to -1.
    if (t >= 5 && t <= 19) return (t - 5) / 3 + 2;
    if (t >= 20 && t <= 22) return 7;
    if (t > 25) return (t - 5) / 3 + 2;
    return -1;
}
