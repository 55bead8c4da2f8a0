// The two-leaf sliding door "SHUTTER": a switch, a group of enemies gone, a
// group of dynamite gone or a player in front opens it; an alarm, the lock,
// the leaves sliding apart and bouncing on their stops. The proximity door
// slides shut again; the others slam shut when their condition fails.
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22_shutter.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

namespace {

// Drives a door through the states in the entity's action: 0 closed, 1 alarm, 2 lock, 3 leaves
// opening, 4 open, 5 closing and 6 bouncing shut. Each frame Shutter22Exec asks Shutter22OpenTest
// whether the condition holds, lets ShutterStep advance the state, and then moves the collision
// boxes to match. The work block carries the result to the display: s1 is the lock's travel and s2
// the leaves' travel, both from 0 to 1, the b and u values are bounce offsets and speeds, and
// lampA and lampB are brightnesses.
constexpr const char* kFile = "o_cg_shutter";
// Starting bounce speeds of the two leaves and the top bar, used as they are on opening and
// negated on closing.
constexpr float kOpenBounce[3] = {1.0f, 1.5f, 2.0f};

CollisionShape Box(std::uint32_t flags, qzVector centre, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeGravityBox;
    s.contact = 0x77;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}
// Boxes for the right leaf, the left leaf and a fixed slab below the door's base, for a closed
// door at heading 0. They stay unchanged, and ShapesFollow works on copies.
const CollisionShape kTemplates[3] = {
    Box(0x8000, {20.0f, 30.0f, 0.0f}, 60.0f, 30.0f, 18.0f),
    Box(0, {-55.0f, 30.0f, 0.0f}, 25.0f, 30.0f, 18.0f),
    Box(0, {-30.0f, -5.5f, 0.0f}, 100.0f, 5.0f, 20.0f),
};

ShutterWork* WorkOf(Task* task) { return static_cast<ShutterWork*>(task->work2); }
int KindOf(const EntityData* e) { return e->rot.z & 3; }
int IdOf(const EntityData* e) { return e->rot.x & 0xFF; }

// Moves three damped springs by one frame, one for each leaf and one for the top bar. The
// stiffness rises from 0.2 to 0.24, so they drift out of step. For example, an offset of 0 with
// speed 1 becomes offset 1 with speed 0.783.
void Springs(ShutterWork* w, bool closing) {
    float* b[3] = {&w->b1, &w->b2, &w->b3};
    float* u[3] = {&w->u1, &w->u2, &w->u3};
    for (int k = 0; k < 3; ++k) {
        *b[k] += *u[k];
        *u[k] = 0.983f * *u[k] - (0.2f + 0.02f * k) * *b[k];
        // When opening, the offset may not go below 0, the open stop. A speed of -0.5 there comes
        // back as 0.3.
        if (!closing && *b[k] < 0.0f) {
            *b[k] = 0.0f;
            *u[k] = 0.6f * std::fabs(*u[k]);
        }
        // The mirror case for closing: offsets stay at or below 0, so the parts rebound towards
        // open.
        if (closing && *b[k] > 0.0f) {
            *b[k] = 0.0f;
            *u[k] = -0.6f * std::fabs(*u[k]);
        }
    }
}

// Rebuilds the live boxes from the templates on each call, so rounding does not build up. It uses
// the leaves' travel without the bounce offsets, so the bounce is seen but does not move the
// collision.
void ShapesFollow(Task* task, float s2) {
    CollisionInfo* c = task->entity->colli;
    if (!c || c->shapeCount < 3) return;
    CollisionShape copies[3] = {kTemplates[0], kTemplates[1], kTemplates[2]};
    copies[0].centre.x = 20.0f + 95.0f * s2;
    copies[1].centre.x = -55.0f - 30.5f * s2;
    // Holds the heading without any translation, which lets the same matrix turn both the centres
    // and the sizes.
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, task->entity->rot.y);
    for (int i = 0; i < 3; ++i) {
        CollisionShape& live = c->shapes[i];
        qzPointTransform(&m, &copies[i].centre, &live.centre, 1);
        const qzVector half = {copies[i].a, copies[i].b, copies[i].c};
        qzVector turned;
        qzPointTransform(&m, &half, &turned, 1);
        // Turning can make a size negative, so the sign is dropped. At a quarter turn the right
        // leaf's 60, 30, 18 becomes 18, 30, 60.
        live.a = std::fabs(turned.x);
        live.b = std::fabs(turned.y);
        live.c = std::fabs(turned.z);
    }
    // The radius depends on the boxes, so it has to be refreshed after they move.
    CollisionCalcRadius(task);
}

void Shutter22Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    ShutterWork* w = WorkOf(task);
    if (!w) return;
    // The step comes first so that the boxes below use this frame's travel.
    ShutterStep(task, Shutter22OpenTest(task) != 0);
    if (e->colli) {
        ShapesFollow(task, w->s2);
        CollisionListAdd(task);
    }
}

