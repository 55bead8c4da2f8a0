// The kindergarten rooms' animated props: the hangyo in the shop, two props
// in the principal's room and one in the health room, each a child task of
// its room playing short animations in a random order.
#pragma once
#include <cstdint>

struct Task;

// Hangyo, props 1 and 3: the animation (0 = choose next), its motion, the
// step of a sequence, a wait counter and the motion frame.
struct AL_KinderPropAnim {
    std::int32_t anim;
    std::int32_t motion;
    std::int32_t step;
    std::int32_t counter;
    float frame;
};
// Prop 2, the swinging part: state (1 up, 2 down, 3 wait), angle, wait.
struct AL_KinderSwing {
    std::int32_t state;
    std::int32_t angle;
    std::int32_t wait;
};

// The hangyo's one choice for a draw r: 1 below 0.4, 2 below 0.8, else 3.
int AL_HangyoAnimFor(float r);
// Props 1 and 3: 1 below 0.3, 2 below 0.6, 3 below 0.9, else 4 (sequence).
int AL_KinderPropAnimFor(float r);
// One frame of each; the draws come from the shared generator.
void AL_HangyoStep(AL_KinderPropAnim* a);
void AL_KinderProp1Step(AL_KinderPropAnim* a);
void AL_KinderProp3Step(AL_KinderPropAnim* a);
void AL_KinderProp2Step(AL_KinderSwing* s);

// The execs the rooms create their props with (child tasks with entity data;
// the room sets position and yaw).
void AL_HangyoExec(Task* task);
void AL_KinderProp1Exec(Task* task);
void AL_KinderProp2Exec(Task* task);
void AL_KinderProp3Exec(Task* task);
