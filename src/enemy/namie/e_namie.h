// The pod carrier robots: E NAMIE and E AKAHIGE, one family. A flying robot
// patrols round its home with pods on its flanks; when a player is ahead it
// releases them, and they drift off, home in on the nearest player and blow
// up on any contact, chaining when they blow up close together. E NAMIE's
// variant 3 keeps its three pods and fires three lasers instead. Each robot is
// one task (the row's entry function is its exec); each pod is a child task.
//
// The two kinds differ only in what a PodCarrierKind holds: models, texture
// archive, variant count, scores, how the pods' sounds are owned and the
// pods' destructor.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/enemy/enemy_tex.h"

#include <cstdint>

struct Task;
struct EntityData;
struct EnemyWork;
struct qzObject;

// Robot states (entity action byte).
inline constexpr std::uint8_t kCarrierCreate = 0;
inline constexpr std::uint8_t kCarrierPatrol = 1;
inline constexpr std::uint8_t kCarrierAttack = 2;
inline constexpr std::uint8_t kCarrierDying = 3;
inline constexpr std::uint8_t kCarrierRetire = 4;

// Pod states (the pod entity's action byte).
inline constexpr std::uint8_t kPodAttached = 0;
inline constexpr std::uint8_t kPodDrifting = 1;
inline constexpr std::uint8_t kPodHoming = 2;
inline constexpr std::uint8_t kPodBlast = 3;
inline constexpr std::uint8_t kPodSmallBlast = 4;

// Robot entity flags.
inline constexpr std::uint16_t kCarrierBoltCharging = 0x800; // set by its laser bolt
inline constexpr std::uint16_t kCarrierHeadingHome = 0x1000;
inline constexpr std::uint16_t kCarrierPlayerInSight = 0x2000;
inline constexpr std::uint16_t kCarrierDestroyed = 0x4000; // the pods follow
inline constexpr std::uint16_t kCarrierPodReleased = 0x8000; // set by a pod that starts homing
// Placement entry bit: the pods have been used; a robot placed again gets none.
inline constexpr std::uint16_t kCarrierPodsUsed = 0x4;

// Frames of the pods' flight.
inline constexpr int kPodPushFrames = 70;
inline constexpr int kPodDriftFrames = 180;
inline constexpr int kPodHomingFrames = 300;

// The pod box: released pods treat its sides as walls, ceiling and floor
// instead of the land. Kept in the robot task's fourth work area.
struct PodBox {
    std::uint8_t valid;
    float xMax, xMin, yMax, yMin, zMax, zMin;
};

struct PodMount {
    qzVector offset; // from the robot, in its own frame
    std::int32_t roll;
};
inline constexpr int kPodMounts = 9;
extern const PodMount PodMounts[kPodMounts];

struct PodCarrierKind {
    EnemyTexSlot* tex;
    const char* archive;
    int variants;                   // a variant outside 0..variants-1 becomes 0
    const char* const* models;      // robot model by variant (data library names)
    const char* podModel;           // the pod's object tree
    const char* podMesh;            // its chunk model and vertex animation
    const char* podMeshAnim;
    const std::uint8_t* pods;       // pods by variant
    const int* scores;              // by variant
    int laserVariant;               // -1 for none
    bool podSoundsAtPod;            // pods' sounds positional and owned by the pod
    void (*podDestructor)(Task*);
};

extern const PodCarrierKind NamieKind;
extern const PodCarrierKind AkahigeKind;
extern EnemyTexSlot NamieTex;
extern EnemyTexSlot AkahigeTex;
extern const char* const NamieVariantNames[4];

// The rows' entry functions (and the robots' execs).
void EnemyNamieExec(Task* task);
void EnemyAkahigeExec(Task* task);
// The family's robot exec for a kind.
void PodCarrierExec(Task* task, const PodCarrierKind& kind);
void PodCarrierDestructor(Task* task);
void NamieDisplay(Task* task);
void AkahigeDisplay(Task* task);

// The kind of a robot task (by its exec); null for anything else.
const PodCarrierKind* PodCarrierKindOf(const Task* robot);

// --- Pods (e_namie_pod.cpp) ---

// Pod i with mount i on the robot; null when it cannot be had.
Task* PodCreate(Task* robot, const PodCarrierKind& kind, int mount);
void PodExec(Task* task);
void PodDisplay(Task* task);
// The display of a blasting pod: draws nothing, and marks the pod as blasting.
void PodEmptyDisplay(Task* task);
// E NAMIE's pod destructor: EnemyDestructor and the sounds bound to the task;
// a pod with a lock-on link also marks the robot's pods as used.
void NamiePodDestructor(Task* task);
// The pod's surroundings: the box sides or the land set the ceiling, floor
// and wall flags of its work.
void PodSurroundings(Task* pod, EnemyWork* work, EntityData* entity);

// The rotating sound owners of E NAMIE's pods: the robot's entity data
// address plus a slot 0 to 2 from one counter that advances after each such
// sound, so up to three of them play at once per robot.
extern int PodSoundSlot;
const void* PodSoundOwner(const EntityData* robot, int slot);
