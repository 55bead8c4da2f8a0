// Stage 46, the two-player emerald hunt in the lagoon (twin of stage 18): its
// module record, object list, load and release, the player motions it
// lends, and its background tasks ("BgClip", "FogExec", "BgExec", "Bg2Exec",
// "Bg3Exec").
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage46Descriptor;
extern const ObjectList Stage46ObjectList;
inline constexpr int kStage46ObjectRows = 100;

void Stage46Prolog();
void Stage46Load();
void Stage46Free();
// The per-frame hook: makes "Bg2Exec" and "Bg3Exec" once.
void Stage46Start(Task* task);

// The player motions the stage lends (ids 117-122 and 182-187, 62 nodes
// each, the motions from the stage data); the release gives them back and
// stands the players up.
inline constexpr int kStage46MotionIds = 12;
void Stage46RegisterMotions();
void Stage46ReleasePlayers();

// Each screen's land view mask from its camera's region of the lagoon.
void Stage46BgClipExec(Task* task);
// The normal fog above the water; the module's under-water fog on a screen
// whose camera is under the water or looks under it.
void Stage46FogDisplay(Task* task);
// The water surfaces or the under-water surface, the ripples and the far
// lagoon, by the screen's view mask.
void Stage46BgDisplay(Task* task);
void Stage46BgFree(Task* task);
void Stage46Bg2Display(Task* task);
void Stage46Bg2Free(Task* task);
void Stage46Bg3Display(Task* task);
void Stage46Bg3Free(Task* task);
// The falls' sound: the volume for a camera at distance d from the falls'
// segment (no sound beyond 250: returns false).
bool Stage46FallsVolume(float d, int* volume);
void Stage46Bg3SoundExec(Task* task);
// The tasks the module slots hold (null when none): 0 "BgExec", 1 "Bg2Exec",
// 2 "Bg3Exec".
Task* Stage46BgTask(int which);
