// Springs throw the player along their own up axis: spring A posts a world
// velocity, spring B a launch along the up axis with a no-control time; the
// sunglasses springs are A and B seen and used only with the sunglasses; the
// treasure-hunt springs grow a spring A or B child once their stand group has
// been played; the wide spring pulls the player onto its centre line.
#include "src/object/o_spring.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/object/comobj.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_item.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>
#include <numbers>

// Runs springs as tasks that keep their state in the entity and the work slots. SpringFrame drives
// springs A and B and the sunglasses kinds: set-up, then a rest state that also plays the bounce
// and looks for a player, then one frame in which Launch throws that player and returns the spring
// to rest. The treasure-hunt springs are parents that wait and then create an ordinary A or B as a
// child. The wide spring stands apart, with an allocated work block, its own plate motion and a
// cooldown for players 0 and 1.
SpringModelSet SpringModels;

namespace {

constexpr const char* kSource = "OBJECT/o_spring";
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;


CollisionShape MakeShape(std::uint8_t kind, float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0xF0;
    s.damage = 0xE0;
    s.a = a;
    s.b = b;
    return s;
}
const CollisionShape kShapeA = MakeShape(kShapeCylinder, 6.0f, 10.0f);
const CollisionShape kShapeB = MakeShape(kShapeSphere, 14.0f, 0.0f);
CollisionShape MakeWideShape() {
    CollisionShape s = MakeShape(kShapeOrientedCylinder, 6.0f, 23.0f);
    s.centre = {0.0f, 5.0f, 5.0f};
    return s;
}
const CollisionShape kShapeWide = MakeWideShape();

// Spring A keeps its bounce angle and speed in the parameter 1 and 3 slots;
// spring B keeps the angle in work 3 so that its parameter 1 (the no-control
// time) survives, and the speed in parameter 3 as A does.
struct Bounce {
    bool kindB;
    float Angle(const Task* t) const { return kindB ? ComObjSlotFloat(t->work3) : t->entity->scale.x; }
    void SetAngle(Task* t, float v) const {
        if (kindB)
            ComObjSetSlotFloat(t->work3, v);
        else
            t->entity->scale.x = v;
    }
};

float Squash(const Task* t) { return ComObjSlotFloat(t->work2); }
void SetSquash(Task* t, float v) { ComObjSetSlotFloat(t->work2, v); }
float Amplitude(const Task* t) { return ComObjSlotFloat(t->work4); }
void SetAmplitude(Task* t, float v) { ComObjSetSlotFloat(t->work4, v); }

// These slots hold floats, not owned memory, so clearing them is enough; the wide spring's work2
// is a real block and has its own release.
void SpringRelease(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
    task->work4 = nullptr;
}

void SpringDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!SpringModels.base && !SpringModels.coil && !SpringModels.plate) return;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // Launch rotates in the same Z, X, Y order, so the throw follows the axis drawn here. Changing
    // one order alone would part the two on a spring turned about several axes.
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->counter) {
        // SpringFrame counts this down, so the spring grows: 40 draws it at 0.025 of its size, 2
        // at half and 1 at full. Zero skips the scaling and so the division.
        const float s = 1.0f / e->counter;
        qzMtxScale(s, s, s);
    }
    qzTexListSetCurrent(SpringModels.texList);
    if (SpringModels.base) qzChunkModelDrawCached(SpringModels.base);
    const float squash = Squash(task);
    if (SpringModels.coil && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 3.5f, 0.0f);
        // Only the height of the coil changes, and the plate below follows it: a squash of -0.5
        // halves the coil and lowers the plate from 4.4025 to 2.4025.
        qzMtxScale(0.98f, 1.0f + squash, 0.98f);
        qzChunkModelDrawCached(SpringModels.coil);
        qzMtxPop();
    }
    if (SpringModels.plate && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 4.4025f + 4.0f * squash, 0.0f);
        qzChunkModelDrawCached(SpringModels.plate);
        qzMtxPop();
    }
    qzMtxPop();
}

void SgSpringDisplay(Task* task) {
    // One bit for each view; the & 7 keeps the shift within 0 to 7.
    if (!(HuntersViewMask & (1u << (CameraViewIndex & 7)))) return;
    SpringDisplay(task);
}

