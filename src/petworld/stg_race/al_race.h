// The pet race's shared records: the selection the entrance menus write, the
// course table, the race save state kept in the garden save, the race clock,
// the entrant table and the globals every race task reads; the master's
// prolog and set-up, the entrants and the start of their run. The finish
// table is the race standings' `AL_Race` (pet_world.h): one entry a start
// slot, whose `running` word is the clock-run flag.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct VobiRecord;

// --- Selection and courses ---

enum : int {
    kRaceBeginner = 0,
    kRaceJewel = 1,
    kRaceChallenge = 2,
    kRaceDark = 3,
    kRaceHero = 4,
    kRaceMulti = 5, // the entrants belong to the players
};
inline constexpr int kRaceCategories = 6;
inline constexpr int kRaceGroups = 13; // 0-3 Beginner, 4-9 Jewel, 10 Challenge, 11 Dark, 12 Hero
inline constexpr int kRaceCourseRecords = 10;
inline constexpr int kRaceSlots = 8;
inline constexpr int kRaceCourseKinds = 10;

// Written by the entrance menus' race selection, read by the set-up.
struct RaceSelection {
    std::int8_t category;
    std::int8_t group;
    std::int8_t course; // within the group
    std::int8_t players; // multiplayer race only
    std::int8_t spare;
};
static_assert(sizeof(RaceSelection) == 5);

// A row of the course table.
struct RaceCourse {
    std::int32_t id;        // course number in categories 2-4; -1 in 0 and 1
    std::int32_t land;      // 0 neutral, 1 hero, 2 dark
    std::int32_t kind;      // course kind 0-9
    std::int32_t cameraSet; // camera data file index (the course kind)
    std::int32_t prize;     // toy number given for winning, -1 none
};
static_assert(sizeof(RaceCourse) == 20);

// What a course kind names and where its course starts.
struct RaceCourseKind {
    const char* name; // "VobiSetRace" + name + ".bin", "VobiRaceCam" + name + ".bin"
    qzVector origin;
    std::int32_t yaw;
    std::int32_t wide;    // the wide start line
    std::int32_t noSteer; // entrants start with steering toward the course line off
};
extern const RaceCourseKind AL_RaceCourseKinds[kRaceCourseKinds];

// The course of a category, group and course index; null for a category
// outside 0-5 or a row outside its table.
const RaceCourse* AL_RaceCourseAt(int category, int group, int course);
// The current course by the selection; null as above.
const RaceCourse* AL_GetRaceCourse();
// The course kind's name, "" outside 0-9.
const char* AL_RaceCourseName(int kind);
// Where start slot 0-7 stands on a course kind's line: the slot's offset turned
// by the course yaw about Y, plus the course origin.
qzVector AL_RaceStartPosition(int kind, int slot);
// The lane value an entrant of start slot i starts on: 0.89 - 0.11 i.
float AL_RaceStartLane(int slot);

// --- The race clock ---

struct RaceTime {
    std::uint8_t minutes;
    std::uint8_t seconds;
    std::uint8_t frames; // 1/60 s
};
static_assert(sizeof(RaceTime) == 3);
inline int AL_RaceTimeFrames(const RaceTime& t) {
    return t.minutes * 3600 + t.seconds * 60 + t.frames;
}
inline bool AL_RaceTimeZero(const RaceTime& t) {
    return t.minutes == 0 && t.seconds == 0 && t.frames == 0;
}
// A time as one word (minutes, seconds and frames in its three low bytes), the
// form the race standings keep the winner's and the player's times in.
std::int32_t AL_RaceTimeWord(const RaceTime& t);
RaceTime AL_RaceTimeFromWord(std::int32_t word);
// One frame on (stops at 99:59:59), back to 0:00:00.
void AL_RaceClockTick();
void AL_RaceClockReset();

// --- The race save state (in the garden save at offset 1920) ---

