// Stage 22's own objects: the entries of its object list's rows and the
// transport tubes.
#pragma once
#include <cstdint>

struct PathRecord;
struct Task;
struct qzVector;

void ObjectCgOri(Task* task);      // "ORI": the stacking cage
void ObjectCgWood(Task* task);     // "CGWOOD": the wooden container
void ObjectCgIron(Task* task);     // "CGIRON": the iron container
void ObjectSGolid(Task* task);     // "SGOLID": the gravity block
void ObjectCgSwRingCircle(Task* task); // "SWDRNGC" (the stage's own): the gravity trigger
void ObjectCgShutter(Task* task);  // "SHUTTER": the sliding door
void ObjectGlind(Task* task);      // "GLIND": the grab bar
void ObjectKaz3(Task* task);       // "KAZ3": the ring
void ObjectGSwitch2(Task* task);   // "GSWITCH2": the gravity lever
void ObjectPoison(Task* task);     // "POISON": the poison tank
void ObjectLightA(Task* task);     // "LIGHT_A": the flickering panel
void ObjectLightBcde(Task* task);  // "LIGHT_BCDE": the light box
void ObjectMecha(Task* task);      // "MECHA": the machine
void ObjectCapsule(Task* task);    // "CAPSULE"
void ObjectCgPic(Task* task);      // "PIC": the carryable block
void ObjectArrow(Task* task);      // "ARROW": the scrolling sign

// --- Gravity lever ---

inline constexpr int kGSwitchAction = 83;   // the context action that pulls it
inline constexpr int kGSwitchFlipFrames = 40;
inline constexpr int kGSwitchRearm = 30;    // frames out of the action before it fires again
// The gravity a lever of axis code `code` sets: toward its axis, or back the
// other way when gravity already points along it (q > 0.9).
qzVector GSwitchNewGravity(int code, bool back);
// The lever's swing (16-bit units) for the flip countdown and the re-arm
// timer: upright until late in the flip, about -45 degrees at its end, back
// upright over the 20 frames after the action.
std::int32_t GSwitchLeverAngle(int countdown, int rearm);

// --- Poison tank ---

// The tank's fade after a break through its link: (1 - counter / 120) x 255
// in 0..255.
int PoisonFadeAlpha(int counter);
// The liquid's 16-bit texture word at a play frame: the thirteen poison
// pictures (entries 4 to 16) one step every two frames, the top two bits of
// the word kept.
std::uint16_t PoisonLiquidTexture(std::uint16_t word, std::uint32_t frame);

// --- Grab bar ---

// The bar's path for gravity g: the two-point template scaled by p1 + 1
// along the bar, turned by the heading and moved to the position; under a
// gravity not straight up it is shifted by -2 (g + (0, 1, 0)) and its angles
// follow the gravity angles. Null when the blocks cannot be had.
struct EntityData;
PathRecord* GlindPathBuild(const EntityData* e, const qzVector* g);

// --- Gravity trigger ---

inline constexpr int kGravityTriggerCooldown = 30;

// --- Transport tubes ---


// One tube record: ride path, guide path, guide-ring spacing (below 1: no
// rings), capsule and hatch y angles and the capsule's position.
struct TubeRecord {
    const PathRecord* ride;
    const PathRecord* guide;
    float spacing;
    std::int32_t capsuleAngleY;
    std::int32_t hatchAngleY;
    float capsule[3];
};
inline constexpr int kStage22Tubes = 3;
// The stage's three tubes; their paths are bound from the stage's data
// ("stg22_tube%d_ride", "stg22_tube%d_guide"; a tube without a guide path of
// its own guides along its ride) by Stage22TubePathsLoad.
extern TubeRecord Stage22TubeTable[kStage22Tubes];
void Stage22TubePathsLoad();

inline constexpr float kTubeSpeedStep = 0.1f;
inline constexpr float kTubeSpeedMax = 15.0f;
inline constexpr int kTubeCooldown = 50;

// A tube task under `parent` for the record; null when it cannot be made.
Task* TubeCreate(Task* parent, const TubeRecord* record);
void TubeExec(Task* task);
// 1 when a ride of player 1 started, 0 while the tube is busy or cooling down.
int TubeStartRide(Task* tube);
// The ride state of a tube task (state 0 idle, 1 riding).
struct TubeRide {
    int state;
    int rider;
    int cooldown;
    int segment;
    float fraction;
    float speed;
};
TubeRide TubeRideOf(const Task* tube);

// The hatch at a tube's end (state byte: closed, opening, closing; its z
// rotation the opening angle) and the capsule near its start (arming for
// 100 frames, then armed; broken after player 1's attack, pulling player 1
// in), and the guide rings along the guide path, at most 500.
inline constexpr int kHatchClosed = 0;
inline constexpr int kHatchOpening = 3;
inline constexpr int kHatchClosing = 4;
inline constexpr int kCapsuleArmed = 0;
inline constexpr int kCapsuleBroken = 5;
inline constexpr int kCapsuleArming = 100;
inline constexpr int kTubeRingsMax = 500;
struct EntityData;
// One frame of the hatch's opening angle: up 768 a frame to a quarter turn,
// held there 11 frames, down 384 a frame, shut with a thud below 0x2000.
void TubeHatchStep(EntityData* hatch);
// A guide ring's glow after a frame: half the way to 1 with a player within
// 35, then down 1.7 %, never below 0.1.
float TubeRingGlow(float glow, bool near);
// The hatch flaps' turns for an opening angle: the first flap tips by `tip`
// once the opening's sine passes 0.3, the others swing by `swing` up to
// 0x4E38 by then.
struct TubeHatchFlaps {
    std::int32_t tip;
    std::int32_t swing;
};
TubeHatchFlaps TubeHatchFlapAngles(std::int32_t opening);
// The capsule's break: 36 pieces, six columns around it (y angles -2048 +
// 1365 k), six pieces a column 3.1 apart from 15 up, the two piece models in
// turn. Piece i's place in the capsule's frame before its random offset.
inline constexpr int kCapsulePieces = 36;
qzVector TubeCapsulePiecePoint(int i);
