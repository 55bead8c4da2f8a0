// The walkers: the villain's walker, the fox's walker and their two-player
// alternates (the dark walker and the pet-creature walker) on one task type,
// "GorvakWalker".
#pragma once
#include "src/player/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct qzTexList;
struct qzObject;

struct WalkerWork {
    PlayerWork head;  // its walkerHealth is the walker's health
    qzVector nodePoints[11];      // kWalkerPoint... below
    qzVector nodeDirections[13];  // kWalkerDir... below
    PlayerShadowLight shadowLight;
    void* shadowTexture;
    PlayerShadowProjection shadowProjection;
    std::uint8_t aiming;     // the sight is on this frame
    std::uint8_t laserTick;  // the next laser of a volley may go
    std::uint8_t locked;     // the sight ends on the last lock point
    std::uint8_t busy;       // locks or volley lasers outstanding
    std::int8_t fireCooldown;
    std::uint8_t spareByte;
    std::int16_t specialCount;  // the special-3 laser's frames; the struggle count while held
    std::int16_t lockWindow;
    std::int16_t lockSearchTimer;
    std::int16_t lockCount;
    std::int16_t volleyCount;
    std::int16_t volleyTimer;
    std::int16_t jetFlameTimer;
    std::int16_t footstepLatch;
    float special2Blend;
    float special3Frame;
    float hoverCeiling;
    Task* lockChain;  // the first lock marker
    const void* bookkeeping[2];  // the first marker's target's name and exec
    Task* lockSlot;   // the marker that locked this walker; null when free
    qzVector lockPoint;
    qzVector* aimPoint;  // the point the turret turns toward; consumed every frame
    qzVector effectVectors[11];  // six launch points, the launch direction, two effect points, two directions
    std::int32_t gunYaw;
    std::int32_t bodyTurn;
    std::int32_t spinAngle;
    std::int32_t barrelAngle;
    std::int32_t recoilAngle;
    qzVector oppositeNudge;
    qzTexList* walkTexList;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
};

// Where the display pass records the node points and directions.
enum : int {
    kWalkerPointPunch = 0,
    kWalkerPointBody = 3,
    kWalkerPointGunBase = 5,
    kWalkerPointMuzzle = 6,
    kWalkerPointSightStart = 7,
    kWalkerPointJetNozzle = 8,
};
enum : int {
    kWalkerDirPunch = 0,
    kWalkerDirBody = 3,
    kWalkerDirGunForward = 4,
    kWalkerDirShot = 5,
    kWalkerDirSight = 6,
    kWalkerDirJet = 7,
};
// The effect vectors: launch points 0-5, the launch direction, the two
// landing effect points and their directions.
enum : int {
    kWalkerLaunchDirection = 6,
    kWalkerLandingPoint = 7,
    kWalkerLandingDirection = 9,
};

inline constexpr int kZWalkerMotionRows = 139;
inline constexpr int kKWalkerMotionRows = 190;
inline constexpr int kVWalkerMotionRows = 198;
inline constexpr int kDWalkerMotionRows = 202;
extern const std::array<PlayerMotionEntry, kZWalkerMotionRows> GorvakWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kKWalkerMotionRows> KitsoWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kVWalkerMotionRows> VobiWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kDWalkerMotionRows> DarkWalkerMotionTable;
extern const CollisionShape WalkerShapes[5];

// The loaders of the two alternates.
void DarkWalkerLoad(int player);
void VobiWalkerLoad(int player);
// Full health: 10.0, 12.0 for the villain's walker with its armour and for the
// rival of stage 29.
void WalkerResetHealth(WalkerWork* work);
// The health a reset gives; -1 for a character other than 6 and 7.
float WalkerFullHealth(const WalkerWork* work);

// The health gauge on the 640 x 480 virtual screen: where its bar starts, how
// long it is for this health (152 for full health), its colour and where the
// second element sits.
struct WalkerGaugeLayout {
    float x;
    float length;
    std::uint32_t colour;
    float elementX;
};
// `wide`: the virtual screen's width / height is 1.6 or more.
WalkerGaugeLayout WalkerGaugeLayoutFor(int player, bool twoPlayer, bool wide, float health, float fullHealth);

void GorvakWalker(Task* task);
void WalkerDestroy(Task* task);

// --- The exec's steps (the weapons are in zwa_lockon.h) ---

// The action machine (zwa_action.cpp): damage, context offers, the command
// handler and the action's own step; then, after the weapons, the movement.
void WalkerActionControl(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerActionMove(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerJump(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerContextAction(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerPunchCheck(EntityData* entity, WalkerWork* work);
void WalkerSetRunMotion(WalkerWork* work);
// The command handler (zwa_command.cpp): 1 when a pending command was acted on.
int WalkerCheckCommand(EntityData* entity, WalkerWork* work, PlayerMoveWork* move);
// Shape 0 and 2's centre from the body height.
void WalkerPlaceShapes(EntityData* entity, WalkerWork* work);
void WalkerSetShapes(EntityData* entity, WalkerWork* work, Task* task);

// Drawing.
void WalkerDisplay(Task* task);
void WalkerDisplayEffects(Task* task);
void WalkerDrawShadowTexture(Task* task);
// Records the body, punch, sight, jet and foot nodes in world space as the
// body is drawn, and turns the upper body by the body turn.
void WalkerNodeCallback(const qzObject* node);
void WalkerHealthGauge(Task* task);
