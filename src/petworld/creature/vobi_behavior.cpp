// The behaviour engine: the queue, its control step, the interrupt checks and
// the decision, run from the tables the behaviour families fill.
#include "src/petworld/creature/vobi_behavior.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/world/alw_entity.h"

// Runs a creature's behaviour as a short queue of functions kept in its work block, using two
// tables that all creatures share. AL_BehaviorControl drives a step: interrupt checks first, since
// they may replace the queue, then the current function, whose result keeps it, moves the queue
// on, falls back to idle or asks AL_DecideBehavior for a new choice. Families registered through
// AL_RegisterBehaviorRows fill the tables, and AL_BehaviorInit must have set up the block before
// the first step.
VobiInterruptTable AL_Interrupts;
VobiDecisionTable AL_Decisions;

namespace {

VobiBehaviorBlock* Block(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    return work ? &work->behavior : nullptr;
}

void ResetState(VobiBehaviorBlock* b) {
    b->step = 0;
    b->subStep = 0;
    b->timerA = 0;
    b->timerB = 0;
    b->budget = kBehaviorBudget;
}

VobiBehavior Current(const VobiBehaviorBlock* b) {
    // An index equal to kVobiBehaviorSlots marks a queue that ran off its end, so it must read as
    // null rather than index the array.
    return b->index < kVobiBehaviorSlots ? b->slots[b->index] : nullptr;
}

// A partner that links back to this creature learns that the creature turned
// to something else.
void TellPartner(Task* task) {
    if (WorldEntity* partner = ALW_GetMutualPartner(task)) partner->linkBits = 3;
}

bool Among(VobiBehavior current, const VobiBehavior (&list)[kVobiGuardRows]) {
    // Without this test a creature with no behaviour would match the null rows of a partly filled
    // guard list.
    if (!current) return false;
    for (VobiBehavior b : list)
        if (b == current) return true;
    return false;
}

int Run(VobiCheck check, Task* task) { return check ? check(task) : 0; }

// The three ways a result moves the queue on (decide is the caller's).
void Advance(Task* task) {
    // AL_NextBehavior leaves flags, face and side tasks alone; only the fall back to idle passes
    // through AL_BehaviorReset.
    if (!AL_NextBehavior(task)) AL_SetBehavior(task, AL_BehaviorIdle, -1);
}

int CallCurrent(Task* task, VobiBehaviorBlock* b) {
    VobiBehavior current = Current(b);
    // An empty slot counts as done, so the queue moves on to idle instead of stalling.
    return current ? current(task) : kBehaviorDone;
}

int StandStillStep(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    // Step is 0 only on the first call after a state reset, so the motion is set once and not
    // restarted at each call.
    if (work->behavior.step == 0) {
        AL_SetMotionNow(task, 0);
        work->flags &= ~kVobiFlagCollide;
        work->behavior.step = 1;
    }
    return kBehaviorKeep;
}

// Constant-initialised, so a family may register before this file's own
// start-up has run.
VobiRowsFill g_families[kVobiFamilies];
int g_familyCount;

// Defined after both tables, so it runs once they are initialised and replays the families that
// registered earlier; later ones fill their rows as they register.
struct TablesAtStart {
    TablesAtStart() { AL_InstallBehaviorRows(); }
} tablesAtStart;

} // namespace

void AL_ResetBehaviorTables() {
    AL_Interrupts = VobiInterruptTable{};
    AL_Decisions = VobiDecisionTable{};
    AL_Decisions.fallback = AL_BehaviorIdle;
    AL_Decisions.fixedStart = AL_BehaviorIdle;
}

// Runs the fill at once and also keeps it, so that AL_InstallBehaviorRows can repeat it after a
// reset. Answers 0 for a null fill or a full list.
int AL_RegisterBehaviorRows(VobiRowsFill fill) {
    if (!fill || g_familyCount >= kVobiFamilies) return 0;
    g_families[g_familyCount++] = fill;
    fill();
    return 1;
}

void AL_InstallBehaviorRows() {
    AL_ResetBehaviorTables();
    for (int i = 0; i < g_familyCount; ++i)
        g_families[i]();
}

VobiBehavior AL_CurrentBehavior(Task* task) {
    VobiBehaviorBlock* b = Block(task);
    return b ? Current(b) : nullptr;
}

