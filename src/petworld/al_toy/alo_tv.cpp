// The television and the radio. Their state machines are pure steps on the
// entity data, so that the execs only sense the touches and carry out what a
// step asks (field, tune, music).
#include "src/petworld/al_toy/alo_tv.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "src/collision/c_colli.h"
#include "src/core/adx_task.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/al_toy_models.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"

#include <cmath>
#include <cstdint>

namespace {

using platform::crt::Rand01;

constexpr float kAnglePerUnit = 6.28318530718f / 65536.0f;

// --- Television ---

struct Programme {
    const int* images;
    int count;
    int period; // frames an image
    bool random;
};
constexpr int kOn[] = {15, 14, 13, 12};
// Ends on image 15, equal to kTvScreenOff, so the screen is already right when state 0 is reached
// and nothing has to reset it.
constexpr int kOff[] = {12, 13, 14, 15};
constexpr int kNoise[] = {16, 17};
constexpr int kSports[] = {1, 2, 3, 4, 5};
constexpr int kCartoon[] = {6, 7, 8};
constexpr int kDrama[] = {9, 10, 11};
// By (state - 1) / 2.
constexpr Programme kProgrammes[6] = {
    {kOn, 4, 6, false},      {kOff, 4, 6, false},      {kNoise, 2, 3, false},
    {kSports, 5, 10, false}, {kCartoon, 3, 14, false}, {kDrama, 3, 152, true},
};
constexpr int kStateOn = 1, kStateOff = 3, kStateNoise = 5, kStateSports = 7, kStateCartoon = 9, kStateDrama = 11;
constexpr const char* kTvTunes[3] = {"vobi_g_tv_sports.adx", "vobi_g_tv_cartoon.adx", "vobi_g_tv_drama.adx"};

// A random programme ignores `step` and may show the same image twice running; the others wrap, so
// step 5 of the five sports images is the first again.
int Image(const Programme& p, int step) {
    return p.random ? p.images[static_cast<int>(Rand01() * static_cast<float>(p.count))] : p.images[step % p.count];
}

// Expects an odd state, whose first image the next AL_TVStep shows. The on-counter is cleared too,
// so each programme started this way gets the full on-time.
void Restart(EntityData* e, int state) {
    e->action = static_cast<std::uint8_t>(state);
    e->mode = 0;
    e->index = 0;
    e->counter = 0;
}

// The programme after `state`'s when changed by a creature.
int NextProgramme(int state) {
    // Takes the even, running states: noise and sports lead to cartoon, cartoon to drama, and
    // drama (12) falls to the default, sports.
    switch (state) {
    case 6:
    case 8:
        return kStateCartoon;
    case 10:
        return kStateDrama;
    default:
        return kStateSports;
    }
}

Task* g_tv;
Task* g_radio;

bool Touched(Task* task, int attribute) {
    CollisionQueryReset();
    return CollisionHitByAttribute(task, attribute) != nullptr;
}

CollisionShape ToySphere(float cy) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.centre = {0.0f, cy, 0.0f};
    s.a = 2.0f;
    return s;
}

// The toy's common birth: entity data, one sphere, the world entity, the
// models; null (and no task) without entity data.
Task* Create(const char* name, TaskFunc exec, float cy, int value, const qzVector* position, std::int32_t yaw) {
    // `position` must not be null. The caller still has to set the display, the destructor and its
    // own global pointer.
    Task* task = TaskCreateWithWork(kTaskEntity, 4, exec, name);
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    const CollisionShape shape = ToySphere(cy);
    CollisionInit(task, &shape, 1, 4);
    ALW_RegisterEntity(kAlwToy, task, value, nullptr);
    task->entity->pos = *position;
    task->entity->rot.y = yaw;
    // Remembers whether the models were acquired, so that Destroy releases them only in that case.
    task->spare1.i = AL_ToyModelsAcquire() ? 1 : 0;
    return task;
}

// The global is cleared only if it still names this task, so the end of an older toy leaves a
// newer one registered. Clearing spare1 keeps a second call from releasing the models twice.
void Destroy(Task* task, Task*& current) {
    ALW_UnregisterEntity(task);
    if (current == task) current = nullptr;
    if (task->spare1.i) AL_ToyModelsRelease();
    task->spare1.i = 0;
}

// Pushes the toy's place (1.5 below its position, turned by its yaw) with the
// toy texture list current; false when the stack is full.
bool PushToy(const EntityData* e) {
    // Without the list the one already current stays in use and the toy is still drawn. A caller
    // that gets true owes one qzMtxPop.
    if (qzTexList* list = AL_FindTexList("AL_TOY")) qzTexListSetCurrent(list);
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - 1.5f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

constexpr const char* kRadioTunes[4] = {"vobi_g_radicase1.adx", "vobi_g_radicase2.adx", "vobi_g_radicase3.adx",
                                        "vobi_g_radicase4.adx"};
// In units of 65536 to a turn, so one pulse of the playing radio takes a little over 21 frames.
constexpr std::int32_t kPulseStep = 3072;

} // namespace

