// Stage 45, the two-player battle in the sand desert (twin of stage 21): its
// module record, object list, load and release, player motions and the
// background display.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage45Descriptor;
extern const ObjectList Stage45ObjectList;
inline constexpr int kStage45ObjectRows = 45;

void Stage45Prolog();
void Stage45Load();
void Stage45Free();

// The stage's player motions (ids 138 and 189) lent to the motion table, and
// the players stood up and the slots emptied again at release.
void Stage45RegisterMotions();
void Stage45ReleasePlayers();

// The animated floor, the far model without fog and the camera-facing disc.
void Stage45BgDisplay(Task* task);
