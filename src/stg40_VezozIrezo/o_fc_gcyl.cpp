// The gravity cylinders of the second space race: near a cylinder's surface
// a player's own gravity points at its axis, and while he touches it he is
// carried about the axis as it turns; where cylinders overlap the smallest
// priority id takes him. One executor per player ages the zones' claims and
// resets his gravity when none held him. With them: the solid part
// "FCG_CYL_PARTS" and the spark generator "FCG_CYL_SPARK".
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/block_tube.h"
#include "src/stage_kit/gravity_cylinder/o_gcyl.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/stage_kit/final_base/block_tube.h"
#include "src/stage_kit/gravity_cylinder/o_gcyl.h"
#include "src/stg40_VezozIrezo/stg40.h"
#include "src/stg40_VezozIrezo/stg40_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// ZoneCreate writes these two sizes over the placed scale's x and y, so a cylinder's placement
// can't change them. Its scale z is kept and becomes the outer limit of the band in which the zone
// can hold a player.
constexpr float kRadius = 30.0f;
constexpr float kHalfLength = 78.0f;
// Added to the half length for a player already held: 78 + 13.5 lets him rise to 91.5 above the
// middle, at the positive end only.
constexpr float kHeldRise = 13.5f;
constexpr std::uint32_t kShapeOff = 0x10u;
// Angle units per radian, 65536 / (2 * pi), so a quarter turn comes out as 0x4000.
constexpr float kUnits = 10430.38f;

// The two sizes of 1.0 are placeholders; GCylZoneInit puts the zone's own radius and half length
// in their place.
const CollisionShape kZoneShape = {0x11, kShapeOrientedCylinder, 0x77, 0xE0, 0x00302200, {0.0f, 0.0f, 0.0f},
                                   1.0f, 1.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kPartsShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 36.0f, 0.0f}, 8.0f, 23.0f, 0.0f, 0, 0, 0, 0};
// Used both for the generator's own collision and for each of the ten sparks, so a change here
// alters both.
CollisionShape g_sparkShape = {0, kShapeSphere, 0x70, 0xE2, 0x400, {0.0f, 0.0f, 0.0f}, 12.0f, 0.0f, 0.0f, 0, 0, 0, 0};
// Each pair is x and z in the generator's own frame; FcgCylSparkExec puts them at y 0 and
// transforms them to the world.
constexpr float kSparkPoints[10][2] = {{-38.7f, -37.9f}, {-48.3f, -24.2f}, {-28.3f, -24.0f}, {10.5f, -53.6f},
                                       {-13.8f, -34.5f}, {-8.5f, -53.4f},  {-54.2f, -6.7f},  {4.4f, -37.1f},
                                       {-24.2f, -48.6f}, {-36.7f, -7.3f}};
// The owner key every zone's hum shares.
const int kHumOwner = 0;

// The result can be null when the data lacks the name; the callers test it and leave out what they
// would have drawn.
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    return list ? list : Stage40ObjectTextures;
}

// The cylinder frame: translate, rotate Y by the yaw, Z by the tilt.
qzMatrix FrameOf(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    return m;
}

// Expects a unit vector. The two angles must be set together with the direction: straight down,
// (0, -1, 0), gives 0 and 0, the same state as GCylGravityReset, and (1, 0, 0) gives a z angle of
// about 0x4000.
void SetGravity(int p, const qzVector& g) {
    // Rounding can leave a normalised component a little beyond 1, for which asin returns NaN,
    // hence the clamp.
    const auto ax = static_cast<std::int32_t>(std::asin(std::fmax(-1.0f, std::fmin(1.0f, -g.z))) * kUnits);
    const auto az = static_cast<std::int32_t>(std::atan2(-g.x, -g.y) * -kUnits);
    if (p == 0) {
        GravityDirection = g;
        GravityAngleX = ax;
        GravityAngleZ = az;
    } else {
        StageSecondGravity = {g, ax, az};
    }
}

// Can return null or a task without an entity. The placement is copied whole because its angles
// also carry the zone's id and turn rate, which GCylZoneInit unpacks later.
Task* ZoneCreate(Task* parent, const EntityData* cyl, int p) {
    Task* zone = TaskCreateChild(kTaskEntity, GCylZoneInit, parent);
    if (!zone || !zone->entity) return zone;
    EntityData* z = zone->entity;
    z->pos = cyl->pos;
    z->scale = cyl->scale;
    z->rot = cyl->rot;
    z->scale.x = kRadius;
    z->scale.y = kHalfLength;
    z->action = static_cast<std::uint8_t>(p);
    return zone;
}

