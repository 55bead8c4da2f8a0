// The lagoon's plants: the palm "PALM" whose trunk is solid near players,
// the shaking plants "SASA", "FLOWER" and "LEAF" that a running player shakes
// once, and the swaying water plants "PLANT2" and "PLANT3".
#pragma once

struct Task;

inline constexpr int kShakeFrames = 20;
inline constexpr int kSwayFrames = 19;

// The shake volume of a plant kind (0 SASA, 1 FLOWER, 2 LEAF) at scale s.
struct ShakeVolume {
    float height;
    float radius;
};
ShakeVolume ShakePlantVolume(int kind, float s);
// Whether player 1 starts a shake: inside the volume from y0 - 15.0, on the
// ground and faster than 0.2.
bool ShakePlantStarts(const ShakeVolume& v, float y0, float dy, float d, bool onGround, float speed);
// The variant of a shaking plant: |parameter 3| mod 2.
int ShakePlantVariant(float p3);
// One sway step: frame + |speed parameter + 1|, wrapping at 19 (to 0 when
// still past it).
float SwayStep(float frame, float speedParameter);
// The palm's solid reach at scale parameter p1.
float PalmReach(float p1);

void LandObjectSolidNearPlayer(Task* task);
void PalmDisplay(Task* task);
void ShakePlantExec(Task* task);
void ShakePlantDisplay(Task* task);
void SwayExec(Task* task);
void SwayDisplay(Task* task);
