// Stage 28's burning fittings: snake heads, the awning, the fire dishes, the
// fire pots and the torch cups, written once with a row per kind.
#include "src/stage_kit/sand/o_pc_fire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Each kind of fitting goes through the same path, with a row of the table supplying its numbers.
// The Init functions at the end call Entry, which stores the kind and a random picture counter in
// the task, adds the land and the collision shapes, and installs the callbacks. PcFireExec then
// sets the land's active bit, submits the collision, sounds the crackle and advances the counter.
// PcFireDisplay draws the body, and PcFireFlameDisplay draws the flames with the picture the
// counter selects. Both read the kind back from the task, so Entry has to run first.
constexpr int kSeCrackle = 0x0005;
// Bit in the entity's flags that PcFireExec sets while a player is within PcFireLandReach and
// clears otherwise.
constexpr std::uint16_t kLandActive = 0x100;

// What differs between the fittings.
struct FireRow {
    const char* name;  // "pc_<name>" models and texture lists
    int flames;
    qzVector flameAt[3];  // in the fitting's frame (pots and cups: times their height)
    int soundPoints;
    qzVector soundAt[2];
    float soundRange;
    // Also the switch for everything to do with land: Entry, PcFireExec and PcFireLandReach test
    // it for zero.
    std::uint32_t landFlags; // 0: no land
    std::uint32_t landClear; // the template's flag bits cleared
};

// Indexed directly by the kind enumerators of the header, so the rows must stay in that order.
constexpr FireRow kRows[kPcFireKinds] = {
    {"sneakhead", 2, {{-68.5973f, 12.7058f, 0.0f}, {68.5973f, 12.7058f, 0.0f}}, 2,
     {{70.0f, 15.0f, 0.0f}, {-70.0f, 15.0f, 0.0f}}, 120.0f, 0x1u, 0x3u},
    {"awning", 3, {{0.0f, 16.2601f, 20.4154f}, {-20.3932f, 17.2136f, 13.0681f}, {20.3932f, 17.2136f, 13.0681f}}, 1,
     {{0.0f, 20.0f, 20.0f}}, 120.0f, 0x1u, 0x3u},
    {"snakedish", 1, {{0.0f, 108.2681f, 0.0f}}, 1, {{0.0f, 110.0f, 0.0f}}, 120.0f, 0, 0},
    {"snakedish2", 1, {{0.0f, 108.2681f, 0.0f}}, 1, {{0.0f, 110.0f, 0.0f}}, 120.0f, 0, 0},
    {"firepot", 1, {{0.0f, 58.2466f, 0.0f}}, 1, {{0.0f, 8.0f, 0.0f}}, 100.0f, 0x20000001u, 0x7u},
    {"torchcup", 1, {{0.0f, 69.2788f, 0.0f}}, 1, {{0.0f, 75.0f, 0.0f}}, 100.0f, 0, 0},
};

int KindOf(const Task* task) { return task->spare2.i; }
// Runs from 0 to 15 and selects the flame picture; returned by reference so that Entry and
// PcFireExec can write it.
std::int32_t& Counter(Task* task) { return task->spare1.i; }

// The placement stores a difference from full size: 0 gives a factor of 1, and 0.5 gives 1.5.
float P1(const EntityData* e) { return 1.0f + e->scale.x; }
float P2(const EntityData* e) { return 1.0f + e->scale.y; }

CollisionShape Fire(qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x70;
    s.damage = 0x22;
    s.flags = 0x400;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

// The turn matters for the oriented cylinders of the dishes; the upright cylinders leave it at 0.
CollisionShape Solid(std::uint8_t kind, std::uint8_t contact, qzVector centre, float a, float b, std::int32_t turn = 0) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = contact;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.angZ = turn;
    return s;
}

