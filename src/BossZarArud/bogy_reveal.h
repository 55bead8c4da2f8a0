// The ghost boss's vulnerable phase, states 8 to 12: reveal once the sandglass
// is dropped, the shadow that slides over floor and pillar, the exposed body
// that can be struck, the recovery when the sand runs low, and the defeat.
#pragma once
#include <cstdint>

struct Task;

void BogyRevealState(Task* task);
void BogyRecoverState(Task* task);
void BogyShadowState(Task* task);
void BogyExposedState(Task* task);
void BogyDefeatState(Task* task);

// The shadow's next waypoint from its route: 1 when one was set (and the
// route may change), 0 when not.
int BogyPickWaypoint(Task* task);

// BogyPickWaypoint's rule alone: the shadow's distance d from the centre, its
// height y, player 1's distance p from the centre, height py and horizontal
// distance to the shadow pd, and the power row's route flag f. The route in
// and out; the chosen radius and height.
struct BogyWaypointChoice {
    int result;
    int route;
    float radius;
    float height;
};
BogyWaypointChoice BogyWaypointRule(int route, float d, float y, float p, float py, float pd, int f);
// The frames of sand below which the shadow and the exposed body give up.
inline constexpr float kBogySandLow = 120.0f;
inline constexpr float kBogySandOut = 60.0f;
