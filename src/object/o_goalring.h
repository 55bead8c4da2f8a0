// The goal ring "GOALRING": the spinning ring that clears the stage, the
// animated mission target (an extra-life box outside its mission) and the
// ring without sparkles.
#pragma once

struct Task;
struct qzTexList;

// The ring, its two sign models (states 1 and 2), the mission target; null
// models are not drawn.
struct GoalRingModelSet {
    void* ring;
    void* sign[2];
    void* target;
    qzTexList* texList;
};
extern GoalRingModelSet GoalRingModels;

void ObjectGoalRing(Task* task);
void GoalRingExec(Task* task);
