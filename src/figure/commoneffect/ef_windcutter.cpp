// The attack special's model effects: the spinning wind cutters
// ("EffectWindCutterExecutor") that shrink and fade, the generator of rising
// hearts ("EffectGeneratorStormingHeartExecutor") and its hearts
// ("EffectStormingHeartExecutor"), and the kiss heart
// ("EffectKissHeartExecutor"). Negative ages are start delays.
#include "src/figure/commoneffect/commoneffect.h"

#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

namespace {

// Creates and steps spinning cutters, rising hearts and a kiss heart, which share one kind of work
// block and DrawTurned. The fast cutters, the hearts and the kiss heart run a first phase of fixed
// length, then NextPhase swaps in an exec that fades alphaOffset to -1 and deletes the task; the
// slow cutters do it all in one exec timed by age. The heart generator draws nothing and only
// creates hearts at a given rate. Starting points are taken from the player at creation, so the
// models do not follow later movement.
constexpr const char* kSource = "ef_windcutter";
// The allocator records name this line for a wind cutter's work.
constexpr int kCutterWorkLine = 239;
constexpr int kCutterModel = 28;
constexpr int kHeartModel = 504;
constexpr int kKissModel = 505;
constexpr int kPhaseUpdates = 20;
constexpr int kHeartGeneratorFrames = 120;

SpecialModelWork* WorkOf(Task* task) { return static_cast<SpecialModelWork*>(task->work2); }

bool IsWalker(int n) {
    const PlayerWork* w = PlayerWorks[n & 7];
    return w && (w->characterId == 6 || w->characterId == 7);
}
// The body point, or the head point of a walker.
qzVector CentreOf(int n) {
    qzVector p;
    if (IsWalker(n)) PlayerHeadPoint(n, &p, nullptr);
    else PlayerBodyPoint(n, &p);
    return p;
}

// Callers that leave line out record the line of this default, not their own, since __LINE__ is
// expanded here.
Task* ModelTask(TaskFunc exec, const char* name, int owner, int player, TaskFunc display, int line = __LINE__) {
    Task* task = EffectTaskCreate(3, exec, name, sizeof(SpecialModelWork), kSource, line);
    if (!task) return nullptr;
    WorkOf(task)->owner = static_cast<std::uint8_t>(owner);
    WorkOf(task)->player = static_cast<std::uint8_t>(player);
    task->displayAfterSorted = display;
    task->destructor = EffectNoDestructor;
    return task;
}

// The model at the position turned by the yaw and scaled.
void DrawTurned(const SpecialModelWork* w, const qzVector& at, float scale, int model) {
    // A failed push returns before the pop, which keeps the matrix stack balanced.
    if (!qzMtxPush()) return;
    qzMtxTranslateTopV(&at);
    qzMtxRotYOrTop(nullptr, w->angles.y);
    qzMtxScale(scale, scale, scale);
    OwnerModelDraw(w->owner, model, w->alphaOffset, 0.0f);
    qzMtxPop();
}

// Counts every update, start delay included. A cutter starting at age -14 reaches age 0 on update
// 14, so it shrinks on only 7 of the phase's 20 updates.
void NextPhase(Task* task, TaskFunc next) {
    if (++WorkOf(task)->updates < kPhaseUpdates) return;
    WorkOf(task)->updates = 0;
    task->exec = next;
}

} // namespace

// --- Wind cutters ---

void WindCutterBurst(int owner, int player) {
    const std::int32_t y0 = static_cast<std::int32_t>(EffectRandom() * 65536.0f);
    // WindCutterCreate takes the player before the owner, the reverse of this function. 10922 is a
    // sixth of a turn.
    for (int k = 0; k < 6; ++k) WindCutterCreate(player, owner, y0 + k * 10922);
    const std::int32_t y1 = static_cast<std::int32_t>(EffectRandom() * 65536.0f);
    for (int k = 0; k < 4; ++k) {
        Task* slow =
            ModelTask(SlowCutterExec, "EffectWindCutterExecutor", owner, player, WindCutterDisplay, kCutterWorkLine);
        if (!slow) return;
        SpecialModelWork* w = WorkOf(slow);
        w->size = 1.0f;
        w->alphaOffset = -0.95f;
        w->angles.y = y1 + k * 0x4000;
        w->position = CentreOf(player);
    }
}

