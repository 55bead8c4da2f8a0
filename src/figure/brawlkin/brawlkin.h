// The treasure hunters: the treasure hunter, the bat treasure hunter and
// their two-player alternates (the ancient-tribe girl and the water
// creature) on one task type, "BrawlkinTheDigger".
#pragma once
#include "src/core/game_state.h"
#include "src/player/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct ModelDeformer;
struct qzMotion;
struct qzTexList;

// One blend record of the bat's wing overlay.
struct WingBlend {
    const qzMotion* from;
    const qzMotion* to;
    float frame;
    float blend;
};

// The family's work: the common head, then the family's fields.
struct BrawlkinWork {
    PlayerWork head;
    std::uint8_t glideBumps;
    std::uint8_t queuedPunch;
    std::int8_t stickRingIndex;
    std::uint8_t stickRing[64];
    std::int16_t spinWindow;
    std::int16_t attackFrames;
    std::int16_t actionCounter;
    std::int16_t climbGrace;
    std::int16_t glideBank;
    std::int16_t digFrames;
    std::int16_t turnTimer;
    std::int16_t wingState;
    std::int32_t wingMotion;
    float digDepth;
    float wingFrame;
    std::int32_t glassesAngle;
    qzVector lastDigPosition;
    qzVector wingPoint;
    qzVector hairPoint;
    // The hands' second directions, local (0, 0, +1) and (0, 0, -1): the head
    // keeps one direction per node point, so the second ones of points 1 and
    // 2 (the held object's placement reads them) are kept here.
    qzVector handAxes2[2];
    ModelDeformer* deformer1;
    ModelDeformer* deformer2;
    ModelDeformer* deformer3;
    qzTexList* texList;
    qzTexList* effectTexList;
    void* modelArchive;
    void* motionArchive;
    WingBlend wingBlend[2];
};

inline constexpr int kBrawlkinMotionRows = 217;
inline constexpr int kAshniMotionRows = 260;
inline constexpr int kMurak0MotionRows = 272;
extern const std::array<PlayerMotionEntry, kBrawlkinMotionRows> BrawlkinMotionTable;
extern const std::array<PlayerMotionEntry, kBrawlkinMotionRows> SorlaMotionTable;
extern const std::array<PlayerMotionEntry, kAshniMotionRows> AshniMotionTable;
extern const std::array<PlayerMotionEntry, kMurak0MotionRows> Murak0MotionTable;

extern const CollisionShape BrawlkinShapes[5];

// The loaders of the two alternates (reached through BrawlkinLoad and SorlaLoad).
void AshniLoad(int player);
void Murak0Load(int player);

void BrawlkinTheDigger(Task* task);
void BrawlkinDestroy(Task* task);

// --- The family's later parts: action machine, movement, shapes, drawing ---

void BrawlkinActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action movement, chosen by the action byte.
void BrawlkinActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The body shape's centre: physics 32 up the body, sunk by the dig depth
// while digging.
void BrawlkinSetShapeCentre(EntityData* entity, PlayerWork* work);

