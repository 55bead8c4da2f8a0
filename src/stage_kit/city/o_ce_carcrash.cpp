// The car wreck "ObjectCarCrashExec": thrown by its launch vector, spinning
// so that it comes down on its roof, bouncing on the ground where the car
// stood, settling and fading out after its life.
#include "src/stage_kit/city/o_ce_carcrash.h"
#include "src/stage_kit/city/o_ms_car.h"

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/ce_wall_bounce.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_truck.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

int CeCarCrashCount;

namespace {

constexpr const char* kSource = "o_ce_carcrash";
constexpr float kDegrees = 182.04444f;
constexpr float kGravity = 0.1f;
constexpr int kLongLife = 500, kLongFade = 55, kShortFade = 15;
constexpr int kLandingSound = 0x005;

using platform::crt::Rand01;
std::int32_t Trunc(float v) { return static_cast<std::int32_t>(v); }

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

CeCarCrashWork* WorkOf(Task* task) { return static_cast<CeCarCrashWork*>(task->work2); }
const CeCarKind* RowOf(const Task* task) { return static_cast<const CeCarKind*>(task->work4); }

// The steering step for an angle error: +-2 within the band, else a share of it.
std::int32_t Step(std::int32_t error, std::int32_t band, float factor) {
    const auto e = static_cast<std::int16_t>(error);
    if (std::abs(e) <= band) return e < -2 ? -2 : (e > 2 ? 2 : 0);
    return Trunc(static_cast<float>(e) * factor);
}

// The ground under the wreck: the floor height below the probe point (the
// position, later moved on by the horizontal velocity) and its slope about x.
void Probe(Task* task, CeCarCrashWork* w, bool first) {
    const EntityData* e = task->entity;
    qzVector origin = e->pos;
    if (!first) origin = {origin.x + w->velocity.x, origin.y, origin.z + w->velocity.z};
    std::int32_t angles[3] = {0, 0, 0};
    const float h = GroundHeightAt(origin.x, origin.y + 15.0f, origin.z, angles);
    w->walls = {};
    w->walls.point = {origin.x, origin.y + 15.0f, origin.z};
    LandProbeSixWays(&w->walls);
    if (first || h <= -1000000.0f) return;
    w->ground = {e->pos.x, h, e->pos.z};
    w->tilt = {angles[0], 0, 0};
}

void Retire(Task* task) {
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

// The wreck's shapes: a city car's wreck has the three that follow the car's
// own in its row; a knocked parked car's wreck only the row's last one.
const CollisionShape* WreckShapes(const CeCarKind& row, int* count) {
    *count = row.wreckIsFar ? 1 : row.shapeCount;
    return row.shapes + 2 * row.shapeCount - *count;
}

// A knocked parked car's wreck on the ground (`v` its velocity in the
// ground's frame): the landing sound, the first landing's bounce, the later
// contacts', the spin cut to a tenth and pitch and roll coming round to the
// ground's.
void ParkedWreckOnGround(EntityData* e, CeCarCrashWork* w, qzVector* v) {
    const float vn = std::fabs(v->y);
    if (v->y < 0.0f) {
        if (vn > 0.2f)
            SePlayAt(kCeParkedLandingSound, &e->pos.x, nullptr, 0, std::min(Trunc(2.0f * (vn - 0.2f) - 20.0f), 5) + 30);
        if (!w->landed) {
            const float k = e->action > 1 ? 0.4f : 0.15f;
            *v = {v->x * k, vn * k, v->z * k};
        } else {
            v->y = 0.6f * vn;
        }
    }
    w->landed = 1;
    w->spin = {Trunc(static_cast<float>(w->spin.x) * 0.1f), Trunc(static_cast<float>(w->spin.y) * 0.1f),
               Trunc(static_cast<float>(w->spin.z) * 0.1f)};
    const auto pitch = static_cast<std::int16_t>(w->tilt.x - e->rot.x);
    const auto roll = static_cast<std::int16_t>(w->tilt.z - e->rot.z);
    e->rot.x += Trunc(static_cast<float>(pitch) / 35.0f);
    e->rot.z += Trunc(static_cast<float>(roll) / 90.0f);
}

void PlaceShapes(Task* task) {
    CollisionInfo* info = task->entity->colli;
    const CeCarKind* row = RowOf(task);
    if (!info || !row) return;
    int count = 0;
    const CollisionShape* shapes = WreckShapes(*row, &count);
    const EntityData* e = task->entity;
    qzMatrix m = Identity();
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    for (int i = 0; i < info->shapeCount && i < count; ++i)
        qzPointTransform(&m, &shapes[i].centre, &info->shapes[i].centre, 0);
    CollisionCalcRadius(task);
}

// The body's place: at the position, turned by rotation y, x, z about the
// model's own centre. Pushes a matrix (false when none is left).
bool BodyFrame(const EntityData* e, const qzObject* body) {
    if (!qzMtxPush()) return false;
    const auto* m = static_cast<const qzBasicModel*>(body->model.get());
    const qzVector c = m ? qzVector{m->centre[0], m->centre[1], m->centre[2]} : qzVector{0.0f, 0.0f, 0.0f};
    qzMtxTranslateOrTop(nullptr, e->pos.x + c.x, e->pos.y + c.y, e->pos.z + c.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxTranslateOrTop(nullptr, -c.x, -c.y, -c.z);
    return true;
}

// Whether the x attitude 15 frames ahead is upside down.
bool OverX(const qzAngle3& spin, const qzAngle3& tilt, const qzAngle3& rot) {
    return ((spin.x * 15 - tilt.x + rot.x + 0x4000) & 0xFFFF) > 0x8000;
}

// The last settling on the ground: the spins die away and are steered so
// that the wreck comes to rest on its roof, square to the ground.
void Settle(EntityData* e, CeCarCrashWork* w) {
    qzAngle3& spin = w->spin;
    spin = {Trunc(static_cast<float>(spin.x) * 0.96f), Trunc(static_cast<float>(spin.y) * 0.96f),
            Trunc(static_cast<float>(spin.z) * 0.96f)};
    std::int32_t ex = e->rot.x - w->tilt.x;
    if (OverX(spin, w->tilt, e->rot)) ex -= 0x8000;
    spin.x -= Step(ex, 160, 0.0125f);
    e->rot.y -= Step(e->rot.y - w->tilt.y, 40, 0.05f);
    std::int32_t ez = e->rot.z;
    if (((spin.z * 15 + e->rot.z + 0x4000) & 0xFFFF) > 0x8000) ez -= 0x8000;
    spin.z -= Step(ez, 160, 0.0125f);
}

// A wreck inside the truck's box is put on its nearer face (the front or the
// top, never lowered) and knocked into a tumble.
void KnockByTruck(EntityData* e, CeCarCrashWork* w) {
    const CeTruckWork* tw = CeTruckWorkOf(CeTruckTask);
    if (!tw) return;
    qzVector local;
    qzPointTransform(&tw->inverse, &e->pos, &local, 0);
    if (!(std::fabs(local.x) < 250.0f && std::fabs(local.y) < 45.0f && std::fabs(local.z) < 210.0f)) return;
    if (210.0f - local.z < 45.0f - local.y) local.z = 210.0f;
    else local.y = 45.0f;
    qzPointTransform(&tw->matrix, &local, &e->pos, 0);
    if (Rand01() < 0.97f) {
        const float sine = qzSinAng(e->rot.x);
        if (std::fabs(sine) < 0.8f) {
            const std::int32_t turn = Trunc(3.0f * qzCosAng(e->rot.x) * kDegrees);
            w->spin.x += sine <= 0.0f ? turn : -turn;
        }
    } else {
        w->spin.y = -w->spin.y;
        w->spin.z = -w->spin.z;
    }
}

} // namespace

Task* CeCarCrashStart(const CeCarKind& row, const qzVector& position, const qzAngle3& rotation,
                      const qzVector& velocity, int kind, int life) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, ObjectCarCrashExec, "ObjectCarCrashExec");
    if (!task) return nullptr;
    auto* w = static_cast<CeCarCrashWork*>(MemCallocTagged(1, sizeof(CeCarCrashWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    task->work4 = const_cast<CeCarKind*>(&row);
    task->display = CeCarCrashDisplay;
    task->displayShadow = CeCarCrashShadowRender;
    task->destructor = CeCarCrashDestroy;
    ShadowTexCreate(&w->shade, 64, 1);
    EntityData* e = task->entity;
    e->action = static_cast<std::uint8_t>(kind);
    e->pos = position;
    e->rot = rotation;
    w->velocity = velocity;
    w->ground = position;
    w->tilt = {rotation.x, rotation.y, 0};
    CeCarCrashSpin(task, kind, row.flags);
    const int list = (life != 0 || (row.flags & kCeCarWreckList4)) ? 4 : 5;
    int count = 0;
    const CollisionShape* shapes = WreckShapes(row, &count);
    CollisionInit(task, shapes, count, list);
    PlaceShapes(task);
    task->spare1.i = life != 0 ? life : kLongLife;
    e->command = static_cast<std::uint8_t>(life != 0 ? kShortFade : kLongFade);
    Probe(task, w, true);
    return task;
}

void CeCarCrashSpin(Task* task, int kind, std::uint32_t rowFlags) {
    CeCarCrashWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    // Flight time: the launch's upward speed against gravity, in the car's frame.
    qzMatrix m = Identity();
    qzMtxRotX(&m, -e->rot.x);
    qzMtxRotY(&m, -e->rot.y);
    const qzVector g{0.0f, -kGravity, 0.0f};
    qzVector v, gl;
    qzVecTransform(&m, &w->velocity, &v);
    qzVecTransform(&m, &g, &gl);
    const int n = gl.y != 0.0f ? std::max(1, Trunc(-v.y / (0.5f * gl.y))) : 1;
    if (kind >= 1) {
        int a = Trunc(3.0f * Rand01()), b = Trunc(2.5f * Rand01()), c = Trunc(2.0f * Rand01());
        if (rowFlags & kCeCarHalfTurn) {
            a = 0;
            b = 0;
            c = 1;
        }
        if ((a + c) % 2 == 0) {
            if (a == 0 || Rand01() < 0.5f) ++a;
            else ++c;
        }
        if (Rand01() < 0.5f) a = -a;
        if (Rand01() < 0.5f) c = -c;
        w->spin.x = (a * 0x8000 - Trunc(15.0f * Rand01() * kDegrees) - 0x400) / n;
        w->spin.y = (b * 0x10000 - Trunc(10.0f * Rand01() * kDegrees)) / n;
        w->spin.z = (c * 0x8000 - Trunc(15.0f * Rand01() * kDegrees) - 0x400) / n;
    } else {
        w->spin = {0, 0, (Rand01() < 0.5f ? -1 : 1) * 0x8000 / n};
    }
}

void ObjectCarCrashExec(Task* task) {
    CeCarCrashWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const CeCarKind* row = RowOf(task);
    if (!w || !row) return;
    const int kind = e->action;
    const int fadeLength = e->command;
    const float speed = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                  w->velocity.z * w->velocity.z);
    if (fadeLength == kLongFade && speed > 0.39f) {
        const float r = Rand01();
        if (w->velocity.y <= 0.0f && r < 0.1f) {
            const qzVector at{e->pos.x + 11.0f * (Rand01() - 0.5f), e->pos.y + 11.0f * (Rand01() - 0.5f),
                              e->pos.z + 11.0f * (Rand01() - 0.5f)};
            const qzVector v{w->velocity.x * 0.7f, w->velocity.y * 0.7f, w->velocity.z * 0.7f};
            EffSpawnDustGlow(&at, &v, 10.0f, 0.0f);
        } else if (w->velocity.y > 0.0f && r < 0.03f) {
            const qzVector v{w->velocity.x * 0.7f, w->velocity.y * 0.7f, w->velocity.z * 0.7f};
            EffSpawnDustGlow(&e->pos, &v, 15.0f, 0.0f);
        }
    }
    std::int32_t& life = task->spare1.i;
    if (life != 0) {
        --life;
        if (life == 0 && e->counter == 0) e->counter = 1;
    }
    const int every = fadeLength == kLongFade ? 3 : (w->unseen < 4 ? 7 : 31);
    if (((e->counter + life) & every) == 0) Probe(task, w, false);
    w->velocity.y -= kGravity;
    e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
    const bool parked = row->wreckIsFar;
    if (CeWallBounce(&w->walls, &e->pos, &w->velocity) > 0 && parked) {
        w->spin.x += Trunc((Rand01() - 0.5f) * 1.5f * kDegrees);
        w->spin.y += Trunc((Rand01() - 0.5f) * 0.1f * kDegrees);
        w->spin.z += Trunc((Rand01() - 0.5f) * 1.5f * kDegrees);
    }
    e->rot = {e->rot.x + w->spin.x, e->rot.y + w->spin.y, e->rot.z + w->spin.z};

    // The ground: the plane through the contact point, tilted as the ground.
    qzMatrix toGround = Identity();
    qzMtxRotX(&toGround, -w->tilt.x);
    qzMtxRotY(&toGround, -w->tilt.y);
    qzMatrix back = Identity();
    qzMtxRotY(&back, w->tilt.y);
    qzMtxRotX(&back, w->tilt.x);
    const qzVector rel{e->pos.x - w->ground.x, e->pos.y - w->ground.y, e->pos.z - w->ground.z};
    qzVector local, v;
    qzVecTransform(&toGround, &rel, &local);
    qzVecTransform(&toGround, &w->velocity, &v);
    qzMatrix body = Identity();
    qzMtxRotY(&body, e->rot.y - w->tilt.y);
    qzMtxRotX(&body, e->rot.x - w->tilt.x);
    qzMtxRotZ(&body, e->rot.z);
    const qzVector corner{row->half[0], 0.0f, row->half[2]};
    qzVector turned;
    qzVecTransform(&body, &corner, &turned);
    const float d = local.y;
    // A city car's wreck stands on its turned corner above the contact point;
    // a parked car's rests just above the surface (its row's box height is
    // the push box's, not the body's).
    const float extent = parked ? kCeParkedWreckRest : std::fabs(turned.y) + row->half[1];
    if (d < extent && parked) {
        ParkedWreckOnGround(e, w, &v);
        local.y = extent;
    } else if (d < extent) {
        if (e->counter == 0 && w->age > 5 && life > 25) life = 25;
        const float vn = std::fabs(v.y);
        if (vn > 0.2f)
            SePlayAt(kLandingSound, &e->pos.x, nullptr, 0,
                     std::min(Trunc(2.0f * (vn - 0.2f) - 20.0f), 5) + (fadeLength == kLongFade ? 30 : 20));
        if (turned.y >= 0.0f || extent > 20.0f) {
            v.y = std::max(vn * 0.6f, kind == 0 ? 0.3f : 0.8f);
            if (kind >= 1) {
                w->spin = {Trunc(static_cast<float>(w->spin.x) * 0.1f), Trunc(static_cast<float>(w->spin.y) * 0.1f),
                           Trunc(static_cast<float>(w->spin.z) * 0.1f)};
                std::int32_t ex = e->rot.x - w->tilt.x;
                const bool overX = ((w->spin.x * 15 - w->tilt.x + e->rot.x + 0x4000) & 0xFFFF) > 0x8000;
                if (overX) ex -= 0x8000;
                w->spin.x -= Step(ex, 60, 1.0f / 30.0f) + Trunc((Rand01() - 0.5f) * 1.5f * kDegrees);
                w->spin.y -= Step(e->rot.y - w->tilt.y, 60, 1.0f / 30.0f) + Trunc((Rand01() - 0.5f) * 0.1f * kDegrees);
                if (w->spin.z >= -1535 && w->spin.z <= 1535) {
                    std::int32_t ez = e->rot.z;
                    if (!overX) ez -= 0x8000;
                    w->spin.z -= Step(ez, 60, 1.0f / 30.0f) + Trunc((Rand01() - 0.5f) * 1.5f * kDegrees);
                }
            }
        } else {
            if (e->counter == 0 && w->age > 5 && life > 25) life = 5;
            const float k = kind == 2 ? 0.4f : 0.1f;
            v = {v.x * k, v.y * k, v.z * k};
        }
        local.y = extent;
    }
    if (d < 1.0f && std::abs(w->spin.x) <= 127 && std::abs(w->spin.y) <= 127 && std::abs(w->spin.z) <= 127 &&
        std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.3f)
        v = {0.0f, 0.0f, 0.0f};
    v = {v.x * 0.995f, v.y * 0.995f, v.z * 0.995f};
    qzVecTransform(&back, &v, &w->velocity);
    // A wreck that touches the ground is set on it at its lowest extent: a flat
    // landing keeps a tenth of a downward speed, which with gravity would
    // otherwise sink the body into the street while it fades.
    if (d < extent) {
        qzVector lifted;
        qzVecTransform(&back, &local, &lifted);
        e->pos = {w->ground.x + lifted.x, w->ground.y + lifted.y, w->ground.z + lifted.z};
    }
    const bool resting = std::fabs(v.y) <= 0.2f;
    if (turned.y < 0.0f && (kind == 0 ? (e->counter != 0 || (d < extent + 1.0f && resting))
                                      : (d < extent + 8.0f && resting)))
        Settle(e, w);
    if (w->unseen < 3) KnockByTruck(e, w);
    if (w->unseen > 19) {
        Retire(task);
        return;
    }
    PlaceShapes(task);
    if (e->counter != 0) {
        ++e->counter;
        if (e->counter > fadeLength) {
            Retire(task);
            return;
        }
    } else {
        CollisionListAdd(task);
    }
    ++w->age;
}

void CeCarCrashDisplay(Task* task) {
    CeCarCrashWork* w = WorkOf(task);
    const CeCarKind* row = RowOf(task);
    if (!w || !row) return;
    const EntityData* e = task->entity;
    const int fadeLength = e->command;
    // A city car's wreck is seen while its near body's bounding sphere, and 30
    // more, is not wholly behind the camera. The streets' wrecks (drawn with
    // their crash body) keep the fixed reach of 60 their scenes were set with.
    const auto* nearBody = row->wreckIsFar ? nullptr : static_cast<const qzObject*>(DataLibGetSymbol(row->nearBody));
    const auto* nearModel = nearBody ? static_cast<const qzBasicModel*>(nearBody->model.get()) : nullptr;
    const float reach = row->wreckIsFar ? 60.0f : (nearModel ? nearModel->radius : 0.0f) + 30.0f;
    float depth = 0.0f;
    const bool inFront = ViewPointInFront(&e->pos, reach, &depth) != 0;
    const float far = fadeLength == kLongFade ? 1000.0f : 700.0f;
    if (!inFront || depth > far || (fadeLength == kShortFade && e->counter != 0 && depth < 15.0f)) {
        ++w->unseen;
        return;
    }
    w->unseen = 0;
    const std::uint32_t colour = e->counter != 0 ? CeCarCrashFadeColour(e->counter, fadeLength) : 0;
    if (e->counter != 0 && colour == 0) return;
    const char* const intact = row->wreckIsFar ? row->farBody : row->nearBody;
    const auto* body = static_cast<const qzObject*>(DataLibGetSymbol(e->counter ? row->seeThrough : intact));
    if (!body || !BodyFrame(e, body)) return;
    if (e->counter == 0) {
        // Before the fade the body draws with its own texture list: a
        // streets' crash body with its list (else the streets' object list),
        // a city car with the list its row names (none: the current one).
        qzTexList* const list = row->wreckIsFar ? Stage17ModelTexList(row->farTexList)
                                                : Stage17BoundTexList(row->nearTexList, nullptr);
        if (list) qzTexListSetCurrent(list);
        ModelDrawSorted(static_cast<const qzModel*>(body->model.get()));
        // A streets' wreck carries its car's lights until it fades.
        if (row->wreckIsFar)
            MsCarLightsDraw(*row, MsCarLightHeight(static_cast<const qzModel*>(body->model.get())));
    } else {
        ModelDrawSortedFlag(static_cast<const qzModel*>(body->model.get()), colour);
        CeCarWheelsDraw(body, static_cast<std::uint16_t>(240u * FrameCounter), colour);
    }
    qzMtxPop();
}

std::uint32_t CeCarCrashFadeColour(int counter, int fadeLength) {
    float f;
    if (fadeLength == kLongFade) f = 1.0f - static_cast<float>(counter) / static_cast<float>(fadeLength) * 0.92f;
    else f = counter >= fadeLength ? 0.0f : 1.0f - static_cast<float>(counter) / static_cast<float>(fadeLength) * 0.9f;
    if (!(f > 0.05f)) return 0;
    const auto a = static_cast<std::uint32_t>(std::clamp(static_cast<int>(f * 255.0f), 0, 255));
    const std::uint32_t red = std::min(a / 2 + 128, 255u);
    return a << 24 | red << 16 | a << 8 | a;
}

void CeCarCrashShadowRender(Task* task) {
    CeCarCrashWork* w = WorkOf(task);
    if (!w || !w->shade.texture) return;
    const EntityData* e = task->entity;
    const auto* shadow = static_cast<const qzObject*>(DataLibGetSymbol("ce_car_shadow"));
    ShadowTexRenderBegin(&w->shade, 2.0f, 1.0f, 0.0f, &e->pos);
    if (shadow && BodyFrame(e, shadow)) {
        qzModelDraw(static_cast<const qzModel*>(shadow->model.get()));
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    LightAdd(2, &e->pos, 90.0f, &w->shade.entry, 0, &w->shade.projection);
}

void CeCarCrashDestroy(Task* task) {
    if (auto* w = static_cast<CeCarCrashWork*>(task->work2)) {
        ShadowTexRelease(&w->shade);
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->work2 = nullptr;
    task->work4 = nullptr;
}
