// The capsule bombs.
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/object/comobj.h"
#include "src/object/o_item.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/lc_light.h"
#include "src/stage_kit/final_base/o_ee_dmgcol.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_kit/final_base/ta_vib.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Moves a capsule bomb up or down a vertical run and takes it through riding, fuse and explosion,
// then back to riding after a wait. CapsuleBombExec drives these states through action, while one
// counter serves in turn as end hold, fuse time and time since the blast. A nonzero command on the
// entity, whose child is the hit target, starts the fuse. CapsuleBombStart saves the placed height
// in scale.z as the middle of the run, and movement, drawing and end collision are all measured
// from it. The style in spare2 selects models, textures, sounds and blast effects.
constexpr CollisionShape kShapes[3] = {
    {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 15.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0, kShapeWorldCentre, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x77, 0, kShapeWorldCentre, {0.0f, 0.0f, 0.0f}, 15.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

bool Colony(const Task* task) { return task->spare2.i == kCapsuleColony; }
bool FinalBase(const Task* task) { return task->spare2.i == kCapsuleFinalBase; }
// Must give the list that fits LookOf's models, since both go by the same style.
qzTexList* ListOf(const Task* task) {
    if (FinalBase(task)) return CcObjectTextures;
    return Colony(task) ? Stage27ObjectTextures : Stage24ObjectTextures;
}

// The stages' models: top, bottom, whole capsule, end fitting, two fragments.
struct CapsuleLook {
    const char* top;
    const char* bottom;
    const char* whole;
    const char* end;
    const char* fragA;
    const char* fragB;
};
// The rows stand in the order of the style constants, which LookOf uses as the index.
const CapsuleLook kLooks[] = {
    {"draw_ee_capsule_top", "draw_ee_capsule_bottom", "draw_ee_capsule", "draw_ee_capsule_end",
     "draw_ee_capsule_frag_a", "draw_ee_capsule_frag_b"},
    {"draw_lc_capsule_top", "draw_lc_capsule_bottom", "draw_lc_capsule", "draw_lc_capsule_end",
     "draw_lc_capsule_frag_a", "draw_lc_capsule_frag_b"},
    {"draw_cc_capsule_top", "draw_cc_capsule_bottom", "draw_cc_capsule", "draw_cc_capsule_end",
     "draw_cc_capsule_frag_a", "draw_cc_capsule_frag_b"},
};
const CapsuleLook& LookOf(const Task* task) {
    const int style = task->spare2.i;
    // A style outside the range falls back to the engine room's row, so the table is not read out
    // of bounds.
    return kLooks[style >= kCapsuleEngineRoom && style <= kCapsuleFinalBase ? style : kCapsuleEngineRoom];
}

using platform::crt::Rand01;
// The sign of scale.y is dropped; the direction comes from the sign of scale.x.
float HalfRun(const EntityData* e) { return std::fabs(e->scale.y); }
// Only the low byte is the hold time; bit 0x100 of the same field switches the end fittings on in
// the display.
int HoldFrames(const EntityData* e) { return e->rot.x & 0xFF; }

// Throws out 40 fragments, five rows in each of eight directions, from a ring of radius 10 around
// the capsule. The ground height is taken once, at the capsule, and serves them all.
void Shatter(Task* task) {
    EntityData* e = task->entity;
    const float ground = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, nullptr);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    void* pieceA = DataLibGetSymbol(LookOf(task).fragA);
    void* pieceB = DataLibGetSymbol(LookOf(task).fragB);
    for (int i = 0; i < 8; ++i) {
        // 0x2000 is an eighth of a turn, 45 degrees.
        const std::int32_t a = i * 0x2000;
        const float s = qzSinAng(a), c = qzCosAng(a);
        for (int j = 0; j < 5; ++j) {
            // The rows lie 3 apart, from -7.5 to 4.5 around the capsule's height.
            const qzVector local = {10.0f * s, 3.0f * static_cast<float>(j) - 7.5f, 10.0f * c};
            // Lower rows are pushed down and upper ones up: j = 0 gives -1.0 and j = 4 gives 1.0
            // before the random part.
            const qzVector push = {s, static_cast<float>(j - 2) * 0.5f + 0.3f * Rand01(), c};
            qzVector at, v;
            qzPointTransform(&m, &local, &at, 0);
            qzPointTransform(&m, &push, &v, 1);
            // The axes are scaled by separate random numbers, so the fragments vary in direction
            // as well as in speed.
            v.x *= 0.8f + 1.5f * Rand01();
            v.y *= 0.8f + 1.5f * Rand01();
            v.z *= 0.8f + 1.5f * Rand01();
            // The two fragment models alternate like a chessboard around the ring and up the rows.
            void* piece = (i + j) % 2 ? pieceA : pieceB;
            const qzAngle3 turn{0, e->rot.y + a, 0};
            const std::uint32_t flags = FinalBase(task) ? 0x2000u : 0x22000u;
            if (piece) EfCrash3DBreakModelEx(&at, &turn, ground, &v, nullptr, piece, ListOf(task), flags);
        }
    }
}

void Explode(Task* task) {
    EntityData* e = task->entity;
    if (Colony(task)) SePlay(0x0B, nullptr, 0, 80);
    else if (FinalBase(task)) SePlay(0x0B, nullptr, 0, 0);
    else SePlay(0x15);
    // The counter starts again at 0 because the exploded state times the second shake, the fading
    // halves and the return by it.
    e->action = kCapsuleExploded;
    e->counter = 0;
    EnemyExplosionCreate(&e->pos, 3);
    DmgColCreate(&e->pos);
    ExpManAdd(&e->pos, 80.0f);
    EsShakeRadStart(&e->pos, 300.0f, 5.0f);
    // The colony's blast lights the stage instead of shaking the pad.
    if (Colony(task)) Stage27LightState.flash += kCapsuleFlashAtBlast;
    else if (!FinalBase(task)) TaVibStart(5, 4, 10, 60);
}

// One frame of the run. The capsule travels 20 past either end of its run, holds there, then jumps
// to the opposite side and goes on in the same direction. With base 100, scale.y 50 and a positive
// speed it climbs to 170 and starts again at 30. The hit target is removed once the capsule is
// past the end it heads for, here from 150 up, and made again after the jump.
void Ride(Task* task) {
    EntityData* e = task->entity;
    const float base = e->scale.z, half = HalfRun(e), lim = half + 20.0f;
    const float speed = e->scale.x;
    bool nearEnd;
    bool waiting = false;
    if (speed > 0.0f) {
        if (e->pos.y < base + lim) {
            // Speed is added without a clamp, so the last step may overshoot; the first hold frame
            // sets the exact height.
            e->pos.y += speed;
        } else if (e->counter > HoldFrames(e)) {
            e->pos.y = base - lim;
            e->counter = 0;
        } else {
            ++e->counter;
            e->pos.y = base + lim;
            waiting = true;
        }
        // Only the end ahead counts: after the jump the capsule can be hit at once, while still
        // outside the near end.
        nearEnd = e->pos.y >= base + half;
    } else {
        // A speed of 0 also lands in this branch; the capsule then stays at its placed height.
        if (e->pos.y > base - lim) {
            e->pos.y += speed;
        } else if (e->counter > HoldFrames(e)) {
            e->pos.y = base + lim;
            e->counter = 0;
        } else {
            ++e->counter;
            e->pos.y = base - lim;
            waiting = true;
        }
        nearEnd = e->pos.y <= base - half;
    }
    // The colony's capsules can be hit all along their run, except while
    // they wait at an end.
    if (Colony(task)) nearEnd = waiting;
    if (nearEnd) {
        // The child is marked through its exec rather than unlinked here, so firstChild may still
        // point to it; the code below therefore checks for TaskDelete before moving it.
        if (task->firstChild) task->firstChild->exec = TaskDelete;
    } else if (!task->firstChild && e->counter == 0 && e->command == 0) {
        ComObjCreateChildAt(task, &e->pos);
    }
    if (Task* child = task->firstChild; child && child->entity && child->exec != TaskDelete)
        child->entity->pos.y = e->pos.y;
    CollisionListAdd(task);
}

void DrawModel(const char* name, float x, float y, float z, std::int32_t yaw, bool tinted, std::uint32_t colour) {
    const qzModel* model = CgModelOf(CgTemplate(name));
    // The model is tested first, so a missing one leaves the matrix stack untouched and needs no
    // pop.
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (tinted) ModelDrawSortedFlag(model, colour);
    else ModelDrawSorted(model);
    qzMtxPop();
}

// The body spinning about y at the capsule, with the capsule's texture list.
void DrawBody(Task* task) {
    const EntityData* e = task->entity;
    // Sets its own list because the sorted pass can call this later, when another list may be
    // current.
    qzTexListSetCurrent(ListOf(task));
    DrawModel(LookOf(task).whole, e->pos.x, e->pos.y, e->pos.z,
              static_cast<std::int32_t>(FrameCounter * 224u) + e->rot.y, false, 0);
}

// An end fitting at height y: turned by the capsule's yaw and by the
// fitting's own x angle, its ring (the model's first texture) stepping
// through the ring pictures.
void DrawFitting(const Task* task, const char* name, float y) {
    const EntityData* e = task->entity;
    const qzObject* fitting = CgTemplate(name);
    const qzModel* model = CgModelOf(fitting);
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (fitting->ang[0]) qzMtxRotXOrTop(nullptr, fitting->ang[0]);
    // Writes into the shared template model, hence the const_cast. The picture must be set before
    // the draw; as it depends on FrameCounter alone, all fittings drawn in a frame show the same
    // one.
    CapsuleFittingRingSet(const_cast<qzModel*>(model), CapsuleFittingRingPicture(FrameCounter));
    ModelDrawSorted(model);
    qzMtxPop();
}

} // namespace

