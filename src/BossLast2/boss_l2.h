// The final boss's second phase: its module (row "boss_last2", stage 66) in
// space, the boss task "LastBoss2Exec" with its mode machine, the two
// super-form heroes, the players manager that hands the pad from one to the
// other, the weak point, the orb and cannon attacks and the star field.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/BossLast2/bl2_rules.h"

#include <cstdint>

struct ModuleDescriptor;
struct Task;
struct MotionCtrl;

// --- Module ---
extern ModuleDescriptor LastBoss2Descriptor;
void LastBoss2Prolog();
void LastBoss2Load();
void LastBoss2Free();
void LastBoss2Start(Task* task);
void LastBoss2BackdropExec(Task* task);
void LastBoss2BackdropDraw(Task* task);
void LastBoss2SkyColourDraw(Task* task);
// The sky factor the backdrop keeps (0 without a backdrop).
float LastBoss2SkyFactorNow();
// The sky's colour at a sky factor: black at 0 to dark red (0xFF400000) at 1,
// drawn behind everything at the far depth.
std::uint32_t LastBoss2SkyColour(float factor);
// The tint of the reddening backdrop body at a sky factor: white at 0 to a
// warm red at 1.
std::uint32_t LastBoss2MoonTint(float factor);
// Puts a hero at its start: the lead hero on the side of positive z, the
// rival on the other, each facing the boss.
void LastBoss2PlaceAtStart(int player);

// --- Boss ---
// What the boss keeps beside its boss work (a typed record in place of a
// block of loose words).
struct LastBoss2Extra {
    std::uint8_t modeCopy = 0;
    std::uint8_t patternIndex = 255;
    std::uint8_t lastActive = 0;
    std::uint16_t holdTimer = 0;
    std::int32_t holding = 0;
    std::uint16_t weakTimer = 0;
    Task* weakPoint = nullptr;
    Task* orbGroup = nullptr;
    Task* cannon = nullptr;
    Task* glow = nullptr;
};
inline constexpr std::uint16_t kBL2FlagDown = 0x4;
inline constexpr std::uint16_t kBL2FlagCameraAdjust = 0x100;
inline constexpr int kBL2Nodes = 27;
inline constexpr int kBL2Shapes = 34;

extern Task* LastBoss2Task;
// World positions of the boss's nodes and the matrices of nodes 0-4.
extern qzVector LastBoss2NodePoints[kBL2Nodes];
extern qzMatrix LastBoss2NodeMatrices[5];

Task* LastBoss2Create();
void LastBoss2Exec(Task* task);
void LastBoss2Draw(Task* task);
void LastBoss2Destroy(Task* task);
LastBoss2Extra* LastBoss2ExtraOf(Task* boss);
float* LastBoss2PowerOf(Task* boss);
MotionCtrl* LastBoss2MotionOf(Task* boss);
// 255 without a boss; 1 while down (mode 13 or flag bit 2); else 0.
int LastBoss2IsDown();
// The hold flag, or 255 without a boss.
int LastBoss2PauseQuery();
void LastBoss2Hold();
void LastBoss2HoldEnd();
void LastBoss2SetMode(Task* task, int mode);
// The active hero's velocity: `direction` scaled to `speed`, or without one
// (0, -+2, +-speed): along +z for the lead hero, -z for the rival.
void LastBoss2HeroBounce(const qzVector* direction, float speed);
// The sky glow of a long fight (its alpha; -1 not drawn).
float LastBoss2GlowAlpha();

// --- Players manager ---
struct PlayersManagerRecord {
    std::uint8_t active;
    std::uint8_t swapState;
    std::uint8_t hits[2];
    std::uint8_t hitFlag;
    std::uint8_t hitSwaps;
    std::uint8_t hintStage;
    std::uint16_t stateTimer;
    std::uint16_t drainTimer;
    std::uint16_t ringPool;
    std::uint16_t voiceHold;
};
enum : std::uint8_t { kBL2SwapPlay = 0, kBL2SwapFadeOut = 1, kBL2SwapFadeIn = 2, kBL2SwapSettle = 3, kBL2SwapLost = 4 };
extern PlayersManagerRecord* PlayersManager;
PlayersManagerRecord* PlayersManagerCreate(Task* hero);
void PlayersManagerExec(Task* task);
void PlayersManagerOnHit();
// 0 when no voice is busy (busy lines of class 3 are stopped), -1 otherwise.
int VoicesIdle();
// The hint step of the manager's task `task`.
void HintsTick(PlayersManagerRecord* record, Task* task);
void HeroesKeepInArena();
// The active hero's index (0 without a manager).
int BL2Active();
// The hand-over's stop and reset of hero n (0 or 1): speed and velocity to
// zero, a running motion blend ended and the motion frame reset.
void BL2HeroStopAndReset(int n);
// True while the manager hands the pad over.
bool BL2Swapping();