// Draws a part at its template position plus a slide. A null part is skipped, so callers need not
// check for missing children, and the colour matters only when tinted is set.
void DrawPart(const qzObject* part, float dx, float dy, std::uint32_t colour, bool tinted) {
    if (!part) return;
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, part->pos[0] + dx, part->pos[1] + dy, part->pos[2]);
    if (tinted) ModelDrawSortedFlag(CgModelOf(part), colour);
    else ModelDrawSorted(CgModelOf(part));
    qzMtxPop();
}

void Shutter22Display(Task* task) {
    const EntityData* e = task->entity;
    const ShutterWork* w = WorkOf(task);
    // Parts by their order under "draw_cg_shutter": leaf L, lock bolt, lamp
    // A, lamp B, status lamp, leaf R, top bar.
    const qzObject* door = CgTemplate("draw_cg_shutter");
    if (!w || !door || !qzMtxPush()) return;
    const qzObject* parts[7] = {};
    const qzObject* p = door->child.get();
    for (int i = 0; i < 7 && p; ++i, p = p->sibling.get()) parts[i] = p;
    // Nearer to the camera than the followed player, the door shows its
    // two see-through leaves only.
    const int view = CameraViewIndex == 1 ? 1 : 0;
    const EntityData* followed = PlayerEntities[view];
    const float doorDepth = CgViewDepth(&e->pos);
    if (followed && doorDepth < CgViewDepth(&followed->pos) && !DemoMode) {
        // "draw_cg_shutter_clear": the see-through leaf L, then leaf R.
        const qzObject* clear = CgTemplate("draw_cg_shutter_clear");
        const qzObject* leafL = clear ? clear->child.get() : nullptr;
        const qzObject* leafR = leafL ? leafL->sibling.get() : nullptr;
        qzTexListSetCurrent(Stage22ObjectTextures);
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        DrawPart(leafL, -30.5f * w->s2 + w->b1, 0.0f, 0x70FFFFFFu, true);
        DrawPart(leafR, 95.0f * w->s2 - w->b2, 0.0f, 0x70FFFFFFu, true);
        qzMtxPop();
        return;
    }
    // The lamp's brightness scales the blink: at 0 the lamp stays dark grey, at 1 it blinks up to
    // white.
    const std::uint32_t a = ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(20, 38, 6) * w->lampA);
    const std::uint32_t b = ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(10, 14, 3) * w->lampB);
    // The status lamp blinks only while the door is closed and is steady white in the other
    // states.
    const std::uint32_t status =
        e->action == 0 ? ColorLerp(0xFF101010u, 0xFFFFFFFFu, BlinkFactor(15, 30, 5)) : 0xFFFFFFFFu;
    // The bounce is subtracted here and added for the left leaf, so a positive offset brings both
    // leaves back towards the middle.
    const float leafR = 95.0f * w->s2 - w->b2;
    qzTexListSetCurrent(Stage22ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Seen closed from its back (the camera on its -z side, beyond 100):
    // the closed-door model with its two lamps.
    qzMatrix top;
    qzMtxGet(&top);
    const qzVector axisZ = {0.0f, 0.0f, 1.0f};
    qzVector v;
    qzPointTransform(&top, &axisZ, &v, 1);
    const qzObject* back = CgTemplate("draw_cg_shutter_back");
    if (back && e->action == kShutterClosed && doorDepth > 100.0f && v.z < 0.0f) {
        ModelDrawSorted(CgModelOf(back));
        const qzObject* lampA = back->child.get();
        const qzObject* statusLamp = lampA ? lampA->sibling.get() : nullptr;
        // Fog is switched off for the lamps so that they keep their full colour at a distance, and
        // must be switched on again before anything else is drawn.
        FogOnFlag = 0;
        if (!FogSuppressed) qzFogApply();
        if (KindOf(e) != 3) DrawPart(lampA, leafR + 20.0f * w->s1, 0.0f, a, true);
        DrawPart(statusLamp, leafR, 0.0f, status, true);
        FogOnFlag = 1;
        if (!FogSuppressed) qzFogApply();
        qzMtxPop();
        return;
    }
    DrawPart(parts[0], -30.5f * w->s2 + w->b1, 0.0f, 0, false);
    // The bolt rides on the right leaf and slides up to 20 further as the lock opens; the two
    // lamps drawn with the same offset move with it.
    DrawPart(parts[1], leafR + 20.0f * w->s1, 0.0f, 0, false);
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    if (KindOf(e) != 3) DrawPart(parts[2], leafR + 20.0f * w->s1, 0.0f, a, true);
    DrawPart(parts[3], leafR + 20.0f * w->s1, 0.0f, b, true);
    DrawPart(parts[4], leafR, 0.0f, status, true);
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    DrawPart(parts[5], leafR, 0.0f, 0, false);
    DrawPart(parts[6], 0.0f, 55.0f * w->s2 - w->b3, 0, false);
    qzMtxPop();
}

void Shutter22Destroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 299);
    task->work2 = nullptr;
}

} // namespace

