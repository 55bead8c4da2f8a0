// The city streets' parked cars. A car pushes a player out of its box
// sideways or through its ends, whichever way is shorter; from its 21st
// frame on, a player's attack knocks it away: score, a flash, the player's
// recoil, the city cars' wreck thrown off with a crash sound, and a quake. The
// placed car is retired for good. A car draws with a shade quad on its
// ground and its head and tail lights, each seen only from the way it faces.
#include "src/stage_kit/city/o_ms_car.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/city/ce_street_sound.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_carcrash.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "o_ms_car";

constexpr CollisionShape Sphere(float r, float z, std::uint8_t contact, std::uint8_t damage, std::uint32_t flags) {
    return {0, kShapeSphere, contact, damage, flags, {0.0f, 8.0f, z}, r, 0.0f, 0.0f, 0, 0, 0, 0};
}
// Three spheres along the car, then three for its wreck.
const CollisionShape kShapes[6] = {
    Sphere(16.0f, 16.0f, 112, 0, 0x800020), Sphere(16.0f, 0.0f, 112, 0, 0x800020),
    Sphere(16.0f, -16.0f, 112, 0, 0x800020), Sphere(10.0f, 16.0f, 0, 0x55, 0x420),
    Sphere(10.0f, 0.0f, 0, 0x55, 0x420),     Sphere(10.0f, -16.0f, 0, 0x55, 0x420),
};

// A car's two bodies, each with its own texture list in the stage's data:
// the intact car and the crash body its wreck is drawn with.
struct Car {
    const char* body;
    const char* wreck;
    const char* bodyList;
    const char* wreckList;
};
constexpr Car kTaxi = {"ms_car_taxi", "ms_car_taxi_crash", "texlist_ms_car_taxi", "texlist_ms_car_taxi_crash"};
constexpr Car kBlack = {"ms_car_black", "ms_car_black_crash", "texlist_ms_car_black", "texlist_ms_car_black_crash"};
constexpr Car kBlue = {"ms_car_blue", "ms_car_blue_crash", "texlist_ms_car_blue", "texlist_ms_car_blue_crash"};
constexpr Car kRed = {"ms_car_red", "ms_car_red_crash", "texlist_ms_car_red", "texlist_ms_car_red_crash"};
constexpr Car kSedan = {"ms_car_sedan", "ms_car_sedan_crash", "texlist_ms_car_sedan", "texlist_ms_car_sedan_crash"};
constexpr Car kPolice = {"ms_car_police", "ms_car_police_crash", "texlist_ms_car_police",
                         "texlist_ms_car_police_crash"};
constexpr Car kDpt = {"ms_car_dpt", "ms_car_dpt_crash", "texlist_ms_car_dpt", "texlist_ms_car_dpt_crash"};

constexpr CeCarKind K(const char* name, const Car& car, float hx, float hz, std::uint32_t flags) {
    return {name, 200.0f, car.body, car.wreck, 9, kShapes, 3, {hx, 100.0f, hz}, 0.0f, 0.0f, flags, nullptr,
            car.bodyList, car.wreckList, true};
}

using platform::crt::Rand01;
int Trunc(float v) { return static_cast<int>(v); }

// A vertex of the shade quad: position, colour (the texture pair unused).
struct ShadeVertex {
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};

MsCarWork* WorkOf(Task* task) { return static_cast<MsCarWork*>(task->work2); }
const CeCarKind& RowOf(Task* task) { return MsCarKindTable[WorkOf(task)->kind]; }

qzMatrix CarMatrix(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    return m;
}