// The second player's zone is made a child of the first player's zone, not of the cylinder.
// GCylZoneInit and GCylZoneExec rely on this: a zone with a child has no collision of its own and
// asks the child's instead.
void ZonesCreate(Task* task) {
    Task* a = ZoneCreate(task, task->entity, 0);
    if (a && PlayerTasks[1]) ZoneCreate(a, task->entity, 1);
}

// Draws the body alone, or with full also the glow and the ring, all on one pushed matrix. Missing
// data for the glow or the ring just leaves that part out.
void DrawCylinder(Task* task, const char* row, int firstPicture, bool full) {
    const EntityData* e = task->entity;
    char name[48];
    std::snprintf(name, sizeof name, "stg40_%s_body", row);
    const qzObject* body = Data(name);
    // The push is tested last, so an early return leaves no matrix behind to pop.
    if (!body || !qzMtxPush()) return;
    if (full) MeshPassSelector = 1;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The low byte of the yaw is the zone's priority id and is masked off: 0x4005 is drawn at
    // 0x4000, and the 5 is the id.
    const std::int32_t yaw = e->rot.y & 0xFF00;
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    // The low 16 bits of rot.x are a signed rate, not an angle. A tenth of it, cut towards zero,
    // is the drawn spin per frame: 205 gives 20, so at frame 100 the spin is -2000.
    const auto turn = static_cast<std::int16_t>(static_cast<std::int32_t>(0.1f * static_cast<std::int16_t>(e->rot.x)));
    // The product is unsigned, so it wraps for large frame counts and negative rates alike; as
    // 65536 divides 2^32, the wrapped value is still the same angle.
    const std::int32_t spin = -static_cast<std::int32_t>(FrameCounter * static_cast<std::uint32_t>(turn));
    if (spin) qzMtxRotYOrTop(nullptr, spin);
    std::snprintf(name, sizeof name, "texlist_stg40_%s", row);
    qzTexListSetCurrent(List(name));
    // These flags are on for the body only; the glow and the ring are drawn with them cleared.
    qzControlFlags |= 0x2400u;
    qzChunkModelDrawCached(body->model.get());
    qzControlFlags &= ~0x2400u;
    if (full) {
        std::snprintf(name, sizeof name, "stg40_%s_glow", row);
        if (const qzObject* glow = Data(name)) {
            auto* model = static_cast<qzChunkModel*>(glow->model.get());
            if (std::uint16_t* plist = model ? model->plist.get() : nullptr) {
                // Eight pictures of two frames each, a loop of 16 frames. With a first picture of
                // 7, frame 10 gives (5 & 7) + 7 = 12.
                const auto picture = static_cast<std::uint16_t>(((FrameCounter / 2u) & 7u) + firstPicture);
                // The picture number is written into the model's own data, keeping the top two
                // bits of the word. The model is shared by name, so the number has to be set
                // before each draw.
                plist[7] = static_cast<std::uint16_t>((plist[7] & 0xC000u) | picture);
            }
            qzChunkModelDrawCached(model);
        }
        std::snprintf(name, sizeof name, "stg40_%s_ring", row);
        if (const qzObject* ring = Data(name)) {
            // 512 units a frame is a full turn in 128 frames, added to the body's spin because the
            // same matrix is still on top.
            const auto ringTurn = static_cast<std::int32_t>(FrameCounter * 512u);
            if (ringTurn) qzMtxRotYOrTop(nullptr, ringTurn);
            qzChunkModelDrawCached(ring->model.get());
        }
        MeshPassSelector = 3;
    }
    qzMtxPop();
}

void FcgCyl0Display(Task* task) { DrawCylinder(task, "fcg_cyl0", 7, true); }
// With full false neither the pass selector nor the first picture is used.
void FcgCyl0DisplayLate(Task* task) { DrawCylinder(task, "fcg_cyl0", 7, false); }
void FcgCyl1Display(Task* task) { DrawCylinder(task, "fcg_cyl1", 8, true); }
void FcgCyl1DisplayLate(Task* task) { DrawCylinder(task, "fcg_cyl1", 8, false); }

// Takes over as the exec of "FCG_CYL1" once it is built, so the collision is entered anew in each
// frame in which the clip keeps the object.
void ClipCollide(Task* task) {
    if (!ClipObjectByPlacementRange(task)) CollisionListAdd(task);
}

void FcgCylPartsDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* o = Data("stg40_fcg_cyl_parts");
    if (!o || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(List("texlist_stg40_fcg_cyl_parts"));
    ModelDrawSorted(static_cast<const qzModel*>(o->model.get()));
    qzMtxPop();
}

// Has to turn in the same order as FcgCylSparkDisplay (Z, X, Y), or the sparks would sit away from
// the drawn body.
qzMatrix SparkFrame(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    return m;
}

void FcgCylSparkExec(Task* task) {
    const EntityData* e = task->entity;
    if (PlayerWithinRadius(&e->pos, 150.0f)) {
        // Having a child means the sparks are out, so they are made once per approach. A spark
        // that fails is not tried again until the player has left the 150 range and come back,
        // unless all ten failed.
        if (!task->firstChild) {
            const qzMatrix m = SparkFrame(e);
            for (const auto& point : kSparkPoints) {
                const qzVector local = {point[0], 0.0f, point[1]};
                qzVector world;
                qzPointTransform(&m, &local, &world, 0);
                Task* spark = TaskCreateChild(kTaskEntity, ComObjExec, task);
                if (!spark) continue;
                ComObjInit(0, spark, nullptr, &g_sparkShape, 1, nullptr);
                spark->entity->pos = world;
            }
        }
    } else if (task->firstChild) {
        TaskDeleteChildren(task);
    }
    SePlayTimedAt(0x0001, task, &e->pos.x, 1, 0, 30);
}

void FcgCylSparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* body = Data("stg40_fcg_cyl_spark");
    if (!body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // A second copy of the generator's frame: each beam pops the one the last draw changed and
    // pushes a fresh one, so beams don't build on each other. The two pops at the end match the
    // two pushes.
    qzMtxPush();
    qzTexListSetCurrent(List("texlist_stg40_fcg_cyl_spark"));
    ModelDrawSorted(static_cast<const qzModel*>(body->model.get()));
    int i = 0;
    // The beams are the body's first child and its siblings, at most four, each with a texture
    // list named by its index.
    for (const qzObject* beam = body->child.get(); beam && i < 4; beam = beam->sibling.get(), ++i) {
        qzMtxPop();
        qzMtxPush();
        char name[48];
        std::snprintf(name, sizeof name, "texlist_stg40_fcg_cyl_beam%d", i);
        qzTexListSetCurrent(List(name));
        qzMtxTranslateOrTop(nullptr, beam->pos[0], beam->pos[1], beam->pos[2]);
        if (beam->ang[2]) qzMtxRotZOrTop(nullptr, beam->ang[2]);
        if (beam->ang[1]) qzMtxRotYOrTop(nullptr, beam->ang[1]);
        if (beam->ang[0]) qzMtxRotXOrTop(nullptr, beam->ang[0]);
        // The first beam keeps the angles from its data. The others get a further turn about X,
        // worked out from where their Y axis points under the current matrix.
        if (i > 0) {
            qzMatrix top;
            qzMtxGet(&top);
            const qzVector up = {0.0f, 1.0f, 0.0f};
            qzVector v;
            qzPointTransform(&top, &up, &v, 1);
            const std::int32_t turn = 0x4000 - static_cast<std::int32_t>(std::atan2(v.z, v.y) * -kUnits);
            if (turn) qzMtxRotXOrTop(nullptr, turn);
        }
        // The offset grows by 32 a frame and wraps at 512, a loop of 16 frames: frame 20 gives 640
        // & 0x1FF = 128.
        ModelDrawSortedEx(static_cast<const qzModel*>(beam->model.get()),
                          static_cast<std::int16_t>((FrameCounter * 32u) & 0x1FFu), 0);
    }
    qzMtxPop();
    qzMtxPop();
}

} // namespace

Task* GCylExecutors[2] = {nullptr, nullptr};
// Set by the zone that carries the player and cleared by his executor, so that overlapping zones
// can't carry him twice in between.
std::int32_t GCylCarried[2] = {0, 0};

// Both limits are strict. With radius 30 and band 60 a distance of 25 or 60 fails and 25.1 passes;
// the 5 units below the surface keep a player who sinks in a little.
bool GCylInBand(float d, float radius, float band) { return d < std::fabs(band) && d > std::fabs(radius) - 5.0f; }