// Commands posted by objects (1 when one was taken) and the action button's
// context actions (1 when one started).
int BrawlkinCommandControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int BrawlkinCheckCommand(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int BrawlkinDoContextAction(PlayerWork* work, PlayerMoveWork* move, EntityData* entity);
// The family's offers; each pushes at most one code (1 when it pushed).
int BrawlkinAddDiveContext(PlayerWork* work, EntityData* entity);
int BrawlkinAddSunglassesContext(PlayerWork* work);
int BrawlkinAdd2PSpecialContext(PlayerWork* work, EntityData* entity);
int BrawlkinAddBatContexts(PlayerWork* work, EntityData* entity);
int BrawlkinAddDigContext(PlayerWork* work, EntityData* entity);

// Jumping and gliding.
void BrawlkinJumpStart(EntityData* entity, PlayerWork* work);
int BrawlkinCheckJump(EntityData* entity, PlayerWork* work);
void BrawlkinGlideStart(PlayerWork* work, EntityData* entity);
// 0 nothing met, 1 bumped (or a ceiling), 2 a wall to climb, 3 ground that
// ends the glide.
int BrawlkinGlideWallTest(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void BrawlkinGlideDeflect(EntityData* entity, PlayerWork* work, const qzVector* normal);
// Climbing.
void BrawlkinClimbStart(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int BrawlkinClimbProbeAhead(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int BrawlkinClimbProbeWall(PlayerWork* work, EntityData* entity);
void BrawlkinChooseClimbMotion(PlayerWork* work, EntityData* entity);
int BrawlkinWallKick(EntityData* entity, PlayerWork* work);
// Hand over hand along a rail (actions 36 and 37).
void BrawlkinPathHangStep(EntityData* entity, PlayerWork* work);
// Digging: -1 nothing to dig, 0 ground or wall that refuses, 1 diggable.
int BrawlkinDiggable(EntityData* entity, PlayerWork* work);
// Starts the dig of context code 61, 64, 65 or 68.
void BrawlkinDigStart(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, int code);
// Water: deep water, the entry test (1: now floating), the dive's surface
// test (1: back at the surface) and the buoyancy force.
bool BrawlkinInDeepWater(const PlayerWork* work);
int BrawlkinWaterEntry(EntityData* entity, PlayerWork* work);
int BrawlkinDiveSurfaced(EntityData* entity, PlayerWork* work);
void BrawlkinBuoyancy(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// --- The two-player specials and the stage-33 bounce ---

void BrawlkinStartEarthquake(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void BrawlkinStartEarthflame(PlayerWork* work, EntityData* entity);
void BrawlkinStartPowerFlash(PlayerWork* work, EntityData* entity);
// Each player's running power flash, or null.
extern Task* BrawlkinPowerFlashTasks[2];
// 1 when two hunters bounced off each other in stage 33.
int BrawlkinStage33HitTest(PlayerMoveWork* move, EntityData* entity, PlayerWork* work);

void BrawlkinUpdateShapes(PlayerWork* work, EntityData* entity);
void BrawlkinDisplay(Task* task);
void SorlaDisplay(Task* task);
void AshniDisplay(Task* task);
void Murak0Display(Task* task);
void Murak0DisplayEffects(Task* task);
void BrawlkinDrawShadowTexture(Task* task);
void SorlaDrawShadowTexture(Task* task);

// --- Attacks, carried objects and collision shapes ---

// Every frame: the stick ring's full-turn test and the attack offers.
void BrawlkinAddPunchContext(EntityData* entity, PlayerWork* work);
void BrawlkinStartPunch(EntityData* entity, PlayerWork* work);
void BrawlkinStartDashPunch(EntityData* entity, PlayerWork* work);
void BrawlkinStartSpinRise(EntityData* entity, PlayerWork* work);
void BrawlkinStartDive(EntityData* entity, PlayerWork* work);
// Actions 71 to 76: 1 when it changed the action.
int BrawlkinComboStep(EntityData* entity, PlayerWork* work);
void BrawlkinEndAttack(PlayerWork* work, EntityData* entity);
// The object steps of actions 19, 49, 20/26/33 and 44: 1 when they changed
// what the hunter does.
int BrawlkinLiftStep(EntityData* entity, PlayerWork* work);
int BrawlkinObjectActionStep(EntityData* entity, PlayerWork* work);
int BrawlkinThrowStep(EntityData* entity, PlayerWork* work);
int BrawlkinTossStep(EntityData* entity, PlayerWork* work);

// --- Drawing: the main displays' node capture ---

struct qzObject;
// Keeps the work, the entity and the inverse of the current (view) matrix for
// the node callback of one character's draw.
void BrawlkinDisplayBegin(BrawlkinWork* w, EntityData* e);
// The model walk's node callback: node points and directions, hand, head,
// foot and wing matrices, and the run lean of the body node.
void BrawlkinNodeCallback(const qzObject* node);
// The bat's shadow pass: only the wing root's matrix.
void SorlaWingMatrixCallback(const qzObject* node);
// The shadow camera's tilt and heading from the character's up axis (used
// while its local speed is above 0.1).
void BrawlkinShadowAngles(const EntityData* entity, const PlayerWork* work, std::int32_t* tilt,
                          std::int32_t* heading);

// The water creature's body cycles two texture ids of its skeleton (model
// 507 in the main display, 525 in the third pass): record A in the model of
// the root's first child, record B deeper in the tree. `word` is null where
// the tree or the model's polygon list lacks the record.
struct Murak0TextureWords {
    std::uint16_t* word[2];
    std::uint16_t saved[2];
};
// Gives both records `id` in their low 14 bits, keeping the top two.
Murak0TextureWords Murak0TexturesSet(const qzObject* root, int id);
void Murak0TexturesRestore(const Murak0TextureWords& words);
// The id shown at the 0-13 frame counter: every second frame the next of
// ids 2 to 8; the third pass's overlay runs three ids ahead, wrapping.
int Murak0TextureId(int counter, bool overlay);

// --- Drawing: the sunglasses view, glide bank, after-images, carried objects ---

// HuntersViewMask, the sunglasses view of each player, is a state word in
// src/core/game_state.h: the objects read it without including a family.
struct BrawlkinSunglassesWork {
    std::uint8_t player;
    std::uint16_t frames;
};
// Context action 82.
void CreateBrawlkinSunglassesMan(PlayerWork* work, EntityData* entity);
void BrawlkinSunglassesExec(Task* task);
void BrawlkinSunglassesDisplay(Task* task);
void BrawlkinSunglassesDestroy(Task* task);
// The glide's bank moved by up to 0x800 toward the turn being made; the new bank.
std::int16_t BrawlkinGlideBankStep(const EntityData* entity, const PlayerMoveWork* move, BrawlkinWork* w);
void BrawlkinSpinAfterImage(EntityData* entity, PlayerWork* work);
void BrawlkinDiveAfterImage(EntityData* entity, PlayerWork* work);
// The carried object in the hands, its hold distance by physics kind.
void BrawlkinPlaceCarriedObject(PlayerWork* work, EntityData* entity);

// --- Two-player specials and the stage-33 bounce ---

// The fourth work of the specials' tasks: the user, the other player (the
// target), the user's physics kind, the frame count and the power flash's
// duration.
struct BrawlkinSpecialWork {
    std::uint8_t user;
    std::uint8_t other;
    std::uint8_t kind;
    std::uint16_t count;
    std::uint16_t duration;
};
// Each player's running power flash, or null.
extern Task* BrawlkinPowerFlashTasks[2];

void BrawlkinStartEarthquake(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void Brawlkin2PEarthquakeExec(Task* task);
void Brawlkin2PEarthquakeDestroy(Task* task);
void BrawlkinStartEarthflame(PlayerWork* work, EntityData* entity);
void Brawlkin2PEarthflameMan(Task* task);
void BrawlkinEarthflameEnd(Task* task);
void BrawlkinStartPowerFlash(PlayerWork* work, EntityData* entity);
// 600 frames; 1800 for the water creature, 300 for the bat in costume 1;
// raised by 600 at lag levels 4 and 7, by 1200 at level 8.
int BrawlkinPowerFlashDuration(const PlayerWork* work);
void Brawlkin2PPowerFlashMan(Task* task);
void BrawlkinPowerFlashEnd(Task* task);
void BrawlkinPowerFlashOverlay(Task* task);
// 1 when two hunters bounced off each other in stage 33.
int BrawlkinStage33HitTest(PlayerMoveWork* move, EntityData* entity, PlayerWork* work);

// --- The emerald hunt ---

// Starts the hunt's manager for the stage (once).
void EmeraldHuntCreate();
// 1 when the hunter stands outside every area of its character.
int BrawlkinAllowedAreaTest(EntityData* entity, PlayerWork* work);
// Puts a hunter standing outside its areas back along its position history.
void BrawlkinPushBackIntoArea(EntityData* entity, PlayerWork* work);
// What a dig that passed depth -20 brings up: the find 0 to 9, or -1 when the
// ground touched is not diggable or the stage has no finds.
int BrawlkinDigFind(EntityData* entity, PlayerWork* work, BrawlkinWork* family);