// The dish's ten shapes: the flame, the bowl, three pairs of snake coils and
// the two legs.
int DishShapes(CollisionShape* out) {
    out[0] = Fire({0.0f, 108.6638f, 0.0f}, 25.0f, 30.0f);
    out[1] = Solid(kShapeCylinder, 0x77, {0.0f, 56.34f, 0.0f}, 35.0f, 7.5f);
    // Each pair of coils mirrors x and negates the turn, so a change to one side needs the same
    // change on the other.
    out[2] = Solid(kShapeOrientedCylinder, 0x77, {73.2643f, 90.7332f, 0.0f}, 12.0f, 31.5f, -0x33E8);
    out[3] = Solid(kShapeOrientedCylinder, 0x77, {-73.2643f, 90.7332f, 0.0f}, 12.0f, 31.5f, 0x33E8);
    out[4] = Solid(kShapeOrientedCylinder, 0x77, {129.7395f, 69.4049f, 0.0f}, 12.0f, 43.25f, 0x227D);
    out[5] = Solid(kShapeOrientedCylinder, 0x77, {-129.7395f, 69.4049f, 0.0f}, 12.0f, 43.25f, -0x227D);
    out[6] = Solid(kShapeOrientedCylinder, 0x77, {124.1292f, -0.3042f, 0.0f}, 12.0f, 53.0f, -0x1ACF);
    out[7] = Solid(kShapeOrientedCylinder, 0x77, {-124.1292f, -0.3042f, 0.0f}, 12.0f, 53.0f, 0x1ACF);
    // The legs must stay last, because SNAKEDISH2 leaves them out by returning just the first
    // eight shapes.
    out[8] = Solid(kShapeCylinder, 0x77, {89.8929f, -286.273f, 0.0f}, 15.0f, 250.0f);
    out[9] = Solid(kShapeCylinder, 0x77, {-89.8929f, -286.273f, 0.0f}, 15.0f, 250.0f);
    return 10;
}

// The offset turned by the yaw (as the fitting's frame turns it).
qzVector Turned(const qzVector& o, std::int32_t yaw) {
    const float c = qzCosAng(yaw), s = qzSinAng(yaw);
    return {c * o.x + s * o.z, o.y, c * o.z - s * o.x};
}

// The height factor of a fitting's flame and sound offsets.
float Height(int kind, const EntityData* e) {
    if (kind == kPcFirePot) return P2(e);
    if (kind == kPcTorchCup || kind == kPcSnakeDish2) return P1(e);
    return 1.0f;
}

// An empty suffix names the body model; "_flame2" for the awning gives "pc_awning_flame2".
void* Named(int kind, const char* what) {
    char name[48];
    std::snprintf(name, sizeof name, "pc_%s%s", kRows[kind].name, what);
    return DataLibGetSymbol(name);
}

// When the lookup gives null, the list that was current stays current.
void UseList(int kind, const char* what) {
    if (auto* l = static_cast<qzTexList*>(Named(kind, what))) qzTexListSetCurrent(l);
}

bool PlayerOneWithin(const qzVector& p, float r) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return false;
    const float dx = p1->pos.x - p.x, dy = p1->pos.y - p.y, dz = p1->pos.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < r;
}

void Entry(Task* task, int kind) {
    // Tested before anything is set up, so a clipped task gets no land or collision here.
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const FireRow& row = kRows[kind];
    task->spare2.i = kind;
    task->exec = PcFireExec;
    task->display = PcFireDisplay;
    task->displaySorted = PcFireFlameDisplay;
    task->destructor = row.landFlags ? LandObjectRelease : NullTaskFunc;
    if (row.landFlags) PcFireLandAdd(task, kind, Named(kind, "_land"));
    // Ten is the most PcFireShapes writes, so this array must grow if a kind gets more.
    CollisionShape shapes[10];
    const int count = PcFireShapes(kind, e->scale.x, e->scale.y, shapes);
    CollisionInit(task, shapes, count, 4);
    // The land copy, the sound points and the drawing use the yaw alone, so the fitting is kept
    // upright to match.
    e->rot.x = 0;
    e->rot.z = 0;
    // Starts fittings at different pictures so that they do not flicker in step. A random number
    // of 16384 gives 8, and 32767 gives 15.
    Counter(task) = static_cast<std::int32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 16.0f);
}

// Replaces the low 14 bits, which hold the picture number, and keeps the top two. A word of 0x8003
// with picture 7 becomes 0x8007.
void SetPicture(qzChunkModel* flame, int picture) {
    if (std::uint16_t* word = Stage16TextureWord(flame))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (static_cast<unsigned>(picture) & 0x3FFFu));
}

std::int32_t CameraYaw() {
    const CameraView* v = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    return v ? v->angles.y : 0;
}

} // namespace

