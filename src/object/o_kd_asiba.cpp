// The hunt foothold: it waits 0.8 frames per unit of distance from the group's
// point (at most 160), sparkling over its last 30 frames, fades in over 80
// frames and then bobs 2 units as moving land. Its height change each frame
// goes into its work-3 area for the moving-land layer. It keeps nothing across
// unloading: loaded after its group was played it is there at once.
#include "src/object/o_kd_asiba.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_gwkdai.h"
#include "src/player/pl_command.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs each foothold as a small state machine: KdAsibaExec carries the entity's command from
// hidden through waiting and fading to present, with the entity's counter as the wait. The work
// area ties the parts together, since fade and bob feed the display callbacks and its own land
// object follows the bob. ObjectKdAsiba has to create that area first. The display callback
// changes with the state, from none to FadeDisplay to NormalDisplay.
KdAsibaModelSet KdAsibaModels;

namespace {

constexpr const char* kSource = "o_kd_asiba";
constexpr int kAppearSound = 0x100B;

KdAsibaWork* WorkOf(Task* t) { return static_cast<KdAsibaWork*>(t->work2); }
float Reach() { return KdAsibaModels.radius + 5.0f; }
using platform::crt::Rand01;

// Nine calls in ten spawn a sparkle, up to 35 units out and 5 up, turned by a random angle about
// the foothold's centre. A full turn is 65536 angle units.
void Sparkle(const EntityData* e) {
    if (Rand01() >= 0.9f) return;
    const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01();
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, static_cast<std::int32_t>(r3 * 65536.0f));
    const qzVector local{r1 * 35.0f, r2 * 5.0f, 0.0f};
    qzVector at;
    qzPointTransform(&m, &local, &at, 0);
    qzVector v;
    v.x = (Rand01() - 0.5f) * 0.2f;
    v.y = Rand01() - 0.5f;
    v.z = (Rand01() - 0.5f) * 0.2f;
    EffSpawnRingSparkle(&at, &v, 1.5f);
}

void Place(const Task* t, const KdAsibaWork* w) {
    const EntityData* e = t->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
}

void NormalDisplay(Task* t) {
    const KdAsibaWork* w = WorkOf(t);
    const qzObject* model = KdAsibaModels.foothold;
    // The push is tested last, so a return for a missing work area or model leaves the matrix
    // stack balanced.
    if (!w || !model || !model->model.get() || !qzMtxPush()) return;
    LightsGatherNear(&t->entity->pos, KdAsibaModels.radius);
    LightsApply(&t->entity->pos, &t->entity->rot);
    Place(t, w);
    qzTexListSetCurrent(KdAsibaModels.texList);
    qzModelDraw(static_cast<const qzModel*>(model->model.get()));
    qzMtxPop();
    LightsEnd();
}

// While it fades in, the foothold is drawn white and grows opaque: a colour
// offset of (fade, 1, 1, 1) on its chunk model.
void FadeDisplay(Task* t) {
    const KdAsibaWork* w = WorkOf(t);
    if (!w || !KdAsibaModels.fadeModel || !qzMtxPush()) return;
    Place(t, w);
    qzTexListSetCurrent(KdAsibaModels.texList);
    EffectColourOffsetBegin(w->fade, 1.0f, 1.0f, 1.0f);
    qzChunkModelDrawCached(KdAsibaModels.fadeModel);
    EffectColourOffsetEnd();
    qzMtxPop();
}

// The low three bits of the x rotation are a group number, not an angle, so Place turns the model
// by y alone.
bool GroupPoint(const Task* t, qzVector* p) {
    const int g = t->entity->rot.x & 7;
    return GwkDaiGroupState(g) == 1 && GwkDaiGroupPosition(g, p);
}

} // namespace

// The bounds are strict: radius 95 gives a reach of exactly 100 and so 0x48000001, radius 96 gives
// 0x28000001.
std::uint32_t KdAsibaLandClass(float reach) {
    if (reach > 200.0f) return 0x8000001;
    if (reach > 100.0f) return 0x28000001;
    if (reach > 30.0f) return 0x48000001;
    return 0x68000001;
}

void ObjectKdAsiba(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<KdAsibaWork*>(MemCallocTagged(1, sizeof(KdAsibaWork), kSource, __LINE__));
    if (!w) {
        task->exec = nullptr;
        return;
    }
    task->work2 = w;
    EntityData* e = task->entity;
    // A random 0 to 29 that exec adds to the frame counter, so that neighbours need not bob in
    // step.
    e->index = static_cast<std::uint8_t>(Rand01() * 30.0f);
    task->exec = KdAsibaExec;
    task->destructor = KdAsibaDestructor;
    e->command = kAsibaHidden;
    if (const qzObject* model = KdAsibaModels.foothold) {
        // Exec rewrites the height in this object every frame, so each foothold needs its own
        // copy; the installed one is shared and const.
        std::memcpy(&w->land, model, sizeof(qzObject));
        w->land.evalFlags &= ~3u;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        LandDynamicAdd(KdAsibaLandClass(Reach()), &w->land, task);
        w->landAdded = 1;
    }
    qzVector p;
    // A group already played skips the wait and the sparkles: fade starts at 1, so the first exec
    // goes past 1 and switches to NormalDisplay through the usual branch.
    if (GroupPoint(task, &p)) {
        e->counter = 0;
        w->fade = 1.0f;
        e->command = kAsibaFading;
        task->displaySorted = FadeDisplay;
    }
}

void KdAsibaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    KdAsibaWork* w = WorkOf(task);
    qzVector p;
    if (e->command == kAsibaHidden && GroupPoint(task, &p)) {
        // At 100 units the wait is 80 frames; from 200 units on it stays at 160. The state tests
        // below are not exclusive, so at distance 0 one call goes from hidden to fading.
        e->counter = static_cast<std::uint16_t>(std::fmin(qzVecDistance(&p, &e->pos) * 0.8f, 160.0f));
        e->command = kAsibaWaiting;
    }
    if (e->command == kAsibaWaiting) {
        if (e->counter < 30) Sparkle(e);
        if (e->counter == 0) {
            e->command = kAsibaFading;
            w->fade = 0.0f;
            task->displaySorted = FadeDisplay;
            SePlay(kAppearSound);
        } else {
            --e->counter;
        }
    }
    if (e->command == kAsibaFading) {
        w->fade += 0.0125f;
        if (w->fade > 1.0f) {
            w->fade = 1.0f;
            e->command = kAsibaPresent;
            task->display = NormalDisplay;
            task->displaySorted = nullptr;
        }
    }
    // At 768 of 65536 units a frame, one bob lasts about 85 frames.
    if (e->command >= kAsibaFading)
        w->bob = 2.0f * qzSinAng(static_cast<std::int32_t>((e->index + FrameCounter) * 768));
    if (!w->landAdded) return;
    const float y = e->pos.y + w->bob;
    // The change has to be taken before land.pos[1] is overwritten below, or it would come out as
    // 0.
    if (auto* w3 = static_cast<TaskWork3*>(task->work3)) w3->w[5].f = w3->w[12].f = y - w->land.pos[1];
    w->land.pos[1] = y;
    const qzVector landAt{w->land.pos[0], w->land.pos[1], w->land.pos[2]};
    if (e->command != kAsibaHidden && PlayerWithinRadius(&landAt, Reach()))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100);
}

void KdAsibaDestructor(Task* task) {
    KdAsibaWork* w = WorkOf(task);
    if (!w) return;
    // The land object lies inside the work block, so it is unregistered before the block is freed.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
