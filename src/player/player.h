// The player layer's common base: the common head of every character's work,
// the physics table, and the calls every character makes when it is created,
// each frame and when it dies. The eight player slots through which every
// other subsystem reaches the players, and the position and rotation
// histories, are in core (src/core/player_slots.h, included here) because the
// collision pass, the land and the placement read them.
//
// PlayerWork and PlayerMoveWork are native records (they hold pointers):
// allocate them by sizeof, never by the console's byte counts.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/core/player_slots.h"
#include "src/world/land.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzMotion;
struct PathRecord;
struct EventAttachmentRecord;
struct LandSphereQuery;
namespace Magic::RenderCore {
class Texture;
}

// --- Physics ---

// One row of the physics table (33 four-byte values, the first an int).
// Speeds are units per frame, accelerations per frame.
struct PlayerPhysics {
    std::int32_t jumpHoldFrames; // frames in which holding jump keeps lifting
    float groundFollow;          // how far below the feet the land collision looks for ground
    float hSpeedLimit;           // world velocity x and z clamp
    float vSpeedLimit;           // world velocity y clamp
    float dragFreeSpeed;         // with the stick held, forward drag acts only above this
    float carrySpeedLimit;
    float jumpSpeed;
    float airControlSpeed;       // no air control while the upward speed is at least this
    float stillSpeed;
    float walkSpeed;
    float jogSpeed;
    float runSpeed;
    float dashSpeed;
    float topSpeed;
    float jumpHoldLift;
    float runAccel;
    float airAccel;
    float reverseDecel;
    float brakeDecel;            // also the water drag
    float airBrake;
    float airDrag;               // forward drag factor in the air
    float forwardDrag;           // forward drag factor on the ground
    float verticalDrag;
    float sideDrag;
    float slideFriction;         // low-grip ground
    float sideFriction;
    float groundFriction;
    float spare;
    float radius;
    float height;                // half of it is the land-collision sphere's radius
    float weight;                // gravity scale
    float headHeight;
    float centreHeight;
};
static_assert(sizeof(PlayerPhysics) == 33 * 4);

inline constexpr int kPhysicsKinds = 17;
// The 17 kinds' rows and the two spare copies of row 12 that follow them.
inline constexpr int kPhysicsTableRows = 19;
extern const PlayerPhysics PlayerPhysicsTable[kPhysicsTableRows];

// --- Motion control records (the operations are in src/player/pl_motion.h) ---

// One row of a character's motion table (character data, 16 bytes).
struct PlayerMotionEntry {
    std::int16_t motionId;  // PlayerMotionTable id
    std::int16_t modelId;   // PlayerModelTable id of the skeleton
    std::int16_t mode;      // play mode 3-13
    std::uint8_t nextEntry; // follows a once-played motion
    float blendStep;        // 1.0 = no blending
    float frameStep;
};
static_assert(sizeof(PlayerMotionEntry) == 16);

struct PlayerMotionRecord {
    std::int16_t mode;
    std::int16_t requestedEntry;
    std::int16_t currentEntry;
    std::int16_t previousEntry;
    std::int16_t nextEntry;
    std::int16_t frameCounter;
    std::uint16_t flags;    // kMotionFlagEnd, kMotionFlagNearEnd, kMotionFlagNoBlend
    float frame;            // while blending: the blend progress 0..1
    float previousFrame;
    float carriedFrame;
    const float* speedSource;
    const float* paramSource;
    const PlayerMotionEntry* table;
    qzMotion* blendPose;
};

// --- Move work and player work ---

// A character task's second work area.
struct PlayerMoveWork {
    qzVector velocity;       // world, this frame
    qzVector force;          // added by objects; cleared every frame
    qzAngle3 wantedRotation; // x, z follow the ground; y is the yaw the turning aims at
};

inline constexpr int kPlayerNodePoints = 11;
inline constexpr int kPlayerTargetMax = 15;

// One entry of a character's target list; the jump aid toward targets
// writes the last three fields of the entry it picks.
struct PlayerTarget {
    Task* task;
    qzVector position;
    float reach;    // a target outside the facing still counts within this
    float distance; // entries are ranked by it
    float horizontal;
    std::int32_t angleDiff; // heading - yaw, signed 16-bit
    std::int32_t heading;   // toward the entry
};