// With half 78, y = 85 counts only for a player already held, and y = -85 never does.
bool GCylInHeight(float y, float half, int held) {
    return std::fabs(y) <= half || (held > 0 && y > 0.0f && y <= half + kHeldRise);
}

void GCylGravityReset(int p) {
    if (p == 0) {
        GravityDirection = {0.0f, -1.0f, 0.0f};
        GravityAngleX = 0;
        GravityAngleZ = 0;
    } else {
        StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
    }
}

// Called by each zone as it starts, so it has to do nothing when the player's executor is already
// there.
void ManGCylExecutorStart(int p) {
    if (p < 0 || p > 1 || GCylExecutors[p]) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 0, ManGCylExecutorExec, "ManGCylExecutor");
    if (!task) return;
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->destructor = ManGCylExecutorDestroy;
    GCylExecutors[p] = task;
    task->spare1.u = kGCylWordStart;
    task->entity->command = static_cast<std::uint8_t>(p);
}

// The claim word is cycled before the carry mark is cleared; a true result from GCylCycle means
// the player's gravity goes back to straight down.
void ManGCylExecutorExec(Task* task) {
    const int p = task->entity->command & 1;
    if (GCylCycle(&task->spare1.u)) GCylGravityReset(p);
    GCylCarried[p] = 0;
}

// Frees the slot so that the next zone to start can make a new executor; until then zones read a
// null one.
void ManGCylExecutorDestroy(Task* task) {
    for (Task*& slot : GCylExecutors)
        if (slot == task) slot = nullptr;
}

void ObjectFcgCyl0(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // This function stays the task's exec and runs again each frame. The child test keeps it from
    // building more zones, and lets it try again if the first could not be made.
    if (task->firstChild) return;
    ZonesCreate(task);
    task->display = FcgCyl0Display;
    task->displaySorted = FcgCyl0DisplayLate;
}

void ObjectFcgCyl1(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ZonesCreate(task);
    const EntityData* e = task->entity;
    if (const qzObject* cap = Data("stg40_fcg_cyl1_cap")) {
        const qzMatrix m = FrameOf(e);
        // On the axis, 5 short of the half length of 78. The cap becomes a land child with the
        // cylinder's own angles.
        const qzVector top = {0.0f, 73.0f, 0.0f};
        qzVector point;
        qzPointTransform(&m, &top, &point, 0);
        qzAngle3 angles;
        MatrixToAnglesA(&m, &angles.x, &angles.y, &angles.z);
        ComObjCreateChildLandAt(&point, &angles, task, cap);
    }
    task->display = FcgCyl1Display;
    task->displaySorted = FcgCyl1DisplayLate;
    // Replacing the exec is what makes this setup run once; there is no child test here.
    task->exec = ClipCollide;
}

