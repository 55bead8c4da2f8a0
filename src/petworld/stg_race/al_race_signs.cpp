// The race's signs (start, goal, congratulation, try again), the prize's
// presenter and the entrants' introduction effect: small tasks that grow,
// hold and fade on their own and delete themselves.
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/petworld/stg_race/al_race_hud.h"

#include <initializer_list>
#include <new>

namespace {

constexpr const char* kSource = "Vobi/stg_race/al_race_adv";

// Gives the task a zeroed record in work4 and constructs it in place. On a null task or failed
// allocation it returns null and leaves work4 alone, and the caller must then drop the task.
template <typename T>
T* NewRecord(Task* task) {
    void* block = task ? MemCallocTagged(1, sizeof(T), kSource, __LINE__) : nullptr;
    if (!block) return nullptr;
    task->work4 = block;
    return new (block) T{};
}

template <typename T>
T* RecordOf(Task* task) {
    return static_cast<T*>(task->work4);
}

// Used as the destructor of these tasks. It frees the memory without running a C++ destructor, so
// the record types must stay plain data.
void FreeRecord(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kSource, __LINE__);
    task->work4 = nullptr;
}

// The length of one start countdown in frames, read from the master's command field. Without a
// master it is 0, and a countdown then ends on its first step.
int Beat() {
    Task* m = AL_RaceGlobals.master;
    return m && m->entity ? m->entity->command : 0;
}

// Puts a sign back to small and invisible. From 0.2, AL_RaceSignGrow needs about eight frames to
// bring the scale to 1.
void Restart(RaceSign* s, int counter) {
    s->counter = static_cast<std::int16_t>(counter);
    s->opacity = 0.0f;
    s->scale = 0.2f;
}

// White with the opacity as alpha: 0.5 gives 127, so 0x7FFFFFFF. The clamp is needed because a
// fade steps below 0, and a negative float must not be converted to an unsigned value.
std::uint32_t Faded(float opacity) {
    const float a = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
    return static_cast<std::uint32_t>(a * 255.0f) << 24 | 0xFFFFFFu;
}

void FadeOrEnd(Task* task, RaceSign* s) {
    if (AL_RaceSignFade(s)) TaskSetDeleted(task);
}

// --- Start ---

void StartExec(Task* task) {
    RaceSign* s = RecordOf<RaceSign>(task);
    if (!s) return;
    // State 4 grows the first sign and state 5 the second, each for one Beat; state 6 falls to the
    // default and fades. With a Beat of 60 the race starts when the first 60 frames are counted
    // down.
    switch (s->state) {
    case 0:
        Restart(s, Beat());
        s->state = 4;
        break;
    case 4:
        AL_RaceSignGrow(s);
        if (--s->counter <= 0) {
            Restart(s, Beat());
            // Race state 3 is the one in which AL_RaceStaminaExec accepts cheers, so cheering
            // opens in the same frame as the run.
            AL_RaceSetState(3);
            AL_RaceAllRun();
            s->state = 5;
        }
        break;
    case 5:
        AL_RaceSignGrow(s);
        if (--s->counter <= 0) s->state = 6;
        break;
    default:
        FadeOrEnd(task, s);
        break;
    }
}

void StartDisp(Task* task) {
    const RaceSign* s = RecordOf<RaceSign>(task);
    if (!s || s->state < 4) return;
    // Parts 12 and 13 show before the start. Parts 9 and 10 replace them from the start on and
    // stay through the fade.
    const int first = s->state == 4 ? 12 : 9;
    for (int part : {first, first + 1})
        AL_RaceDrawPart(part, 320.0f, 220.0f, -1.15f, s->scale, s->scale, Faded(s->opacity));
}

// --- Goal: 0 set up, 1 grow for 180 frames, 2 fade ---

void GoalExec(Task* task) {
    RaceSign* s = RecordOf<RaceSign>(task);
    if (!s) return;
    if (s->state == 0) {
        Restart(s, 0);
        s->state = 1;
    } else if (s->state == 1) {
        AL_RaceSignGrow(s);
        if (++s->counter >= 180) s->state = 2;
    } else {
        FadeOrEnd(task, s);
    }
}

void GoalDisp(Task* task) {
    const RaceSign* s = RecordOf<RaceSign>(task);
    if (s && (s->state == 1 || s->state == 2))
        AL_RaceDrawPart(11, 320.0f, 220.0f, -1.15f, s->scale, s->scale, Faded(s->opacity));
}

