// The race's data: the course table by category, the course kinds and their
// start lines, the race clock, the race work (save state, selection, clock)
// and the globals the race tasks share.
#include "src/petworld/stg_race/al_race.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/pet_activities.h"

#include <cstring>

// Holds the state that the race code shares, and looks up its constant tables. AL_GetRaceCourse
// turns the selection in the work block into a row through AL_RaceCourseAt and RowOf, and a course
// kind indexes AL_RaceCourseKinds for its name and start line. The clock, progress and record
// functions reach one storage, the block that AL_RaceWorkBlock lays over AL_RaceWork. The race
// state lives elsewhere, in the master task's own block, so its accessors have to cope with there
// being no master.
VobiRecord* AL_RaceEntrants[kRaceSlots];
RaceGlobals AL_RaceGlobals;
// The race work, aligned for the block laid over it.
alignas(RaceWorkBlock) std::uint8_t AL_RaceWork[kRaceWorkBytes];
std::int32_t AL_RaceItemWords[8];
RacePadRow AL_RacePadRows[4];

// The block is reached by a cast, so one that outgrew the byte array would be written past its
// end; this stops the build instead.
static_assert(sizeof(RaceWorkBlock) <= kRaceWorkBytes);

namespace {

// The one kind argument fills both the third and the fourth field.
constexpr RaceCourse Row(int id, int land, int kind, int prize) {
    return {id, land, kind, kind, prize};
}

// Beginner: four groups of three courses, kind = group; the last course of a
// group gives its prize.
constexpr RaceCourse kBeginner[12] = {
    Row(-1, 0, 0, -1), Row(-1, 0, 0, -1), Row(-1, 0, 0, 10), Row(-1, 0, 1, -1), Row(-1, 0, 1, -1), Row(-1, 0, 1, 11),
    Row(-1, 0, 2, -1), Row(-1, 0, 2, -1), Row(-1, 0, 2, 0),  Row(-1, 0, 3, -1), Row(-1, 0, 3, -1), Row(-1, 0, 3, 1),
};
// Jewel: six groups of five, kind = 4 + group.
constexpr RaceCourse kJewel[30] = {
    Row(-1, 0, 4, -1), Row(-1, 0, 4, -1), Row(-1, 0, 4, -1), Row(-1, 0, 4, -1), Row(-1, 0, 4, 4),
    Row(-1, 0, 5, -1), Row(-1, 0, 5, -1), Row(-1, 0, 5, -1), Row(-1, 0, 5, -1), Row(-1, 0, 5, 5),
    Row(-1, 0, 6, -1), Row(-1, 0, 6, -1), Row(-1, 0, 6, -1), Row(-1, 0, 6, -1), Row(-1, 0, 6, 2),
    Row(-1, 0, 7, -1), Row(-1, 0, 7, -1), Row(-1, 0, 7, -1), Row(-1, 0, 7, -1), Row(-1, 0, 7, 7),
    Row(-1, 0, 8, -1), Row(-1, 0, 8, -1), Row(-1, 0, 8, -1), Row(-1, 0, 8, -1), Row(-1, 0, 8, 8),
    Row(-1, 0, 9, -1), Row(-1, 0, 9, -1), Row(-1, 0, 9, -1), Row(-1, 0, 9, -1), Row(-1, 0, 9, 9),
};
// A course number selects a row by position, not by the id in its first field: course 4 finds the
// row with id 5, and course 5 the one with id 4.
constexpr RaceCourse kChallenge[12] = {
    Row(0, 0, 9, -1), Row(1, 0, 9, -1), Row(2, 0, 6, -1), Row(3, 0, 6, 3),  Row(5, 0, 8, -1),  Row(4, 0, 6, -1),
    Row(7, 2, 9, -1), Row(6, 2, 9, 2),  Row(8, 2, 9, -1), Row(9, 0, 9, -1), Row(10, 0, 9, -1), Row(11, 1, 9, 0),
};
constexpr RaceCourse kDark[4] = {Row(0, 2, 6, -1), Row(1, 2, 9, 4), Row(2, 2, 7, -1), Row(3, 2, 9, 6)};
constexpr RaceCourse kHero[4] = {Row(0, 1, 6, -1), Row(1, 1, 9, 5), Row(2, 1, 5, -1), Row(3, 1, 9, 1)};

struct Table {
    const RaceCourse* rows;
    int count;
};
// The order matters: AL_RaceCourseAt passes the Challenge, Dark and Hero categories straight in as
// the index.
constexpr Table kTables[5] = {{kBeginner, 12}, {kJewel, 30}, {kChallenge, 12}, {kDark, 4}, {kHero, 4}};

// Only the row is checked, giving null when it is out of range; the category must already be 0 to
// 4.
const RaceCourse* RowOf(int category, int row) {
    const Table& t = kTables[category];
    return row >= 0 && row < t.count ? &t.rows[row] : nullptr;
}

constexpr float kNarrowX[kRaceSlots] = {-13.0f, -9.5f, -5.5f, -1.8f, 1.8f, 5.5f, 9.5f, 13.1f};
constexpr float kWideX[kRaceSlots] = {-25.7f, -18.3f, -10.9f, -3.5f, 3.9f, 11.3f, 18.7f, 26.1f};
constexpr float kStartZ = 5.0f;

} // namespace

