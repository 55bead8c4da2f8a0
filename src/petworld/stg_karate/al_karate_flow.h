// The karate master's and main task's own calls: the master's steps, the
// main task's step and its states, the ladder's row choice, the record
// update and the menus' cursor rules, kept apart so each can be driven alone.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;
struct KarateMainWork;

// --- The master "AL_KarateMaster" ---

void AL_KarateMasterSetUp(Task* task);
void AL_KarateMasterSecond(Task* task);
void AL_KarateMasterExec(Task* task);
void AL_KarateMasterRelease(Task* task);

// --- The main task "KarateMainExec" ---

void KarateMainExec(Task* task);
void KarateMainRelease(Task* task);
// The state of the main task and its sub-step.
std::uint8_t& KarateStateOf(Task* task);
std::uint8_t& KarateStepOf(Task* task);
// One frame of each group of states (the main step picks by the state).
void KarateRunMenuStates(Task* task, KarateMainWork& w);
void KarateRunPlayStates(Task* task, KarateMainWork& w);

// A new state, at its sub-step 0.
void KarateGo(Task* task, int state);
// A child still moved last frame (the event byte says busy).
bool KarateBusy(const KarateMainWork& w);
// The frame counter of the current state's waits (the main task's own).
std::uint16_t& KarateTimerOf(Task* task);

// Fixed places of the ring.
inline constexpr float kKarateFloorY = 8.0f;
inline constexpr int kKarateFightSeconds = 90;

// --- The ladder ---

// The row fought in bout `bout` (0-4) of `course` (0-3): 2 + 5 course + bout,
// or that row's alternate when it has one and rand()/32768 > 0.5; -1 outside.
int KarateLadderRow(int course, int bout);

// --- The creature's karate record ---

// One player: the record of side 0 after a bout with `winner` (0, 1, 2 draw)
// on `course`; `bout` already counts the win; `levelAtSelection` as captured.
void KarateRecordOnePlayer(VobiRecord* record, int winner, int course, int bout, int levelAtSelection);
// Two players: the record of `side` after a bout with `winner`.
void KarateRecordTwoPlayers(VobiRecord* record, int side, int winner);
int KarateRecordU16(const VobiRecord* record, int offset);

// --- The menus' cursor rules ---

// Menu press bits.
inline constexpr std::uint32_t kKarateKeyUp = 0x10;
inline constexpr std::uint32_t kKarateKeyDown = 0x20;
inline constexpr std::uint32_t kKarateKeyConfirm = 0x4;
inline constexpr std::uint32_t kKarateKeyCancel = 0x2;

// Moved: up or down (sound); Confirm: a row chosen; ToBackRow: the entry
// menu's cancel moves to the leave row; Leave: the leave or back row chosen;
// Back: the course menu's cancel (back to the creature select).
enum class KarateMenuAct : std::uint8_t { None, Moved, Confirm, ToBackRow, Leave, Back };
struct KarateMenuStep {
    std::int8_t cursor;
    KarateMenuAct act;
};
// The entry menu (rows 0 and -1; row 1 comes from the front end only).
KarateMenuStep KarateEntryMenuInput(int cursor, std::uint32_t menu);
// The course menu (rows 0-2, 3 with course 3 open, -1 back); `pressed` holds
// the newly pressed buttons that confirm.
KarateMenuStep KarateCourseMenuInput(int cursor, std::uint32_t menu, std::uint32_t pressed, bool course3);

// The story record's karate bytes: one emblem byte a course, then the
// champion byte.
std::uint8_t& KarateEmblemByte(int course);
std::uint8_t& KarateChampionByte();
