// The dash and jump panels of the kart courses: every racer on one is
// launched along the panel's yaw; a player's kart also vibrates and, when the
// panel's cool-down allows, plays its kind's panel sound. The jump panel is a
// ramp of moving land; the dash panel's arrows scroll.
#include "src/Cart/ModeMain/cart_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/world/land.h"

#include <cstring>

namespace {

constexpr CollisionShape kDashShape = {0, kShapeCapsule, 0x70, 0xE0, 0, {0.0f, 0.0f, 0.0f}, 20.0f, 20.0f, 0.0f, 0, 0, 0, 0};
constexpr CollisionShape kJumpShape = {0, kShapeCapsule, 0x70, 0xE0, 0, {0.0f, 50.0f, 50.0f}, 20.0f, 1.0f, 0.0f, 0, 0, 0, 0};

// One phase for all dash panels: each unclipped panel advances it when its exec runs and passes it
// to the same plate model.
std::uint16_t DashPhase; // the arrows' scroll phase

const qzObject* Model(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

void DrawModel(const EntityData* e, const qzObject* model);

void DashDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    DrawModel(e, Model("object_dash_dash_p_dash_p"));
    DrawModel(e, Model("object_dash_plate1_plate1"));
}

void JumpDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    DrawModel(e, Model("object_cart_jumpdai_jumpdai"));
}

// The land comes off the dynamic list before its memory is freed, so the list is not left holding
// a freed node. work3 is null when the ramp model or its allocation failed.
void JumpDestroy(Task* t) {
    if (auto* land = static_cast<qzObject*>(t->work3)) {
        LandDynamicRemove(t, land);
        MemFreeTagged(land, "o_JumpPanel", 84);
    }
    t->work3 = nullptr;
}

} // namespace

// A panel's hits: every racer launched along u turned by the yaw; the
// cool-down (p3 of the dash panel, the counter word of the jump panel) lets
// one player's kart sound at a time.
int CartPanelHits(Task* t, const qzVector& u, float* coolDown) {
    EntityData* e = t->entity;
    const CollisionInfo* c = e->colli;
    if (!c) return 0;
    qzMatrix m;
    // A zero translation starts from the identity, so u is only turned by the yaw, once for all
    // hits.
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, e->rot.y);
    qzVector turned;
    qzVecTransform(&m, &u, &turned);
    int launched = 0;
    for (int i = 0; i < kCollisionHits && i < c->hitCount; ++i) {
        const CollisionHitRecord& h = c->hits[i];
        if (h.otherShape == 0xFF) break;
        if (!CartIsRacer(h.other)) continue;
        CartCarWork* w = CartWorkOf(h.other);
        if (!w) continue;
        CartLaunch(w, h.other->entity, turned);
        ++launched;
        // A computer kart (playerNumber -1) is launched and counted, but goes no further.
        if (w->playerNumber < 0) continue;
        VibrationStart(w->playerNumber, 4, 15, 0);
        // Set inside the loop, so a second player's kart hit in the same call is launched and
        // vibrates but stays silent. The callers take off 1 per run before the hits: 30 set now
        // reaches 0 on the 30th run after, and the sound can play again.
        if (*coolDown <= 0.0f) {
            CartKindSound(w, 0);
            *coolDown = 30.0f;
        }
    }
    return launched;
}

namespace {

void DrawModel(const EntityData* e, const qzObject* model) {
    if (!model) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")));
    // A failed push leaves before the pop, which keeps the matrix stack balanced.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDrawCollected(model);
    qzMtxPop();
}

} // namespace

void CartDashPanelExec(Task* t) {
    EntityData* e = t->entity;
    // Taken before the clip call: nothing in this function advances the mode, and the set-up below
    // needs the value from before that call.
    const bool first = e && e->mode == 0;
    if (CartObjectClip(t, DashDisplay)) return;
    if (first) {
        CollisionInit(t, &kDashShape, 1, 4);
        e->scale.z = 0.0f;
    }
    // scale.z is no size here but the sound cool-down in frames, cleared at set-up so that the
    // first hit can sound.
    if (e->scale.z > 0.0f) e->scale.z -= 1.0f;
    // scale.x is the launch speed along the panel's own -z: 8 at yaw 0 gives (0, 0, -8).
    CartPanelHits(t, {0.0f, 0.0f, -e->scale.x}, &e->scale.z);
    CollisionListAdd(t);
    // The mask is applied before the step, so the overshoot carries over instead of restarting at
    // 0: 16380 becomes 16440, then 56 + 60 = 116.
    DashPhase = static_cast<std::uint16_t>((DashPhase & 0x3FFFu) + 60u);
    CartUvScroll(static_cast<const CartPatternTable*>(DataLibGetSymbol("PlistTblData")),
                 Model("object_dash_plate1_plate1"), 0, DashPhase);
}

void CartJumpPanelExec(Task* t) {
    EntityData* e = t->entity;
    if (!e) return;
    if (e->mode == 0) {
        e->mode = 1;
        t->display = JumpDisplay;
        t->destructor = JumpDestroy;
        if (const auto* ramp = Model("object_cart_jumpdai_colli")) {
            if (auto* land = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "o_JumpPanel", 84))) {
                // Each panel places its own copy of the node, leaving the library's node
                // unchanged. The copy is shallow: its model pointers still lead to library data,
                // so only the node itself is freed later.
                std::memcpy(land, ramp, sizeof(qzObject));
                land->pos[0] = e->pos.x;
                land->pos[1] = e->pos.y;
                land->pos[2] = e->pos.z;
                land->ang[0] = 0;
                land->ang[1] = e->rot.y;
                land->ang[2] = 0;
                t->work3 = land;
                LandDynamicAdd(0x20000001u, land, t);
            }
        }
        CollisionInit(t, &kJumpShape, 1, 4);
        e->counter = 0;
        return;
    }
    if (CartObjectClip(t, JumpDisplay)) return;
    // The counter is an integer word and the hit routine takes a float, so it goes through a
    // local. It holds whole numbers from 0 to 30 and is not lowered below 0, so the cast back
    // loses nothing.
    float coolDown = e->counter;
    if (coolDown > 0.0f) coolDown -= 1.0f;
    CartPanelHits(t, {0.0f, e->scale.y, e->scale.z}, &coolDown);
    e->counter = static_cast<std::uint16_t>(coolDown);
    CollisionListAdd(t);
}
