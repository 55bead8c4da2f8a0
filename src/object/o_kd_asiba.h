// The hunt foothold "KDASIBA": hidden until its stand group is played, then
// it emerges out of sparkles (later the farther it lies from the group's
// point), fades in and floats as moving land.
#pragma once
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct qzTexList;

// Work area 2 of a foothold.
struct KdAsibaWork {
    qzObject land;
    float fade; // 0 to 1
    float bob;
    std::uint8_t landAdded;
};

// The foothold's land object (its model drawn normally) and the model drawn
// while it fades in, installed by the stage's load; null: no land, not drawn.
struct KdAsibaModelSet {
    const qzObject* foothold;
    void* fadeModel;
    qzTexList* texList;
    float radius;
};
extern KdAsibaModelSet KdAsibaModels;

// Entity byte 1 (command): hidden, about to appear, fading in, present.
enum : std::uint8_t { kAsibaHidden = 0, kAsibaWaiting = 1, kAsibaFading = 2, kAsibaPresent = 3 };

void ObjectKdAsiba(Task* task);
void KdAsibaExec(Task* task);
void KdAsibaDestructor(Task* task);
// The land class by the foothold's reach (model radius + 5).
std::uint32_t KdAsibaLandClass(float reach);
