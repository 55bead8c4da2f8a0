// Stage 42's falling platforms and their generator.
#include "src/stg42_vexonvsumbrix2/o_vu2_dodai.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg42_vexonvsumbrix2/stg42.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Builds the track ahead of the heroes and drops its platforms after use. DodaiGenExec makes
// platform tasks through MakePlatform; ObjectVU2Dodai then takes a platform through set-up,
// standing and falling. The entity counter drives the fall: it is read as signed, counts while the
// entity index is set, and Standing lets go once it passes 900. The record's land node carries the
// position and angles that DodaiDraw uses, so Falling copies its motion there.
constexpr const char* kSource = "o_vu2_dodai";
constexpr float kSinkLine = -100.0f;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

bool Paused() { return TimeStopMask != 0; }

void SetFallCounter(EntityData* e, int value) { e->counter = static_cast<std::uint16_t>(static_cast<std::int16_t>(value)); }

Task* MakePlatform(Task* generator, float x, float playerX) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectVU2Dodai, "ObjectVU2Dodai");
    if (!t) return nullptr;
    EntityData* e = t->entity;
    e->pos.x = x;
    SetFallCounter(e, DodaiStartCounter(playerX, x));
    // Late platforms start at 900 with the index set, so without a pause their set-up call counts
    // to 901 and the next call drops them.
    if (generator->entity->flags & kDodaiGenLate) {
        SetFallCounter(e, kDodaiFallAt);
        e->index = 1;
    }
    return t;
}

// The entity's scale field holds the world centre that DodaiCentre computed at set-up, not a size.
void NearFlag(Task* task, const DodaiRecord* r) {
    EntityData* e = task->entity;
    if (PlayerWithinRadius(&e->scale, r->model.radius + 16.0f)) e->flags |= kDodaiNear;
    else e->flags &= static_cast<std::uint16_t>(~kDodaiNear);
}

// Takes 0, 16, 32 or 48 from the base for r below 1: r = 0.5 with base 24 gives 24 - 32 = -8. Base
// 24 cannot reach 0, and Falling relies on that, since a zero x spin means the tumble has not been
// drawn yet.
std::int32_t Tumble(float r, int base) { return base - (static_cast<std::int32_t>(r * 64.0f) & ~0xF); }

void Standing(Task* task, DodaiRecord* r) {
    EntityData* e = task->entity;
    NearFlag(task, r);
    if (DodaiFallCounter(task) <= kDodaiFallAt) return;
    e->action = kDodaiFalling;
    EffSpawnDustRectB(&e->pos, 150.0f, 50.0f, &e->rot, 7.0f, 0.5f, 1.0f);
    if (PlayerIsStandingOn(0, task)) CameraShakeStart(0, 1, 60, 2.0f);
    r->fallSpeed = -0.15f;
    SePlayAt(4, &e->pos.x, nullptr, 0, 80);
}

// False when the platform was clipped away.
bool Falling(Task* task, DodaiRecord* r) {
    EntityData* e = task->entity;
    NearFlag(task, r);
    e->pos.y += r->fallSpeed;
    e->rot.x += r->spin[0];
    e->rot.y += r->spin[1];
    e->rot.z += r->spin[2];
    r->land.node.pos[1] = e->pos.y;
    r->land.node.ang[0] = e->rot.x;
    r->land.node.ang[1] = e->rot.y;
    r->land.node.ang[2] = e->rot.z;
    // Down to -100 the platform sinks evenly at 0.15 a frame, about 667 frames from y = 0. Below
    // that the clip test, the speeding up and the tumble begin.
    if (e->pos.y >= kSinkLine) return true;
    if (ClipObjectByPlacementRange(task)) {
        e->flags &= static_cast<std::uint16_t>(~kDodaiNear);
        return false;
    }
    // The speed goes -0.15, -0.25 and so on to -2.05, which still passes the test, so it settles
    // at about -2.15.
    if (r->fallSpeed > -2.1f) r->fallSpeed -= 0.1f;
    if (r->spin[0] == 0) {
        const float r1 = platform::crt::Rand01(), r2 = platform::crt::Rand01(), r3 = platform::crt::Rand01();
        r->spin[0] = Tumble(r1, 24);
        r->spin[1] = Tumble(r2, 32);
        r->spin[2] = static_cast<std::int32_t>(r3 * 16.0f - 32.0f);
    }
    SePlayTimedAt(5, task, &e->pos.x, 0, 40, 120);
    return true;
}

} // namespace

// A platform ahead of the hero starts below zero: a hero at 0 and x = 2100 give -840. The floor of
// -3600 is reached 9000 ahead.
std::int16_t DodaiStartCounter(float playerX, float x) {
    float c = (playerX - x) * 0.4f;
    if (c < -3600.0f) c = -3600.0f;
    return static_cast<std::int16_t>(c);
}

std::int16_t DodaiFallCounter(const Task* task) { return static_cast<std::int16_t>(task->entity->counter); }

DodaiRecord* DodaiRecordOf(Task* task) { return static_cast<DodaiRecord*>(task->work4); }

