// The jack-in-the-box: a pure step on its entity data (what the tests drive)
// and the task that senses the touches, plays the sound, makes the field and
// draws the box posed at its lid frame.
#include "src/petworld/al_toy/alo_box.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_play_models.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/petworld/world/pet_state.h"

#include <cmath>
#include <cstdint>

namespace {

// Runs a touch-triggered cycle of closed, waiting, opening, open and closing. ALO_BoxExecutor
// looks for the touch and passes it to AL_BoxStep, which changes only the entity data and returns
// bits for the sound and the field, which the executor then carries out. The display reads the
// same entity fields: the scale holds the lid frame, the figure's size and its speed rather than a
// real scale, so Closed must zero it before the first draw.
constexpr int kSpring = 0x102A;
constexpr int kSurpriseField = 162;
Task* g_box;

// A full turn is 0x10000, so x repeats after 16 frames while z runs faster, which keeps the two
// tilts out of step.
void Spin(EntityData* e) {
    e->rot.x += 0x1000;
    e->rot.z += 0x1300;
}

void Closed(EntityData* e) {
    e->scale = {0.0f, 0.0f, 0.0f};
    e->rot.x = 0;
    e->rot.z = 0;
    e->action = kBoxClosed;
}

void BoxDestructor(Task* task) {
    ALW_UnregisterEntity(task);
    if (g_box == task) g_box = nullptr;
}

// The spin's tilt: sin(angle) x 30 degrees, in angle units.
std::int32_t Tilt(std::int32_t angle) {
    // The angle keeps growing, but the sine holds the tilt within 30 degrees either way: a quarter
    // turn, 0x4000, gives 5461 units.
    return static_cast<std::int32_t>(std::sin(static_cast<float>(angle) * kQzRadPerAng) * 30.0f * 65536.0f / 360.0f);
}

} // namespace

unsigned AL_BoxStep(EntityData* e, bool touched) {
    unsigned act = 0;
    float& lid = e->scale.x;
    float& size = e->scale.y;
    float& speed = e->scale.z;
    // The state is copied, so a change made in the switch takes effect on the next frame.
    const int state = e->action;
    if ((state == kBoxOpening || state == kBoxOpen) && size > 0.0f) {
        // A damped spring pulls the size toward 5. From 0.01 the speed becomes 4.99 x 0.15 x 0.96
        // = 0.719 and the size 0.729; it overshoots 5 and settles.
        speed = (5.0f - size) * 0.15f + speed;
        speed *= 0.96f;
        size += speed;
        Spin(e);
    } else if (state == kBoxClosing) {
        Spin(e);
        if (size > 0.0f && size < 10.0f) {
            speed = 0.0f;
            size *= 0.8f;
        }
    }
    switch (state) {
    case kBoxClosed:
        if (touched) {
            if (platform::crt::Rand01() < 0.5f) {
                // The spring runs only for a size above 0, so this small seed is what brings the
                // figure out; otherwise the size stays 0 and the box opens empty.
                size = 0.01f;
                speed = 0.0f;
                lid = 0.0f;
            }
            e->action = kBoxWaiting;
            // A draw of 0.5 gives 30 + 60 = 90 frames. The minimum of 30 also keeps the decrement
            // in the waiting state from starting at 0 and wrapping.
            e->counter = static_cast<std::uint16_t>(30 + static_cast<int>(121.0f * platform::crt::Rand01()));
        }
        break;
    case kBoxWaiting:
        if (--e->counter == 0) {
            act |= kBoxSound;
            e->action = kBoxOpening;
        }
        break;
    case kBoxOpening: {
        const float before = lid;
        lid += 0.3f;
        // Testing the crossing of 1 asks for the field once per opening, on the step from about
        // 0.9 to 1.2, and only when the figure is out.
        if (before <= 1.0f && lid > 1.0f && size > 0.0f) act |= kBoxField;
        if (lid > kBoxLidLast) {
            lid = kBoxLidLast;
            e->action = kBoxOpen;
        }
        break;
    }
    case kBoxOpen:
        // The counter is 0 here because the wait ran it down. The old value is compared, so
        // closing begins on the 62nd open frame.
        if (e->counter++ > 60) e->action = kBoxClosing;
        break;
    case kBoxClosing:
        // The lid closes at a third of its opening speed, about 240 frames against 80. Closed then
        // clears what is left of the figure, which shrinking by a fifth each frame does not bring
        // to 0.
        lid -= 0.1f;
        if (lid < 0.0f) Closed(e);
        break;
    default: break;
    }
    return act;
}

Task* ALO_CreateBox(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 4, ALO_BoxExecutor, "ALO_BoxExecutor");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    CollisionShape sphere{};
    sphere.kind = kShapeSphere;
    sphere.contact = 0x77;
    sphere.damage = 0x0C;
    sphere.flags = 0x8000;
    sphere.centre = {0.0f, 1.6f, 0.0f};
    sphere.a = 1.6f;
    CollisionInit(task, &sphere, 1, 4);
    ALW_RegisterEntity(kAlwToy, task, 8, nullptr);
    EntityData* e = task->entity;
    // The position is read without a test, so it must not be null.
    e->pos = *position;
    e->rot.y = 0x4000;
    Closed(e);
    task->display = ALO_BoxDisplay;
    task->destructor = BoxDestructor;
    g_box = task;
    return task;
}

void ALO_BoxExecutor(Task* task) {
    EntityData* e = task->entity;
    bool touched = false;
    if (e->action == kBoxClosed) {
        // The touch is looked up only while closed, so touches during the cycle neither restart
        // nor lengthen it.
        CollisionQueryReset();
        const CollisionHitRecord* hit = CollisionHitByAttribute(task, 175);
        touched = hit && hit->other && hit->other->parent;
    }
    const unsigned act = AL_BoxStep(e, touched);
    if ((act & kBoxSound) && AL_NextKind() == AL_CurrentKind()) {
        const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
        SePlayAt(kSpring, at, task, 0, 0);
    }
    if (act & kBoxField) AL_CreateField(kSurpriseField, &e->pos, 5.0f, 2);
    CollisionListAdd(task);
}

void ALO_BoxDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!AL_IsVisible(task, 2.5f, 2.5f, 1.0f)) return;
    const AL_PlayModels& m = AL_GetPlayModels();
    if (qzTexList* list = AL_FindTexList("AL_TOY")) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 3.0f);
        qzMtxRotYOrTop(nullptr, 0x8000);
        if (m.box) {
            // With the lid practically shut, or without a lid motion, the plain model is drawn
            // instead of the posed one.
            if (e->scale.x <= 0.01f || !m.boxLid) qzObjectDraw(m.box);
            else qzObjectDrawMotion(m.box, m.boxLid, e->scale.x);
        }
        qzMtxPop();
    }
    const float size = e->scale.y;
    if (size > 0.01f && m.surprise && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, size, 0.0f);
        qzMtxRotXOrTop(nullptr, Tilt(e->rot.x));
        qzMtxRotZOrTop(nullptr, Tilt(e->rot.z));
        qzMtxRotYOrTop(nullptr, 0x8000);
        // The size sets both height and scale: size 1 draws at 1.0, and from size 2 the scale
        // stays at 1.5, where the two formulas meet.
        const float s = size < 2.0f ? 0.5f + 0.5f * size : 1.5f;
        qzMtxScale(s, s, s);
        qzChunkModelDrawCached(m.surprise);
        qzMtxPop();
    }
    qzMtxPop();
}

Task* AL_CurrentBox() { return g_box; }
