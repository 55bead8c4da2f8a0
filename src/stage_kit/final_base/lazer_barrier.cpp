// The laser barrier "LAZER" (stages 22, 24, 27 and 55): rows of beams between
// two posts. In the tracker variant one tracker a player follows the point
// of the barrier's rectangle nearest to that player and hurts on touch; the
// box variant is one box. While time is stopped the barrier is harmless and
// its beams collapse to nothing.
#include "src/stage_kit/final_base/lazer_barrier.h"

#include <climits>
#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "graphics/draw/qz_render_state.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/world/set.h"

namespace {

// Runs a barrier of beam rows from setup to drawing. ObjectLazer holds back until the placement is
// in range and its work is allocated, then LazerSetup installs the step and display functions and
// builds the collision. Each frame LazerStep places the trackers and LazerDraw draws the models,
// both in the barrier's turned frame. Sizes come from the entity's scale: x is the half gap
// between the posts, y plus 10 the row pitch and z the row count.
qzTexName g_lazerNames[3] = {{"miu128_cg007", 0, nullptr}, {"miu64_cg021", 0, nullptr}, {"miu64_ee001", 0, nullptr}};

} // namespace

qzTexList LazerTexList = {g_lazerNames, 3};
qzTexList* const LazerTexLists[] = {&LazerTexList, nullptr};

namespace {

CollisionShape TrackerSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = 0xE3;
    s.flags = 0x400;
    s.a = 2.0f;
    return s;
}

CollisionShape BarrierBox() {
    CollisionShape s{};
    s.kind = kShapeRamp;
    s.contact = 0x77;
    s.damage = 0xE3;
    s.flags = 0x8400;
    return s;
}

// The lowest bit of rot.x selects the variant; the barrier itself turns by y and z alone.
bool BoxVariant(const EntityData* e) { return e->rot.x & 1; }

void TrackerExec(Task* task) { CollisionListAdd(task); }

// Skips a player whose task cannot be made. The player number kept in index is how LazerStep knows
// whom to follow. A new tracker sits at the barrier's centre until the next LazerStep brings it to
// its player's clamped point.
void MakeTrackers(Task* task) {
    const EntityData* e = task->entity;
    const CollisionShape sphere = TrackerSphere();
    for (int n = 0; n < 2; ++n) {
        if (!PlayerEntities[n]) continue;
        Task* t = TaskCreateChild(kTaskEntity, TrackerExec, task);
        if (!t) continue;
        CollisionInit(t, &sphere, 1, 2);
        t->entity->index = static_cast<std::uint8_t>(n);
        t->entity->pos = e->pos;
        if (t->entity->colli) t->entity->colli->flags &= static_cast<std::uint16_t>(~0x40u);
    }
}

// Y turns before Z here and in LazerDraw; a different order in one of them would part the trackers
// from the drawn beams.
qzMatrix BarrierFrame(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z);
    return m;
}

} // namespace

void LazerStep(Task* task, const LazerStyle& style) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Returning here also skips the CollisionListAdd at the end, so the box variant is not listed
    // either while time stands. When time runs again a tracker barrier has no children, and
    // MakeTrackers builds them anew.
    if (TimeStopMask) {
        if (task->firstChild) TaskDeleteChildren(task);
        return;
    }
    if (task->firstChild) {
        const qzMatrix world = BarrierFrame(e);
        qzMatrix local;
        qzMtxInvert(&local, &world);
        Task* first = task->firstChild;
        Task* t = first;
        // The siblings form a ring, so the walk ends on coming back to the first, not at null.
        do {
            EntityData* te = t->entity;
            const EntityData* p = te ? PlayerEntities[te->index & 1] : nullptr;
            if (p) {
                qzVector l;
                qzPointTransform(&local, &p->pos, &l, 0);
                l = LazerClampLocal(e->scale.x, e->scale.y, e->scale.z, l);
                qzPointTransform(&world, &l, &te->pos, 0);
                const bool sounds = !style.firstTrackerOnly || t == first;
                if (sounds && te->colli && CollisionHitByPlayer(t)) SePlayTimed(0x000F, t, 1, style.touchVolume, 120);
            }
            t = t->next;
        } while (t != first);
    } else if (!BoxVariant(e)) {
        MakeTrackers(task);
    }
    if (e->colli) CollisionListAdd(task);
}

