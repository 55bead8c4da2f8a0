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
struct qzSpritePart;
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

// A stage's hook that gives the texture rectangle of one of its sprite parts
// (the kart race puts two in slots 4 and 5). Kept in a stage hook word and
// called back as what it is.
using StageSpriteRectHook = const qzSpritePart* (*)();
inline void StageHookSetSpriteRect(int hook, StageSpriteRectHook f) {
    CommonHookTable.stageHooks[hook] = reinterpret_cast<void (*)()>(f);
}
// The rectangle the hook in stage hook word `hook` (0 to 5, slots 4 to 9)
// gives; null when the word is empty. Only for a word that holds such a hook.
inline const qzSpritePart* StageHookSpriteRect(int hook) {
    const auto f = reinterpret_cast<StageSpriteRectHook>(CommonHookTable.stageHooks[hook]);
    return f ? f() : nullptr;
}
