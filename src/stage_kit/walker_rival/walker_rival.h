// The walker rival control "ControlKWalker" of the walker rival battles: in
// stages 20 (version 1) and 29 (version 2) player 2 is the other walker, no
// pad drives it, and this task writes its stick, its lock-on and fire button
// and, in stage 29, its special bytes each frame. It also opens the battle
// (title card, intro camera, voice, hint after retries), shows the rival's
// health on the boss gauge and keeps the rival inside the arena.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct BossTitleDesc;
struct EntityData;
struct Task;
struct qzTexList;

// The task's work 4.
struct KWalkerWork {
    std::int8_t state;
    std::uint8_t once;       // the intro's end actions ran
    std::int16_t count;      // frames in the state
    std::int16_t duration;   // the state's limit
    std::int16_t voiceWait;  // version 1: frames until a taunt may speak again
    float gauge;             // the rival's health x 0.5, what the gauge shows
    qzVector point;          // the camera point
};

enum : std::int8_t {
    kKWalkerWait = 0,
    kKWalkerIntro = 1,
    kKWalkerChase = 2,
    kKWalkerCircle = 4,
    kKWalkerTaunt = 5,
    kKWalkerEvade = 6,
    kKWalkerPause = 7,
    kKWalkerCharge = 8,
    kKWalkerIdle = 9,
};
enum : std::int8_t {
    kKWalker2Wait = 0,
    kKWalker2Intro = 1,
    kKWalker2Chase = 2,
    kKWalker2FightBack = 3,
    kKWalker2Circle = 5,
    kKWalker2CloseIn = 6,
    kKWalker2SideStep = 7,
    kKWalker2Ready = 8,
    kKWalker2Charge = 9,
    kKWalker2Special2 = 10,
    kKWalker2Special3 = 11,
    kKWalker2FarEdge = 12,
    kKWalker2Down = 13,
};

// Version 1's box and version 2's circle (centre and radius) and floor.
inline constexpr qzVector kKWalkerBoxMin = {-175.0f, -340.0f, -320.0f};
inline constexpr qzVector kKWalkerBoxMax = {205.0f, -70.0f, 280.0f};
inline constexpr qzVector kKWalker2Centre = {15.0f, -50.0f, -20.0f};
inline constexpr float kKWalker2Radius = 130.0f;

Task* ControlKWalkerCreate();
Task* ControlKWalker2Create();
void ControlKWalker(Task* task);
void ControlKWalker2(Task* task);
void KitsoTitleTexRelease(Task* task);
void GorvakTitleTexRelease(Task* task);

// 1 when player 1 has player 2 locked on or holds its fire button.
int RivalThreatened();
// The predicates of the two versions, on the players' entities; "against the
// villain" is player 1 playing character 7.
int KWalkerFacesTarget(const EntityData* p1, const EntityData* p2);
int KWalkerInRange(const EntityData* p1, const EntityData* p2);
int KWalker2FacesTarget(const EntityData* p1, const EntityData* p2);
int KWalker2InRange(const EntityData* p1, const EntityData* p2);
int KWalker2FacingTight(const EntityData* p1, const EntityData* p2);
int KWalker2NearCentre(const EntityData* p2);
// The arena limits: version 1 clamps player 2 into its box; version 2 keeps
// player 1 on the floor and player 2 inside the circle (its stick turned a
// quarter turn when it touched the edge).
void KWalkerArenaBoxClamp();
void KWalker2FloorClampP1();
void KWalker2ArenaCircleClamp();

// The walker's title card for a physics kind (6 the fox's walker, 7 the
// villain's) and version, with its pictures' list; null for another kind.
const BossTitleDesc* KWalkerTitleDesc(int physicsKind, int version, qzTexList* pictures);
const char* KWalkerTitleTexName(int physicsKind);
// The global ids and letters of the demo title pictures.
inline constexpr std::uint32_t kKWalkerTitleFirstId[2] = {1000000, 1000010};
inline constexpr const char* kKWalkerTitleWords[2] = {"KITSO", "DR.GORVAK"};

// The title pictures loaded for a physics kind (null before the control was
// made or for another kind).
qzTexList* KWalkerTitleTex(int physicsKind);
// Creation shared by the versions: the level-0 task "ControlKWalker" with its
// zeroed work (allocated under the source name and line given), the gauge as
// its child, the title pictures by player 2's physics kind and their release
// as its destructor. Without work the task ends itself; null without player 2.
Task* KWalkerControlCreate(void (*exec)(Task*), const char* source, int line);
