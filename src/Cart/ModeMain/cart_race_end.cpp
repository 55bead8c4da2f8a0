// The ends of a kart race: the ending car, time over and the result screen
// (see cart_race_end.h).
#include "src/Cart/ModeMain/cart_race_end.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/viewport.h"

std::int32_t CartPickUpFlag;

// --- The ending car ---

namespace {

std::int32_t LimousineFrame; // the aeroplane's motion frame
qzTexName LimousineNames[1];
qzTexList LimousineList = {LimousineNames, 1};

EntityData* KartEntityOf(Task* t) { return static_cast<EntityData*>(t->work3); }
CartCarWork* KartWorkOf(Task* t) { return static_cast<CartCarWork*>(t->work4); }

void LimousineDestroy(Task* t) {
    // The work areas are the kart's: deleting the car frees none of them.
    t->work3 = nullptr;
    t->work4 = nullptr;
}

void LimousineDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (CartCourseKind == kCartCourseSorla) {
        qzMtxRotYOrTop(nullptr, 0x8000);
        qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_limkitso")));
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("motion_biplane_3rd"));
        const auto* plane = static_cast<const qzObject*>(DataLibGetSymbol("object_biplane_3rd_biplane_3rd"));
        if (plane && motion) {
            qzObjectDrawMotion(plane, motion, static_cast<float>(LimousineFrame));
            if (++LimousineFrame >= motion->frameCount - 1) LimousineFrame = 0;
        }
    } else {
        qzMtxRotYOrTop(nullptr, -0x4000);
        qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_cartLim")));
        if (const auto* car = static_cast<const qzObject*>(DataLibGetSymbol("object_chara_limoall_limoall")))
            qzObjectDrawCollected(car);
    }
    qzMtxPop();
}

} // namespace

void CartLimousineExec(Task* t) {
    EntityData* e = t->entity;
    const EntityData* kart = KartEntityOf(t);
    const CartCarWork* w = KartWorkOf(t);
    if (!e || !kart || !w || CartTimeLeft <= 0) return;
    if (!CartPickUpFlag) {
        e->scale.x += 7.0f - w->velocity.x;
        if (e->scale.x > 4000.0f) e->scale.x = 4000.0f;
        if (e->scale.x < 100.0f) {
            VoicePlay(2, CartCourseKind == kCartCourseSorla ? 1800 : 1793);
            CartPickUpFlag = 1;
        }
        e->pos.x = kart->pos.x + e->scale.x;
    } else {
        e->pos.x = kart->pos.x + 100.0f;
    }
    t->display = LimousineDisplay;
    t->destructor = LimousineDestroy;
}

Task* CartLimousineCreate(Task* kart) {
    CartCarWork* w = CartWorkOf(kart);
    if (!w || !kart->entity) return nullptr;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartLimousineExec, "CartLimousineExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->work3 = kart->entity;
    t->work4 = w;
    t->display = LimousineDisplay;
    t->destructor = LimousineDestroy;
    EntityData* e = t->entity;
    float x = kart->entity->pos.x, z = kart->entity->pos.z;
    CartGatePoint(w->progress, 2, &x, &z);
    e->pos = {x, kart->entity->pos.y, z};
    e->scale.x = 2000.0f;
    e->pos.x += e->scale.x;
    if (CartCourseKind == kCartCourseSorla) e->pos.y += 100.0f;
    LimousineFrame = 0;
    return t;
}

void CartLimousineTexturesLoad() {
    if (CartCourseKind == kCartCourseKitso) {
        LimousineNames[0] = {};
        LimousineNames[0].name = "cartLim";
        TexlistLoad("cartLim", &LimousineList);
    } else if (CartCourseKind == kCartCourseSorla) {
        LimousineNames[0] = {};
        LimousineNames[0].name = "limkitso";
        TexlistLoad("limkitso", &LimousineList);
    }
}

void CartLimousineTexturesFree() {
    if (CartIsStoryCourse(CartCourseKind)) qzTexListRelease(&LimousineList);
}

// --- Time over ---

void CartTimeOverExec(Task* t) {
    EntityData* e = t->entity;
    if (!e) return;
    ++e->counter;
    if (e->counter > 180) EndReason = PlayerLives[0] <= 0 ? kEndGameOver : kEndRestartPoint;
}