qzObject* PcFireLandAdd(Task* task, int kind, const void* templateRecord) {
    const FireRow& row = kRows[kind];
    const EntityData* e = task->entity;
    const auto* record = static_cast<const LandObjectRecord*>(templateRecord);
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    // Returns before work4 is written; PcFireExec then measures the player's distance from the
    // entity instead.
    if (!land) return nullptr;
    std::memcpy(land, record->node, sizeof record->node);
    // Clears the row's bits on the copy alone, leaving the template as it was. The pot's mask is
    // 0x7 and the other land kinds' 0x3; the pot is also the one kind that gets a scale other than
    // 1 below.
    land->evalFlags &= ~row.landClear;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    const bool pot = kind == kPcFirePot;
    land->scl[0] = land->scl[2] = pot ? P1(e) : 1.0f;
    land->scl[1] = pot ? P2(e) : 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    // PcFireExec reads the land back from here to measure the player's distance.
    task->work4 = land;
    LandDynamicAdd(row.landFlags, land, task);
    return land;
}

int PcFireShapes(int kind, float p1, float p2, CollisionShape* out) {
    const float s1 = 1.0f + p1, s2 = 1.0f + p2;
    switch (kind) {
    case kPcSneakHead:
        out[0] = Fire({-68.5973f, 12.7058f, 0.0f}, 4.0f, 13.0f);
        out[1] = Fire({68.5973f, 12.7058f, 0.0f}, 4.0f, 13.0f);
        return 2;
    case kPcAwning:
        out[0] = Fire({0.0f, 16.2601f, 20.4154f}, 3.5f, 5.0f);
        out[1] = Fire({-20.3932f, 17.2136f, 13.0681f}, 3.0f, 3.0f);
        out[2] = Fire({20.3932f, 17.2136f, 13.0681f}, 3.0f, 3.0f);
        return 3;
    case kPcSnakeDish:
        return DishShapes(out);
    case kPcSnakeDish2:
        // Writes all ten shapes even though eight are returned, so the caller's array still needs
        // room for ten. Centre and both sizes grow together: with p1 at 0.5, the flame's height
        // goes from 108.6638 to about 163 and its a from 25 to 37.5.
        DishShapes(out);
        for (int i = 0; i < 8; ++i) {
            out[i].centre = {out[i].centre.x * s1, out[i].centre.y * s1, out[i].centre.z * s1};
            out[i].a *= s1;
            out[i].b *= s1;
        }
        return 8;
    case kPcFirePot:
        // The pot's widths follow the first parameter, and its heights the second.
        out[0] = Fire({0.0f, 55.0f * s2, 0.0f}, 20.0f * s1, 25.0f * s2);
        out[1] = Solid(kShapeCylinder, 0xFF, {0.0f, 10.0f * s2, 0.0f}, 30.0f * s1, 10.0f * s2);
        return 2;
    case kPcTorchCup:
        out[0] = Fire({0.0f, 65.0f * s1, 0.0f}, 25.0f * s1, 35.0f);
        out[1] = Solid(kShapeCylinder, 0xFF, {0.0f, 15.0f * s1, 0.0f}, 30.0f * s1, 15.0f * s1);
        return 2;
    default:
        return 0;
    }
}

// The array needs room for two points, the most a row holds. The height factor goes on before the
// turn, which does not alter y.
int PcFireSoundPoints(int kind, const EntityData* e, qzVector* out) {
    const FireRow& row = kRows[kind];
    const float h = Height(kind, e);
    for (int i = 0; i < row.soundPoints; ++i) {
        const qzVector o = {row.soundAt[i].x, row.soundAt[i].y * h, row.soundAt[i].z};
        const qzVector t = Turned(o, e->rot.y);
        out[i] = {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
    }
    return row.soundPoints;
}

float PcFireSoundRange(int kind) { return kRows[kind].soundRange; }

// The awning's small flames run 5 and 10 pictures ahead of the large one. At counter 14 they show
// 19 % 16 = 3 and 24 % 16 = 8.
int PcFlamePicture(int kind, int flame, int counter) {
    if (kind == kPcAwning && flame > 0) return (counter + 5 * flame) % 16;
    return counter;
}

// A pot's reach grows with the larger of its two factors: 80.58 at full size, and 1.5 * 70.58 + 10
// = 115.87 when the larger is 1.5.
float PcFireLandReach(int kind, const EntityData* e) {
    if (kind == kPcFirePot) return std::max(P1(e), P2(e)) * 70.58f + 10.0f;
    return kRows[kind].landFlags ? 310.0f : 0.0f;
}

void PcFireExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int kind = KindOf(task);
    if (kRows[kind].landFlags) {
        const auto* land = static_cast<const qzObject*>(task->work4);
        const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
        if (PlayerWithinRadius(&at, PcFireLandReach(kind, e))) e->flags |= kLandActive;
        else e->flags &= static_cast<std::uint16_t>(~kLandActive);
    }
    CollisionListAdd(task);
    qzVector points[2];
    const int n = PcFireSoundPoints(kind, e, points);
    for (int i = 0; i < n; ++i) {
        // The second head sounds under its own owner token so both run.
        const void* owner = reinterpret_cast<const char*>(task) + i;
        // Each point is tested by itself, so one snake head can crackle while the other is out of
        // range.
        if (PlayerOneWithin(points[i], PcFireSoundRange(kind)))
            SePlayTimedAt(kSeCrackle, owner, &points[i].x, 1, 25, 15);
    }
    // Wraps from 15 to 0, which keeps the counter within the 16 pictures.
    Counter(task) = Counter(task) >= 15 ? 0 : Counter(task) + 1;
}

void PcFireDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = KindOf(task);
    auto* body = static_cast<qzChunkModel*>(Named(kind, ""));
    // The push comes last in the test, so a missing model returns with the matrix stack unchanged.
    if (!body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList(kind, "_tex");
    if (kind == kPcFirePot) {
        const qzVector scale = {P1(e), P2(e), P1(e)};
        DrawModelScaledMax(&scale, body);
    } else if (kind == kPcTorchCup || kind == kPcSnakeDish2) {
        DrawModelScaled(body, P1(e));
    } else {
        qzChunkModelDrawCached(body);
    }
    qzMtxPop();
}

void PcFireFlameDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = KindOf(task);
    const FireRow& row = kRows[kind];
    // Must stay ahead of the state changes below, because this return restores nothing.
    if (!qzMtxPush()) return;
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t blend = RenderStateWords[0];
    qzControlFlags |= 0x8000u;
    RenderStateWords[0] = 0x900u;
    UseList(kind, "_flame_tex");
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Scales the whole frame, flame offset included. That is why the height factor below stays 1
    // for this kind; using Height there would apply the scale twice.
    if (kind == kPcSnakeDish2) qzMtxScale(P1(e), P1(e), P1(e));
    const float h = kind == kPcFirePot || kind == kPcTorchCup ? Height(kind, e) : 1.0f;
    for (int i = 0; i < row.flames; ++i) {
        auto* flame = static_cast<qzChunkModel*>(Named(kind, kind == kPcAwning && i > 0 ? "_flame2" : "_flame"));
        // Moves on without a pop, since nothing was pushed for this flame.
        if (!flame || !qzMtxPush()) continue;
        // The awning's two small flames share one model but show different pictures, so the number
        // is written again before each draw.
        SetPicture(flame, PcFlamePicture(kind, i, Counter(task)));
        qzMtxTranslateOrTop(nullptr, row.flameAt[i].x, row.flameAt[i].y * h, row.flameAt[i].z);
        // Turns the flame to the camera. The matrix already holds the fitting's yaw, so that is
        // taken off first: camera 0x5000 and fitting 0x2000 add 0x3000, giving 0x5000 in total.
        qzMtxRotYOrTop(nullptr, CameraYaw() - e->rot.y);
        if (kind == kPcFirePot) {
            const qzVector scale = {P1(e), P2(e), P1(e)};
            DrawModelScaledMax(&scale, flame);
        } else if (kind == kPcTorchCup) {
            DrawModelScaled(flame, P1(e));
        } else {
            qzChunkModelDrawCached(flame);
        }
        qzMtxPop();
    }
    RenderStateWords[0] = 0x2500u;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    RenderStateWords[0] = blend;
    qzControlFlags = flags;
    // The flag goes back before qzFogApply, so that the call works from the caller's setting.
    FogOnFlag = fog;
    qzFogApply();
    qzMtxPop();
}

// An entry function receives just the task, so each kind has its own to supply its number to
// Entry.
void PcSneakHeadInit(Task* task) { Entry(task, kPcSneakHead); }
void PcAwningInit(Task* task) { Entry(task, kPcAwning); }
void PcSnakeDishInit(Task* task) { Entry(task, kPcSnakeDish); }
void PcSnakeDish2Init(Task* task) { Entry(task, kPcSnakeDish2); }
void PcFirePotInit(Task* task) { Entry(task, kPcFirePot); }
void PcTorchCupInit(Task* task) { Entry(task, kPcTorchCup); }