bool CapsuleBombInView(float depth) { return depth >= -50.0f && depth <= 500.0f; }

// Pictures 9 to 21, each held for two frames, repeat every 26 frames: frame 25 gives 9 + 12 = 21
// and frame 26 gives 9 again.
int CapsuleFittingRingPicture(std::uint32_t frame) { return 9 + static_cast<int>((frame / 2u) % 13u); }

// Searches the opaque meshes, then the translucent ones, and changes only the first texture
// parameter found. Returns false if the model is null or has none.
bool CapsuleFittingRingSet(qzModel* model, int picture) {
    if (!model) return false;
    for (int pass = 0; pass < 2; ++pass) {
        qzMesh* meshes = pass == 0 ? model->opaqueMeshes.get() : model->translucentMeshes.get();
        const int count = pass == 0 ? model->opaqueCount : model->translucentCount;
        for (int i = 0; meshes && i < count; ++i) {
            auto* params = static_cast<qzMeshParam*>(meshes[i].params.get());
            for (std::uint32_t k = 0; params && k < meshes[i].paramCount; ++k) {
                if (params[k].type != kCapsuleTextureParam) continue;
                // Only the picture bits under the mask are replaced; the parameter's other bits
                // stay as they were.
                params[k].value = (params[k].value & ~kCapsuleTextureMask) | (static_cast<std::uint32_t>(picture) & kCapsuleTextureMask);
                return true;
            }
        }
    }
    return false;
}