void CreateWindCutterEffect(int user, int target) { WindCutterBurst(user, target); }

Task* WindCutterCreate(int player, int owner, std::int32_t yaw) {
    Task* task =
        ModelTask(WindCutterExec1, "EffectWindCutterExecutor", owner, player, WindCutterDisplay, kCutterWorkLine);
    if (!task) return nullptr;
    SpecialModelWork* w = WorkOf(task);
    // A random delay of up to 14 updates spreads out the starts of the six.
    w->age = static_cast<std::int16_t>(-static_cast<int>(15.0f * EffectRandom()));
    w->size = 0.8f + 0.2f * EffectRandom();
    // At 0.16 a step the offset first drops below 0 on the ninth step of the fade and reaches -1
    // on the fifteenth.
    w->alphaOffset = 1.3f;
    w->angles.y = yaw;
    PlayerBodyPoint(player, &w->position);
    return task;
}

void WindCutterExec1(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    if (++w->age >= 0) {
        w->size = FloatApproach(w->size, 0.1f, 0.02f);
        w->angles.y += 4096;
    }
    NextPhase(task, WindCutterExec2);
}

void WindCutterExec2(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    if (w->alphaOffset <= -1.0f) {
        TaskDelete(task);
        return;
    }
    if (++w->age >= 0) {
        w->alphaOffset = FloatApproach(w->alphaOffset, -1.0f, 0.16f);
        w->size = FloatApproach(w->size, 0.05f, 0.02f);
        w->angles.y += 4096;
    }
}

void SlowCutterExec(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    w->angles.y += 4096;
    // From -0.95, 38 steps of 0.025 reach 0, which is held until age 80; the 40 steps at ages 80
    // to 119 then take it to -1 just as the task ends.
    if (w->age < 40) w->alphaOffset = FloatApproach(w->alphaOffset, 0.0f, 0.025f);
    if (w->age >= 80) w->alphaOffset = FloatApproach(w->alphaOffset, -1.0f, 0.025f);
    if (++w->age >= 120) TaskDelete(task);
}

void WindCutterDisplay(Task* task) {
    const SpecialModelWork* w = WorkOf(task);
    if (w->age >= 0) DrawTurned(w, w->position, w->size, kCutterModel);
}

// --- Rising hearts ---

Task* HeartGeneratorCreate(int owner, int player, float rate) {
    Task* task = EffectTaskCreate(2, HeartGeneratorExec, "EffectGeneratorStormingHeartExecutor",
                                  sizeof(SpecialModelWork), kSource, __LINE__);
    if (!task) return nullptr;
    SpecialModelWork* w = WorkOf(task);
    w->owner = static_cast<std::uint8_t>(owner);
    w->player = static_cast<std::uint8_t>(player);
    w->rate = rate;
    task->destructor = EffectNoDestructor;
    return task;
}

// strength is the number of hearts per update and may be a fraction.
void CreateHeartStorm(int user, int target, float strength) { HeartGeneratorCreate(user, target, strength); }

void HeartGeneratorExec(Task* task) {
    SpecialModelWork* g = WorkOf(task);
    if (g->updates++ >= kHeartGeneratorFrames) {
        TaskDelete(task);
        return;
    }
    // In the generator rise is a running count of hearts, not a height, and its fraction carries
    // over: at a rate of 0.4 it goes 0.4, 0.8, 1.2, so the third update makes the first heart.
    const int before = static_cast<int>(g->rise);
    g->rise += g->rate;
    for (int k = before; k < static_cast<int>(g->rise); ++k) {
        Task* heart = ModelTask(HeartExec1, "EffectStormingHeartExecutor", g->owner, g->player, HeartDisplay);
        // The count has already moved on, so hearts missed here are not made up later.
        if (!heart) return;
        SpecialModelWork* h = WorkOf(heart);
        h->position = CentreOf(g->player);
        // Each heart starts 45 to 67.5 degrees on from the one before.
        g->angles.y += 8192 + static_cast<std::int32_t>(4096.0f * EffectRandom());
        h->angles.y = g->angles.y;
        h->age = static_cast<std::int16_t>(-static_cast<int>(10.0f * EffectRandom()));
        h->size = 0.15f + 0.08f * EffectRandom();
        h->alphaOffset = 0.9f;
    }
}