// --- Congratulation and try again: 0 set up, 1 wait 570 frames, 2 grow, 3 fade ---

template <int kGrowFrames>
void LateSignExec(Task* task) {
    RaceSign* s = RecordOf<RaceSign>(task);
    if (!s) return;
    switch (s->state) {
    case 0:
        s->counter = 0;
        s->state = 1;
        break;
    case 1:
        // Set-up takes one frame and the wait 570, so the sign moves on in its 571st. The toy
        // presenter, which has no set-up frame, also leaves its wait in its 571st, so tasks
        // created together appear together.
        if (++s->counter >= 570) {
            Restart(s, 0);
            s->state = 2;
        }
        break;
    case 2:
        AL_RaceSignGrow(s);
        if (++s->counter >= kGrowFrames) s->state = 3;
        break;
    default:
        FadeOrEnd(task, s);
        break;
    }
}

void CongraDisp(Task* task) {
    const RaceSign* s = RecordOf<RaceSign>(task);
    if (!s || s->state < 2) return;
    // The scale keeps creeping up by 0.005 a frame while the sign holds; capping it here keeps the
    // drawn sign still at full size.
    const float scale = s->scale < 1.0f ? s->scale : 1.0f;
    for (int part : {14, 15})
        AL_RaceDrawPart(part, 320.0f, 200.0f, -11.25f, scale, scale, Faded(s->opacity));
}

void TryAgainDisp(Task* task) {
    const RaceSign* s = RecordOf<RaceSign>(task);
    if (!s || s->state < 2) return;
    const float width = s->scale < 1.0f ? s->scale : 1.0f;
    // The height is 0.8 of the width throughout: a scale of 0.5 draws 0.5 by 0.4, and full size is
    // 1 by 0.8.
    const float height = s->scale < 1.0f ? 0.8f * s->scale : 0.8f;
    AL_RaceDrawPart(16, 320.0f, 220.0f, -11.25f, width, height, Faded(s->opacity));
}

Task* CreateSign(TaskFunc exec, TaskFunc display, const char* name) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (!t) return nullptr;
    // A sign without its record could never advance or delete itself, so the task is dropped here.
    // The display and destructor are set only after the record exists.
    if (!NewRecord<RaceSign>(t)) {
        TaskSetDeleted(t);
        return nullptr;
    }
    t->display = display;
    t->destructor = FreeRecord;
    return t;
}

// --- The toy presenter ---

struct ToyPresenter {
    std::uint8_t state;
    std::int32_t counter;
    std::int32_t spin;
    std::int32_t toy;
    std::int32_t kind; // 0 a creature's toy, 1 the garden's
    float scale;
};

// Waits, grows, holds and shrinks. A step of 0.08 from 0 passes 1 on the 13th frame and is clamped
// there. After shrinking, state 4 keeps the scale at 0 and does nothing more.
void PresenterExec(Task* task) {
    ToyPresenter* p = RecordOf<ToyPresenter>(task);
    if (!p) return;
    p->spin += 512;
    switch (p->state) {
    case 0:
        if (++p->counter > 570) p->state = 1;
        break;
    case 1:
        p->scale += 0.08f;
        if (p->scale > 1.0f) {
            p->scale = 1.0f;
            p->state = 2;
            p->counter = 0;
        }
        break;
    case 2:
        // Testing for exactly 30 starts the prize music a single time, half a second into the hold
        // at 60 frames a second.
        if (++p->counter == 30) {
            BgmSetName("vobi_r_item_get.adx");
            BgmPlay();
        }
        if (p->counter > 330) p->state = 3;
        break;
    case 3:
        p->scale -= 0.08f;
        if (p->scale < 0.0f) {
            p->scale = 0.0f;
            p->state = 4;
        }
        break;
    default:
        break;
    }
}

// --- The introduction effect ---

struct IntroEffect {
    std::uint8_t state;
    std::uint8_t counter;
    std::int16_t opacity; // 0-255
    float size, height;
    float spring, speed;
};

