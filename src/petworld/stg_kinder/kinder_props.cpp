// The rooms' props: animation state machines on the shared generator, drawn
// from the kindergarten's object data under names of ours (a prop whose
// model is missing draws nothing).
#include "src/petworld/stg_kinder/kinder_props.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"

namespace {

// Animates four props, each through an exec that sets up a work block on its first run and then
// advances it one step per run. Two of them play randomly chosen clips and choose again at each
// end, one of the choices being a scripted sequence; the hangyo loops the clip it has chosen, and
// the swing alternates strokes with random waits. The displays only read the block and the
// placement.
const char kFile[] = "Vobi/stg_kinder/alo_kinder_hangyo";

float Draw() {
    return static_cast<float>(platform::crt::Rand()) / 32768.0f;
}

void Start(AL_KinderPropAnim* a, int anim, int motion) {
    a->anim = anim;
    a->motion = motion;
    a->step = 0;
    a->counter = 0;
    a->frame = 0.0f;
}

void ChooseProp(AL_KinderPropAnim* a) {
    const int anim = AL_KinderPropAnimFor(Draw());
    // Choices 1 to 3 use motions 0 to 2; the sequence, choice 4, plays motion 1 in an order of its
    // own.
    Start(a, anim, anim == 4 ? 1 : anim - 1);
}

// Advances the frame toward a limit; true (the frame held at the limit)
// when it went past.
bool Up(AL_KinderPropAnim* a, float step, float limit) {
    // Landing exactly on the limit still returns false, so a step of a sequence ends only on the
    // run that would overshoot.
    a->frame += step;
    if (a->frame <= limit) return false;
    a->frame = limit;
    return true;
}
bool Down(AL_KinderPropAnim* a, float step, float limit) {
    a->frame -= step;
    if (a->frame >= limit) return false;
    a->frame = limit;
    return true;
}

struct Plain {
    float step, end;
};

// Props 1 and 3 share the choice and the shape of their steps.
void PropStep(AL_KinderPropAnim* a, const Plain plain[3], void (*sequence)(AL_KinderPropAnim*)) {
    if (a->anim < 1 || a->anim > 4) {
        // The run that chooses does not advance, so the new clip starts at frame 0.
        ChooseProp(a);
        return;
    }
    if (a->anim == 4) {
        sequence(a);
        return;
    }
    const Plain& p = plain[a->anim - 1];
    // At 0.15 a run with an end of 20, the 134th run reaches 20.1 and makes the next choice.
    a->frame += p.step;
    if (a->frame > p.end) ChooseProp(a);
}

// Plays up to frame 9, rocks three times between 9 and 8 at a third of the speed, goes on to 13,
// holds there for 90 runs, then plays out past 20. The frame is held at each limit, so the next
// part starts from an exact value.
void Prop1Sequence(AL_KinderPropAnim* a) {
    switch (a->step) {
    case 0:
        if (Up(a, 0.15f, 9.0f)) ++a->step;
        return;
    case 1:
    case 3:
    case 5:
        if (Down(a, 0.05f, 8.0f)) ++a->step;
        return;
    case 2:
    case 4:
    case 6:
        if (Up(a, 0.05f, 9.0f)) ++a->step;
        return;
    case 7:
        if (Up(a, 0.15f, 13.0f)) ++a->step;
        return;
    case 8:
        if (++a->counter >= 90) ++a->step;
        return;
    default:
        a->frame += 0.15f;
        if (a->frame > 20.0f) ChooseProp(a);
        return;
    }
}

// Even steps run up to 7 and odd ones back to 0, four times up and three down, so step 7 starts
// from frame 7 and plays out to 16.
void Prop3Sequence(AL_KinderPropAnim* a) {
    if (a->step < 7) {
        if (a->step % 2 == 0 ? Up(a, 0.1f, 7.0f) : Down(a, 0.1f, 0.0f)) ++a->step;
        return;
    }
    a->frame += 0.1f;
    if (a->frame > 16.0f) ChooseProp(a);
}

constexpr Plain kProp1[3] = {{0.2f, 8.0f}, {0.15f, 20.0f}, {0.1f, 20.0f}};
constexpr Plain kProp3[3] = {{0.3f, 8.0f}, {0.1f, 16.0f}, {0.3f, 16.0f}};

// Model names of ours in the kindergarten object data.
struct PropModel {
    const char* object;
    const char* motions[3];
};
constexpr PropModel kHangyo = {"object_al_kinder_hangyo",
                               {"motion_al_kinder_hangyo_0", "motion_al_kinder_hangyo_1", "motion_al_kinder_hangyo_2"}};
constexpr PropModel kProp1Model = {"object_al_kinder_prop1",
                                   {"motion_al_kinder_prop1_0", "motion_al_kinder_prop1_1", "motion_al_kinder_prop1_2"}};
constexpr PropModel kProp3Model = {"object_al_kinder_prop3",
                                   {"motion_al_kinder_prop3_0", "motion_al_kinder_prop3_1", "motion_al_kinder_prop3_2"}};

void DrawPosed(const PropModel& m, const AL_KinderPropAnim* a) {
    if (!a || a->motion < 0 || a->motion > 2) return;
    const auto* object = static_cast<const qzObject*>(StageSymbol(m.object));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol(m.motions[a->motion]));
    if (object && motion) qzObjectDrawMotion(object, motion, a->frame);
}

