// The common hook table: fourteen function slots that stage code calls and
// that the modules above it fill while they are loaded. The slot map:
//   0      the message-window opener
//   1 - 3  trail create, update and free
//   4 - 9  the stages' and the pet world's own (the event module leaves them)
//   10     movie pause (1) or resume (0)
//   11     movie status (0 idle or stopped, 1 playing, 2 paused, 3 ended,
//          4 error or no player)
//   12     movie stop
//   13     the empty function
// Every stage's load fills slots 0 to 3 and empties the rest; the event
// module fills slots 0 to 3 and 10 to 13 at its load and clears the whole
// table at its free.
#pragma once

struct Task;
struct Trail;
struct TrailDesc;
struct qzVector;

constexpr int kCommonHookSlots = 14;

struct CommonHookSlots {
    Task* (*messageOpen)(int type, const char* text, int duration, int font);
    Trail* (*trailCreate)(int capacity);
    void (*trailUpdate)(const TrailDesc* desc, Trail* trail, const qzVector* position);
    void (*trailFree)(Trail* trail);
    void (*stageHooks[6])();
    void (*moviePause)(int pause);
    int (*movieStatus)();
    void (*movieStop)();
    void (*empty)();
};
static_assert(sizeof(CommonHookSlots) == kCommonHookSlots * sizeof(void (*)()));

extern CommonHookSlots CommonHookTable;
// Every slot null.
void CommonHookTableClear();
