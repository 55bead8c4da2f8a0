// The goal ring "GOALRING": the spinning ring that clears the stage, the
// animated mission target (an extra-life box outside its mission) and the
// ring without sparkles.
#pragma once

struct Task;
struct qzTexList;
struct qzObject;
struct qzMotion;

// The ring, its two sign models (states 1 and 2), the mission target; null
// models are not drawn.
struct GoalRingModelSet {
    void* ring;
    void* sign[2];
    void* target;
    qzTexList* texList;
    // The mission target as an animated tree: its idle and touched motions
    // (frames 0-9 and 0-19), the two nodes (depth-first indices) that carry
    // the glow sprites, the first of them also the splash reference, and the
    // glow sprite's list. Without a tree the target is the still model above.
    const qzObject* targetTree;
    const qzMotion* targetMotion[2];
    int glowNode[2];
    qzTexList* glowTexList;
};
extern GoalRingModelSet GoalRingModels;

void ObjectGoalRing(Task* task);
void GoalRingExec(Task* task);
