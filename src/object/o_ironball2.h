// Spinning iron balls "IRONBALL2": a hub with a bar and two balls that spins
// about the upright axis, the balls rolling along the ground and throwing up
// dust; optionally the whole spinner rises and sinks.
#pragma once
#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzTexList;

// Work area 4 of a spinner.
struct IronBallWork {
    std::int32_t rolling;  // the balls' rolling angle
    float startY;
};

// The spinner's models from the stage's common data; null draws nothing.
struct IronBallModelSet {
    qzChunkModel* hub;
    qzChunkModel* bar;
    qzChunkModel* ball;
    qzTexList* texList;
};
extern IronBallModelSet IronBallModels;

void ObjectIronBall(Task* task);
void IronBallExec(Task* task);
void IronBallDraw(Task* task);
// The depth-sorted pass: round shades under the hub and the balls.
void IronBallShadeDraw(Task* task);