int AL_TVProgrammeFor(float r) {
    if (r < 0.3f) return kStateSports;
    if (r < 0.6f) return kStateCartoon;
    if (r < 0.9f) return kStateDrama;
    return kStateNoise;
}

// An odd state lasts one step: it shows the first image and moves to the even state after it,
// which then runs the programme. `power` counts only in state 0, `change` only in the even states
// from 6 up.
unsigned AL_TVStep(EntityData* e, bool power, bool change, int* tune) {
    unsigned act = 0;
    *tune = -1;
    const int state = e->action;
    if (state == 0) {
        if (power) {
            Restart(e, kStateOn);
            act |= kToyField;
        }
    } else if (state <= 12) {
        // Both states of a pair share a row: 7 and 8 both give 3, the sports images.
        const Programme& p = kProgrammes[(state - 1) / 2];
        if (state & 1) {
            if (state == kStateOff) act |= kToyMusicBack;
            e->mode = 0;
            e->index = 0;
            e->rot.x = Image(p, 0);
            e->action = static_cast<std::uint8_t>(state + 1);
        } else if (++e->index >= p.period) {
            e->index = 0;
            const int step = e->mode + 1;
            // Switching on and off play through once, four images of 6 frames, 24 frames in all;
            // the other programmes wrap round until something changes the state.
            if (state <= 4 && step >= p.count) {
                if (state == 2) {
                    const int next = AL_TVProgrammeFor(Rand01());
                    // Maps states 7, 9 and 11 to tunes 0, 1 and 2. Noise has no tune and leaves
                    // -1.
                    if (next != kStateNoise) *tune = (next - kStateSports) / 2;
                    Restart(e, next);
                } else {
                    e->action = 0;
                }
            } else {
                e->mode = static_cast<std::uint8_t>(step % p.count);
                e->rot.x = Image(p, step);
            }
        }
        // Going through Restart also clears the on-counter, so a creature that changes the
        // programme keeps the television on longer.
        if (change && state >= 6 && !(state & 1) && e->action == state) Restart(e, NextProgramme(state));
    } else {
        e->action = 0;
    }
    if (e->action != 0) {
        // Restart clears the counter, so the 24 frames of switching off finish long before this
        // test could be true again.
        if (e->counter > kTvOnFrames) {
            Restart(e, kStateOff);
        } else {
            ++e->counter;
        }
    }
    return act;
}

Task* ALO_CreateTV(const qzVector* position) {
    Task* task = Create("ALO_TVExecutor", AL_TVExec, 1.0f, 2, position, 0x8000);
    if (!task) return nullptr;
    // State 0 never writes the image, so the dark screen has to be set at birth.
    task->entity->rot.x = kTvScreenOff;
    task->display = AL_TVDisplay;
    task->destructor = AL_TVDestructor;
    g_tv = task;
    return task;
}

void AL_TVExec(Task* task) {
    EntityData* e = task->entity;
    // Power is sensed only while off and change only while on, so a frame makes at most one
    // collision query, and the touch that switches the set on cannot also change its programme.
    const bool power = e->action == 0 && Touched(task, 175);
    const bool change = e->action != 0 && Touched(task, 177);
    int tune = -1;
    const unsigned act = AL_TVStep(e, power, change, &tune);
    if (act & kToyField) AL_CreateField(201, &e->pos, 25.5f, 3600);
    if (act & kToyMusicBack) BgmRestore();
    if (tune >= 0) JinglePlay(kTvTunes[tune]);
    CollisionListAdd(task);
}

void AL_TVDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = AL_ToyModel(ToyModel::Television);
    const qzObject* screen = AL_ToyModel(ToyModel::Screen);
    if (!body || !PushToy(e)) return;
    qzObjectDraw(body);
    // The image is chosen just before the screen is drawn. A missing screen model still leaves the
    // body visible, and the pop matches PushToy either way.
    AL_ToyScreenSetImage(e->rot.x);
    if (screen) qzObjectDraw(screen);
    qzMtxPop();
}

void AL_TVDestructor(Task* task) { Destroy(task, g_tv); }

Task* AL_CurrentTV() { return g_tv; }

int AL_RadioTrackFor(float r) {
    if (r < 0.25f) return 3;
    if (r < 0.5f) return 4;
    if (r < 0.75f) return 5;
    return 6;
}

