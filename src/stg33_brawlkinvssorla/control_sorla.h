// Stage 33's rival control "ControlSorla": player 2 is the other treasure
// hunter and no pad drives it; this task writes its stick, jump and action
// buttons and special bytes every frame so that it chases, circles, punches,
// jumps and glides, dives onto player 1 and fires its specials. It also opens
// the battle (title card, camera, voice, hint after retries), shows the
// rival's power on the boss gauge, keeps both fighters in the arena's box,
// runs the updraft cycle (stg33_updraft.h) and points the battle camera.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct BossTitleDesc;
struct EntityData;
struct PlayerWork;
struct Task;
struct qzTexList;

// The task's work 4.
struct ControlSorlaWork {
    std::int8_t state;
    std::uint8_t once;    // the intro's end actions ran
    std::uint8_t updraft; // 1 while the updraft phase runs
    std::int16_t count;
    std::int16_t duration;
    std::int32_t cycle;   // frames into the updraft cycle
    float hatchFrame;     // the centre hatch's frame, 0 closed to 19 open
    qzVector point;       // the camera point
};

enum : std::int8_t {
    kSorlaWait = 0,
    kSorlaIntro = 1,
    kSorlaChase = 2,
    kSorlaWounded = 3,
    kSorlaJump = 4,
    kSorlaCircle = 5,
    kSorlaCombo = 6,
    kSorlaJab = 7,
    kSorlaOpening = 9,
    kSorlaToCentre = 11,
    kSorlaSpecial1 = 12,
    kSorlaSpecial2 = 13,
    kSorlaSecondJump = 14,
    kSorlaGlideCorner = 15,
    kSorlaRivalAction69 = 16,
    kSorlaGlideAtPlayer = 17,
    kSorlaDive = 18,
    kSorlaLanding = 19,
    kSorlaMotion23 = 20,
    kSorlaChaseAgain = 21,
    kSorlaMissed = 22,
};

// The rival's power at creation and after every reset: kept as the battle
// was tuned, the first fight starts weaker than a retried one.
inline constexpr float kSorlaPowerAtCreation = 3.0f;
inline constexpr float kSorlaPowerAfterReset = 4.0f;
// The arena's box about the origin; its floor is its lowest face.
inline constexpr qzVector kStg33BoxMin = {-145.0f, -340.0f, -145.0f};
inline constexpr qzVector kStg33BoxMax = {145.0f, 144.0f, 145.0f};

Task* ControlSorlaCreate();
void ControlSorla(Task* task);
void BrawlkinTitleTexRelease(Task* task);
void SorlaTitleTexRelease(Task* task);
// Arms the first special: state 12, the special bytes (1, 0, 0), its voice
// and the lock of 120.
void ControlSorlaStartSpecial1(ControlSorlaWork* work, PlayerWork* rival);

// Each puts its fighter back on the box's face; 1 when it was outside.
int Stg33KeepPlayerInside(const EntityData* player1);
int Stg33KeepRivalInside(const EntityData* player2);

// The predicates of the machine on the players' entities.
int Stg33FacesTarget(const EntityData* a, const EntityData* b);
int Stg33RivalInReach(const EntityData* p1, const EntityData* p2);
int Stg33RivalClose(const EntityData* p1, const EntityData* p2);
int Stg33RivalFar(const EntityData* p1, const EntityData* p2);
int Stg33PlayerOpening(const EntityData* p1, const EntityData* p2);
int Stg33NotAtSameWall(const EntityData* p1, const EntityData* p2);
int Stg33AboveTarget(const EntityData* p1, const EntityData* p2);
int Stg33GroundedNear(const EntityData* p1, const EntityData* p2);
// The corner of the arena ahead of player 1 and nearest to it.
qzVector Stg33CornerAhead(const EntityData* p1);

// The hunter's title card for player 2's physics kind (4 or 5), with its
// pictures; null for another kind.
const BossTitleDesc* SorlaTitleDesc(int physicsKind, qzTexList* pictures);
const char* SorlaTitleTexName(int physicsKind);
inline constexpr std::uint32_t kSorlaTitleFirstId[2] = {1000020, 1000030};
inline constexpr const char* kSorlaTitleWords[2] = {"BRAWLKIN", "SORLA"};