Task* CartTimeOverCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartTimeOverExec, "CartTimeOverExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->display = NullTaskFunc;
    t->destructor = NullTaskFunc;
    if (CartTimeLeft > 0) {
        // A broken mission rule: the stage ends 61 frames later.
        t->entity->counter = 120;
    } else {
        VoicePlay(2, CartCourseKind == kCartCourseSorla ? 1805 : 1798);
        t->entity->counter = 0;
    }
    return t;
}

// --- The result screen ---

namespace {

// Eight parts on picture 0 of "resultCart", one under the other; the centres
// are set to half the sizes at load.
qzSpritePart ResultParts[8] = {
    {163, 28, 0, 0, 0, 0, 163, 28, 0, 0},     {209, 29, 0, 0, 0, 28, 209, 57, 0, 0},
    {255, 28, 0, 0, 0, 57, 255, 85, 0, 0},    {72, 23, 0, 0, 0, 85, 72, 108, 0, 0},
    {71, 23, 0, 0, 72, 85, 143, 108, 0, 0},   {52, 23, 0, 0, 143, 85, 195, 108, 0, 0},
    {52, 23, 0, 0, 195, 85, 247, 108, 0, 0},  {23, 23, 0, 0, 0, 108, 23, 131, 0, 0},
};
qzTexName ResultNames[1];
qzTexList ResultList = {ResultNames, 1};

void ResultPart(int part, float x, float y) {
    qzSprite s{};
    s.x = x;
    s.y = y;
    s.z = 0.0f;
    s.scaleX = s.scaleY = 1.0f;
    s.texList = &ResultList;
    s.parts = ResultParts;
    qzSpriteDraw(part, &s, -1.0f, kSpriteBlend);
}

void ResultDestroy(Task*) { CartResultShown = 0; }

int PlaceOf(int racer) {
    const CartCarWork* w = CartWorkOf(CartRacers[racer]);
    return w ? w->place : 7;
}

} // namespace

float CartResultBannerY(int place1, int place2) { return place1 < place2 ? 160.0f : 320.0f; }

void CartResultDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (!e) return;
    const bool split = CartPlayerCount == 2;
    if (split) {
        ViewportSave();
        ViewportApply(0);
    }
    if (e->action == kCartResultBanner) {
        ResultPart(1, 320.0f, CartResultBannerY(PlaceOf(0), PlaceOf(1)));
    } else if (e->action == kCartResultMenu) {
        ResultPart(2, 320.0f, 200.0f);
        ResultPart(e->index == 0 ? 3 : 4, 240.0f, 300.0f);
        ResultPart(e->index == 0 ? 6 : 5, 400.0f, 300.0f);
    }
    if (split) ViewportRestore();
}

void CartResultExec(Task* t) {
    EntityData* e = t->entity;
    t->display = CartResultDisplay;
    t->destructor = ResultDestroy;
    if (!e) return;
    if (e->action == kCartResultBanner) {
        if (++e->counter > 300) {
            e->action = kCartResultMenu;
            e->index = 1;
            e->counter = 0;
            CartHudOff = 1;
        }
    } else if (e->action == kCartResultMenu) {
        const std::uint32_t b = GamePads[0].pressed | GamePads[1].pressed;
        if (b & kPadLeft) {
            e->counter = 0;
            if (e->index == 1) {
                e->index = 0;
                SePlay(0x8000);
            }
        } else if (b & kPadRight) {
            e->counter = 0;
            if (e->index == 0) {
                e->index = 1;
                SePlay(0x8000);
            }
        } else if (b & (kPadA | kPadStart)) {
            SePlay(0x8001);
            CartHudOff = 1;
            if (e->index == 0) {
                EndReason = kEndRestartPoint; // the race is run again
                e->action = kCartResultDone;
            } else {
                TaskSetDeleted(t);
            }
        } else if (++e->counter > 3600) {
            TaskSetDeleted(t);
            CartHudOff = 1;
        }
    }
}

Task* CartResultCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, CartResultExec, "cartResultExec");
    if (!t) return nullptr;
    t->display = CartResultDisplay;
    t->destructor = ResultDestroy;
    return t;
}

void CartResultTexturesLoad() {
    for (qzSpritePart& p : ResultParts) {
        p.anchorX = static_cast<std::int16_t>(p.width / 2);
        p.anchorY = static_cast<std::int16_t>(p.height / 2);
    }
    ResultNames[0] = {};
    ResultNames[0].name = "result_cart";
    TexlistLoad("resultCart", &ResultList);
    CartResultShown = 0;
}

void CartResultTexturesFree() { qzTexListRelease(&ResultList); }
