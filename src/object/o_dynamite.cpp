// Dynamite: registration by placement row, the fuse that waits for a player's
// attack or a kind-7 object, the explosion (score, blast radius, sound, count,
// vibration) and retirement 21 frames later.
#include "src/object/o_dynamite.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_item.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cstring>

DynamiteEntry DynamiteTable[kDynamiteSlots];
std::int32_t DynamiteBlastCount;
DynamiteModelSet DynamiteModels;

void DynamiteModelsLoad() {
    DynamiteModels.body = static_cast<qzChunkModel*>(DataLibGetSymbol(kDynamiteBodySymbol));
    DynamiteModels.fuse = static_cast<qzChunkModel*>(DataLibGetSymbol(kDynamiteFuseSymbol));
    DynamiteModels.texList = static_cast<qzTexList*>(DataLibGetSymbol(kDynamiteTexListSymbol));
}

namespace {

constexpr std::uint8_t kKindTouchBlows = 7;
constexpr std::uint16_t kPlacementGone = kPlacementPresent | kPlacementLoaded;

CollisionShape MakeSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.a = 7.0f;
    return s;
}
const CollisionShape g_sphere = MakeSphere();

const SetEntry* RowOf(const Task* task) { return task->setEntry ? task->setEntry->entry : nullptr; }

bool TouchedByKind7(Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& h : c->hits) {
        if (h.otherShape == 0xFF) break;
        if (h.other && h.other->entity && h.other->entity->mode == kKindTouchBlows) return true;
    }
    return false;
}

void Explode(Task* task, int attacker) {
    EntityData* e = task->entity;
    e->action = 1;
    e->index = 1;
    ScoreAdd(100);
    ExpManAdd(&e->pos, 100.0f);
    if (EnemyExplosionHook) EnemyExplosionHook(&e->pos, 6);
    SePlayAt(0x100c, &e->pos.x, nullptr, 0, 127);
    DynamiteUnregister(task);
    ++DynamiteBlastCount;
    // A touch of a kind-7 object leaves no attacker (0xFF): nobody to shake.
    if (attacker == 0 || attacker == 1) VibrationStart(attacker, 2, 20, 1);
    if (PlacementEntry* p = task->setEntry) p->flags &= static_cast<std::uint16_t>(~kPlacementGone);
}

} // namespace

void DynamiteTableReset() { std::memset(static_cast<void*>(DynamiteTable), 0, sizeof DynamiteTable); }

void DynamiteRegister(Task* task) {
    const SetEntry* row = RowOf(task);
    if (!row) return;
    for (const DynamiteEntry& d : DynamiteTable)
        if (d.entry == row) return;
    for (DynamiteEntry& d : DynamiteTable) {
        if (d.entry) continue;
        d.entry = row;
        d.kind = task->entity->rot.x & 0xFF;
        d.position = task->entity->pos;
        return;
    }
}

void DynamiteUnregister(Task* task) {
    const SetEntry* row = RowOf(task);
    if (!row) return;
    for (DynamiteEntry& d : DynamiteTable)
        if (d.entry == row) d = {};
}

int DynamiteCountByKind(int kind) {
    int n = 0;
    for (const DynamiteEntry& d : DynamiteTable)
        if (d.entry && d.kind == kind) ++n;
    return n;
}

// The explosion's pictures ("E_EXPTEX") are not loaded here: the enemy
// explosion the blast starts loads them into their one shared slot when that
// slot is empty, which is the same archive under the same holder.
void ObjectDynamite(Task* task) {
    DynamiteRegister(task);
    if (ClipObjectByPlacementRange(task)) return;
    if (!task->work3 && !(task->work3 = TaskAllocWork3())) return;
    if (!CollisionInit(task, &g_sphere, 1, 2) || !EnemyInit(task)) return;
    task->display = DynamiteDraw;
    task->displaySorted = DynamiteFlashDraw;
    task->exec = DynamiteExec;
    task->destructor = DynamiteFree;
}

void DynamiteExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->index > 0) {
        if (++e->index > 20) {
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
        }
        return;
    }
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    const int attacker = w ? w->catcher : 0xFF;
    const bool hurt = (e->flags & kEntityHurt) && (attacker == 0 || attacker == 1);
    if (hurt || TouchedByKind7(task)) {
        Explode(task, attacker);
        return;
    }
    CollisionListAdd(task);
}

void DynamiteFree(Task* task) {
    EnemyDestructor(task);
    const PlacementEntry* p = task->setEntry;
    if (p && task->entity->index == 0 && !(p->flags & kPlacementGone)) {
        ScoreAdd(100);
        DynamiteUnregister(task);
    }
    // The small work in slot 3 and the enemy work go with the deletion.
}

void DynamiteDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->index > 0 || !DynamiteModels.body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    qzTexListSetCurrent(DynamiteModels.texList);
    qzChunkModelDrawCached(DynamiteModels.body);
    if (DynamiteModels.fuse) {
        qzFogSwitch(0);
        DrawModelTinted(ColorLerp(0xff202020u, 0xffffffffu, BlinkFactor(6, 18, 5)), DynamiteModels.fuse);
        qzFogSwitch(1);
    }
    qzMtxPop();
}

namespace {

// The fuse's tip, (0, 10, 5) of the dynamite's frame, as a 30 x 30 screen
// square blinking from red to white, drawn with fog off.
void FuseSpark(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x & 0xFF00);
    const qzVector tip{0.0f, 10.0f, 5.0f};
    qzVector turned{};
    qzVecTransform(&m, &tip, &turned);
    const qzVector at{e->pos.x + turned.x, e->pos.y + turned.y, e->pos.z + turned.z};
    qzVector screen{};
    if (!ProjectToScreen(&at, &screen)) return;
    // The billboard counts its rows up from the viewport's foot; the
    // projection counts them down from its head.
    float viewport[6];
    QXVViewportGet(viewport);
    const float h = viewport[3];
    constexpr float kHalf = 15.0f;
    const qzBillboardRect r = {screen.x - kHalf, h - (screen.y + kHalf), screen.x + kHalf, h - (screen.y - kHalf),
                               0.0f,           0.0f,                     1.0f,             1.0f};
    const std::uint32_t colour = qzBillboardColor;
    qzBillboardColor = ColorLerp(0xffff0000u, 0xffffffffu, BlinkFactor(8, 22, 5));
    qzFogSwitch(0);
    qzScreenMatrixSet(1);
    qzBillboardDraw(&r, -1.0f / screen.z);
    qzFogSwitch(1);
    qzBillboardColor = colour;
}

// The model once more in a white flash fading over the 20 frames after the blast.
void BlastFlash(const EntityData* e) {
    if (!DynamiteModels.body || !qzMtxPush()) return;
    const float strength = 1.0f - static_cast<float>(e->index) / 20.0f;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    qzTexListSetCurrent(DynamiteModels.texList);
    qzFogSwitch(0);
    DrawModelTinted(ColorLerp(0x00ffffffu, 0xffffffffu, strength > 0.0f ? strength : 0.0f), DynamiteModels.body);
    qzFogSwitch(1);
    qzMtxPop();
}

} // namespace

void DynamiteFlashDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->index > 0) BlastFlash(e);
    // The spark at the fuse's tip burns on every frame of this pass, armed or
    // blowing up: it needs no model, so it shows without the dynamite's.
    FuseSpark(e);
}

namespace {
// Every stage's placement starts with this table afresh.
const bool g_resetRegistered = [] {
    SetObjectResetRegister(DynamiteTableReset);
    return true;
}();
} // namespace