void AL_SetBehavior(Task* task, VobiBehavior behavior, int limit) {
    VobiBehaviorBlock* b = Block(task);
    if (!b) return;
    ResetState(b);
    // Must be read before the slots are overwritten: AL_BehaviorReset compares it with slot 0 and
    // leaves the face alone when the same behaviour is set again.
    b->previous = Current(b);
    for (int i = 1; i < kVobiBehaviorSlots; ++i)
        b->slots[i] = nullptr;
    b->slots[0] = behavior;
    b->count = 1;
    b->index = 0;
    b->limits[0] = limit;
    b->setWord = 0;
    AL_GetVobiWork(task)->tumble = 0;
    TellPartner(task);
    AL_BehaviorReset(task);
}

// After AL_SetBehavior count is 1, so the first addition lands in slot 1 and the next in slot 2,
// both without a step limit. A full queue drops the addition silently.
void AL_AddBehavior(Task* task, VobiBehavior behavior) {
    VobiBehaviorBlock* b = Block(task);
    if (!b || b->count >= kVobiBehaviorQueueMax) return;
    b->slots[b->count] = behavior;
    b->limits[b->count] = -1;
    ++b->count;
}

int AL_NextBehavior(Task* task) {
    VobiBehaviorBlock* b = Block(task);
    if (!b) return 0;
    ResetState(b);
    b->previous = Current(b);
    --b->count;
    // The last slot has no successor: the queue is then empty.
    if (b->index + 1 >= kVobiBehaviorSlots) {
        b->index = kVobiBehaviorSlots;
        return 0;
    }
    ++b->index;
    return b->slots[b->index] ? 1 : 0;
}

// Exchanges the current slot with the previous behaviour, so a second call brings the first one
// back. The slot's limit and the rest of the queue stay as they are.
void AL_SwapPrevBehavior(Task* task) {
    VobiBehaviorBlock* b = Block(task);
    if (!b || b->index >= kVobiBehaviorSlots) return;
    VobiBehavior current = b->slots[b->index];
    b->slots[b->index] = b->previous;
    b->previous = current;
    ResetState(b);
    TellPartner(task);
    AL_BehaviorReset(task);
    b->scratch = 0;
}

void AL_BehaviorInit(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    VobiBehaviorBlock* b = &work->behavior;
    b->step = 0;
    b->timerA = 0;
    b->timerB = 0;
    b->homeRadius = 80.0f;
    b->home = work->head.pos;
    AL_SetBehavior(task, AL_BehaviorIdle, -1);
    for (std::uint32_t& c : b->cooldowns)
        c = 0;
    b->startWords[0] = b->startWords[1] = 0;
}

void AL_BehaviorReset(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work) return;
    VobiBehaviorBlock* b = &work->behavior;
    work->ownField = nullptr;
    AL_StopPartMotions(task);
    work->face.blend[0] = work->face.blend[1] = 0.0f;
    if (b->slots[0] != b->previous) {
        AL_FaceSetEye(task, work->face.defaultEye, -1);
        AL_FaceRestoreMouth(task);
    }
    work->icon.pending = -1;
    for (Task*& side : b->sideTasks) {
        // The pointer is cleared along with the deletion, so the next behaviour starts with no
        // side task of the old one.
        if (side) TaskSetDeleted(side);
        side = nullptr;
    }
    work->flags |= kVobiFlagCollide | kVobiFlagMove;
    if (CollisionInfo* c = work->head.colli; c && c->shapeCount > 1) {
        std::uint8_t& contact = c->shapes[1].contact;
        // Sets the low three bits and clears bits 4 to 6, keeping bits 3 and 7: 0x50 becomes 0x07.
        contact = static_cast<std::uint8_t>((contact | 0x07) & ~0x70);
    }
    AL_SetColliFlags(task);
}

void AL_TickBehaviorTimers(Task* task) {
    VobiBehaviorBlock* b = Block(task);
    if (!b) return;
    for (std::uint32_t& c : b->cooldowns)
        if (c > 0) --c;
}

