// The hover robot "E KUMI": one placed task per robot in eight variants (a
// fixed guard, a flying patroller, two that charge themselves with
// electricity, a gunner, one that warps in when a player comes near, a bumper
// that throws players up and a bomber that circles and drops bombs). They bob
// on a sine, turn toward a player in range and break up when a player hits
// them. The warp-in step and its colour-faded drawing also serve the golden
// bonus robot (src/enemy/gold/e_gold.h).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzObject;
struct qzMotion;

// States on the entity's action byte.
enum KumiState : std::uint8_t {
    kKumiCreate = 0,
    kKumiPatrol = 1,
    kKumiWarpWait = 2,
    kKumiWarpIn = 3,
    kKumiWarpOut = 4,
    kKumiDischarge = 5,
    kKumiBomber = 6,
    kKumiGunner = 7,
    kKumiDying = 8,
    kKumiRetire = 9,
};

enum KumiVariant : std::uint8_t {
    kKumiFixed = 0,
    kKumiMoving = 1,
    kKumiElec = 2,
    kKumiMovingElec = 3,
    kKumiGun = 4,
    kKumiWarp = 5,
    kKumiBumper = 6,
    kKumiBomb = 7,
};
inline constexpr int kKumiVariants = 8;

// Entity flags: farther from home than the near range, a player in sight, and
// the gunner's bullets of kind 0 (they fly through the land).
inline constexpr std::uint16_t kKumiAwayFromHome = 0x1000;
inline constexpr std::uint16_t kKumiPlayerInSight = 0x2000;
inline constexpr std::uint16_t kKumiBulletsThroughLand = 0x8000;

// The name of each variant, index = variant.
extern const char* const KumiVariantNames[kKumiVariants];

// One motion table for all variants: idle (base, bomber, gunner), the
// gunner's shot, the bumper's idle and its throw. The motions are filled in
// from the data library when a robot is created.
inline constexpr int kKumiMotionEntries = 6;
extern EnemyMotionEntry KumiMotionTable[kKumiMotionEntries];

// The kind's models and motions as the data library holds them (null when it
// has none; a robot without its model is not drawn): the base, gunner, bumper
// and bomber bodies, the discharge ball with its pose and vertex animation
// (drawn unanimated without them), and the motions of the table's entries.
struct KumiModelSet {
    const qzObject* bodies[4];
    const qzObject* discharge;
    const qzMotion* dischargePose;
    const qzMotion* dischargeShape;
    const qzMotion* motions[kKumiMotionEntries];
};
extern KumiModelSet KumiModels;
// The names the kind looks its data up by.
extern const char* const KumiBodySymbols[4];
extern const char* const KumiMotionSymbols[kKumiMotionEntries];
extern const char* const KumiDischargeSymbol;
extern const char* const KumiDischargePoseSymbol;
extern const char* const KumiDischargeShapeSymbol;
// Fills what is still missing from the data library and the motion table.
void KumiModelsLoad();

// The kind's texture archives, each loaded once a stage with its "ManTex"
// owner: the base, the gunner, the bomber, the bumper and the discharge.
extern EnemyTexSlot KumiTexSlot;
extern EnemyTexSlot KumiGunTexSlot;
extern EnemyTexSlot KumiBombTexSlot;
extern EnemyTexSlot KumiBumperTexSlot;
extern EnemyTexSlot KumiElecTexSlot;
inline constexpr const char* kKumiTexArchive = "E_KUMITEX";
inline constexpr const char* kKumiGunTexArchive = "E_G_KUMITEX";
inline constexpr const char* kKumiBombTexArchive = "E_B_KUMITEX";
inline constexpr const char* kKumiBumperTexArchive = "E_S_KUMITEX";
inline constexpr const char* kKumiElecTexArchive = "E_E_KUMITEX";
// Pictures of the discharge in its archive.
inline constexpr int kKumiElecPictures = 9;

// The entry function of the rows "E KUMI", "E KUMI_F" and "E KUMI_N", also
// the robot's exec.
void EnemyKumi(Task* task);
// The robot's drawing, and the discharge ball's in the depth-sorted pass.
void KumiDisplay(Task* task);
void KumiDischargeDisplay(Task* task);

// The warp shared with the golden robot. The colour offset (alpha, red,
// green, blue) lives in auxF1..auxF4 and the horizontal scale in auxV1 y.
// One frame of the warp-in: 1 once it has faded fully in.
int KumiWarpInStep(EntityData* entity, EnemyWork* work);
// One frame of the warp-out: 1 once it has faded fully out.
int KumiWarpOutStep(EntityData* entity, EnemyWork* work);
// The robot's model at its position, turned by facing + 0x4000, scaled
// horizontally by `hscale` (1.0 for none), posed by its motion (blended
// while blending). With `faded` the colour offset of the work is added to
// the model's colours for this draw only: it goes into the renderer's draw
// state and is taken out again afterwards, the model itself is never
// written, so every other robot drawn from the same shared model keeps its
// own colours.
void KumiDrawModel(const EntityData* entity, const EnemyWork* work, float hscale, bool faded);