// Pushes players out of the box; true when one was pushed.
bool PushOut(Task* task, const CeCarKind& row) {
    EntityData* e = task->entity;
    if (e->command & kMsCarStill) return false;
    const qzMatrix m = CarMatrix(e);
    qzMatrix inverse;
    qzMtxInvert(&inverse, &m);
    bool pushed = false;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        PlayerWork* pw = PlayerWorks[n];
        if (!PlayerTasks[n] || !p || !pw) continue;
        qzVector world = p->pos;
        if (p->colli && p->colli->shapeCount > 0) world = p->colli->shapes[0].centre;
        qzVector q;
        qzPointTransform(&inverse, &world, &q, 0);
        if (!(std::fabs(q.x) < row.half[0] && std::fabs(q.y) < row.half[1] + 10.0f && std::fabs(q.z) < row.half[2]))
            continue;
        const qzVector old = q;
        const bool sideways = (row.half[0] - std::fabs(q.x)) < (row.half[2] - std::fabs(q.z)) ||
                              (!(e->command & 0x04) && q.z > 0.0f);
        if (sideways) q.x = q.x > 0.0f ? row.half[0] : -row.half[0];
        else q.z = q.z > 0.0f ? row.half[2] : -row.half[2];
        qzVector a, b;
        qzPointTransform(&m, &q, &a, 0);
        qzPointTransform(&m, &old, &b, 0);
        qzVector push = {a.x - b.x, a.y - b.y, a.z - b.z};
        if (push.y < 0.0f) push.y = 0.0f;
        pw->displacement = push;
        pushed = true;
    }
    return pushed;
}

void Knock(Task* task, int player, int kind) {
    EntityData* e = task->entity;
    const CeCarKind& row = RowOf(task);
    const bool still = (e->command & kMsCarStill) != 0;
    qzVector launch = {0.0f, 1.1f, 0.0f};
    if (player >= 0 && PlayerEntities[player]) {
        ScoreAdd(20);
        const EntityData* p = PlayerEntities[player];
        qzVector centre = p->pos;
        float radius = 0.0f;
        if (p->colli && p->colli->shapeCount > 0) {
            centre = p->colli->shapes[0].centre;
            radius = p->colli->shapes[0].a;
        }
        const qzVector d = {e->pos.x - centre.x, e->pos.y - centre.y, e->pos.z - centre.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const float reach = radius + 5.0f;
        if (len > 0.0f) {
            FlashStartSimple(centre.x + d.x * reach / len, centre.y + d.y * reach / len, centre.z + d.z * reach / len,
                             6.0f, 0);
            // Thrown away from the attacker at 2.0 a frame: the push that
            // this car writes into a player points from the car to the
            // player, so the car thrown along it would fly back into its
            // attacker (and an attack that pushed nobody has none).
            launch = {d.x / len * 2.0f, 1.1f, d.z / len * 2.0f};
        }
        if (const PlayerMoveWork* mv = PlayerMoveWorks[player]) {
            const qzVector& u = mv->velocity;
            if (u.x != 0.0f || u.y != 0.0f || u.z != 0.0f)
                launch = {launch.x + 0.3f * u.x, launch.y + 0.7f, launch.z + 0.3f * u.z};
            const qzVector v{0.8f * u.x, 0.8f * u.y + 0.6f, 0.8f * u.z};
            PlayerSetVelocity(player, &v);
        }
    }
    // The launch rises at 1.1 or more here, above any floor its rise could need.
    if (std::fabs(launch.x) + std::fabs(launch.z) < 0.1f) {
        launch.x += Rand01() - 0.5f;
        launch.z += Rand01() - 0.5f;
    }
    CeCarCrashStart(row, e->pos, e->rot, launch, still ? 0 : kind, 0); // none made: the car just goes
    static const char kKeys[6] = {0, 1, 2, 3, 4, 5};
    const int key = CeCarCrashCount % 6;
    ++CeCarCrashCount;
    SePlayTimedAt(Rand01() < 0.5f ? 0x000 : 0x001, &kKeys[key], &e->pos.x, 0, 60, 80);
    // No switch of this game keeps knocked cars: the placed car goes for good.
    ObjectRetire(task);
    task->display = nullptr;
    EsShakeRadStart(&e->pos, 300.0f, 0.3f);
}

} // namespace

const CeCarKind MsCarKindTable[kMsCarKinds] = {
    K("C RND", kTaxi, 15.0f, 30.0f, 0),
    K("C RND(NOPUSH)", kTaxi, 15.0f, 30.0f, kCeCarNoPush),
    K("CS'TAXI", kTaxi, 12.6f, 26.4f, 0),
    K("CS'BLACK", kBlack, 12.6f, 26.4f, 0),
    K("CS'BLUE", kBlue, 12.6f, 26.8f, 0),
    K("CS'RED", kRed, 12.6f, 26.8f, 0),
    K("CS'SEDAN", kSedan, 12.4f, 24.2f, 0),
    K("CS'POLICE", kPolice, 15.0f, 30.0f, kMsCarSiren),
    K("CS'DPT", kDpt, 15.0f, 20.0f, kMsCarTruck),
    K("CS'TAXI", kTaxi, 12.6f, 26.4f, 0),
    K("CS'BLACK", kBlack, 12.6f, 26.4f, 0),
    K("CS'BLUE", kBlue, 12.6f, 26.8f, 0),
    K("CS'RED", kRed, 12.6f, 26.8f, 0),
    K("CS'SEDAN", kSedan, 12.4f, 24.2f, 0),
    K("CS'POLICE", kPolice, 15.0f, 30.0f, kMsCarSiren),
    K("CS'DPT", kDpt, 15.0f, 20.0f, kMsCarTruck),
};