// The callback for the sorted pass. It reads the task when it is called, not when it was queued.
void CapsuleBombBodyDraw(Task* task) {
    if (task && task->entity) DrawBody(task);
}

// The order of the state tests matters. Return from the explosion comes first, so a renewed
// capsule rides in the same frame; the fuse is advanced before a hit is accepted, so a fresh fuse
// ends its first frame at counter 0, which the display relies on.
void CapsuleBombExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == kCapsuleExploded) {
        const int before = e->counter;
        e->counter = static_cast<std::uint16_t>(before + 1);
        if (before > kCapsuleWaitFrames) {
            // The old hit must be cleared, or the test below would light the fuse again at once.
            e->command = 0;
            e->counter = 0;
            e->action = kCapsuleRiding;
            // Puts the capsule at the lower limit of Ride. A rising one sets off from there; a
            // falling one first holds, then jumps to the top.
            e->pos.y = e->scale.z - HalfRun(e) - 20.0f;
        }
        // The second, wider shake comes ten frames after the blast, as Explode leaves the counter
        // at 0.
        if (e->counter == 10) {
            EsShakeRadStart(&e->pos, 350.0f, 10.0f);
            if (Colony(task)) Stage27LightState.flash += kCapsuleFlashAfter;
        }
    }
    if (e->action == kCapsuleFuse) {
        const int before = e->counter;
        e->counter = static_cast<std::uint16_t>(before + 1);
        if (before > kCapsuleFuseFrames) Explode(task);
    }
    if (e->action == kCapsuleRiding && e->command) {
        e->action = kCapsuleFuse;
        e->counter = 0;
        if (!FinalBase(task)) SePlay(0x1011);
        Shatter(task);
    }
    if (e->action == kCapsuleRiding) Ride(task);
}

void CapsuleBombDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The engine room's and the colony's capsules are drawn only from 50
    // behind the camera to 500 ahead of it.
    if (!FinalBase(task) && !CapsuleBombInView(CgViewDepth(&e->pos))) return;
    const float half = HalfRun(e);
    const CapsuleLook& look = LookOf(task);
    qzTexListSetCurrent(ListOf(task));
    if (e->action == kCapsuleFuse) {
        const float t = std::fmin(1.0f, static_cast<float>(e->counter) / 20.0f);
        // The halves start 9.5 above and below the centre and close faster and faster: 9.5 at
        // counter 0, 7.125 at 10, and together from 20 on.
        const float o = 9.5f * (1.0f - t * t);
        DrawModel(look.top, e->pos.x, e->pos.y + o, e->pos.z, e->rot.y, false, 0);
        DrawModel(look.bottom, e->pos.x, e->pos.y - o, e->pos.z, e->rot.y, false, 0);
    } else if (e->action == kCapsuleExploded && e->counter < 30) {
        // Falls from 1 at the blast to 0.5 after 15 frames, taking the halves from opaque white
        // towards a fully transparent red.
        const float f = std::fmax(0.0f, std::fmin(1.0f, 1.0f - static_cast<float>(e->counter) / 30.0f));
        const std::uint32_t colour = ColorLerp(0x00FF1010u, 0xFFFFFFFFu, f);
        DrawModel(look.top, e->pos.x, e->pos.y, e->pos.z, e->rot.y, true, colour);
        DrawModel(look.bottom, e->pos.x, e->pos.y, e->pos.z, e->rot.y, true, colour);
    }
    // The whole body is still drawn on the fuse's first frame, together with the two halves.
    if (e->action == kCapsuleRiding || (e->action == kCapsuleFuse && e->counter == 0)) {
        // The body waits for the depth-sorted pass (its depth the body's
        // radius + 15 nearer); the final base's draws it at once.
        const qzModel* body = CgModelOf(CgTemplate(look.whole));
        if (FinalBase(task) || !SortedQueueInUse()) {
            DrawBody(task);
        } else if (body) {
            const SortedCallback record = {task, CapsuleBombBodyDraw};
            ModelQueueSorted(&record, &e->pos, body->radius + 15.0f);
        }
        // Restores the capsule's list for the fittings, whichever way the body was drawn or
        // queued.
        qzTexListSetCurrent(ListOf(task));
    }
    if (e->rot.x & 0x100) {
        if (FinalBase(task)) {
            // The fittings sit at the ends of the run, not at the capsule, and are drawn in every
            // state.
            DrawModel(look.end, e->pos.x, e->scale.z + half, e->pos.z, e->rot.y, false, 0);
            DrawModel(look.end, e->pos.x, e->scale.z - half, e->pos.z, e->rot.y, false, 0);
        } else {
            DrawFitting(task, look.end, e->scale.z + half);
            DrawFitting(task, look.end, e->scale.z - half);
        }
    }
}

// Marks the entry only if the capsule leaves while exploded, so that CapsuleBombStart can take up
// the wait again.
void CapsuleBombRelease(Task* task) {
    if (task->setEntry && task->entity && task->entity->action == kCapsuleExploded) task->setEntry->user = 1;
}

void CapsuleBombStart(Task* task, int style) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = CapsuleBombDisplay;
    task->exec = CapsuleBombExec;
    task->destructor = CapsuleBombRelease;
    task->spare2.i = style;
    // The engine room's capsule makes sure of its blast's pictures itself;
    // the colony and the final base load them with the stage.
    if (style == kCapsuleEngineRoom) ExplosionTexLoad();
    EntityData* e = task->entity;
    // Has to happen before Ride changes pos.y and before the end spheres below are placed from it.
    e->scale.z = e->pos.y;
    ComObjCreateChildAt(task, &e->pos);
    // The colony's capsule has no end spheres.
    CollisionInit(task, kShapes, style == kCapsuleColony ? 1 : 3, 4);
    // The end spheres have world centres and stay put while the capsule moves, so placing them
    // once is enough. The radius must be computed again afterwards, as the centres came from the
    // template as zero.
    if (CollisionInfo* c = e->colli; c && c->shapeCount == 3) {
        const float half = HalfRun(e);
        c->shapes[1].centre = {e->pos.x, e->scale.z + half, e->pos.z};
        c->shapes[2].centre = {e->pos.x, e->scale.z - half, e->pos.z};
        CollisionCalcRadius(task);
    }
    // A marked capsule starts in the exploded state without a new blast and rides once the wait is
    // over.
    if (task->setEntry && task->setEntry->user) e->action = kCapsuleExploded;
}

void ObjectCapsuleBomb(Task* task) { CapsuleBombStart(task, kCapsuleEngineRoom); }
void ObjectLcCapsuleBomb(Task* task) { CapsuleBombStart(task, kCapsuleColony); }
