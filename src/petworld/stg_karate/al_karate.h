// The karate stage's shared records: the main task's work and the globals
// every karate task reads, the opponent ladder, the fighter's work and
// action state, the creature's karate record, and the calls the karate tasks
// make of one another (master and match flow, fighters, menus and ticker,
// HUD and signs, camera, judge and drummers).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct VobiRecord;
struct MotionCtrl;

// --- The main task's work ---

// What the current step of the main task decided (cleared every frame).
enum : std::uint8_t {
    kKarateDecideNone = 0,
    kKarateDecideConfirm = 1,
    kKarateDecideCancel = 2,
    kKarateDecideReady = 3,      // the player is ready, the bouts start
    kKarateDecideFightStart = 4, // the judge's signal
    kKarateDecideFightOver = 5,
    kKarateDecideFadedOut = 7, // the screen has faded out after a result
    kKarateDecideResultsDone = 8,
    kKarateDecideEmblem = 9,
};

// The event byte: what the children report back.
enum : std::uint8_t {
    kKarateEventNone = 0,
    kKarateEventBusy = 1,    // an animated child still moves
    kKarateEventKnockOut = 2, // a knock-out or ring-out during the fight
    kKarateEventTimeUp = 3,
};

// The fight phase.
enum : std::uint8_t {
    kKaratePhaseBefore = 0,
    kKaratePhaseFighting = 2,
    kKaratePhaseKnockOut = 3,
    kKaratePhaseTimeUp = 4,
};

// The main task's states (its entity mode byte; the sub-step is the next byte).
enum : std::uint8_t {
    kKarateStart = 0,
    kKarateSetUp = 2,
    kKarateEntryMenu = 3,
    kKarateSelectOne = 4,
    kKarateCourseMenu = 5,
    kKarateSelectTwo = 6,
    kKarateReady = 7,
    kKarateStartOfPlay = 8,
    kKarateFightSetUp = 9,
    kKarateBoutBanner = 10,
    kKarateFight = 11,
    kKarateResult = 12,
    kKarateNext = 13,
    kKarateChampion = 14,
    kKarateExit = 15,
    kKarateLeaving = 16,
    kKarateIdle = 17, // only registers its collision shape
};

// Flag bits of the main task's entity flags.
inline constexpr std::uint16_t kKarateFlagCourse3 = 0x100;   // the chosen creature has course 3
inline constexpr std::uint16_t kKarateFlagAllChosen = 0x200; // every player has chosen
inline constexpr std::uint16_t kKarateFlagFrontEnd = 0x400;  // two-player karate from the front end
inline constexpr std::uint16_t kKarateFlagToSetUp = 0x800;   // after the result back to the set-up

inline constexpr std::int8_t kKarateWinnerNone = -1; // 255: the fight is running
inline constexpr std::int8_t kKarateDraw = 2;

struct KarateMainWork {
    std::uint8_t decision;   // kKarateDecide...
    std::uint8_t event;      // kKarateEvent...
    std::uint8_t fightPhase; // kKaratePhase...
    std::uint8_t twoPlayer;  // 1 two players
    std::int8_t course;      // 0-3
    std::int8_t bout;        // 0-5 (5: the course is won)
    std::uint8_t levelAtSelection;
    std::int8_t cursor; // menu row; -1 the back or leave row
    std::int8_t winner; // 0, 1, 2 draw; -1 while the fight runs
    std::int16_t secondsLeft;
    Task* fighter[2];
    VobiRecord* record[2]; // player 1's and player 2's creature
    float* health[2];      // the fighters' current health and spirit, read by the bars
    float* spirit[2];
    Task* shade;
    Task* fightClock;
    Task* camera;
    Task* ticker;
};

// Set while the main task lives; null outside karate.
extern Task* KarateMainTask;
extern KarateMainWork* KarateMain;
// The main task's state (entity mode byte); -1 without a main task.
int KarateMainState();

// --- The opponent ladder ---

struct KarateOpponentRow {
    std::uint16_t skillSet;
    std::uint8_t name;
    std::uint8_t pad0;
    std::int8_t body;
    std::uint8_t pad1;
    std::int16_t special; // -1 none, 1-6
    std::int8_t alternate; // -1 none
    std::uint8_t pad2;
};
static_assert(sizeof(KarateOpponentRow) == 10);
inline constexpr int kKarateOpponentRows = 27;
extern const KarateOpponentRow KarateOpponents[kKarateOpponentRows];

// --- The creature's karate record (record bytes 266-277) ---

namespace karate_record {
inline constexpr int kProgress = 266; // course * 5 + bouts won on it
inline constexpr int kLevel = 267;    // 0-4
inline constexpr int kWinsAtLevel = 268;
inline constexpr int kBouts = 270; // u16 counters, stop at 9999
inline constexpr int kWins = 272;
inline constexpr int kLosses = 274;
inline constexpr int kDraws = 276;
inline constexpr int kCounterCap = 9999;
} // namespace karate_record

// --- The fighter ---