// The player (0 or 1) whose task touched the spring this frame; -1 for none
// or for any other object.
int TouchingPlayer(Task* task) {
    Task* t = CollisionHitByPlayerTask(task);
    if (!t) return -1;
    if (t == PlayerTasks[0]) return 0;
    if (t == PlayerTasks[1]) return 1;
    return -1;
}

void Launch(Task* task, int alongUp, bool missedTest);

// The shared frame of springs A and B and their sunglasses kinds.
void SpringFrame(Task* task, const Bounce& bounce, float speedAfter290, const CollisionShape* shape,
                 bool sunglasses) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    switch (e->action) {
    case 0:
        // The sunglasses kinds pass no shape, so they have no collision and find their player by
        // distance in the rest state.
        if (shape) {
            CollisionInit(task, shape, 1, 4);
            if (e->colli) e->colli->flags |= kColliProximity;
        }
        bounce.SetAngle(task, 180.0f);
        e->scale.z = 0.0f;
        SetAmplitude(task, 0.5f);
        task->display = sunglasses ? SgSpringDisplay : SpringDisplay;
        task->destructor = SpringRelease;
        e->action = 1;
        break;
    case 1: {
        if (e->counter) --e->counter;
        float angle = bounce.Angle(task);
        float speed = e->scale.z;
        SetSquash(task, -std::fabs(std::sin(angle * kDegree) * Amplitude(task)));
        angle += speed;
        // True only on the frame that carries the angle to 290 or past it. A launch starts at 270
        // with speed 20, so the first step reaches 290 and takes the new speed; the next, 308 for
        // spring A or 305 for B, no longer matches.
        if (angle >= 290.0f && angle < 290.0f + speed) speed = speedAfter290;
        // The amplitude follows a quarter cosine, from 0.6 at 180 degrees down to 0 at 1080, and a
        // negative value ends the bounce. Spring A gets there at 1082, 45 frames after the launch,
        // and spring B at 1085, after 54.
        SetAmplitude(task, 0.6f * std::cos((angle - 180.0f) * 0.1f * kDegree));
        if (Amplitude(task) < 0.0f) {
            angle = 180.0f;
            speed = 0.0f;
        }
        bounce.SetAngle(task, angle);
        e->scale.z = speed;

        // Frames since the last launch or refused touch, held at 50 so that the byte cannot wrap.
        if (e->index < 50) ++e->index;
        int n = -1;
        if (sunglasses) {
            if (e->index > 10) n = SunglassesPlayerNear(&e->pos, 14.0f);
        } else {
            n = TouchingPlayer(task);
            // A touch counts only after two frames without one, when index has reached 3. A player
            // who stays on the spring resets the count each frame and must leave it before being
            // thrown again.
            if (n >= 0 && e->index <= 2) {
                e->index = 0;
                n = -1;
            }
        }
        if (n >= 0) {
            SetSquash(task, 0.1f);
            e->command = static_cast<std::uint8_t>(n);
            // The sine is at full depth at 270, so the bounce starts with the coil pressed down.
            // The throw itself waits for the next frame, with the player's number kept in command.
            bounce.SetAngle(task, 270.0f);
            e->scale.z = 20.0f;
            e->index = 0;
            e->action = 2;
        } else if (shape) {
            CollisionListAdd(task);
        }
        break;
    }
    case 2:
        if (bounce.kindB) Launch(task, 1, !sunglasses);
        SePlay(0x1000);
        e->index = 0;
        if (!bounce.kindB) Launch(task, 0, !sunglasses);
        break;
    default: ObjectRetire(task); break;
    }
}

