// Rings: the placed ring, the ring only the sunglasses show, the thunder
// barrier's pull, the one draw list of every ring and its shade; the loose
// rings a hurt player scatters; the rows and circles of up to eight rings.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct CollisionShape;
struct qzModel;
struct qzTexList;

// The ring's own work (work slot 2).
struct RingWork {
    float spin;        // degrees (loose rings)
    float restFloor;   // loose rings
    std::int32_t timeStopMask; // at creation (loose rings)
    std::uint32_t flags;       // bit 0: no ground
};

// One ring of a row or circle; the ring task names it in its spare1 word.
struct RingGroupSlot {
    std::uint32_t flags; // bit 0 unloaded by distance, bit 1 collected
    Task* ring;
};
inline constexpr std::uint32_t kRingSlotUnloaded = 0x1;
inline constexpr std::uint32_t kRingSlotCollected = 0x2;

// One ring in the shared draw list (the ring task names it in its spare2 word).
struct RingDrawRecord {
    RingDrawRecord* next;
    Task* owner;           // the ring task while it lives
    std::uint8_t hidden;
    std::uint8_t released; // the ring is gone; the sweep frees it
    qzVector position;
    std::int32_t facing;   // rotation y
    qzAngle3 shadeAngles;
    float shadeHeight;     // +-1000000: no shade
};

// The ring models: three levels of detail, the chunk model of SG rings, the
// shade; null models are not drawn.
struct RingModelSet {
    const qzModel* detail[3];
    void* chunk;
    const qzModel* shade;
    qzTexList* texList;
    qzTexList* shadeTexList;
};
extern RingModelSet RingModels;

inline constexpr float kRingNoGround = -1000000.0f;
inline constexpr std::uint8_t kRingKind = 17;
extern CollisionShape RingShape;

// The shared draw list: head, sweep flag and the drawing task.
extern RingDrawRecord* RingDrawList;
extern std::uint8_t RingDrawSweep;
extern Task* RingModelTask;
// The phase counter 0..8 that staggers the rings' land checks.
extern int RingPhase;
int RingNextPhase();

void ObjectRing(Task* task);
void ObjectSgRing(Task* task);
void RingPickupSparkle(Task* task);
int RingMagnetStep(Task* task);
RingDrawRecord* RingDrawRecordAdd();
void RingRelease(Task* task);
void RingChunkDraw();
// Score, rings, walker health and the ring sound for players 0 and 1 who
// have not missed; `score` is 0 for loose rings.
void RingReward(int player, int score);
void RingModelExec(Task* task);
void RingModelDisp(Task* task);
void RingShadeDisp(Task* task);
void RingModelFree(Task* task);

// Loose rings.
void RingScatter(int player);
void Tobitiri(Task* task);
// A loose ring at the position with the heading (16-bit angle); null when it
// cannot be made.
Task* TobitiriCreate(const qzVector* position, std::int32_t heading);
// The two scattered-ring counters, each raised by one whenever an enemy's ring
// pot turns into a loose ring.
extern std::int32_t ScatteredRingCounters[2];
void ScatteredRingCountersRaise();

// Rows and circles.
struct RingGroupWork {
    RingGroupSlot slots[8];
    qzVector positions[8];
    std::int32_t count;
};
void ObjectRingLinear(Task* task);
void ObjectRingCircle(Task* task);
void RingGroupExec(Task* task);
void RingGroupFree(Task* task);
// The group's block (at least a RingGroupWork) in work 2, zeroed, with the
// ring count from the third parameter (1 to 8, also in entity byte 3) and the
// collected slots from the placement's user byte; null when memory runs out.
RingGroupWork* RingGroupAlloc(Task* task, std::size_t size);
// Ring i of a row or circle in the group's own frame.
qzVector RingLinePoint(int i, int count, float spacing, float rise);
qzVector RingCirclePoint(int i, int count, float r, float arc);
// Ring i's task, linked with its slot both ways; null when none can be had.
Task* RingGroupSpawn(RingGroupWork* w, int i);
