// The harbour's shuttling platforms: the truck, the hanging container, the
// long container and the container on rails run one mechanism along one
// axis of their yaw, stopping at each end (with a damped bounce, or hard)
// for 32 frames, as moving land that carries whoever stands on them.
#pragma once
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"

#include <cstdint>

struct Task;

enum class ShuttleKind : std::uint8_t { Truck, Cont, Cont0, ContB };

struct ShuttleKindRow {
    int axis;          // 0 x, 2 z (local)
    bool spring;       // damped bounce at the ends; else a hard stop
    bool sounds;       // arrival and turn sounds
    CollisionShape box;
    std::uint32_t landBase; // the size class is ORed in
    const char* model;      // the template in the data library
};
extern const ShuttleKindRow kShuttleKinds[4];

struct ShuttleWork {
    qzObject land;
    std::uint32_t landSpare;
    float offset[3];
    std::int32_t wheel; // the truck's wheel angle
    float speed;
    ShuttleKind kind;
    bool registered;
    const qzObject* model; // the land template
    const qzObject* draw;  // the drawing tree (the truck's parts its children)
};

// Entity byte 0: travel state (0 and 1 towards +, 2 towards -); the timer
// word counts the frames at an end. Range = scale x, top speed = scale y.
void ShuttleExec(Task* task);
void ShuttleDisplay(Task* task);
void ShuttleDestructor(Task* task);
ShuttleWork* ShuttleWorkOf(const Task* task);
// Whether a shuttle of the kind on a path of half length `range` plays its
// arrival and turn sounds (the containers, above 10).
bool ShuttleMakesSounds(ShuttleKind kind, float range);
// The lamp's tint of the frame (the truck's, the fixed props').
std::uint32_t LampBlinkColour(std::uint32_t frame);
