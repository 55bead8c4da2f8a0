// The guard robots' voice lines: the opening line and its follow-up, the line
// at one hit point left and the defeat line, each started by the watched hit
// points.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

namespace {

constexpr const char* kFile = "b_grobo_adx";

enum : std::uint8_t { kAdxDelay = 0, kAdxStart = 1, kAdxWait = 2, kAdxFollow = 3, kAdxLinger = 4 };

GroboAdxWork* Work(const Task* t) { return static_cast<GroboAdxWork*>(t->work2); }

bool LineEnded(int channel) {
    if (!AdxWork) return false;
    // A line that never got a channel has nothing to wait for.
    if (channel < 0 || channel > 2) return true;
    const int s = AdxWork->channels[channel].status;
    return s == -1 || s == 0 || s == 5;
}

// True when the next row's trigger is the current hit points (the line of a
// later hit takes over from one not yet finished).
bool NextRowDue(EntityData* e, int power) {
    if (e->command >= 2) return false;
    if (GroboAdxTable[e->index][e->command + 1].trigger != power) return false;
    e->command += 1;
    e->action = kAdxStart;
    e->counter = 0;
    return true;
}

} // namespace

const GroboAdxRow GroboAdxTable[kGroboAdxKinds][kGroboAdxRows] = {
    {{2091, 2092, kGroboAdxAtOnce}, {2093, -1, 1}, {2094, -1, 0}},
    {{2103, 2092, kGroboAdxAtOnce}, {2104, -1, 1}, {2105, -1, 0}},
    {{2098, 2092, kGroboAdxAtOnce}, {2099, -1, 1}, {2100, -1, 0}},
};

Task* GroboAdxCreate(int kind, const float* power) {
    if (kind < 0 || kind >= kGroboAdxKinds || !power) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, GroboAdxExec, "GroboAdxExec");
    if (!task) return nullptr;
    task->destructor = NullTaskFunc;
    auto* w = static_cast<GroboAdxWork*>(MemCallocTagged(1, sizeof(GroboAdxWork), kFile, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    w->power = power;
    w->channel = -1;
    task->work2 = w;
    EntityData* e = task->entity;
    e->action = kAdxDelay;
    e->command = 0;
    e->index = static_cast<std::uint8_t>(kind);
    e->counter = 5;
    return task;
}

void GroboAdxExec(Task* task) {
    if (ClockStopped || ClockHeldByEvent) return;
    EntityData* e = task->entity;
    GroboAdxWork* w = Work(task);
    const int p = static_cast<int>(*w->power);
    // The row is read only in the modes that speak: in the last mode it has
    // passed the kind's three rows.
    GroboAdxRow r{};
    if (e->action >= kAdxStart && e->action <= kAdxFollow) r = GroboAdxTable[e->index][e->command];

    switch (e->action) {
    case kAdxDelay:
        if (--e->counter == 0) e->action = kAdxStart;
        break;
    case kAdxStart:
        if (r.trigger == kGroboAdxAtOnce || r.trigger == p) {
            w->channel = VoicePlay(2, r.voice);
            e->action = kAdxWait;
        }
        break;
    case kAdxWait:
        if (NextRowDue(e, p)) break;
        if (LineEnded(w->channel)) {
            e->action = kAdxFollow;
            e->counter = 15;
        }
        break;
    case kAdxFollow:
        if (NextRowDue(e, p)) break;
        if (--e->counter == 0) {
            if (r.followUp >= 0) VoicePlay(3, r.followUp); // a class-3 line, queued as any other
            e->command += 1;
            if (e->command > 2) {
                e->counter = 90;
                e->action = kAdxLinger;
            } else {
                e->action = kAdxStart;
            }
        }
        break;
    default:
        if (--e->counter == 0) TaskSetDeleted(task);
        break;
    }
}