void DodaiGenExec(Task* task) {
    EntityData* e = task->entity;
    switch (e->action) {
    case kDodaiGenStart:
        e->action = kDodaiGenMaking;
        e->pos.x = 0.0f;
        break;
    case kDodaiGenMaking:
        if (StageClearGuard[0]) {
            if (Task* t = MakePlatform(task, -kDodaiStep, 0.0f)) SetFallCounter(t->entity, -32768);
            e->action = kDodaiGenDone;
            break;
        }
        for (int n = 0; n < 2; ++n) {
            const EntityData* p = PlayerEntities[n];
            if (!p) continue;
            // Both heroes advance the same x, so the foremost one decides how far the track
            // reaches. With a hero at 0 the loop makes x = 0 to 1800, seven platforms, and stops
            // at 2100. The x moves on even when a task could not be made, which keeps the loop
            // finite.
            while (e->pos.x - p->pos.x < kDodaiAhead) {
                MakePlatform(task, e->pos.x, p->pos.x);
                e->pos.x += kDodaiStep;
            }
        }
        break;
    default:
        break;
    }
    if (Paused()) return;
    ++e->counter;
    // Holding the timer at 36000 keeps the 16-bit counter from wrapping while the late flag stays
    // set.
    if (e->counter > kDodaiGenLateFrames) {
        e->flags |= kDodaiGenLate;
        e->counter = kDodaiGenLateFrames;
    }
}

void ObjectVU2Dodai(Task* task) {
    // MakePlatform assigns no set entry, so generated platforms are clipped in Falling, below the
    // sink line, rather than here.
    if (task->setEntry && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    DodaiRecord* r = DodaiRecordOf(task);
    switch (e->action) {
    case kDodaiSetUp:
        DodaiSetUp(task);
        break;
    case kDodaiStanding:
        if (r) Standing(task, r);
        break;
    case kDodaiFalling:
        if (r && !Falling(task, r)) return;
        break;
    default:
        break;
    }
    // The index latches player 1's first landing, so standing on does not restart the count at
    // 720, and the count goes on after the hero leaves. Late platforms have it set already and
    // skip this.
    if (!e->index && PlayerWorks[0] && PlayerWorks[0]->standingLand == task) {
        e->index = 1;
        SetFallCounter(e, kDodaiTouchStart);
    }
    if (!Paused() && StageClearGuard[0] != 1 && e->index) SetFallCounter(e, DodaiFallCounter(task) + 1);
}

void DodaiSetUp(Task* task) {
    // If the template or the memory is not there, the action stays at set-up and the next call
    // tries again.
    const qzObject* templ = Data(kDodaiLandName);
    const auto* model = templ ? static_cast<const qzBasicModel*>(templ->model.get()) : nullptr;
    if (!model) return;
    auto* r = static_cast<DodaiRecord*>(MemCallocTagged(1, sizeof(DodaiRecord), kSource, 200));
    if (!r) return;
    EntityData* e = task->entity;
    task->work4 = r;
    task->destructor = DodaiDestroy;
    // The platform's own copies: the template and its model stay as loaded.
    r->land.node = *templ;
    r->model = *model;
    r->land.node.model = &r->model;
    r->land.node.evalFlags &= ~0x3u;
    r->land.node.ang[0] = e->rot.x;
    r->land.node.ang[1] = e->rot.y;
    r->land.node.ang[2] = e->rot.z;
    r->land.node.pos[0] = e->pos.x;
    r->land.node.pos[1] = e->pos.y;
    r->land.node.pos[2] = e->pos.z;
    // Widened before the size class is worked out; NearFlag and the lights use the wider radius
    // too.
    r->model.radius += 15.0f;
    LandDynamicAdd(0x08000001u | LandDynamicSizeClass(r->model.radius), &r->land.node, task);
    DodaiCentre(e, &r->land);
    task->display = DodaiDraw;
    e->action = kDodaiStanding;
}

void DodaiCentre(EntityData* entity, const DodaiLand* land) {
    const auto* model = static_cast<const qzBasicModel*>(land->node.model.get());
    if (!model) return;
    qzMatrix m;
    qzMtxTranslationMake(&m, land->node.pos[0], land->node.pos[1], land->node.pos[2]);
    if (land->node.ang[2]) qzMtxRotZ(&m, land->node.ang[2]);
    if (land->node.ang[1]) qzMtxRotY(&m, land->node.ang[1]);
    if (land->node.ang[0]) qzMtxRotX(&m, land->node.ang[0]);
    const qzVector centre = {model->centre[0], model->centre[1], model->centre[2]};
    qzPointTransform(&m, &centre, &entity->scale, 0);
}

void DodaiDraw(Task* task) {
    const DodaiRecord* r = DodaiRecordOf(task);
    const qzObject* drawn = Data(kDodaiDrawnName);
    if (!r || !drawn) return;
    qzControlFlags |= 0x2400u;
    qzTexListSetCurrent(Stage42ObjectTextures());
    if (qzMtxPush()) {
        const qzObject& n = r->land.node;
        qzMtxTranslateOrTop(nullptr, n.pos[0], n.pos[1], n.pos[2]);
        if (n.ang[2]) qzMtxRotZOrTop(nullptr, n.ang[2]);
        if (n.ang[1]) qzMtxRotYOrTop(nullptr, n.ang[1]);
        if (n.ang[0]) qzMtxRotXOrTop(nullptr, n.ang[0]);
        const qzVector at = {n.pos[0], n.pos[1], n.pos[2]};
        const qzAngle3 angles = {n.ang[0], n.ang[1], n.ang[2]};
        LightsGatherNear(&at, r->model.radius);
        LightsApply(&at, &angles);
        qzObjectDrawCollected(drawn);
        LightsEnd();
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

void DodaiDestroy(Task* task) {
    DodaiRecord* r = DodaiRecordOf(task);
    if (!r) return;
    // The node lies inside the record, so the land must be removed before the record is freed.
    if (r->land.node.model) LandDynamicRemove(task, &r->land.node);
    MemFreeTagged(r, kSource, 148);
    task->work4 = nullptr;
}
