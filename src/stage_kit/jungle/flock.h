// The flock "KAZANI": creatures circling about their placement, each steering
// toward a random target inside a box, speeding up in short bursts and
// banking into its turns. Written once for the stages that place it: stage
// 03 flies it with dragonflies, stage 06 with birds; their differences are
// the rows of the kind table.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// One creature of a flock, in the flock's frame (relative to the placement).
struct FlockCreature {
    qzVector position;
    qzVector target;
    qzVector velocity; // per frame
    float speed;       // steering acceleration
    std::int32_t pitch, yaw, bank; // 16-bit angles
    std::int32_t retarget;         // frames to the next target
    std::int32_t burst;            // frames of the running burst
};

// The flock's work (the task's second work area).
struct FlockKind;
struct FlockWork {
    FlockCreature* creatures;
    int count;
    const FlockKind* kind;
};

// What a stage's flock does differently.
struct FlockKind {
    const char* source;      // allocator tag
    float speedGrowth;       // a new target adds speedGrowth + speedGrowthRandom x r
    float speedGrowthRandom;
    float burstBelow;        // a burst may start while the closing rate is below this
    float burstAcceleration; // speed added per frame of a burst
    float damping;           // velocity factor per axis on frames that start no burst
    float dampingY;          // and a further factor on y
    int phaseStep;           // creature i's display phase is phaseStep x i + frame
    float pitchWobble;       // degrees
    float rollWobble;        // degrees
    float bob;               // world units
    float wingFlap;          // degrees of the wings' second pass; 0: no such pass
    int wingRate;            // 16-bit angle units a frame of the flap
    const qzObject* (*model)();
    qzTexList* (*textures)();
};

enum FlockKindRow { kFlockDragonflies = 0, kFlockBirds = 1, kFlockKindRows = 2 };
extern const FlockKind FlockKinds[kFlockKindRows];

// The entries: stage 03's dragonfly swarm and stage 06's bird flock.
void ObjectKazani(Task* task);
void ObjectPmKazani(Task* task);
// Stage 06's bird tree and texture list, set by its load (null: not drawn).
extern const qzObject* FlockBirdModel;
extern qzTexList* FlockBirdTextures;

// The steps, reached by both entries and the tests. `scale` is the target box.
void FlockNewTarget(const FlockKind& kind, const qzVector& scale, FlockCreature* c);
void FlockSteer(FlockCreature* c);
void FlockCreatureStep(const FlockKind& kind, const qzVector& scale, FlockCreature* c);
void FlockExec(Task* task);
void FlockDisplay(Task* task);
void FlockWingsDisplay(Task* task);
void FlockDestructor(Task* task);
