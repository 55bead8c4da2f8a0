// The karate fighter's own tables and steps: the motion rows, skill sets and
// bodies of the computer opponents, and the arithmetic of a bout (derived
// fields, hit chance, damage, reactions, charge, spirit) kept in functions of
// values so that the fighter's frame and its tests share them.
#pragma once
#include "src/petworld/stg_karate/al_karate.h"

#include <cstdint>

struct Task;

// --- Tables ---

struct KarateMotionRow {
    std::uint16_t blend;
    std::uint16_t pad;
    std::int32_t motion; // entry of the creature's motion table
    std::int32_t unused; // -1
    std::int32_t eye;    // -1 the creature's usual eye
    std::int32_t mouth;  // -1 the creature's usual mouth
    float one;           // 1.0
    float keys[5];       // -1 none; a key is reached when it is at most the frame
};
static_assert(sizeof(KarateMotionRow) == 44);
inline constexpr int kKarateMotionRows = 53;
extern const KarateMotionRow KarateMotionRows[kKarateMotionRows];

struct KarateSkillSet {
    std::uint16_t ability[8]; // abilities 0-6 and a zero
};
inline constexpr int kKarateSkillSets = 28;
extern const KarateSkillSet KarateSkillSets[kKarateSkillSets];

// A creature description as CreateVobi takes it: type, three appearance
// bytes, seven accessory bytes (the first the face cover), eight part bytes,
// a pad, four small values (x 0.0001), eight name bytes, seven abilities and a
// zero.
struct KarateBody {
    std::uint8_t type;
    std::uint8_t appearance[3];
    std::uint8_t accessory[7];
    std::uint8_t parts[8];
    std::uint8_t pad;
    std::int16_t small[4];
    std::uint8_t name[8];
    std::uint16_t ability[8];
};
static_assert(sizeof(KarateBody) == 52);
inline constexpr int kKarateBodies = 28;
extern const KarateBody KarateBodies[kKarateBodies];

// --- The fighter's modes and entity bytes ---

// The fighter's mode is its entity mode byte, the step within it the index
// byte, the 61-frame cycle counter its counter word.
enum : std::uint8_t {
    kFighterModeWaiting = 1,
    kFighterModeCharging = 2,
    kFighterModeApproaching = 3,
    kFighterModeAttacking = 4,
    kFighterModeDodging = 5,
    kFighterModeHit = 6,
    kFighterModeDazed = 7,
    kFighterModeLost = 10,
    kFighterModeResult = 11,
};

// Action flags.
inline constexpr std::uint8_t kActionNoFace = 0x2;
inline constexpr std::uint8_t kActionWindUp = 0x8;
inline constexpr std::uint8_t kActionActive = 0x10;
inline constexpr std::uint8_t kActionDodgeRight = 0x20;

inline constexpr float kKarateFloor = 8.0f;

// --- The arithmetic of a bout ---

// The derived fields from the seven abilities; spirit 1000, health full.
void KarateDeriveFields(const int ability[7], KarateFighterWork* f);
// A computer opponent's ability once varied with the draw u (0..1): 95-105 %.
int KarateVaryAbility(int value, float u);
// A computer opponent's seven abilities: each but ability 5 varied with a
// draw of its own, in order.
void KarateOpponentAbilities(const int table[7], int out[7]);
// Light hitters (power up to 1600) act at a charge of 400, heavy ones earlier.
bool KarateHeavyHitter(float power);
double KarateChargeThreshold(float power);
// The chance that an attack with this accuracy lands on the defender.
float KarateHitChance(float accuracy, float evasion, int defenderMode, int defenderSpecial);
// The raw blow from the attacker's power and three draws (the first two
// decide a strong blow, the third varies an ordinary one).
float KarateRawBlow(float power, float u1, float u2, float u3);
// The damage a raw blow does to a defender.
float KarateDamage(float raw, float defence, float maxHealth, int special);
// The hit reaction for the damage; broken or down: the 29-31 kind.
int KarateReactionAction(float damage, bool brokenOrDown);
// Spirit lost per frame with this endurance.
float KarateSpiritDrain(float endurance);
// The spirit a cheer gives (the computer's with its draw u; the players' with u < 0).
float KarateCheerGain(float heart, float u);
// The chance that spirit breaks this cycle (ahead: the fighter leads on health).
float KarateSpiritBreakChance(float spirit, bool ahead);

// --- Steps of the fighter's frame (driven by the exec; open to tests) ---

// Hit test of attacker on defender at the given distance: flags the
// defender's 0x100/0x200; true when the attack will land.
bool KarateHitTestAt(Task* attacker, Task* defender, float distance);
// The damage step of a defender struck by the attacker.
void KarateDamageStep(Task* defender, Task* attacker);
// The reaction check (flags 0x100, 0x200, 0x4000).
void KarateReactionCheck(Task* fighter);
// The spirit step, with the health comparison's result given.
void KarateSpiritStep(Task* fighter, int healthComparison);
void KarateRingOutCheck(Task* fighter);
// The mode step and the current action of one frame.
void KarateModeStep(Task* fighter);
void KarateActionStep(Task* fighter);
void KarateFighterExec(Task* fighter);
// Sets the mode (step 0).
void KarateSetMode(Task* fighter, int mode);
// Sets the preset action 45 playing `row`.
void KarateVobiPresetRow(Task* fighter, int row);
