// The creature enemy "E MURAK": one placed task per creature in ten forms
// (standing or hanging creatures that punch with two stretching arms,
// spinning turrets that fire pairs of eye lasers, a floating creature that
// bobs and punches, a creature that curls into a ball, and a large hidden
// creature that wakes when a player comes near and releases small creatures
// that hop to the player and burst). All forms share one exec, one drawing,
// one damage check and the archive "E_MURAKTEX".
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzMotion;

// States on the entity's action byte.
enum MurakState : std::uint8_t {
    kMurakCreate = 0,
    kMurakIdle = 1,
    kMurakWaitReach = 2,
    kMurakReach = 3,
    kMurakHidden = 4,
    kMurakFloatWait = 5,
    kMurakFloatReach = 6,
    kMurakTurret = 7,
    kMurakAwake = 8,
    kMurakBall = 9,
    kMurakDead = 10,
    kMurakRetire = 11,
};

// Forms (placement parameter 1; entity byte 1).
inline constexpr int kMurakForms = 10;
enum MurakForm : std::uint8_t {
    kMurakStanding = 0,
    kMurakTurretAim = 1,
    kMurakCeilingTurretAim = 2,
    kMurakTurretLevel = 3,
    kMurakCeilingTurretLevel = 4,
    kMurakFloating = 5,
    kMurakLarge = 6,
    kMurakHanging = 7,
    kMurakCurling = 8,
    kMurakLargeAlt = 9,
};

// Entity flags: turn back toward home, a player in sight.
inline constexpr std::uint16_t kMurakTurnHome = 0x1000;
inline constexpr std::uint16_t kMurakSeen = 0x2000;
// Entity byte 2 while the form-8 creature is curled.
inline constexpr std::uint8_t kMurakCurled = 8;

// Shapes of the collision sets: body, second body, 16 arm capsules.
inline constexpr int kMurakArmSegments = 8;
inline constexpr int kMurakArmShapeA = 2;
inline constexpr int kMurakArmShapeB = 10;
inline constexpr int kMurakFullShapes = 18;
inline constexpr float kMurakFullRadius = 400.0f;

inline constexpr int kMurakScore = 200;
inline constexpr int kMurakSpinScore = 400;
inline constexpr int kMurakIdleSound = 0x4024;
inline constexpr int kMurakAwakeSound = 0x4025;
inline constexpr int kMurakKnockSound = 0x4017;
inline constexpr int kMurakWakeSound = 0x4018;

// The creature's own work (work slot 4).
struct MurakWork {
    std::uint8_t animCounter; // 0..12; texture frame animCounter / 2 + 4
    std::int16_t wanderTimer;
    float boxXMax, boxXMin, boxZMax, boxZMin; // release box of forms 6 and 9
    qzVector muzzleA, muzzleB;                // the eyes in world space
    float armSpeedA, armSpeedB;
    float armLengthA[kMurakArmSegments], armLengthB[kMurakArmSegments];
    std::int32_t armAngleA[kMurakArmSegments][3], armAngleB[kMurakArmSegments][3];
    qzVector jointPosA[kMurakArmSegments + 1], jointPosB[kMurakArmSegments + 1];
    qzObject* armRootA; // first node of each arm in the creature's own model copy
    qzObject* armRootB;
    // The creature's own copy of its model's nodes (the reaching forms; null
    // for the others): the arms are written into it, never into the model
    // the library holds, so two creatures never share their arms.
    qzObject* model;
    int modelNodes;
    // The start angles of arm node 0 as the model gives them.
    std::int32_t shoulderA[3], shoulderB[3];
};

// The motion table (17 entries) and the kind's data from the library.
inline constexpr int kMurakMotions = 17;
extern EnemyMotionEntry MurakMotionTable[kMurakMotions];
enum MurakModel { kMurakModelStanding, kMurakModelFloating, kMurakModelLarge, kMurakModelChild, kMurakModelChildAlt,
                  kMurakModelChildBlink, kMurakModelCurled, kMurakModelCount };
struct MurakModelSet {
    const qzObject* models[kMurakModelCount];
    // Shape motions (vertex morphs) by motion entry; null where there is none.
    const qzMotion* shapes[kMurakMotions];
    // The eye glow "object_e_murak_eye", its motion "motion_e_murak_eye" and
    // shape motion "shape_e_murak_eye".
    const qzObject* eyeGlow;
    const qzMotion* eyeGlowMotion;
    const qzMotion* eyeGlowShape;
};
extern MurakModelSet MurakModels;
extern const char* const MurakModelSymbols[kMurakModelCount];
// Motion n is "motion_e_murak_<n>", shape motion n "shape_e_murak_<n>".
void MurakModelsLoad();
// The arm chains hang from these children of the root in the standing and
// floating models (first child: arm A, its next sibling: arm B); the head is
// the node after the arms.
inline constexpr int kMurakArmNodes = 9;