void LazerDraw(Task* task, const LazerStyle& style, bool posts, bool beams) {
    const EntityData* e = task->entity;
    // Children of the model set: the right post, the left post, the beam.
    const qzObject* set = CgTemplate(style.models);
    // A missing child leaves the later pointers null, so testing beam covers all three. It is
    // tested before the push, so that leaving early keeps the matrix stack balanced.
    const qzObject* right = set ? set->child.get() : nullptr;
    const qzObject* left = right ? right->sibling.get() : nullptr;
    const qzObject* beam = left ? left->sibling.get() : nullptr;
    if (!beam || !qzMtxPush()) return;
    const int n = LazerRowCount(e->scale.z);
    const float pitch = e->scale.y + 10.0f;
    const float g = e->scale.x;
    if (*style.textures) qzTexListSetCurrent(*style.textures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    // Starts half the stack below the centre: 3 rows at a pitch of 20 lie at -20, 0 and 20.
    qzMtxTranslateOrTop(nullptr, 0.0f, -(n - 1) * pitch * 0.5f, 0.0f);
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    const std::uint32_t saved = qzControlFlags;
    if (beams && !posts && style.additiveBeams) qzControlFlags |= 0x8000;
    for (int i = 0; i < n; ++i) {
        qzMtxPush();
        if (beams) {
            float top, bottom;
            LazerSegment(g, static_cast<int>(FrameCounter) + 20 * i, TimeStopMask != 0, &top, &bottom);
            qzMtxPush();
            qzMtxTranslateOrTop(nullptr, (top + bottom) * 0.5f, 0.0f, 0.0f);
            qzMtxScale((top - bottom) * 0.1f, 1.0f, 1.0f);
            ModelDrawSorted(CgModelOf(beam));
            qzMtxPop();
        }
        if (posts) {
            qzMtxTranslateOrTop(nullptr, g, 0.0f, 0.0f);
            ModelDrawSorted(CgModelOf(right));
            qzMtxTranslateOrTop(nullptr, -2.0f * g, 0.0f, 0.0f);
            ModelDrawSorted(CgModelOf(left));
        }
        qzMtxPop();
        qzMtxTranslateOrTop(nullptr, 0.0f, pitch, 0.0f);
    }
    qzControlFlags = saved;
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    qzMtxPop();
}

namespace {

void LazerDestroy(Task*) {}

qzTexList* g_lazerList = &LazerTexList;
const LazerStyle kStage22Lazer = {&g_lazerList, "draw_cg_lazer", 0, false, false};

void LazerExec(Task* task) { LazerStep(task, kStage22Lazer); }
void LazerDisplay(Task* task) { LazerDraw(task, kStage22Lazer, true, true); }

} // namespace

// NaN fails both comparisons, so the negated test catches it. The lower bound rounds to
// -2147483648 as a float; that value takes the early return, with the same result as the cast.
std::int32_t TruncX86(float x) {
    // As the processor truncates: out of range and NaN give INT_MIN.
    if (!(x > -2147483649.0f && x < 2147483648.0f)) return INT_MIN;
    return static_cast<std::int32_t>(x);
}

// A p3 of 1000 gives 64 rows, but 3e9 is beyond TruncX86's range, becomes INT_MIN and gives 1, as
// NaN does.
int LazerRowCount(float p3) {
    const std::int32_t n = TruncX86(p3);
    if (n < 1) return 1;
    if (n > kLazerRowsMax) return kLazerRowsMax;
    return n;
}

// With p1 40, p2 10 and 3 rows, the half width is 44 and the half height 22.5, so the point (60,
// -30, 7) becomes (44, -22.5, 0).
qzVector LazerClampLocal(float p1, float p2, float p3, qzVector l) {
    const int n = LazerRowCount(p3);
    const float h = n <= 1 ? 2.5f : (p2 + 5.0f) * n * 0.5f;
    const float w = (p1 * 2.0f + 8.0f) * 0.5f;
    l.z = 0.0f;
    if (l.y > h) l.y = h;
    if (l.y < -h) l.y = -h;
    if (l.x > w) l.x = w;
    if (l.x < -w) l.x = -w;
    return l;
}

// The centre a moves 5 units a count and wraps after 4g; even counts run half a cycle away from
// odd ones, so a row alternates between two segments. For g 40, k 7 gives a -45 and b 30, clamped
// to -40..-15, and k 8 gives 12..40. When stopped, a g of 11 or more clamps both ends to g, a
// length of zero. The floor of 1 on h prevents a modulo by zero.
void LazerSegment(float g, int k, bool stopped, float* top, float* bottom) {
    float a, b;
    if (stopped) {
        a = 2.0f * g - 10.0f;
        b = g - 12.0f;
    } else {
        int h = TruncX86(4.0f * g);
        if (h < 1) h = 1;
        if (k & 1) {
            a = static_cast<float>((5 * k) % h) - 2.0f * g;
            b = g - 10.0f;
        } else {
            a = static_cast<float>((5 * k + h / 2) % h) - 2.0f * g;
            b = g - 12.0f;
        }
    }
    *top = std::fmax(std::fmin(a + b, g), -g);
    *bottom = std::fmax(std::fmin(a - b, g), -g);
}

void ObjectLazer(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!task->work3) task->work3 = TaskAllocWork3();
    if (!task->work3) return;
    LazerSetup(task, LazerExec, LazerDisplay, LazerDestroy);
}

void LazerSetup(Task* task, TaskFunc exec, TaskFunc display, TaskFunc destructor) {
    task->exec = exec;
    task->display = display;
    task->destructor = destructor;
    EntityData* e = task->entity;
    const int n = LazerRowCount(e->scale.z);
    if (BoxVariant(e)) {
        const CollisionShape box = BarrierBox();
        CollisionInit(task, &box, 1, 4);
        // The extents are filled in after CollisionInit, so the radius has to be worked out again
        // once they are set. For scale (40, 10, 3) they are 45, 30 and 2.5.
        if (CollisionInfo* c = e->colli) {
            CollisionShape& s = c->shapes[0];
            s.a = (e->scale.x + 50.0f) * 0.5f;
            s.b = (e->scale.y + 10.0f) * n * 0.5f;
            s.c = 2.5f;
            s.angY = e->rot.y;
            s.angZ = e->rot.z;
            CollisionCalcRadius(task);
        }
    } else {
        MakeTrackers(task);
    }
}