const RaceCourseKind AL_RaceCourseKinds[kRaceCourseKinds] = {
    {"BegSwm", {285.0f, -20.0f, -209.0f}, 0x8000, 0, 0}, {"BegFly", {277.7f, 37.0f, 210.0f}, 0xC000, 0, 0},
    {"BegRun", {465.0f, -35.0f, -690.0f}, 0, 1, 0},      {"BegPow", {495.0f, 37.0f, 210.0f}, 0x4000, 0, 1},
    {"JwlSwm", {270.0f, -26.0f, 390.0f}, 0x8000, 1, 0},  {"JwlFly", {0.0f, 0.0f, 0.0f}, 0, 1, 0},
    {"JwlRun", {465.0f, -35.0f, -690.0f}, 0, 1, 0},      {"JwlPow", {0.0f, 0.0f, 0.0f}, 0, 1, 0},
    {"JwlIL", {465.0f, 35.0f, 390.0f}, 0x8000, 1, 1},    {"JwlLng", {0.0f, 0.0f, 0.0f}, 0, 1, 1},
};

// The group's first row plus the course gives the row: Jewel group 5, course 4 is (5 - 4) * 5 + 4
// = 9, the row with prize 5. The course must lie within its group, since RowOf checks against the
// whole table only.
const RaceCourse* AL_RaceCourseAt(int category, int group, int course) {
    switch (category) {
    case kRaceBeginner:
        return RowOf(0, group * 3 + course);
    case kRaceJewel:
        return RowOf(1, (group - 4) * 5 + course);
    case kRaceChallenge:
    case kRaceDark:
    case kRaceHero:
        return RowOf(category, course);
    case kRaceMulti:
        // The course number is ignored here: a group stands for its first course.
        return group < 4 ? RowOf(0, group * 3) : RowOf(1, (group - 4) * 5);
    default:
        return nullptr;
    }
}

const RaceCourse* AL_GetRaceCourse() {
    const RaceSelection& s = AL_RaceWorkBlock().selection;
    return AL_RaceCourseAt(s.category, s.group, s.course);
}

const char* AL_RaceCourseName(int kind) {
    return kind >= 0 && kind < kRaceCourseKinds ? AL_RaceCourseKinds[kind].name : "";
}

qzVector AL_RaceStartPosition(int kind, int slot) {
    if (kind < 0 || kind >= kRaceCourseKinds || slot < 0 || slot >= kRaceSlots) return {0.0f, 0.0f, 0.0f};
    const RaceCourseKind& k = AL_RaceCourseKinds[kind];
    // Kinds 0, 1 and 3 start on the narrow line.
    const float x = (kind == 0 || kind == 1 || kind == 3) ? kNarrowX[slot] : kWideX[slot];
    const float s = qzSinAng(k.yaw), c = qzCosAng(k.yaw);
    return {k.origin.x + x * c + kStartZ * s, k.origin.y, k.origin.z - x * s + kStartZ * c};
}

float AL_RaceStartLane(int slot) {
    return 0.89f - 0.11f * static_cast<float>(slot);
}

// Minutes sit in the lowest byte, so 1:02 and 30 frames gives 0x1E0201. Words therefore do not
// sort by time; compare them as frame counts.
std::int32_t AL_RaceTimeWord(const RaceTime& t) {
    return t.minutes | t.seconds << 8 | t.frames << 16;
}

RaceTime AL_RaceTimeFromWord(std::int32_t word) {
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16)};
}

// Carries frames into seconds and seconds into minutes at 60, and stays at 99:59 with 59 frames
// rather than running on.
void AL_RaceClockTick() {
    RaceTime& t = AL_RaceWorkBlock().clock;
    if (t.minutes >= 99 && t.seconds >= 59 && t.frames >= 59) return;
    if (++t.frames < 60) return;
    t.frames = 0;
    if (++t.seconds < 60) return;
    t.seconds = 0;
    ++t.minutes;
}

void AL_RaceClockReset() {
    AL_RaceWorkBlock().clock = {0, 0, 0};
}

RaceWorkBlock& AL_RaceWorkBlock() {
    return *reinterpret_cast<RaceWorkBlock*>(AL_RaceWork);
}

void AL_ForgetItemSelection() {
    AL_RaceWorkBlock().itemSelection = 0;
}

// Progress only rises, so winning an earlier course again does not lower it.
void AL_RaceProgressRaise(int course, int group) {
    if (group < 0 || group >= kRaceGroups) return;
    std::int8_t& p = AL_RaceWorkBlock().save.progress[group];
    if (p < course) p = static_cast<std::int8_t>(course);
}

void AL_RaceCourseRecordCopy(int record, RaceCourseRecord* out) {
    if (record < 0 || record >= kRaceCourseRecords || !out) return;
    std::memcpy(out, &AL_RaceWorkBlock().save.records[record], sizeof *out);
}

// Returns 0 both for state 0 and when there is no master or block.
int AL_RaceGetState() {
    Task* m = AL_RaceGlobals.master;
    const auto* b = m ? static_cast<const RaceMasterBlock*>(m->work4) : nullptr;
    return b ? b->state : 0;
}

void AL_RaceSetState(int state) {
    Task* m = AL_RaceGlobals.master;
    if (auto* b = m ? static_cast<RaceMasterBlock*>(m->work4) : nullptr) b->state = state;
}
