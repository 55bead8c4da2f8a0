// Item balloons and the balloon generator (object-list entry functions).
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The balloon model; null is not drawn.
struct BalloonModelSet {
    void* model;
    qzTexList* texList;
};
extern BalloonModelSet BalloonModels;

// The generator's content rows, drawn uniformly.
extern const std::int8_t BalloonGenTable[12];

void ObjectItemBalloon(Task* task);
void ObjectItemBalloonGen(Task* task);