void GCylZoneInit(Task* task) {
    EntityData* z = task->entity;
    ManGCylExecutorStart(z->action & 1);
    // The id and the rate have to be read before the angles are cleared below. A rot.y of 0x4005
    // leaves id 5 and yaw 0x4000, and rot.x, which was only the rate, becomes 0.
    z->command = static_cast<std::uint8_t>(z->rot.y & 0xFF);
    z->counter = static_cast<std::uint16_t>(z->rot.x & 0xFFFF);
    z->rot.x = 0;
    z->rot.y &= ~0xFF;
    z->rot.z &= ~0xFF;
    if (!task->firstChild) {
        CollisionInit(task, &kZoneShape, 1, 4);
        if (z->colli) {
            z->colli->shapes[0].a = z->scale.x;
            z->colli->shapes[0].b = z->scale.y;
            // The bounding radius has to be worked out again after the sizes change.
            CollisionCalcRadius(task);
        }
    }
    task->exec = GCylZoneExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void GCylZoneExec(Task* task) {
    EntityData* z = task->entity;
    const int p = z->action & 1;
    const int k = z->command;
    const auto turn = static_cast<std::int16_t>(z->counter);
    const EntityData* player = PlayerEntities[p];
    Task* executor = GCylExecutors[p];
    // The owner is read before this zone puts in its claim, so a claim made in this frame can't
    // make the zone the owner until a later one.
    const int owner = executor ? static_cast<int>((executor->spare1.u >> 16) & 0xFFu) : 0xFF;
    const float radius = z->scale.x;
    const float half = z->scale.y;
    bool inBand = false;
    bool setGravity = false;
    if (player) {
        const qzMatrix m = FrameOf(z);
        qzMatrix inverse;
        qzMtxInvert(&inverse, &m);
        // The centre of the player's first collision shape is used when he has one, otherwise his
        // position.
        qzVector centre = player->pos;
        if (player->colli && player->colli->shapes && player->colli->shapeCount)
            CollisionShapeWorldCenter(player, &player->colli->shapes[0], &centre);
        qzVector l;
        qzPointTransform(&inverse, &centre, &l, 0);
        const float yClamped = std::fmax(-half, std::fmin(half, l.y));
        // From the player straight to the axis, with no part along it, so the pull is square to
        // the axis. A local (0, 10, 40) gives (0, 0, -40) and a distance of 40.
        const qzVector v = {-l.x, 0.0f, -l.z};
        const float d = std::sqrt(v.x * v.x + v.z * v.z);
        inBand = GCylInBand(d, radius, z->scale.z);
        // The count of held frames from the last run decides whether the extra rise applies.
        if (inBand && GCylInHeight(l.y, half, z->index)) {
            if (executor) GCylClaim(&executor->spare1.u, k);
            if (k == owner && !GCylCarried[p]) {
                qzVector g;
                qzPointTransform(&m, &v, &g, 1);
                // The length can't be zero here: the band test has already asked for more than 25
                // from the axis.
                qzVecNormalize(&g);
                SetGravity(p, g);
                // With two players the collision sits on the child zone, so the first player's
                // zone looks for the hit there.
                Task* target = task->firstChild ? task->firstChild : task;
                if (PlayerTasks[p] && PlayerWorks[p] && CollisionHitByPlayerTask(target) == PlayerTasks[p]) {
                    const float c = std::cos(static_cast<float>(turn) / kUnits);
                    const float s = std::sin(static_cast<float>(turn) / kUnits);
                    // The player's place turned about the axis, less the place itself, so it is
                    // this frame's movement only. A quarter turn at (30, 0) gives (-30, 30), which
                    // takes him to (0, 30).
                    const qzVector local = {l.x * (c - 1.0f) - l.z * s, 0.0f, l.x * s + l.z * (c - 1.0f)};
                    qzVector carry;
                    qzPointTransform(&m, &local, &carry, 1);
                    qzVector& push = PlayerWorks[p]->displacement;
                    // Added to what others have already put in the displacement. The tenth of a
                    // unit along gravity presses him onto the surface.
                    push = {push.x + carry.x + 0.1f * g.x, push.y + carry.y + 0.1f * g.y,
                            push.z + carry.z + 0.1f * g.z};
                    GCylCarried[p] = 1;
                }
                setGravity = true;
            }
        }
        // Only the first player's zone plays the hum, at the point of the axis nearest to him,
        // held within the cylinder's ends.
        if (p == 0) {
            const qzVector axisLocal = {0.0f, yClamped, 0.0f};
            qzVector q;
            qzPointTransform(&m, &axisLocal, &q, 0);
            if (PlayerWithinRadius(&q, 300.0f)) SePlayTimedAt(0x0000, &kHumOwner, &q.x, 1, 0, 80);
        }
    }
    // Counts held frames in one-player games only; with a second player it stays 0. The stop at
    // 100 keeps the byte from wrapping back to 0, which would read as not held.
    if ((k == owner || GCylCarried[p]) && inBand && !PlayerTasks[1])
        z->index = static_cast<std::uint8_t>(z->index < 100 ? z->index + 1 : 100);
    else
        z->index = 0;
    if (!task->firstChild && z->colli) {
        CollisionShape& shape = z->colli->shapes[0];
        // From the second held frame on the shape gets its attribute, and its off bit follows
        // whether this zone set the gravity in this frame.
        if (z->index > 1) {
            shape.attribute = 0x11;
            if (setGravity) shape.flags &= ~kShapeOff;
            else shape.flags |= kShapeOff;
        } else {
            shape.attribute = 0;
            shape.flags &= ~kShapeOff;
        }
        // Has to come after the choice above: with two players the count is 0, which has just
        // cleared the attribute.
        if (PlayerTasks[1]) shape.attribute = 0x11;
        CollisionListAdd(task);
    }
}

void ObjectFcgCylParts(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Setup runs once, as the exec is replaced; a clipped object returns before any of it.
    task->exec = BlockTubeExec;
    task->display = FcgCylPartsDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kPartsShape, 1, 4);
}

void ObjectFcgCylSpark(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = FcgCylSparkExec;
    task->display = FcgCylSparkDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &g_sparkShape, 1, 4);
}