// Returns 1 while the door's condition holds. It changes nothing itself; ShutterStep decides what
// the answer means in the current state.
int Shutter22OpenTest(Task* task) {
    const EntityData* e = task->entity;
    const int id = IdOf(e);
    switch (KindOf(e)) {
    // The id can be as high as 255, so it is checked against the switch count before it is used as
    // an index.
    case 0: return id < kSwitchCount && (SwitchStates[id] & 1) ? 1 : 0;
    case 1: return EnemyTagCounters[id] == 0 ? 1 : 0;
    case 2: return DynamiteCountByKind(id) == 0 ? 1 : 0;
    default: {
        // Turns the player's offset into the door's own frame, so one window fits any heading. At
        // heading 0 a player 140 ahead on +z is inside, while one 140 behind is outside, because
        // the back reaches only 80.
        const float s = qzSinAng(-e->rot.y), c = qzCosAng(-e->rot.y);
        for (int n = 0; n < 2; ++n) {
            const EntityData* p = PlayerEntities[n];
            if (!p) continue;
            const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
            // RotY(-heading) applied to the offset.
            const float x = c * dx + s * dz;
            const float z = -s * dx + c * dz;
            if (dy > -10.0f && dy < 80.0f && std::fabs(x) < 100.0f && z > -80.0f && z < 150.0f) return 1;
        }
        return 0;
    }
    }
}

// Applies the open condition first and then runs the resulting state, so a change of state takes
// effect in the same frame.
void ShutterStep(Task* task, bool open) {
    EntityData* e = task->entity;
    ShutterWork* w = WorkOf(task);
    const int kind = KindOf(e);
    if (open && e->action == 0) {
        // A door waiting for enemies also needs a player nearby before it starts: with scale.x at
        // 50 the radius is 150. The other kinds start at once.
        if (kind != 1 || PlayerWithinRadius(&e->pos, e->scale.x + 100.0f)) {
            e->action = 1;
            SePlay(0x0006);
        }
    } else if (!open) {
        // The proximity door starts to close only from fully open, so an opening under way
        // finishes first. Once closing, it must get back to state 0 before it can open again.
        if (kind == 3) {
            if (e->action == 4) e->action = 5;
        } else {
            // The other kinds jump straight to state 0, whose case clears both travels in the same
            // frame.
            e->action = 0;
        }
    }
    switch (e->action) {
    case 0:
        w->lampA = 1.0f;
        w->lampB = 0.0f;
        w->s2 = 0.0f;
        w->s1 = 0.0f;
        break;
    case 1:
        w->lampA = w->lampB = 1.0f;
        // From a counter of 0 the alarm lasts 16 frames. The counter is cleared afterwards for its
        // next use.
        if (++e->counter > 15) {
            e->action = 2;
            e->counter = 0;
        }
        break;
    case 2:
        w->lampA = 0.0f;
        w->lampB = 1.0f;
        // The lock takes about 20 frames to travel its full way, and the leaves do not move until
        // it has.
        w->s1 += 0.05f;
        if (w->s1 > 1.0f) {
            w->s1 = 1.0f;
            e->action = 3;
        }
        break;
    case 3:
        w->lampA = 0.0f;
        w->lampB = 1.0f;
        // At 0.015 a frame the leaves need 67 frames to open. On reaching the stop they receive
        // their bounce speeds, which state 4 then plays out.
        w->s2 += 0.015f;
        if (w->s2 > 1.0f) {
            w->s2 = 1.0f;
            e->action = 4;
            SePlay(0x0007);
            w->u1 = kOpenBounce[0];
            w->u2 = kOpenBounce[1];
            w->u3 = kOpenBounce[2];
        }
        break;
    case 4:
        w->lampA = 0.0f;
        w->lampB = 1.0f;
        Springs(w, false);
        break;
    case 5:
        w->lampA = w->lampB = 1.0f;
        // The lock runs back first. While it is held at 0, this test passes on each frame and the
        // leaves slide shut.
        w->s1 -= 0.05f;
        if (w->s1 <= 0.0f) {
            w->s1 = 0.0f;
            w->s2 -= 0.015f;
            if (w->s2 < 0.0f) {
                w->s2 = 0.0f;
                e->counter = 0;
                e->action = 6;
                // Negative speeds throw the parts back towards open, the side on which the closing
                // springs let them move.
                w->u1 = -kOpenBounce[0];
                w->u2 = -kOpenBounce[1];
                w->u3 = -kOpenBounce[2];
            }
        }
        break;
    case 6:
        w->lampA = 1.0f;
        w->lampB = 0.0f;
        Springs(w, true);
        // Gives the closing bounce 21 frames, counted from the 0 set in state 5, before the door
        // counts as closed again.
        if (++e->counter > 20) e->action = 0;
        break;
    default: break;
    }
}

void ObjectCgShutter(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<ShutterWork*>(MemCallocTagged(1, sizeof(ShutterWork), kFile, 249));
    if (!w) return;
    if (task->work2) MemFreeTagged(task->work2, kFile, 249);
    task->work2 = w;
    task->display = Shutter22Display;
    task->exec = Shutter22Exec;
    task->destructor = Shutter22Destroy;
    CollisionInit(task, kTemplates, 3, 4);
    // The templates describe an unturned door, so the boxes are turned to the placed heading here,
    // before the first exec call.
    if (task->entity->colli) ShapesFollow(task, 0.0f);
    task->entity->action = 0;
}