extern EnemyTexSlot MurakTexSlot;
inline constexpr const char* kMurakTexArchive = "E_MURAKTEX";
// Destructor of the archive's "ManTex" owner.
void MurakTexRelease(Task* task);
// Loads the archive under its owner unless an owner holds it already (the
// path-following creature shares both).
void MurakTexLoad();

// The entry of the row "E MURAK", also the creature's exec; its drawing.
void EnemyMurak(Task* task);
void MurakDisplay(Task* task);

// Form from parameter 1 (truncated; outside 0..9 form 0).
int MurakFormOf(float parameter);
// The per-kind operations.
// 1 when the creature died this frame.
int MurakCheckDamage(Task* task, EntityData* entity, EnemyWork* work, MurakWork* murak);
void MurakFireEyeLasers(Task* task, EntityData* entity, EnemyWork* work, MurakWork* murak);
void MurakWander(EntityData* entity, EnemyWork* work, MurakWork* murak);
void MurakSightTest(EntityData* entity, EnemyWork* work);
// The nearest player (0 or 1) to the creature, -1 when that is no player 1 or 2.
int MurakNearestPlayer(const EntityData* entity);
// The nearest player's body centre (its first collision shape).
qzVector MurakPlayerCentre(int player);
// The owner key of the kind's idle sound: one entry for every creature of
// the kind, a full pointer.
const void* MurakSoundOwner();

// The arms (forms 0, 5, 7, 8).
void MurakArmsReset(EntityData* entity, MurakWork* murak);
void MurakArmsGrow(MurakWork* murak);
void MurakArmsRetract(MurakWork* murak);
void MurakArmsAim(EntityData* entity, MurakWork* murak);
void MurakArmsUpdateShapes(Task* task, MurakWork* murak);
void MurakArmsShapesOff(Task* task);
void MurakArmsApply(MurakWork* murak);
// The node callback of the creature's drawing: joint and eye capture.
void MurakJointCapture(const qzObject* node);
// Before and after a draw that captures: the creature, and the view's inverse.
void MurakCaptureBegin(MurakWork* murak, const qzObject* head);
void MurakCaptureEnd();
// The head node's matrix as the last capturing draw saw it; false when that
// draw met no head.
bool MurakCapturedHead(qzMatrix* out);
// The eye glows: two glow objects on the head at these head-frame points,
// turned as below, posed by the glow's motion and shape motion at 3 x the
// motion frame while a reach entry with eye lasers is in its first 3 frames
// (2 and 3; 7 while floating), or at the laser charge while a turret charges.
inline constexpr qzVector kMurakEyeGlowA = {-3.852f, 1.6037f, -1.8111f};
inline constexpr qzVector kMurakEyeGlowB = {-3.842f, 1.6178f, 1.7419f};
inline constexpr std::int32_t kMurakEyeGlowTurnZ = 0x27B2, kMurakEyeGlowTurnY = 50, kMurakEyeGlowTurnX = 1;
inline constexpr float kMurakEyeGlowFrames = 3.0f;

// The creature's own node copy of a model tree (null when it cannot be had).
qzObject* MurakModelCopy(const qzObject* root, int* nodes, const char* file, int line);
void MurakModelFree(qzObject* copy);
// The texture word (14-bit index, two flag bits above) of the first texture
// chunk of a node's chunk model; null when it has none. The drawings set the
// frame in it for their own draw only and put the old word back after it.
std::uint16_t* MurakTextureWord(const qzObject* node);

// The small creatures of the large forms.
struct MurakChildWork {
    std::int16_t animCounter;
    qzObject node; // private copy of the small creature's node
    qzVector velocity;
    std::int32_t targetYaw;
    float hopPhase;
};
inline constexpr int kMurakChildScore = 10;
inline constexpr int kMurakChildSound = 0x8015;
inline constexpr int kMurakBurstSound = 0x4019;
void MurakSpawnChild(Task* parent);
void MurakChildFall(Task* task);
void MurakChildHop(Task* task);
void MurakChildFuse(Task* task);
void MurakChildBlast(Task* task);
void MurakChildDraw(Task* task);
void MurakChildDrawAlt(Task* task);