struct RaceCourseRecord {
    std::uint8_t valid; // 1 when set
    RaceTime time;
    std::uint8_t holder[52]; // the record holder's creature summary
};
static_assert(sizeof(RaceCourseRecord) == 56);

struct RaceSaveState {
    std::uint8_t entrance[19];  // the entrance menus' category state and entered bytes
    std::int8_t progress[kRaceGroups]; // highest course index won per group; negative none
    RaceCourseRecord records[kRaceCourseRecords];
};
static_assert(sizeof(RaceSaveState) == 592);

// The race work: the save state, then the selection, the clock and the
// menus' item-selection word (not saved).
struct RaceWorkBlock {
    RaceSaveState save;
    RaceSelection selection;
    RaceTime clock;
    std::int32_t itemSelection; // forgotten at each pet stage switch
};
RaceWorkBlock& AL_RaceWorkBlock();

// Raises group's progress to `course` (never lowers it); nothing for a group
// outside 0-12.
void AL_RaceProgressRaise(int course, int group);
// Copies course record 0-9 out; nothing for another number.
void AL_RaceCourseRecordCopy(int record, RaceCourseRecord* out);

// --- Creature record fields the race keeps ---

inline constexpr int kVobiRaceBestTimes = 224; // 3 bytes per Beginner and Jewel group
inline constexpr int kVobiRaceMedal = 254;     // the last medal won
inline constexpr int kVobiRaceMedalBits = 256; // u16
inline constexpr int kVobiRaceToyBits = 260;   // u32, the creature's own toys

// --- Creature flags the race uses ---

inline constexpr std::uint32_t kRaceFlagCourseA = 0x2;
inline constexpr std::uint32_t kRaceFlagClamp = 0x40;
inline constexpr std::uint32_t kRaceFlagCollide = 0x80;
inline constexpr std::uint32_t kRaceFlagBoost = 0x100;
inline constexpr std::uint32_t kRaceFlagNoSteer = 0x4000;
inline constexpr std::uint32_t kRaceFlagRacer = 0x8000;
inline constexpr std::uint32_t kRaceFlagLaneFixed = 0x10000;

// --- The race's globals ---

// The creatures' records by start slot, filled by the entrance menus (the
// multiplayer race leaves slots 0, 1, 6 and 7 empty: player n in slot n + 1).
extern VobiRecord* AL_RaceEntrants[kRaceSlots];

struct RaceGlobals {
    Task* master;                     // "AL_RaceMaster"; null when no race runs
    std::int32_t entrantCount;
    std::int32_t slotList[kRaceSlots]; // the occupied slots in slot order
    Task* places[kRaceSlots];          // the creature of place 1..8, filled at the end
    std::int32_t courseKind;           // of the current course
    std::int32_t emblemDue;
    std::int32_t lastCheered;          // the entrant slot cheered last
    void* placement;                   // the placement buffer, freed by the destructor
};
extern RaceGlobals AL_RaceGlobals;

// The master's 8-byte block (work slot 4): the race state, 0-12. Other tasks
// read it: 2 the intro is over, 3 the race runs, 12 it is over.
struct RaceMasterBlock {
    std::int32_t state;
};
int AL_RaceGetState(); // 0 without a master
void AL_RaceSetState(int state);

// --- The race pad snapshot ("FExec") ---

struct RacePadRow {
    std::uint32_t held;
    std::uint32_t pressed;
    std::uint32_t extra;
};
extern RacePadRow AL_RacePadRows[4];
// Clears the rows and creates the task (the pet menus' pad input reset,
// AL_JoyInputReset, is this).
Task* AL_CreateRacePadTask();

// --- The master and the entrants ---

void AL_RaceMasterProlog();
// The master's first exec: the set-up, then the race flow is its exec.
void AL_RaceMasterSetUp(Task* task);
void AL_RaceMasterRelease(Task* task);
// Creates the entrants from the entrant table on the current course's line.
void AL_RaceCreateEntrants();
// Every entrant in the finish table starts running.
void AL_RaceAllRun();