// --- Super-form heroes ---
void SuperVexonLoad();
void SuperUmbrixLoad();
void SuperFormExec(Task* task);
void SuperFormDraw(Task* task);
void SuperFormDestroy(Task* task);
// The extra display pass: the rival's jet flames, the arrival sprite, the
// aura shell late in the fight and the boost flame, with "SVEXEFFTEX".
void SuperFormEffectsDraw(Task* task);
// The aura shell shows from this play frame on.
inline constexpr std::int32_t kSuperAuraFrame = 14400;
// The shell's height scale (its width and depth are 1.2).
inline constexpr float kSuperAuraHeight = 1.2f;
// The shell's grey level at a play frame: -1 before kSuperAuraFrame, then
// f + 128 with f = (frame - 14400) x 255 / 18000 while f < 128, then 255.
int SuperFormAuraGrey(std::int32_t playFrame);
// The arrival sprite's picture: the after-image counter + 3, + 6 for the rival.
int SuperFormArrivalSprite(int afterImage, bool rival);
// Whether a speed line starts: not in actions 0, 15, 53, 57 and 59, and only
// when the speed exceeds the threshold.
bool SuperFormSpeedLinesDue(int action, float speed, float threshold);
// Free placement's step for the pad's stick (values within +-14 ignored, 5
// a frame on each axis): along z by the stick's y with `alongZ`, else in the
// camera's horizontal frame.
qzVector SuperFormPlacementStep(int stickX, int stickY, bool alongZ, std::int32_t cameraYaw);
// Sets action and motion row of hero n (for the manager and the boss).
void SuperFormSetAction(int n, int action, int motion);
// The dash at the weak point within 200: true when it started.
bool SuperFormDash(int n);
inline constexpr int kSuperLeadHandOver = 109;
inline constexpr int kSuperRivalHandOver = 116;

// --- Weak point ---
struct WeakPointWork {
    std::uint8_t side = 0, slot = 0;
    std::uint8_t nextSide = 255, nextSlot = 255;
    std::int32_t angles[4] = {0, 0, 0x4000, 0};
    float amplitude = 0.0f;
    qzVector tip = {};
    float size = -1.0f;
};
enum : std::uint8_t { kWeakIdle = 0, kWeakGrow = 1, kWeakPulse = 2, kWeakShrink = 3, kWeakHidden = 4, kWeakBurst = 5 };
Task* WeakPointCreate(Task* boss, int side);
void WeakPointShow(Task* weak, int side);
void WeakPointHide(Task* weak);
void WeakPointReset(Task* weak);
WeakPointWork* WeakPointWorkOf(Task* weak);
// The slot's world position (and its tip), from the node matrices.
qzVector WeakSlotPlace(int side, int slot, qzVector* tip);
Task* WeakBurstCreate(Task* weak, const qzVector* follow);
Task* WeakDebrisCreate(Task* boss);
void WeakBlastSpawn();
Task* WeakSparkCreate(const qzVector& at, int kind);

// --- Orb attack ---
enum : std::uint8_t { kOrbGroupSpawn = 0, kOrbGroupWait = 1, kOrbGroupThrow = 2, kOrbGroupDone = 4, kOrbGroupRefill = 8 };
inline constexpr std::uint16_t kOrbGroupContinuous = 0x100;
Task* OrbGroupCreate(Task* boss, int kind);
// 1 without a group or when it is done (then it is ended), else 0.
int OrbGroupDone(Task* group);
void OrbGroupLaunch(Task* group, int timer);
// Orbs of the group not yet thrown / in the group's shell at creation.
int OrbGroupLeft(Task* group);
int OrbGroupTotal(Task* group);

// --- Cannon attack ---
struct CannonSetup {
    std::uint8_t kind;
    std::uint8_t beams;
    const qzVector* node5;
    const qzVector* node6;
    Task* weak;
};
Task* CannonCreate(Task* boss, const CannonSetup& setup);
void CannonStop(Task* holder);
// 255 without a holder or its last beam, else the last beam's stopped bit.
int CannonDone(Task* holder);
int CannonBeams(Task* holder);

// --- Star field ---
extern Task* StarFieldTask;
inline constexpr int kStarCount = 600;
Task* StarFieldCreate();
void StarFieldExec(Task* task);
void StarFieldDraw(Task* task);
void StarFieldDestroy(Task* task);
qzVector StarFieldOrigin(int camera);
// The stars of the field (null without one).
qzVector* StarFieldStars(Task* task);