// The shadow light record handed to the shadow pass.
struct PlayerShadowLight {
    Magic::RenderCore::Texture* texture;
    std::int32_t words[6]; // 0, 0, 1, 1, 0, -1
};

struct PlayerShadowProjection {
    float m[16];
};

// The common head of every character's work (the family's fields follow it
// in the family's own record, which begins with this one).
struct PlayerWork {
    std::uint8_t playerIndex;
    std::int8_t characterId;
    std::uint8_t costume;
    std::int8_t physicsKind;
    std::uint8_t contextActions[8];
    std::uint8_t contextActionCount;
    std::uint8_t currentAction;    // the context action the action window names; the window rewrites it
    std::uint8_t lastContextAction; // the context action the action button last started
    std::uint8_t objectSignal;     // an object's 50 for one frame
    std::uint8_t contextObject;    // 45, 46 or 48 near objects that offer the flute or the pet
    std::uint16_t powerUpFlags;    // bit 0 barrier, 1 thunder barrier, 14 missed, 15 invincible
    std::uint16_t jumpHoldCount;
    std::uint16_t noControlTimer;
    std::uint16_t breathCount;
    std::int16_t actionCounter;
    std::uint16_t inputTwistTimer;
    std::uint16_t prevEntityFlags;
    std::uint16_t targetCount;
    std::uint16_t pathSegment;
    std::uint32_t upgradeBits;
    std::uint32_t commandParam;
    float pathDistance;
    float pathRiding;      // 1.0 while the last path advance stayed on the path
    float groundCos;
    float accelOverflow;
    float inputAccel;
    float frictionScale;
    float motionSpeedParam;
    float walkerHealth;
    std::int32_t leanAngle;
    // The slope term of the forward acceleration, read by the run motion
    // (speed and motion speed). No acceleration routine stores it yet, so it
    // stays 0 and the run motion follows the forward speed alone.
    float slopeAccel;
    qzVector displacement;
    qzVector accel;        // local
    qzVector speed;        // local: x forward, y up, z side
    qzVector pushNormal;
    qzVector groundNormal;
    std::uint32_t surfaceFlags;
    std::uint32_t prevSurfaceFlags;
    LandSphereQuery* landWork;
    Task* carriedTask;
    Task* heldRequestTask;
    Task* facedTask;
    Task* standingLand;
    Task* supportTask;
    Task* touchedTask;
    const void* standingObject;
    PlayerTarget* targets;
    const PathRecord* ridePath;
    const EventAttachmentRecord* attachments; // the models an event hangs on the character
    // The look request the head follows: kind 0 none, 1 a task, 2 a point,
    // 3 given angles; frames < 0 last until the target goes.
    std::uint8_t lookKind;
    std::int32_t lookFrames;
    std::int32_t lookYaw, lookPitch;
    qzVector lookOffset; // a world point for kind 2
    Task* lookTarget;
    PlayerPhysics physics;
    PlayerMotionRecord motion;
    SurfaceProbeRecord footProbe;
    float shadowRadius;
    SurfaceProbeRecord frontProbe;
    qzVector nodePoints[kPlayerNodePoints];
    qzVector nodeAxes[kPlayerNodePoints];
    PlayerShadowLight shadowLight;
    Magic::RenderCore::Texture* shadowTexture;
    PlayerShadowProjection shadowProjection;
};

// Power-up bits.
inline constexpr std::uint16_t kPowerBarrier = 0x0001;
inline constexpr std::uint16_t kPowerThunderBarrier = 0x0002;
inline constexpr std::uint16_t kPowerMissed = 0x4000;
inline constexpr std::uint16_t kPowerInvincible = 0x8000;

// Entity flags as the player layer uses them.
inline constexpr std::uint16_t kEntityOnGround = 0x0001;
inline constexpr std::uint16_t kEntityOnObject = 0x0002;
inline constexpr std::uint16_t kEntityHurt = 0x0004;
inline constexpr std::uint16_t kEntityContactBits = 0x0038;
inline constexpr std::uint16_t kEntityPathSurface = 0x0100;
inline constexpr std::uint16_t kEntityCarrying = 0x0800;
inline constexpr std::uint16_t kEntityCommandPending = 0x1000;
inline constexpr std::uint16_t kEntityOnPath = 0x2000;
inline constexpr std::uint16_t kPlayerNoControl = 0x4000;

