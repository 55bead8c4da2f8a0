// The engine room's two-leaf sliding shutter "SHUTTER" (and "SHUTTER_FAR"):
// while its open test holds it unlocks, slides its leaves apart in two
// stages and bounces them on their stops; when the test fails it snaps shut,
// or, marked to close slowly (rotation z & 3 = 3), slides shut and bounces
// closed. An invisible wall fills the doorway while it is not open. What
// differs in the later base's shutter is a `EeShutterStyle` row.
#pragma once
#include <cstdint>

struct Task;
struct EntityData;
struct qzTexList;
using TaskFunc = void (*)(Task*);

// The entries of stage 24's list.
void ObjectEeShutter(Task* task); // "SHUTTER", "SHUTTER_FAR": the sliding shutter

// The states of the state byte.
enum : std::uint8_t {
    kEeShutterClosed = 0,
    kEeShutterUnlocking = 1,
    kEeShutterFirstSlide = 2,
    kEeShutterSecondSlide = 3,
    kEeShutterOpen = 4,
    kEeShutterClosing = 5,
    kEeShutterClosingBounce = 6,
};

struct EeShutterWork {
    float lampA;
    float lampB;
    float s2; // the leaves' slide, 0 to 1
    float s1; // the unlock slide, 0 to 1
    float p[3];
    float u[3];
};

struct EeShutterStyle {
    float blockerDepth;   // the doorway wall's half depth
    float soundRange;     // sounds only with player 1 this near; 0: always
    int openVolume;       // the unlock sound's volume
    int stopVolume;       // the stop sound's volume
    bool closeSound;      // the stop sound again when the slow close ends
    qzTexList** textures; // made current while drawing (when set)
    const char* const* parts; // frame, right leaf, left leaf, top, lamps A, B, C
    float doorNear, doorFar;  // the doorway's depth range of the player test
    bool behindByDepth;       // see-through from behind: the camera beyond the shutter along its z
    int allocLine;
    int freeLine;
    const char* file;
    int stopSound; // the leaves reaching full opening (and the slow close's end)
    qzTexList* lampTextures; // made current for the lamps (null: the main list)
};
// The shutter sounds of the engine room.
inline constexpr int kEeShutterUnlockSound = 6;
inline constexpr int kEeShutterStopSound = 7;
extern const EeShutterStyle kEeShutterStyle;

// One frame's state step for whether the test holds (the sounds and the
// doorway wall aside): the state byte, the timer word and the work's slides,
// lamps and bounces. Returns the state whose step ran this frame (the state
// after the test, before the step moved it on).
std::uint8_t EeShutterStep(EntityData* e, EeShutterWork* w, bool open);
// One bounce step of the stops: open (4) keeps offsets at or above 0,
// closing (6) at or below 0.
void EeShutterBounce(EeShutterWork* w, bool closing);
// The leaves' box centres x at slide s2.
float EeShutterLeafRX(float s2);
float EeShutterLeafLX(float s2);

void EeShutterExec(Task* task);
void EeShutterDisplay(Task* task);
void ShutterRelease(Task* task);
// A base's shutter: the set-up, the frame and the drawing with its style.
void EeShutterSetup(Task* task, const EeShutterStyle& style, TaskFunc exec, TaskFunc display, TaskFunc release);
void EeShutterRun(Task* task, const EeShutterStyle& style);
void EeShutterDraw(Task* task, const EeShutterStyle& style);
void EeShutterFree(Task* task, const EeShutterStyle& style);
