// Stage 12's signal posts and sign boards. The swing value and its speed
// are the task's two spare words, typed as floats.
#include "src/stage_kit/harbour/o_wb_signal.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs the two signal posts and the sign board. Entry functions restore what the set entry's user
// byte remembers, exec functions turn hits into counters and a swing, and display functions pose
// the models from that state. On the larger post, index follows the head and action the arm, so
// either can go without the other; the small post uses action alone. A struck part falls through
// WbSwingStep, whose value and speed are kept in the task between frames. The destructors write
// the state back to the user byte for the next entry.
constexpr int kSoundPost = 0x0005;
constexpr int kSoundLamp = 0x0003;
// In 16-bit angle units, where 65536 is a full turn: 160 units is about 0.88 degrees a frame.
constexpr std::int32_t kHeadStep = 0xA0;
constexpr qzVector kHeadOffset = {-60.254154f, 50.75f, -0.200008f};
constexpr qzVector kArmPivot = {-38.037495f, 58.5f, 1.199974f};
constexpr qzVector kLampOffset = {0.0f, 33.7491f, 3.02002f};
constexpr qzVector kPostDust = {-47.0f, 45.0f, 0.0f};
constexpr qzVector kLampDust = {0.0f, 26.0f, 0.0f};
// Angle units per degree, about 182.04.
constexpr float kDegree = 65536.0f / 360.0f;

// Gives null both for an unknown name and for an object without a model, so callers test a single
// pointer.
const qzModel* ModelOf(const char* name) {
    const auto* o = static_cast<const qzObject*>(DataLibGetSymbol(name));
    return o ? static_cast<const qzModel*>(o->model.get()) : nullptr;
}

CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b, float c = 0.0f) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.centre = centre;
    s.a = a, s.b = b, s.c = c;
    return s;
}

WbSwing SwingOf(const Task* task) { return {task->spare1.f, task->spare2.f}; }
void SwingSet(Task* task, const WbSwing& s) {
    task->spare1.f = s.value;
    task->spare2.f = s.speed;
}

// A point of the object's frame (rotation y only) in the world.
qzVector WorldPoint(const EntityData* e, const qzVector& local) {
    // At a quarter turn c is 0 and s is 1, so a local point at x = -60 lands 60 further along
    // world z. SignalPostExec's atan2(x, z) uses the same convention, with angle 0 facing +z.
    const float rad = static_cast<float>(e->rot.y) / kRadiansToAngle;
    const float c = std::cos(rad), s = std::sin(rad);
    return {e->pos.x + local.x * c + local.z * s, e->pos.y + local.y, e->pos.z - local.x * s + local.z * c};
}

void DustAt(const EntityData* e, const qzVector& local) {
    const qzVector p = WorldPoint(e, local);
    const qzVector still{0.0f, 0.0f, 0.0f};
    // For r from 0 to 1 the third argument below runs from 2 to 8.
    const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    EffSpawnDustGlow(&p, &still, 2.0f + 6.0f * r, 3.0f);
}

using platform::crt::Rand01;

} // namespace

std::uint16_t WbSignalHeadTurn(std::uint16_t head, std::uint16_t target) {
    // Wrapping the difference to 16 bits and reading it as signed picks the shorter way. From
    // 0xFF00 to 0x0100 it is +512, cut to +160, giving 0xFFA0; from 0x0010 to 0xFFF0 it is -32,
    // within the limit, so the head arrives at once.
    std::int32_t d = static_cast<std::int16_t>(static_cast<std::uint16_t>(target - head));
    if (d > kHeadStep) d = kHeadStep;
    if (d < -kHeadStep) d = -kHeadStep;
    return static_cast<std::uint16_t>(head + d);
}

void WbSwingStep(WbSwing& s) {
    s.speed = s.speed * 0.99f + 0.008f;
    s.value += s.speed;
    if (s.value > 1.0f) {
        s.value = 1.0f;
        s.speed = -std::fabs(s.speed) * 0.7f;
    } else if (s.value < 0.0f) {
        s.value = 0.0f;
        s.speed = std::fabs(s.speed) * 0.7f;
    }
}

std::uint32_t WbSignalLampColour(std::uint32_t frame, bool struck) {
    return !struck && frame % 40 < 20 ? 0xFFFFFFFFu : 0xFF808080u;
}

// --- "SIGNL" ---

void WbSignalLEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const std::uint8_t user = task->setEntry ? task->setEntry->user : 0;
    // Bit 0 of user means the head is gone and bit 1 that the arm was struck. Both counters start
    // at their limits, so neither the debris nor the dust is repeated.
    e->index = (user & 1) ? kWbHeadGoneFrames : 0;
    e->action = (user & 2) ? kWbStruckFrames : 0;
    e->command = 0;
    // The head angle is absolute: it starts along the post's own facing, so
    // a head that no player has turned is drawn straight.
    e->counter = static_cast<std::uint16_t>(e->rot.y);
    // A remembered arm also starts upright: with action set, SignalPostExec swings it down again
    // from rest.
    SwingSet(task, {0.0f, 0.0f});
    task->exec = SignalPostExec;
    task->display = SignalPostDisplay;
    task->destructor = SignalPostDestroy;
    const CollisionShape shapes[2] = {Shape(kShapeCapsule, {0.0f, 30.0f, 0.0f}, 5.0f, 30.0f),
                                      Shape(kShapeCapsule, {-35.0f, 60.0f, 0.0f}, 5.0f, 35.0f)};
    CollisionInit(task, shapes, 2, 4);
    const CollisionShape box = Shape(kShapeBox, {-33.0f, 55.0f, 0.0f}, 15.0f, 15.0f, 0.0f);
    ComObjCreateCollisionChild(task, &box, 1, 0);
    // A post whose head is already gone gets no hit child for it.
    if (e->index == 0) {
        const qzVector head = WorldPoint(e, kHeadOffset);
        ComObjCreateHitChildAt(task, &head, 0, nullptr);
    }
}

// Head and arm are handled one after the other and can both be struck in one frame. The head
// answers to e->command, the arm to a type 1 hit on a child task.
void SignalPostExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const qzVector head = WorldPoint(e, kHeadOffset);
    if (e->index == 0) {
        // The result is a player number starting at 1, with 0 for nobody, hence the p - 1 below.
        // The radius is measured from the foot of the post, but the aim is taken from the head.
        if (const int p = PlayerWithinRadius(&e->pos, static_cast<float>(kWbSignalRadius)); p > 0) {
            if (const EntityData* pe = PlayerEntities[p - 1]) {
                // Going through a signed integer lets negative angles wrap: -90 degrees is -16384,
                // which becomes 0xC000.
                const auto target = static_cast<std::uint16_t>(
                    static_cast<std::int32_t>(std::atan2(pe->pos.x - head.x, pe->pos.z - head.z) * kRadiansToAngle));
                e->counter = WbSignalHeadTurn(e->counter, target);
            }
        }
        if (e->command) {
            e->index = 1;
            // The debris takes the head's absolute angle, so it breaks up facing the way it was
            // looking.
            qzAngle3 angles{0, e->counter, 0};
            std::int32_t ground[3] = {};
            const float floor = GroundHeightAt(head.x, head.y, head.z, ground);
            const qzVector up{0.0f, 0.2f, 0.0f};
            if (const qzModel* m = ModelOf("object_wb_signl_head"))
                EfCrash3DBreakModelEx(&head, &angles, floor, &up, nullptr, const_cast<qzModel*>(m), &Stage12ObjTex,
                                      0x8070);
            ScoreAdd(kWbSignalScore);
            SePlayAt(kSoundPost, &head.x, task, 0, 0);
        }
    } else if (e->index < kWbHeadGoneFrames) {
        ++e->index;
    }
    if (e->action == 0) {
        // The children form a ring, so the walk ends on coming back to the first one. Leaving at
        // the first hit scores the arm once.
        for (Task* c = task->firstChild; c;) {
            if (CollisionHitByType1(c)) {
                e->action = 1;
                // The kick of 0.1 starts the fall at once, where the pull alone would begin at
                // 0.008.
                SwingSet(task, {SwingOf(task).value, 0.1f});
                ScoreAdd(kWbSignalScore);
                SePlayAt(kSoundPost, &e->pos.x, task, 0, 0);
                break;
            }
            c = c->next;
            if (c == task->firstChild) break;
        }
    } else {
        // The swing is stepped for as long as the post exists; action only limits the dust, which
        // has an even chance on each frame while it counts from 1 up to 60.
        WbSwing s = SwingOf(task);
        WbSwingStep(s);
        SwingSet(task, s);
        if (e->action < kWbStruckFrames) {
            if (Rand01() < 0.5f) DustAt(e, kPostDust);
            ++e->action;
        }
    }
    CollisionListAdd(task);
}

void SignalPostDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* post = ModelOf("object_wb_signl");
    const qzModel* head = ModelOf("object_wb_signl_head");
    const qzModel* arm = ModelOf("object_wb_signl_arm");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage12ObjTex);
    if (post) ModelDrawSorted(post);
    // The head is drawn for index 1 and 2 as well, so it disappears just after the debris starts.
    if (e->index < 3 && head && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, kHeadOffset.x, kHeadOffset.y, kHeadOffset.z);
        // The matrix already carries the post's facing, so it is taken off the absolute head
        // angle: facing 0x4000 with the head at 0x5000 leaves a turn of 0x1000.
        qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(e->counter) - e->rot.y);
        ModelDrawSorted(head);
        qzMtxPop();
    }
    qzMtxTranslateOrTop(nullptr, kArmPivot.x, kArmPivot.y, kArmPivot.z);
    // Moving to the pivot first makes the arm turn about its hinge. A value of 1 is 20 degrees;
    // 0.5 is 10 degrees, or 1820 units.
    if (e->action) qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(SwingOf(task).value * 20.0f * kDegree));
    if (arm) ModelDrawSorted(arm);
    qzMtxPop();
}

// Packs the two states in the bits WbSignalLEntry reads: head gone alone gives 1, arm struck alone
// 2, both 3.
void SignalPostDestroy(Task* task) {
    const EntityData* e = task->entity;
    if (task->setEntry)
        task->setEntry->user = static_cast<std::uint8_t>((e->index ? 1 : 0) | (e->action ? 2 : 0));
    SwingSet(task, {0.0f, 0.0f});
}

// --- "SIGNAL" ---

void WbSignalEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The frame count itself is stored here, not a bit: a post released at 30 comes back at 30 and
    // gives off dust only for the remaining frames, though its tilt starts again from 0.
    e->action = task->setEntry ? task->setEntry->user : 0;
    SwingSet(task, {0.0f, 0.0f});
    task->exec = SignalLampExec;
    task->display = SignalLampDisplay;
    task->destructor = SignalLampDestroy;
    const CollisionShape shape = Shape(kShapeCylinder, {0.0f, 22.0f, 0.0f}, 10.0f, 22.0f);
    CollisionInit(task, &shape, 1, 4);
}

void SignalLampExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Testing action first lets a post score only once. The block below runs in the same call, so
    // the fall begins on the frame of the hit.
    if (e->action == 0 && CollisionHitByType1(task)) {
        e->action = 1;
        ScoreAdd(kWbSignalScore);
        SePlayAt(kSoundLamp, &e->pos.x, task, 0, 0);
    }
    if (e->action) {
        WbSwing s = SwingOf(task);
        WbSwingStep(s);
        SwingSet(task, s);
        if (e->action < kWbStruckFrames) {
            if (Rand01() < 0.3f) DustAt(e, kLampDust);
            ++e->action;
        }
    }
    CollisionListAdd(task);
}

void SignalLampDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* post = ModelOf("object_wb_signal");
    const qzModel* lamp = ModelOf("object_wb_signal_lamp");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The tilt is applied before either model is drawn, so post and lamp lean together about the
    // foot, by 25 degrees on x and 12.5 on z at full swing.
    if (e->action) {
        const float s = SwingOf(task).value;
        qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(s * 25.0f * kDegree));
        qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(s * 12.5f * kDegree));
    }
    qzTexListSetCurrent(&Stage12ObjTex);
    if (post) ModelDrawSorted(post);
    if (lamp) {
        qzMtxTranslateOrTop(nullptr, kLampOffset.x, kLampOffset.y, kLampOffset.z);
        ModelDrawSortedFlag(lamp, WbSignalLampColour(FrameCounter, e->action != 0));
    }
    qzMtxPop();
}

void SignalLampDestroy(Task* task) {
    if (task->setEntry) task->setEntry->user = task->entity->action;
    SwingSet(task, {0.0f, 0.0f});
}

// --- "DUMMY", "SIGN" ---

void WbSignEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectExecClipAndList;
    task->display = SignBoardDisplay;
    task->destructor = NullTaskFunc;
}

void SignBoardDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* board = ModelOf("object_wb_sign");
    if (!board) return;
    qzVector v;
    qzPointTransform(&qzViewMatrix, &e->pos, &v, 0);
    // Drops a board whose origin lies more than its radius plus 10 beyond the eye on the side away
    // from the view, before any matrix is pushed.
    if (v.z > board->radius + 10.0f) return;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(board);
    // The lamp shares the board's matrix without an offset of its own; if its model is missing the
    // board is still drawn.
    if (const qzModel* lamp = ModelOf("object_wb_sign_lamp")) ModelDrawSortedFlag(lamp, BlinkGreyColour());
    qzMtxPop();
}