void AL_BehaviorControl(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !(work->flags & kVobiFlagBehave)) return;
    VobiBehaviorBlock* b = &work->behavior;
    // The reduced step leaves cooldowns and step limits frozen and ignores a request to decide.
    if (work->flags & kVobiFlagReduced) {
        AL_CheckInterrupts(task);
        const int result = CallCurrent(task, b);
        if (result == kBehaviorDone) Advance(task);
        else if (result == kBehaviorGiveUp) AL_SetBehavior(task, AL_BehaviorIdle, -1);
        return;
    }
    AL_TickBehaviorTimers(task);
    AL_CheckInterrupts(task);
    const std::uint32_t slot = b->index;
    int result = CallCurrent(task, b);
    // A limit of 3 allows three calls, the third ending as done whatever it returned; -1 or 0
    // means no limit.
    if (slot < kVobiBehaviorSlots && b->limits[slot] > 0 && --b->limits[slot] == 0) result = kBehaviorDone;
    switch (result) {
    case kBehaviorDecide:
        // A pending request is used up by a return to idle instead of a decision.
        if (b->request == 0) {
            AL_DecideBehavior(task);
        } else {
            AL_SetBehavior(task, AL_BehaviorIdle, -1);
            b->request = 0;
            b->requestCompanion = 0;
        }
        break;
    case kBehaviorDone:
        Advance(task);
        break;
    case kBehaviorGiveUp:
        AL_SetBehavior(task, AL_BehaviorIdle, -1);
        break;
    default:
        break;
    }
}

void AL_CheckInterrupts(Task* task) {
    const VobiInterruptTable& t = AL_Interrupts;
    const VobiBehavior current = AL_CurrentBehavior(task);
    if (Among(current, t.unstoppable)) return;
    int fired = 0;
    if (Run(t.water, task)) {
        fired = 1;
    } else if (!Among(current, t.quiet)) {
        // Every ordinary check runs even after one has fired, so a later one can still act.
        for (VobiCheck check : t.ordinary)
            fired |= Run(check, task);
    }
    const int held = Run(t.held, task);
    // Being held shuts out petting, while the player's hit is tested in either case.
    if (held) fired = 1;
    else fired |= Run(t.petting, task);
    const int hit = Run(t.hitByPlayer, task);
    if (!hit && !fired) return;
    ALW_ClearLink(task);
    // A creature that is merely held keeps its balloon; a hit closes it even then.
    if (held && !hit) return;
    if (t.closeBalloon) t.closeBalloon(task);
}

void AL_DecideBehavior(Task* task) {
    VobiBehaviorBlock* b = Block(task);
    if (!b) return;
    // Candidates share this score through the pointer; if it still equals the floor at the end and
    // none set final, the fallback is taken.
    float best = kDecideFloor;
    AL_MemoryUpdate(task);
    b->request = 0;
    b->requestCompanion = 0;
    b->final = 0;
    for (VobiCandidate candidate : AL_Decisions.everyone)
        if (candidate && !b->final) candidate(task, &best);
    VobiWork* work = AL_GetVobiWork(task);
    // Type 2, or a creature without a record, skips the adult candidates.
    if (work->record && work->record->bytes[vobi::kType] != 2)
        for (VobiCandidate candidate : AL_Decisions.adults)
            if (candidate && !b->final) candidate(task, &best);
    if (!b->final && best == kDecideFloor) {
        AL_SetBehavior(task, AL_Decisions.fallback ? AL_Decisions.fallback : AL_BehaviorIdle, -1);
        b->request = 0;
        b->requestCompanion = 0;
    }
}

int AL_BehaviorStandStill(Task* task) { return StandStillStep(task); }

int AL_BehaviorRecover(Task* task) {
    StandStillStep(task);
    VobiWork* work = AL_GetVobiWork(task);
    // Calls 1 to 60 keep standing and the 61st ends it, as timerA starts at 0 with each newly set
    // behaviour.
    if (++work->behavior.timerA <= 60) return kBehaviorKeep;
    work->flags |= kVobiFlagCollide;
    AL_SetBehavior(task, AL_BehaviorIdle, -1);
    return kBehaviorDone;
}

// Maps the span from t to 10000 onto 0 to 1: v 7500 with t 5000 gives 0.5. Keep t below 10000; a
// larger v is not clamped and scores above 1.
float AL_ScoreAbove(float v, float t) { return v > t ? (v - t) / (10000.0f - t) : 0.0f; }
float AL_ScoreAbove200(float v, float t) { return v > t ? (v - t) / (200.0f - t) : 0.0f; }
// Scales by 0.4 plus 0.6 of the draw, so score 0.5 with a draw of 0.5 gives 0.35, and a zero score
// stays zero.
float AL_JitterScore(float score) { return score * (0.4f + 0.6f * platform::crt::Rand01()); }