std::uint32_t CarLightFadeOf(float z) {
    if (z < 0.0f) return 0x00FFFFFFu;
    const float a = z * 255.0f;
    return static_cast<std::uint32_t>(a > 255.0f ? 255.0f : a) << 24 | 0xFFFFFFu;
}

void CarLightFade(const qzVector* direction, std::uint32_t* out) {
    qzVector turned;
    qzVecTransformOrTop(nullptr, direction, &turned);
    *out = CarLightFadeOf(turned.z);
}

void CarLightFadeAbs(const qzVector* direction, std::uint32_t* out) {
    qzVector turned;
    qzVecTransformOrTop(nullptr, direction, &turned);
    *out = CarLightFadeOf(std::fabs(turned.z));
}

int MsCarKindIndex(float parameter) { return Trunc(parameter + 0.1f) & 15; }
int CarRandomKind() { return 2 + Trunc(Rand01() * 100.0f) % 7; }
bool MsCarStandsStill(const CeCarKind& row, float parameter1) {
    return (row.flags & kCeCarNoPush) != 0 || parameter1 != 0.0f;
}

void CarKazEntry(Task* task) {
    task->entity->command = kMsCarEntry;
    task->exec = CarKazInit;
}

void CarKazInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<MsCarWork*>(MemCallocTagged(1, sizeof(MsCarWork), kSource, __LINE__));
    if (!w) return; // tried again next frame
    task->work2 = w;
    EntityData* e = task->entity;
    w->kind = MsCarKindIndex(e->scale.y);
    if (Trunc(e->scale.y + 0.1f) == 0) {
        w->kind = CarRandomKind();
        e->command |= kMsCarRandom;
    }
    const CeCarKind& row = MsCarKindTable[w->kind];
    if (MsCarStandsStill(row, e->scale.x)) e->command |= kMsCarStill;
    task->exec = MsCarExec;
    task->display = MsCarDisplay;
    task->destructor = MsCarDestroy;
    CollisionInit(task, row.shapes, row.shapeCount, 4);
    CeCarShapesPlace(task, true, row);
    if (row.flags & kMsCarSiren) {
        if (Task* siren = TaskCreateChild(kTaskEntity, MsSirenExec, task)) siren->entity->pos = e->pos;
    }
}

// The siren rides with its car; its pitch follows the change of its
// distance to the camera.
void MsSirenExec(Task* task) {
    EntityData* e = task->entity;
    if (task->parent && task->parent->entity) e->pos = task->parent->entity->pos;
    SePlayTimedAt(kMsSirenSound, task, &e->pos.x, 1, 0, 10);
    e->scale.y = e->scale.x;
    if (CameraViews[0]) e->scale.x = qzVecDistance(&e->pos, &CameraViews[0]->position);
    SeSetPitchOwned(task, -1, CeSirenPitch(e->scale.x, e->scale.y));
}

void MsCarExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    MsCarWork* w = WorkOf(task);
    if (!w) return;
    if (w->age < kMsCarMaxAge) ++w->age;
    const CeCarKind& row = RowOf(task);
    CeCarShapesPlace(task, true, row);
    // The car's shapes stay on: a knocked car is deleted on the frame of its
    // knock, so it never lives on with them off.
    const bool pushed = PushOut(task, row);
    const CollisionInfo* info = task->entity->colli;
    if (MsCarKnockable(w->age) && info && info->hitCount > 0 && (pushed || CollisionHitByType1(task))) {
        int kind = -1;
        const int player = CeCarHitBy(task, &kind);
        if (player >= 0) {
            Knock(task, player, kind < 0 ? 0 : kind);
            return;
        }
    }
    CollisionListAdd(task);
}