// The slots and the histories: src/core/player_slots.h.

// --- The player layer's life in a stage ---

// At stage entry before the characters load: empties the slots and the
// archive tables, loads the common motions and makes the histories.
void InitPlayerSystem();
// At stage exit: releases the common motions and the histories.
void ExitPlayerSystem();
// Called by every loader after it set the index, character, costume and
// physics kind: fills the slots, the physics copy, the upgrades and the
// shadow texture. 0 on success; -1 when the land work or the target list
// could not be had (the loader then deletes its task).
int PlayerInitCommon(Task* task, int playerIndex);
// Called by every character's destructor: empties the index's slots and
// releases the blocks of `own` (the dying character's work; null: the work in
// the slot). A character whose slots a later one took releases only its own.
void PlayerExitCommon(int playerIndex, PlayerWork* own = nullptr);
// The last call of every character's frame.
void PlayerEndFrameCommon(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void PlayerPushHistory(int playerIndex);
// The weight of the stage (the stage tweaks, else the character's own row).
void PlayerResetWeight(PlayerWork* work);
// The value PlayerResetWeight sets.
float PlayerStageWeight(const PlayerWork* work);
// Recomputes a two-player lag level for player n.
void PlayerUpdateLagFlags(int n);

// The breath counter task that a character under water for too long creates.
void BreathCounterP(Task* task);

// --- Stage-flow calls into the player layer ---

// The character id of player n, -1 when there is none.
int PlayerGetCharacter(int n);
// Set while a second player takes part in one-player play: the final boss's
// second phase raises it while the rival hero has the pad; the stage exit
// clears it.
extern std::uint8_t SecondPlayer;
// Command 36 to player n and the resets of a restart (after a miss in
// one-player play it also takes a life).
void PlayerResetForRestart(int n);
// A command byte and parameter consumed by the character on its next frame.
void PlayerSetCommand(int n, int command, int parameter);
// Takes the entity's position and rotation as the player's new place: wanted
// yaw, floor 10 below, still, no surface, the history filled with the place.
void PlayerPhysicsPlace(int n);
// The two-player start pose task "PoseEffect2PStartMan".
void CreatePoseEffect2PStartMan();
// Empties the lists of land gathered near the players (and the candidates).
void StageListReset();

// A gravity direction with its two angles. Stages 40, 44 and 50 run their
// second player under a second set.
struct GravitySet {
    qzVector direction;
    std::int32_t angleX;
    std::int32_t angleZ;
};
extern GravitySet StageSecondGravity;

// --- Per-frame player work of the later player-layer parts ---

struct qzObject;
// Damage, support and restart handling at the start of every character's frame.
void PlayerPreUpdate(Task* task, EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Action 0 with the standing motion (unless held by an event).
void PlayerStand(EntityData* entity, PlayerWork* work);
// Damage handling at the start of every character's action machine: 1 when
// the player was hurt or killed this frame (its action changed).
int PlayerCheckDamage(EntityData* entity, PlayerWork* work);
// The health a walker loses to this frame's hit.
void PlayerWalkerDamage(EntityData* entity, PlayerWork* work);
// The head-look child task over three model nodes: 1, or 0 when it cannot be made.
int CreatePlayerHeadLook(qzObject* nodes[3], int playerIndex);

// Water effects at point P on the surface around player n: a ripple while it
// wades, and a splash with its sound when it has just entered the water.
void PlayerWaterRipple(int n, const qzVector* point);
void PlayerWaterSplash(int n, const qzVector* point);


// The common objects' hook for a hurt player without a barrier (a stage may
// install its own); while null the rings scatter (PlayerRingScatter).
extern void (*PlayerHitHook)(int player);
void PlayerRingScatter(int player);

// The player index of a player task or of a task whose parent is one; -1 otherwise.
int TaskGetPlayerNumber(Task* task);