// Flags of the fighter work.
inline constexpr std::uint16_t kFighterWeak = 0x1;
inline constexpr std::uint16_t kFighterDown = 0x2;
inline constexpr std::uint16_t kFighterFromLadder = 0x4;
inline constexpr std::uint16_t kFighterQuick = 0x8;
inline constexpr std::uint16_t kFighterRangOut = 0x100;

// Flags of the fighter task's entity flags.
inline constexpr std::uint16_t kFighterAttacked = 0x100;
inline constexpr std::uint16_t kFighterWillBeHit = 0x200;
inline constexpr std::uint16_t kFighterWillHit = 0x400;
inline constexpr std::uint16_t kFighterSpiritBroken = 0x800;
inline constexpr std::uint16_t kFighterKnockedOut = 0x1000;
inline constexpr std::uint16_t kFighterCheered = 0x2000;
inline constexpr std::uint16_t kFighterStruck = 0x4000;
inline constexpr std::uint16_t kFighterActionDone = 0x8000;

struct KarateActionState {
    std::uint8_t action; // 0-45
    std::uint8_t step;
    std::int8_t key;
    std::int8_t eye;
    std::int8_t mouth;
    std::uint8_t flags; // 0x2 no face changes, 0x8 wind-up, 0x10 active phase, 0x20 dodge right
    std::uint16_t timer;
    std::int32_t row;
    float frame;
    float direction[3];
    MotionCtrl* motion;
};

struct KarateFighterWork {
    std::uint16_t side;
    std::uint16_t flags; // kFighter...
    std::int16_t special;
    Task* body;
    KarateActionState* action;
    VobiRecord* record; // creatures from a record only
    qzVector* bodyPoint[2];
    float defence;
    float evasion;
    float speed;
    float power;
    float accuracy;
    float endurance;
    float spirit;
    float health;
    float heart;
    float maxHealth;
    float charge;
};

// The fighter work of a fighter task; null for a null task.
KarateFighterWork* KarateFighterOf(Task* fighter);
// Source is a VobiRecord when fromRecord is 1, else a KarateOpponentRow.
Task* KarateVobiCreate(const void* source, const qzVector* position, int yaw, int side, int fromRecord);
void KarateVobiSetAction(Task* fighter, int action);
void KarateVobiResultPose(Task* fighter, const qzVector* position);
void KarateVobiIntroVoice(int side);

// --- Master and match flow ---

void AL_KarateMasterProlog();
Task* KarateMainCreate();
// out = v scaled to length L (unchanged when L or |v| is 0).
void VecScaleToLength(const qzVector* v, qzVector* out, float length);
// out (optional) = to - from; returns its length.
float KarateVectorBetween(const qzVector* from, const qzVector* to, qzVector* out);
float KarateFighterDistance();
float KarateFighterOffset(qzVector* out);
void KarateFighterMidpoint(qzVector* out);
int KarateCompareHealth();
int KarateWinner();
bool KarateNameFileLoad(const char* name);
void KarateNameFileFree();
// Name `index` and its length counting the terminating zero; null without names.
const char* KarateNameGet(int index, int* length);
void KarateSoundTwice(Task* parent, int sound, int interval);

// --- Menus and the message ticker ---

Task* KarateTickerCreate(Task* main);
void KarateTickerShow(int id);
void KarateTickerQueue(int id);
void KarateTickerIdle();
// True when the ticker has shown the last entry of its queue (or there is none).
bool KarateTickerDone();
Task* KarateMenuWindowCreate(Task* main, int style, int height);
Task* KarateButtonListCreate(Task* main, int list);
Task* KarateTitleBannerCreate(Task* main);
Task* KarateScreenShadeCreate(Task* main);
Task* KarateEntryFadeCreate(Task* main);
Task* KarateReadyPromptCreate(Task* main);
// The main task forces the screen shade to leave at once.
void KarateScreenShadeLeave(Task* shade);

// --- HUD and signs ---

Task* KarateFighterBannerCreate(Task* main);
Task* KarateNamePlateCreate(Task* main, Task* creature, int side);
Task* KarateBoutMarksCreate(Task* main);
Task* KarateHealthBarCreate(Task* main, int side, const float* value);
Task* KarateSpiritBarCreate(Task* main, int side, const float* value);
Task* KarateFightClockCreate(Task* main);
Task* KarateClockDisplayCreate(Task* main);
Task* KarateBoutBannerCreate(Task* main, int bout);
Task* KarateFightSignCreate(Task* main);
// firstPart 29 (knock-out) or 31 (time up).
Task* KarateEndSignCreate(Task* main, int firstPart);
// kind 0 win, 1 lose, 2 draw (always at (320, 200)).
Task* KarateResultLabelCreate(Task* main, int kind, float x, float y, float scale);
Task* KarateChampionBannerCreate(Task* main);

// --- Camera, judge and drummers ---

Task* KarateCameraCreate();
void KarateCameraRelease();
void KarateCameraResultView(Task* camera);
Task* KarateJudgeCreate(Task* main);
Task* KarateDrummerMgrCreate();
