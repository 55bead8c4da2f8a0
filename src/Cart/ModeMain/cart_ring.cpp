// The kart rings (placed one by one or in lines by "G RING") and the item
// balloon: a racer takes a ring or pops a balloon; a player's kart gains
// rings and boost charge (or, from a balloon, invincibility); both grow back
// after a minute.
#include "src/Cart/ModeMain/cart_objects.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_jama.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/object/o_balloon.h"
#include "src/object/o_ring.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr CollisionShape kRingShape = {0, kShapeSphere, 0xB0, 0, 0x240000, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr CollisionShape kBalloonShape = {0, kShapeSphere, 0xB0, 0, 0x240000, {0.0f, -4.13f, 0.0f}, 38.0f, 0.0f, 0.0f, 0, 0, 0, 0};

void Remove(Task* t) {
    if (t->setEntry)
        ObjectRetire(t);
    else
        TaskSetDeleted(t);
}

// The ring's grow scale in its scale x, its timer in the counter word.
void RingDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (e->mode != 2 || CartFarFromCamera(e->pos) || !RingModels.detail[0]) return;
    qzTexListSetCurrent(RingModels.texList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScaleV(nullptr, e->scale.x, e->scale.x, e->scale.x);
    qzModelDraw(RingModels.detail[0]);
    qzMtxPop();
}

void BalloonDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (e->mode == 5 || CartFarFromCamera(e->pos) || !BalloonModels.model) return;
    qzTexListSetCurrent(BalloonModels.texList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScaleV(nullptr, e->scale.x, e->scale.y, e->scale.z);
    // A popped balloon fades over its 60 frames: the obstacle cars'
    // translucent state, put back after.
    const CartJamaLook look = CartJamaLookOf(CartBalloonAlpha(e->mode, e->counter), qzControlFlags);
    float colour[4];
    std::copy(std::begin(ConstantColor), std::end(ConstantColor), colour);
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    if (look.translucent) {
        std::copy(std::begin(look.colour), std::end(look.colour), ConstantColor);
        qzControlFlags = look.flags;
        RenderStateWords[1] = look.blend;
        RenderStateWords[2] = look.alphaRef;
    }
    qzChunkModelDrawCached(BalloonModels.model);
    if (look.translucent) {
        std::copy(std::begin(colour), std::end(colour), ConstantColor);
        qzControlFlags = flags;
        RenderStateWords[1] = words[0];
        RenderStateWords[2] = words[1];
    }
    qzMtxPop();
}

} // namespace

float CartBalloonAlpha(int mode, int timer) {
    if (mode != 4) return 1.0f;
    return static_cast<float>(60 - timer) / 60.0f;
}

void CartRingExec(Task* t) {
    EntityData* e = t->entity;
    if (!e) return;
    if (e->mode != 4 && CartFarFromAllCameras(e->pos)) return;
    switch (e->mode) {
    case 0:
        t->display = RingDisplay;
        CollisionInit(t, &kRingShape, 1, 5);
        e->mode = 1;
        break;
    case 1:
        e->mode = 2;
        e->scale.x = 0.0f;
        break;
    case 2: {
        e->scale.x = std::min(e->scale.x + 1.0f / 30.0f, 1.0f);
        Task* racer = nullptr;
        if (CartHitByRacer(t, &racer)) {
            e->mode = 3;
            if (CartCarWork* w = CartWorkOf(racer); w && w->playerNumber >= 0) {
                RingsAdd(w->playerNumber, 1);
                SePlay(0x8005, t);
                ++w->boostCharge;
            }
        }
        CollisionListAdd(t);
        break;
    }
    case 3:
        RingPickupSparkle(t);
        e->mode = 4;
        e->counter = 3600;
        break;
    case 4:
        if (e->counter == 0 || --e->counter == 0) e->mode = 1;
        break;
    default:
        Remove(t);
        return;
    }
    e->rot.y += 364;
}

Task* CartRingCreate(const qzVector& at) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartRingExec, "CartRingExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->entity->pos = at;
    return t;
}

void CartGRingExec(Task* t) {
    EntityData* e = t->entity;
    if (!e || e->mode != 0) return;
    const int n = e->rot.x;
    qzVector at = e->pos;
    for (int i = 0; i < n; ++i) {
        CartRingCreate(at);
        at = {at.x + e->scale.x, at.y + e->scale.y, at.z + e->scale.z};
    }
    if (PlacementEntry* entry = t->setEntry) {
        entry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        t->exec = TaskDelete;
    } else {
        TaskSetDeleted(t);
    }
}

CartBalloonGift CartBalloonGiftOf(int type, int k, int r) {
    switch (type) {
    case 1: return {kCartBalloonBonus[k] + 5, 5};
    case 2: return {kCartBalloonBonus[k] + 10, 10};
    case 3: return {kCartBalloonBonus[k] + 20, 20};
    default: return r == 3 ? CartBalloonGift{-1, 0} : CartBalloonGift{kCartBalloonBonus[r], kCartBalloonBonus[r]};
    }
}

// The timer in the counter word, the wobble's frame in the index byte.
void CartBalloonExec(Task* t) {
    EntityData* e = t->entity;
    if (!e) return;
    t->display = nullptr;
    t->displayAfterSorted = BalloonDisplay;
    if (e->mode != 4 && CartFarFromAllCameras(e->pos)) return;
    switch (e->mode) {
    case 0:
        CollisionInit(t, &kBalloonShape, 1, 5);
        e->mode = 1;
        break;
    case 1:
        e->mode = 2;
        e->scale = {0.0f, 0.0f, 0.0f};
        break;
    case 2:
        e->scale.x += 1.0f / 30.0f;
        e->scale.y += 1.0f / 30.0f;
        e->scale.z += 1.0f / 30.0f;
        if (e->scale.x >= 1.0f) e->mode = 3;
        break;
    case 3: {
        Task* racer = nullptr;
        if (CartHitByRacer(t, &racer)) {
            e->mode = 4;
            e->counter = 0;
            if (CartCarWork* w = CartWorkOf(racer); w && w->playerNumber >= 0) {
                VibrationStart(w->playerNumber, 1, 48, 0);
                const int k = static_cast<int>(StageFrameCounter % 3);
                const int type = e->rot.x;
                const int r = (type >= 1 && type <= 3) ? 0 : static_cast<int>(platform::crt::Rand01() * 4.0f);
                const CartBalloonGift gift = CartBalloonGiftOf(type, k, r);
                if (gift.rings < 0) {
                    CartInvincibleStart(racer);
                } else {
                    RingsAdd(w->playerNumber, gift.rings);
                    w->boostCharge += gift.charge;
                }
            }
            SePlay(0x800D, t);
            break;
        }
        const std::int32_t a = e->index * 256;
        e->scale = {1.0f + 0.02f * qzSinAng(a), 1.0f, 1.0f + 0.02f * qzCosAng(a)};
        ++e->index;
        CollisionListAdd(t);
        break;
    }
    case 4:
        ++e->counter;
        e->scale.x += 0.03f;
        e->scale.y += 0.03f;
        e->scale.z += 0.03f;
        if (e->counter > 60) {
            e->mode = 5;
            e->counter = 3600;
        }
        break;
    case 5:
        if (e->counter == 0 || --e->counter == 0) e->mode = 1;
        break;
    default:
        Remove(t);
        break;
    }
}