// States 1 and 2 last a single step each. The counter and the pulse below the switch run only if
// the state it leaves behind is not 0.
unsigned AL_RadicaseStep(EntityData* e, bool power, bool change, int* tune) {
    unsigned act = 0;
    *tune = -1;
    switch (e->action) {
    case 0: {
        const auto pulse = static_cast<std::int16_t>(e->rot.x);
        // While off, the pulse angle runs back to 0 by the shorter way and stops there exactly:
        // 5000 becomes 1928, then 0.
        e->rot.x = pulse > kPulseStep ? pulse - kPulseStep : pulse < -kPulseStep ? pulse + kPulseStep : 0;
        if (power) {
            e->action = 1;
            e->counter = 0;
            act |= kToyField;
        }
        break;
    }
    case 1:
        // Track states 3 to 6 give tunes 0 to 3; a draw of 0.3 gives state 4 and tune 1.
        e->action = static_cast<std::uint8_t>(AL_RadioTrackFor(Rand01()));
        *tune = e->action - 3;
        break;
    case 2:
        act |= kToyMusicBack;
        e->action = 0;
        break;
    default:
        if (e->action > 6) {
            e->action = 0;
        } else if (change) {
            // Tracks go round 3, 4, 5, 6, 3. Unlike the television's change, this leaves the
            // on-counter running, so changing tracks does not put off the switch-off.
            e->action = static_cast<std::uint8_t>(e->action == 6 ? 3 : e->action + 1);
            *tune = e->action - 3;
        }
        break;
    }
    if (e->action != 0) {
        if (e->counter++ > kTvOnFrames) e->action = 2;
        // The 16-bit cast wraps the angle into a signed half turn: 30000 + 3072 becomes -32464.
        // State 0 relies on that sign to pick the shorter way back.
        e->rot.x = static_cast<std::int16_t>(e->rot.x + kPulseStep);
    }
    return act;
}

Task* ALO_CreateRadicase(const qzVector* position) {
    Task* task = Create("ALO_RadicaseExecutor", AL_RadicaseExec, 0.0f, 3, position, 4096);
    if (!task) return nullptr;
    task->display = AL_RadicaseDisplay;
    task->destructor = AL_RadicaseDestructor;
    g_radio = task;
    return task;
}

void AL_RadicaseExec(Task* task) {
    EntityData* e = task->entity;
    const bool power = e->action == 0 && Touched(task, 175);
    const bool change = e->action >= 3 && Touched(task, 177);
    int tune = -1;
    const unsigned act = AL_RadicaseStep(e, power, change, &tune);
    if (act & kToyField) AL_CreateField(202, &e->pos, 25.5f, 3600);
    if (act & kToyMusicBack) BgmRestore();
    if (tune >= 0) JinglePlay(kRadioTunes[tune]);
    CollisionListAdd(task);
}

void AL_RadicaseDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* model = AL_ToyModel(ToyModel::Radio);
    if (!model || !PushToy(e)) return;
    // Width swings between 0.95 and 1.05 while height does the opposite, so the radio squashes and
    // stretches. At angle 0 both are 1, the resting shape.
    const float wide = 1.0f + 0.05f * std::sin(static_cast<float>(e->rot.x) * kAnglePerUnit);
    qzMtxScale(wide, 2.0f - wide, 1.0f);
    qzObjectDraw(model);
    qzMtxPop();
}

void AL_RadicaseDestructor(Task* task) { Destroy(task, g_radio); }

Task* AL_CurrentRadicase() { return g_radio; }

namespace {

// A random spot 10 to 13 in front of a device, up to 40 degrees either side.
int ViewPoint(Task* device, qzVector* out) {
    // Leaves `out` untouched when there is no device.
    if (!device || !device->entity) return 0;
    const EntityData* e = device->entity;
    // Degrees turned into angle units: a draw of 0.75 gives 20 degrees, about 3641 units.
    const float offset = (Rand01() * 80.0f - 40.0f) * 65536.0f / 360.0f;
    // The spot lies half a turn from the yaw. For the television's yaw of 0x8000 the sum is a full
    // turn, so viewers stand toward positive z; sine and cosine need no wrapping.
    const float angle = (static_cast<float>(e->rot.y + 0x8000) + offset) * kAnglePerUnit;
    const float distance = 10.0f + 3.0f * Rand01();
    out->x = e->pos.x + std::sin(angle) * distance;
    out->y = e->pos.y;
    out->z = e->pos.z + std::cos(angle) * distance;
    return 1;
}

} // namespace

int AL_RadicaseListenPoint(qzVector* out) { return ViewPoint(g_radio, out); }
int ALO_GetTVViewPoint(qzVector* out) { return ViewPoint(g_tv, out); }