void HeartExec1(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    if (++w->age >= 0) {
        w->size = FloatApproach(w->size, 0.05f, 0.01f);
        w->angles.y += 4096;
        // The limit of 600 is not reached: at 0.8 an update, over at most 20 updates here and
        // about 38 of fading, a heart climbs some 46 units.
        w->rise = FloatApproach(w->rise, 600.0f, 0.8f);
    }
    NextPhase(task, HeartExec2);
}

void HeartExec2(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    if (w->alphaOffset <= -1.0f) {
        TaskDelete(task);
        return;
    }
    if (++w->age >= 0) {
        w->alphaOffset = FloatApproach(w->alphaOffset, -1.0f, 0.05f);
        // The heart shrinks toward 0.05 in the first phase and swells again here as it fades.
        w->size = FloatApproach(w->size, 4.0f, 0.008f);
        w->angles.y += 4096;
        w->rise = FloatApproach(w->rise, 600.0f, 0.8f);
    }
}

void HeartDisplay(Task* task) {
    const SpecialModelWork* w = WorkOf(task);
    if (w->age < 0) return;
    // The climb is added only for drawing; position keeps the starting point.
    const qzVector at = {w->position.x, w->position.y + w->rise, w->position.z};
    DrawTurned(w, at, w->size, kHeartModel);
}

// --- The kiss heart ---

Task* KissHeartCreate(int player) {
    Task* task = ModelTask(KissHeartExec1, "EffectKissHeartExecutor", player, player, KissHeartDisplay);
    if (!task) return nullptr;
    SpecialModelWork* w = WorkOf(task);
    qzVector mouth, dir;
    PlayerMouthPoint(player, &mouth, &dir);
    w->position = {mouth.x + 0.2f * dir.x, mouth.y + 0.2f * dir.y, mouth.z + 0.2f * dir.z};
    w->vector = {dir.x * 0.1f, dir.y * 0.1f + 0.05f, dir.z * 0.1f};
    // The first move comes on the eighth update, leaving 13 moves in the first phase.
    w->age = -8;
    w->alphaOffset = 1.3f;
    return task;
}

// Starts the kiss heart; no flash is made here.
void CreateFlashEffect(int player) { KissHeartCreate(player); }

namespace {
bool KissMove(SpecialModelWork* w) {
    if (++w->age < 0) return false;
    // With a level mouth direction the upward speed starts at 0.05 and loses 0.002 a move,
    // reaching 0 after 25, so the climb slows to a stop near the end of the fade.
    w->vector.y = FloatApproach(w->vector.y, -0.2f, 0.002f);
    w->position = {w->position.x + w->vector.x, w->position.y + w->vector.y, w->position.z + w->vector.z};
    w->angles.y += 4096;
    return true;
}
} // namespace

void KissHeartExec1(Task* task) {
    KissMove(WorkOf(task));
    NextPhase(task, KissHeartExec2);
}

void KissHeartExec2(Task* task) {
    SpecialModelWork* w = WorkOf(task);
    if (w->alphaOffset <= -1.0f) {
        TaskDelete(task);
        return;
    }
    if (KissMove(w)) w->alphaOffset = FloatApproach(w->alphaOffset, -1.0f, 0.16f);
}

void KissHeartDisplay(Task* task) {
    const SpecialModelWork* w = WorkOf(task);
    // The kiss heart is drawn at a fixed scale; its size field plays no part.
    if (w->age >= 0) DrawTurned(w, w->position, 0.25f, kKissModel);
}