void IntroExec(Task* task) {
    IntroEffect* f = RecordOf<IntroEffect>(task);
    if (!f) return;
    // Looked up anew each frame, because the hold in state 2 has to notice when the parent stops
    // being a racer.
    const VobiWork* creature = AL_GetVobiWork(task->parent);
    switch (f->state) {
    case 0:
        *f = {1, 0, 0, 0.0f, 3.0f, 0.0f, 0.0f};
        break;
    case 1: {
        // A damped spring toward 1: the pull is 0.4 of the distance left, and 0.85 of the sum is
        // kept. From rest at 0 this gives 0.34, which the cap cuts to 0.1, so the effect rises
        // evenly and then overshoots a little before it settles.
        f->speed = (f->speed + (1.0f - f->spring) * 0.4f) * 0.85f;
        if (f->speed > 0.1f) f->speed = 0.1f;
        f->spring += f->speed;
        // Both tests are needed. The speed is also near zero at the peak of an overshoot, and the
        // spring also passes 1 at speed.
        if (f->speed * f->speed < 0.00001f && f->spring > 0.999f && f->spring < 1.001f) {
            f->spring = 1.0f;
            f->counter = 0;
            f->state = 2;
        }
        f->opacity = static_cast<std::int16_t>(f->opacity + 15 > 255 ? 255 : f->opacity + 15);
        f->size = 1.25f * f->spring;
        f->height = 2.5f * f->spring + 3.0f;
        break;
    }
    case 2:
        ++f->counter;
        // Holds for 150 frames, or less when the creature is gone or no longer carries the racer
        // flag.
        if (f->counter > 150 || !creature || !(creature->flags & kRaceFlagRacer)) f->state = 3;
        break;
    case 3:
        f->opacity = static_cast<std::int16_t>(f->opacity - 8);
        f->size -= 0.06f;
        f->height -= 0.05f;
        // The end is tested before the change to state 4. From size 1.25 the size falls below 0.8
        // after eight frames, well before the opacity runs out.
        if (f->opacity < 5) TaskSetDeleted(task);
        else if (f->size < 0.8f) f->state = 4;
        break;
    default:
        f->opacity = static_cast<std::int16_t>(f->opacity - 8);
        f->size -= 0.06f;
        f->height -= 0.15f;
        // The height now falls three times as fast. Coming from full opacity, it is the size that
        // ends the effect, about 13 frames into this state.
        if (f->opacity < 5 || f->size < 0.0f || f->height < 0.0f) TaskSetDeleted(task);
        break;
    }
}

} // namespace

// One frame of growth: opacity stops at 1, while the scale rises quickly to 1 and then creeps on,
// so a held sign keeps swelling slightly.
void AL_RaceSignGrow(RaceSign* sign) {
    sign->opacity = sign->opacity + 0.1f > 1.0f ? 1.0f : sign->opacity + 0.1f;
    sign->scale += sign->scale < 1.0f ? 0.1f : 0.005f;
}

// One frame of fading, returning 1 once the opacity is below 0. A fully visible sign lasts some
// ten frames.
int AL_RaceSignFade(RaceSign* sign) {
    sign->opacity -= 0.1f;
    sign->scale += 0.005f;
    return sign->opacity < 0.0f ? 1 : 0;
}

void AL_RaceCreateStartSign() {
    CreateSign(StartExec, StartDisp, "ALR_ADV_StartManagerExecutor");
}
void AL_RaceCreateGoalSign() {
    CreateSign(GoalExec, GoalDisp, "ALR_ADV_GoalManagerExecutor");
}
void AL_RaceCreateCongratulation() {
    CreateSign(LateSignExec<360>, CongraDisp, "ALR_ADV_CongraManagerExecutor");
}
void AL_RaceCreateTryAgain() {
    CreateSign(LateSignExec<300>, TryAgainDisp, "ALR_ADV_TryAgainManagerExecutor");
}

void AL_RaceCreateToyPresenter(int toy, int kind) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, PresenterExec, "ToyPresenterExecutor");
    ToyPresenter* p = t ? NewRecord<ToyPresenter>(t) : nullptr;
    if (!p) {
        if (t) TaskSetDeleted(t);
        return;
    }
    p->toy = toy;
    p->kind = kind;
    t->destructor = FreeRecord;
    // The toys' model tables are not part of our data: the presenter keeps
    // its timing and draws nothing.
}

// The effect is a child of the creature because IntroExec reaches the creature through the task's
// parent. A null creature gets no effect.
void AL_RaceCreateIntroEffect(Task* creature) {
    Task* t = creature ? TaskCreateChild(kTaskEntity, IntroExec, creature) : nullptr;
    if (!t) return;
    if (!NewRecord<IntroEffect>(t)) {
        TaskSetDeleted(t);
        return;
    }
    t->destructor = FreeRecord;
}