// Turns the up axis by the spring's rotation and gives it the length scale.y + 5. Spring A uses
// the result as the launch velocity, and both kinds add it to the position to get t, the point the
// player is drawn to.
void Launch(Task* task, int alongUp, bool missedTest) {
    EntityData* e = task->entity;
    const int n = e->command;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotY(&m, e->rot.y);
    const float launchSpeed = e->scale.y + 5.0f;
    const qzVector up{0.0f, launchSpeed, 0.0f};
    qzVector l;
    qzVecTransform(&m, &up, &l);
    const qzVector t{e->pos.x + l.x, e->pos.y + l.y, e->pos.z + l.z};

    if (n < 8 && PlayerEntities[n]) {
        const EntityData* p = PlayerEntities[n];
        const PlayerWork* w = PlayerWorks[n];
        // This cancels only the repositioning; the launch further down still takes place. The
        // sunglasses springs pass missedTest as false and so ignore the flag.
        const bool missed = missedTest && w && (w->powerUpFlags & kPowerMissed);
        const float dx = t.x - p->pos.x;
        const float dz = t.z - p->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // With either low flag bit set, the player's own speed.x takes the place of the distance,
        // so a slow player is put right at t however far away.
        const float reach = ((p->flags & 0x3) && w) ? w->speed.x : d;
        if (reach < 1.0f) {
            if (!missed) PlayerSetPosition(n, t.x, t.y, t.z);
        } else if (d >= 2.0f && d < 14.0f && !missed) {
            // Spring A moves the player 2 units towards t on the ground plane: with d and dx both
            // 8, k is 0.25 and the step is 2. Since d is at least 2, k stays at 1 or below and the
            // step cannot pass t.
            const float k = 2.0f / d;
            if (alongUp)
                PlayerSetPosition(n, t.x, e->pos.y + 0.8f * l.y, t.z);
            else
                PlayerSetPosition(n, p->pos.x + dx * k, p->pos.y, p->pos.z + dz * k);
        }
    }
    if (alongUp) {
        const float frames = e->scale.x > 0.0f ? e->scale.x : 0.0f;
        PlayerLaunchAlongUp(n, e->rot.x, e->rot.y, e->rot.z, launchSpeed, ComObjParamInt(frames));
    } else {
        PlayerLaunch(n, &l);
    }
    e->action = 1;
    SetSquash(task, 0.1f);
    VibrationStart(n, 4, 15, 1);
    if (n == 0 || n == 1) PlayerEventCue[n] = 1;
}

} // namespace

float SpringSquash(const Task* spring) { return Squash(spring); }
// Tells the kinds apart by their exec function, which works because SpringFrame moves through its
// states by action and leaves exec alone.
float SpringBounceAngle(const Task* spring) {
    return spring->exec == ObjectSpringB || spring->exec == ObjectSgSpringB ? ComObjSlotFloat(spring->work3)
                                                                            : spring->entity->scale.x;
}

// The player's number must already be in the spring's command. A nonzero alongUp reads scale.x as
// the no-control time, which suits spring B; spring A has its bounce angle there.
void SpringLaunch(Task* spring, int alongUp) { Launch(spring, alongUp, true); }

void ObjectSpringA(Task* task) { SpringFrame(task, {false}, 18.0f, &kShapeA, false); }
void ObjectSpringB(Task* task) { SpringFrame(task, {true}, 15.0f, &kShapeB, false); }
void ObjectSgSpringA(Task* task) { SpringFrame(task, {false}, 18.0f, nullptr, true); }
void ObjectSgSpringB(Task* task) { SpringFrame(task, {true}, 15.0f, nullptr, true); }

// --- Treasure-hunt springs ---

namespace {

void KdStart(Task* task, int kindB) {
    EntityData* e = task->entity;
    // A placement marked as played starts in state 1, so its spring grows at once without waiting
    // for the group again.
    e->command = PlacementGetUserByte(task) ? 1 : 0;
    e->index = static_cast<std::uint8_t>(kindB);
    task->exec = KdSpringExec;
}

} // namespace

void ObjectKdSpring(Task* task) { KdStart(task, 0); }
void ObjectKdSpringB(Task* task) { KdStart(task, 1); }

void KdSpringExec(Task* task) {
    EntityData* e = task->entity;
    switch (e->command) {
    case 0: {
        // Gives a group from 0 to 7, even for a negative parameter, because the mask drops the
        // sign first: 10 becomes 10 % 8 = 2.
        const int g = (ComObjParamInt(e->scale.z) & 0xF) % 8;
        if (GwkDaiGroupState(g) == 1 && GwkDaiGroupPosition(g)) {
            e->command = 1;
            if (task->setEntry) task->setEntry->user = 1;
        } else if (task->firstChild) {
            TaskDeleteChildren(task);
        }
        break;
    }
    case 1: {
        if (task->firstChild) TaskDeleteChildren(task);
        Task* child = TaskCreateChild(kTaskEntity, e->index ? ObjectSpringB : ObjectSpringA, task);
        if (child) {
            // Makes the child grow in over 40 frames through SpringDisplay. The child works on its
            // own copy of scale, since its set-up overwrites scale.z and, for spring A, scale.x as
            // well.
            child->entity->counter = 40;
            child->entity->pos = e->pos;
            child->entity->rot = e->rot;
            child->entity->scale = e->scale;
        }
        e->command = 2;
        e->action = 0;
        break;
    }
    default:
        if (e->action) ObjectRetire(task);
        break;
    }
}

