// The six stone steps that slide out of the golem's body: the route from the
// platforms up to the weak point. Each is moving land riding a node of the
// golem, sliding out, waiting for player 1, sinking back while carrying it
// (faster when the golem is weaker) and resting; steps 0 to 2 carry a target.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// Step states (GolemStairRunTable).
enum GolemStairState : std::int32_t {
    kStairExtend = 0,
    kStairWait = 1,
    kStairRetract = 2,
    kStairRest = 3,
};
inline constexpr int kGolemStairCount = 6;

// Work 4 of a step.
struct GolemStairWork {
    std::int32_t state;
    std::int32_t nextState; // -1 none
    std::int32_t stateFrames;
    std::int32_t index; // 0 to 2 within its group
    std::int32_t unused0;
    std::int32_t modeByte; // also the step's entity mode byte (27 to 32)
    float retractPerPower;
    float retractBase;
    float extendStep;
    float extension; // slide along the node's z axis
    float fullExtension;
    float rest;
    float side; // offset along the node's x axis
    float fullSide;
    qzVector targetOffset;
    std::int32_t glow;    // the glow overlay shows while set
    std::int32_t glowOff; // ... and this is clear
    std::int32_t unused1;
    qzObject* model;
    qzObject* overlay;
    qzTexList* texList;
};

// The step tasks (null when gone) and the world matrices their poses leave.
extern Task* GolemStairs[kGolemStairCount];
extern qzMatrix GolemStairMatrices[kGolemStairCount];

// One step (0 to 5) as a child of the golem; null when it cannot be made.
Task* GolemStairCreate(Task* golem, int step);
// The target a step of 0 to 2 carries, as its child.
Task* GolemStairTargetCreate(Task* step);
// The pulse of the glow: up over 5 frames, down over 55, by the frame count.
float GolemStairPulse(std::uint32_t frame);

void GolemStairExec(Task* task);
void GolemStairDisplay(Task* task);
void GolemStairDestroy(Task* task);
void GolemStairTargetExec(Task* task);