AL_KinderPropAnim* AnimOf(Task* task) {
    return static_cast<AL_KinderPropAnim*>(task->work4);
}

void FreeWork(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, __LINE__);
    task->work4 = nullptr;
}

// The first run: the block and the slots; false when there is no block.
template <typename T> bool FirstRun(Task* task, TaskFunc display) {
    if (!task->entity) return false;
    if (task->entity->action == 0) {
        // Set before the allocation, so a failed one is not tried again. On success the block
        // starts zeroed, which the step functions take as nothing begun, and it is stepped in this
        // same run.
        task->entity->action = 1;
        auto* block = static_cast<T*>(MemAllocTagged(sizeof(T), kFile, __LINE__));
        if (!block) return false;
        *block = {};
        task->work4 = block;
        task->display = display;
        task->destructor = FreeWork;
    }
    return task->work4 != nullptr;
}

void HangyoDisplay(Task* task) {
    const AL_KinderPropAnim* a = AnimOf(task);
    // The push comes last in the test, so returning early leaves nothing to pop.
    if (!a || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, -5.4f, 0.0f, -11.5f);
    // Motion 2 alone is moved and turned further, relative to the fixed spot set above.
    if (a->motion == 2) {
        qzMtxTranslateOrTop(nullptr, 0.2f, 0.0f, 0.5f);
        qzMtxRotYOrTop(nullptr, 0xEE38);
    }
    DrawPosed(kHangyo, a);
    qzMtxPop();
}

void PlacedDisplay(Task* task, const PropModel& m, bool turned) {
    const AL_KinderPropAnim* a = AnimOf(task);
    if (!a || !task->entity || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Prop 1 passes false for `turned`, so its entity's yaw has no effect on the drawing.
    if (turned && e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    DrawPosed(m, a);
    qzMtxPop();
}
void Prop1Display(Task* task) {
    PlacedDisplay(task, kProp1Model, false);
}
void Prop3Display(Task* task) {
    PlacedDisplay(task, kProp3Model, true);
}

void Prop2Display(Task* task) {
    const auto* s = static_cast<const AL_KinderSwing*>(task->work4);
    const auto* object = static_cast<const qzObject*>(StageSymbol("object_al_kinder_prop2"));
    if (!s || !object || !task->entity || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Our placeholder swings as a whole about X.
    qzMtxRotXOrTop(nullptr, s->angle + 0xC000);
    qzObjectDraw(object);
    qzMtxPop();
}

} // namespace

int AL_HangyoAnimFor(float r) {
    return r < 0.4f ? 1 : r < 0.8f ? 2 : 3;
}

// A draw of 0.95 gives 4, so about one choice in ten plays the sequence.
int AL_KinderPropAnimFor(float r) {
    return r < 0.3f ? 1 : r < 0.6f ? 2 : r < 0.9f ? 3 : 4;
}

void AL_HangyoStep(AL_KinderPropAnim* a) {
    static constexpr Plain kLoops[3] = {{0.3f, 16.0f}, {0.15f, 8.0f}, {0.1f, 16.0f}};
    if (a->anim < 1 || a->anim > 3) {
        const int anim = AL_HangyoAnimFor(Draw());
        Start(a, anim, anim - 1);
        return;
    }
    const Plain& p = kLoops[a->anim - 1];
    a->frame += p.step;
    // Goes back to the start without a new draw: at 0.3 a run, the 54th run passes 16.
    if (a->frame > p.end) a->frame = 0.0f;
}

void AL_KinderProp1Step(AL_KinderPropAnim* a) {
    PropStep(a, kProp1, Prop1Sequence);
}

void AL_KinderProp3Step(AL_KinderPropAnim* a) {
    PropStep(a, kProp3, Prop3Sequence);
}

void AL_KinderProp2Step(AL_KinderSwing* s) {
    switch (s->state) {
    case 1:
        // Eight runs of 4096 reach 0x8000, and eight more in state 2 bring the angle back to 0.
        s->angle += 4096;
        if (s->angle >= 0x8000) {
            s->angle = 0x8000;
            s->state = 2;
        }
        return;
    case 2:
        s->angle -= 4096;
        if (s->angle <= 0) {
            s->angle = 0;
            // A draw of 0.5 waits 480 runs; draws from 0 up to but not including 1 give 240 to
            // 719.
            s->wait = 240 + static_cast<int>(Draw() * 480.0f);
            s->state = 3;
        }
        return;
    case 3:
        if (--s->wait <= 0) s->state = 1;
        return;
    default:
        s->state = 1;
        return;
    }
}

void AL_HangyoExec(Task* task) {
    if (FirstRun<AL_KinderPropAnim>(task, HangyoDisplay)) AL_HangyoStep(AnimOf(task));
}

void AL_KinderProp1Exec(Task* task) {
    if (FirstRun<AL_KinderPropAnim>(task, Prop1Display)) AL_KinderProp1Step(AnimOf(task));
}

void AL_KinderProp2Exec(Task* task) {
    if (FirstRun<AL_KinderSwing>(task, Prop2Display)) AL_KinderProp2Step(static_cast<AL_KinderSwing*>(task->work4));
}

void AL_KinderProp3Exec(Task* task) {
    if (FirstRun<AL_KinderPropAnim>(task, Prop3Display)) AL_KinderProp3Step(AnimOf(task));
}