// --- Wide spring ---

namespace {

struct WideSpringWork {
    float plateSpeed;
    float plateOffset;
    std::uint8_t cooldown[2];
};

WideSpringWork* WideOf(Task* t) { return static_cast<WideSpringWork*>(t->work2); }

void WideRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void WideDisplay(Task* task) {
    const EntityData* e = task->entity;
    const WideSpringWork* w = WideOf(task);
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(SpringModels.texList);
    if (SpringModels.wideBase) qzChunkModelDrawCached(SpringModels.wideBase);
    // The offset swings to both sides of 0, and the absolute value turns each swing outward, so
    // the plate never sinks below its rest position. Equal y and z shifts move it along a
    // diagonal.
    const float o = std::fabs(w->plateOffset);
    qzMtxTranslateOrTop(nullptr, 0.0f, o, o);
    if (SpringModels.widePlate) qzChunkModelDrawCached(SpringModels.widePlate);
    qzMtxPop();
}

void WideSpringLaunch(Task* task, int p) {
    const EntityData* e = task->entity;
    qzVector at;
    if (PlayerGetHistory(p, 0, &at, nullptr) && PlayerEntities[p]) {
        qzMatrix m;
        qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZ(&m, e->rot.z);
        qzMtxRotX(&m, e->rot.x);
        qzMtxRotY(&m, e->rot.y);
        qzMatrix inv;
        qzMtxInvert(&inv, &m);
        qzVector local;
        qzPointTransform(&inv, &at, &local, 0);
        // In the spring's own frame this keeps 30 percent of the distance from the line z = 8: a
        // player at z = 18 lands at 11. The place along x stays as it was, and the lift of 5 is
        // added before turning back to world space.
        local.z = (local.z - 8.0f) * 0.3f + 8.0f;
        local.y += 5.0f;
        qzVector world;
        qzPointTransform(&m, &local, &world, 0);
        PlayerSetPosition(p, world.x, world.y, world.z);
    }
    // Reached even when the player's position could not be read; the throw then starts from where
    // the player is.
    const qzVector speed{0.0f, e->scale.x + 5.0f, 0.0f};
    PlayerLaunchTimed(p, &speed, e->rot.x, e->rot.y + 0x8000, e->rot.z);
    SePlay(0x1000);
    VibrationStart(p, 4, 15, 1);
}

void WideSpringExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    WideSpringWork* w = WideOf(task);
    if (CollisionHitRecord* h = CollisionHitByPlayer(task)) {
        const int p = TaskGetPlayerNumber(h->other);
        // The work keeps a cooldown for players 0 and 1 only; any other
        // player number has no byte to hold it and is not launched.
        if (p == 0 || p == 1) {
            if (w->cooldown[p] == 0) {
                w->plateSpeed = 1.0f;
                w->plateOffset = 0.0f;
                WideSpringLaunch(task, p);
            }
            // Renewed on each touching frame and lowered once in the same frame, so it ends at 9.
            // Nine frames without contact must pass before the same player can be launched again.
            w->cooldown[p] = 10;
        }
    }
    for (std::uint8_t& c : w->cooldown)
        if (c) --c;
    CollisionListAdd(task);
    // A damped spring: the offset pulls the speed back by a quarter, and 5 percent of the speed is
    // lost each frame. From the launch values 1 and 0 the speed goes 0.95, then about 0.68, and
    // the offset 0.95, then about 1.63.
    w->plateSpeed = (w->plateSpeed - w->plateOffset * 0.25f) * 0.95f;
    w->plateOffset += w->plateSpeed;
}

} // namespace

void ObjectWideSpring(Task* task) {
    // Zeroed memory means a plate at rest and no cooldown. The callbacks are installed only once
    // this succeeds, so WideSpringExec can use the block without a null check; WideRelease frees
    // it.
    auto* w = static_cast<WideSpringWork*>(MemCallocTagged(1, sizeof(WideSpringWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    CollisionInit(task, &kShapeWide, 1, 4);
    if (task->entity->colli) task->entity->colli->flags |= kColliProximity;
    task->exec = WideSpringExec;
    task->display = WideDisplay;
    task->destructor = WideRelease;
}