void MsCarShadeCorners(const CeCarKind& row, float lightX, float lightZ, qzVector out[4]) {
    const float hx = row.half[0], hz = row.half[2];
    const float len = std::sqrt(lightX * lightX + lightZ * lightZ);
    const float lx = len > 0.0f ? lightX / len : 0.0f, lz = len > 0.0f ? lightZ / len : 0.0f;
    const float xs[4] = {-hx, hx, -hx, hx}, zs[4] = {-hz, -hz, hz, hz};
    for (int i = 0; i < 4; ++i) {
        out[i] = {xs[i], 0.0f, zs[i]};
        const float d = xs[i] * lx + zs[i] * lz;
        if (d <= 0.0f) continue;
        const float pull = 0.12f * d + kMsCarShadePull;
        out[i].x += lx * pull;
        out[i].z += lz * pull;
    }
}

void MsCarLights(const CeCarKind& row, float height, MsCarLight out[4]) {
    const float x = kMsCarLightSpread * row.half[0], z = row.half[2];
    out[0] = {{-x, height, z}, {0.0f, 0.0f, 1.0f}};
    out[1] = {{x, height, z}, {0.0f, 0.0f, 1.0f}};
    out[2] = {{-x, height, -z}, {0.0f, 0.0f, -1.0f}};
    out[3] = {{x, height, -z}, {0.0f, 0.0f, -1.0f}};
}

std::uint32_t MsCarLightColour(int light, std::uint32_t faded) {
    return light < 2 ? faded : (faded & 0xFF000000u) | kMsCarTailRgb;
}

void MsCarLightsDraw(const CeCarKind& row, float height) {
    MsCarLight lights[4];
    MsCarLights(row, height, lights);
    BillboardStateSet(0);
    for (int i = 0; i < 4; ++i) {
        std::uint32_t faded = 0;
        CarLightFade(&lights[i].facing, &faded);
        if ((faded >> 24) == 0) continue;
        BillboardDraw3D(&lights[i].at, 0.0f, kMsCarLightSize, kMsCarLightSize, 0, MsCarLightColour(i, faded), 0);
    }
}

// The shade quad lies on the car's ground, translucent black and unlit, the
// far corners pulled out along the stage's main light (its first light
// slot's direction, the way the light travels, turned into the car's frame).
void MsCarShadeDraw(const EntityData* e, const CeCarKind& row) {
    LightSlot light{};
    std::memcpy(&light, StageLightBasic[0], sizeof light);
    qzMatrix yaw, unyaw;
    qzMtxTranslationMake(&yaw, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&yaw, e->rot.y);
    qzMtxInvert(&unyaw, &yaw);
    const qzVector world = {light.direction[0], light.direction[1], light.direction[2]};
    qzVector local;
    qzPointTransform(&unyaw, &world, &local, 0);
    qzVector corners[4];
    MsCarShadeCorners(row, local.x, local.z, corners);
    // Untextured and alpha-blended over the ground, with the translucent
    // depth state.
    BillboardStateSet(0);
    qzSetBlendPreset(0, 0);
    qzMaterialApply();
    qzPolyStateUntextured();
    const std::size_t bytes = offsetof(ShadeVertex, s);
    QXVPrimBegin(kPrimTriangleStrip, 4);
    for (const qzVector& c : corners) {
        ShadeVertex v{{}, kMsCarShadeColour, 0.0f, 0.0f};
        const qzVector lifted = {c.x, kMsCarShadeLift, c.z};
        qzPointTransformTop(&lifted, &v.pos);
        if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
}

void MsCarDisplay(Task* task) {
    const MsCarWork* w = WorkOf(task);
    if (!w) return;
    const CeCarKind& row = MsCarKindTable[w->kind];
    const auto* car = static_cast<const qzObject*>(DataLibGetSymbol(row.nearBody));
    if (!car || !car->model.raw || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage17ModelTexList(row.nearTexList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    const auto* body = static_cast<const qzModel*>(car->model.get());
    ModelDrawSorted(body);
    MsCarShadeDraw(e, row);
    MsCarLightsDraw(row, MsCarLightHeight(body));
    qzMtxPop();
}

float MsCarLightHeight(const qzModel* body) { return body ? body->center[1] : 0.0f; }

void MsCarDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}
