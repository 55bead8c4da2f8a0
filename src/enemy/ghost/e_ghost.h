// The ghost "E GHOST": a translucent, wobbling ghost in seven forms chosen by
// the placement (circling its home, an unseen lurker, floaters that chase a
// player for a while, one that grabs a player and rides him, a large ghost
// that takes three hits and shrinks after each, and one that keeps still until
// it is attacked). Ghosts scare players, fade in and out instead of
// exploding, and change face between three texture archives. Their bodies are
// deformed copies of their part models that wobble every frame.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct ModelDeformer;
struct qzObject;
struct qzMotion;
struct qzTexList;

enum GhostState : std::uint8_t {
    kGhostCreate = 0,
    kGhostFloat = 1,
    kGhostChase = 2,
    kGhostCircle = 3,
    kGhostLurk = 4,
    kGhostScared = 5,
    kGhostFloatHome = 6,
    kGhostChaseFast = 7,
    kGhostRide = 8,
    kGhostFadeHome = 9,
    kGhostFadeOut = 10,
    kGhostLarge = 11,
    kGhostMedium = 12,
    kGhostSmall = 13,
    kGhostStill = 14,
    kGhostFaded = 15,
    kGhostVanish = 16,
    kGhostDelete = 17,
};

enum GhostForm : std::uint8_t {
    kGhostFormCircler = 0,
    kGhostFormLurker = 1,
    kGhostFormChaser = 2,
    kGhostFormGrabber = 3,
    kGhostFormLarge = 4,
    kGhostFormReturner = 5,
    kGhostFormStill = 6,
};
inline constexpr int kGhostForms = 7;

// Motion requests the states write (the work's motion.request).
enum GhostMotion : std::int8_t {
    kGhostMotionIdle = 0,
    kGhostMotionMove = 1,
    kGhostMotionChase = 2,
    kGhostMotionScare = 3,
    kGhostMotionGrab = 4,
    kGhostMotionRide = 5,
    kGhostMotionRelease = 6,
};

// The ghost's own work: three deformed part copies linked into one tree
// (part 2 the child of part 1, part 3 the next sibling of part 2) with their
// copies of the motion request, then the deformers.
struct GhostPart {
    std::int8_t request;
    qzObject* copy;
};
struct GhostWork {
    GhostPart parts[3];
    ModelDeformer* deformers[3];
};

// Part sets: one per form group, and the large ghost's medium and small sets.
enum GhostPartSet { kGhostSetCircler, kGhostSetLurker, kGhostSetFloater, kGhostSetLarge, kGhostSetMedium, kGhostSetSmall };
inline constexpr int kGhostSets = 6;
// "object_e_ghost_<set>_<part>" of the data library; tests may set them.
extern const qzObject* GhostPartModels[kGhostSets][3];
// The posed bodies: scare, grab, chase and medium ("object_e_ghost_scare",
// ...), and their motions ("motion_e_ghost_scare", ...; the scare model's
// second pose is "motion_e_ghost_scare2").
enum GhostPose { kGhostPoseScare, kGhostPoseGrab, kGhostPoseChase, kGhostPoseMedium };
inline constexpr int kGhostPoses = 4;
extern const qzObject* GhostPoseModels[kGhostPoses];
extern const qzMotion* GhostPoseMotions[kGhostPoses];
extern const qzMotion* GhostScareSecondMotion;
// The grab model's shape motion "shape_e_ghost_grab" (its vertex morph while
// it grabs and lets go); null where the library has none.
extern const qzMotion* GhostGrabShape;
void GhostModelsLoad();

// The three face archives "E_GHOSTEX", "E_GHOSTEX2", "E_GHOSTEX3" under one
// "ManTex" owner (destructor GhostTexRelease).
extern qzTexList* GhostTexLists[3];
extern Task* GhostTexOwner;
void GhostTexLoad();
void GhostTexRelease(Task* task);

// Deformer settings of a part set.
struct GhostDeform {
    std::uint8_t mode;
    float amplitude;
    std::int32_t frequency;
    std::int32_t phaseStep;
};
// Frees the deformers in place (their slots and the tree cleared), then makes
// one per part of the set (`parts` of them) and links the copies. False when
// a part model is missing or a deformer could not be had.
bool GhostPartsMake(GhostWork* work, int set, int parts, const GhostDeform& deform);
void GhostPartsFree(GhostWork* work);
// One frame of each deformer.
void GhostPartsExec(GhostWork* work);
// The root of the deformed tree; null when none was made.
const qzObject* GhostPartsTree(const GhostWork* work);

// The entry of the row "E GHOST" (the exec), its drawing and destructor.
void EnemyGhost(Task* task);
void GhostDisplay(Task* task);
void GhostDestroy(Task* task);

// Shared with the path-following ghost. GhostTurn turns home with entity
// flag 0x1000, else toward the nearest player with 0x2000. GhostScare
// frightens the nearest player. GhostSpinKill: the first touching player is
// a speed character in a spin attack.
void GhostTurn(EntityData* entity, EnemyWork* work);
void GhostScare(Task* task, EntityData* entity, EnemyWork* work);
bool GhostSpinKill(Task* task);

// The translucent drawing state of a ghost, set while the scope lives and put
// back at its end (with the stage's light slot): light slot 9, the material
// masks applied (control flag 0x800) and control bit 4 cleared, the forced
// material bits 0x7700 taken off; with `faded` the forced bit 0x800 and the
// colour offset (visibility, 0, 0, 0) added over what is drawn.
class GhostDrawState {
  public:
    GhostDrawState(bool faded, float visibility);
    ~GhostDrawState();
    GhostDrawState(const GhostDrawState&) = delete;
    GhostDrawState& operator=(const GhostDrawState&) = delete;

  private:
    std::int32_t light_;
    std::uint32_t flags_, andMask_, orMask_;
    float colour_[4];
};
// The ghost's form (0..6) from its work.
int GhostFormOf(const EnemyWork* work);
