// The event module "EVENT": one loading plays the story's list of up to four
// events, each loaded, captioned, played to its last frame and torn down, and
// then lets the story go on. Its task "eventExec" runs the event clock.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct CameraView;
struct qzTexList;
struct Task;

extern ModuleDescriptor EventModuleDescriptor;
void EventPrologue();
void EventLoad();
int EventHook();
void EventFree();
// The loader step hook state 0 calls (EventFilesLoad; a test puts a stub in
// its place).
extern int (*EventLoaderStep)();

// Debug play: the debug selection in place of the story's list, looping
// events and the speed keys. Off unless the command line asks for it.
extern std::uint8_t EventDebugPlay;
// Story play (the debug switch off).
bool EventStoryPlay();

// The hook's state (0 load, 1 init, 2 caption, 3 play, 4 teardown, 5 replay,
// 7 closing wait).
extern std::int32_t EventHookState;
// The event being played: -1 while loading; 400 and above a movie.
extern std::int32_t EventCurrent;
extern std::int32_t EventListIndex;
extern std::int32_t EventAbort;
extern std::int32_t EventMovieRunning;
extern std::int32_t EventTeardownDone;
extern std::int32_t EventStepCount;
extern std::int32_t EventLoopFlag;
extern double EventWaitStart;
// Set while the closing wait has asked the card for its operation.
extern std::int32_t EventCardRequested;
// Set by the stream error warning when it interrupted the event: the event
// is torn down and played again from its start.
extern std::int32_t EventDeviceWarning;
// Set: every event may be skipped once seen, events 28, 208, 210, 211 too.
extern std::uint8_t EventSkipAll;

// The event clock.
struct EventClockState {
    float frame;
    float previous;
    float speed;      // event frames a game frame (0.5)
    std::int32_t scene;
    float localFrame;
    std::int32_t lastScene;
    std::int32_t stepIndex;
    float stepTime;
    std::int32_t stepRequest;
    std::int32_t camera;
};
extern EventClockState EventClock;
// The listener record: the event camera's position, direction, position
// plus direction and a scale of 1. While the module is loaded it is camera
// view 0, the view positional sounds and the flare read.
extern CameraView EventListener;
// "forMovie": the list movie frames are drawn through.
extern qzTexList EventMovieTexList;
void EventClockReset();
void EventSceneSelect();

void eventExec(Task* task);
void debugExec(Task* task);
// eventExec's display passes: the first (camera and shadow textures), the
// scene with its flare and glows, and the overlay colour.
void EventDisplayFirst(Task* task);
void EventDisplay(Task* task);
void EventDisplayOverlay(Task* task);

// 1 for the fourteen events that draw black side bars on wide windows.
int EventHasSideBars(int event);
// The width of each side bar on a window of `width` x `height`: 0 when the
// window is not wider than 4:3.
float EventSideBarWidth(float width, float height);
