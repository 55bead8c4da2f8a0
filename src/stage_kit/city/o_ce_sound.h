// The city chase's music switch and sound sources: the zone that switches
// to the chase track and chooses the track a restart starts with, the police
// siren whose pitch follows its approach to the camera, and the wind-gust
// zones. The pitch and a gust zone's frame are the city family's, which the
// city streets play too.
#pragma once
#include "src/stage_kit/city/ce_street_sound.h"

struct Task;

// The music calls of the switch (the program's own by default; a test puts
// a recorder in their place).
struct CeMusicCalls {
    void (*stop)();
    void (*setName)(const char* name);
    void (*play)();
};
extern const CeMusicCalls CeMusicDefault;
extern const CeMusicCalls* CeMusic;

// The switch's states (entity byte 0).
enum : unsigned char { kCeAdxNew = 0, kCeAdxTriggered = 1, kCeAdxRestart = 2, kCeAdxContinue = 3, kCeAdxArmed = 4 };

void CeAdxChgExec(Task* task);
void CeAdxChgDestroy(Task* task);
void CeSePatCarExec(Task* task);
void CeSeKazeExec(Task* task);

