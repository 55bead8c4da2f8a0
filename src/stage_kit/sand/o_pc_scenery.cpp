// Stage 28's windmills, hoops, ships and weeds.
#include "src/stage_kit/sand/o_pc_scenery.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs four independent kinds of scenery that share one pattern. Each init installs an exec and a
// display; the exec advances an angle or a motion frame, and the display draws from it. The
// windmill, ship and weed keep that value in the task's spare1, while the hoop turns its entity's
// rot.x, which its child pieces read through their parent. Placement scale fields serve as
// parameters for length, speed, size and kind, not as a plain scale.
constexpr int kShipSound = 0x000A;
constexpr std::uint32_t kWindmillLandFlags = 0x38400001u;
constexpr float kWindmillRideRadius = 88.74f;
constexpr std::uint16_t kLandActive = 0x100;

void* Symbol(const char* name) { return DataLibGetSymbol(name); }

void* Symbol(const char* format, int kind) {
    char name[40];
    std::snprintf(name, sizeof name, format, kind);
    return DataLibGetSymbol(name);
}

void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(Symbol(name))) qzTexListSetCurrent(list);
}

void UseList(const char* format, int kind) {
    if (auto* list = static_cast<qzTexList*>(Symbol(format, kind))) qzTexListSetCurrent(list);
}

void DrawChunk(const char* name) {
    if (void* model = Symbol(name)) qzChunkModelDrawCached(model);
}

// Sign and fraction are dropped, so -3.7 becomes 3 and gives kind 1.
int KindOf(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.z)) % 2; }
float SizeOf(const EntityData* e) { return 1.0f + e->scale.x; }

CollisionShape Shape(std::uint8_t kind, std::uint32_t flags, qzVector centre, float a, float b = 0.0f, float c = 0.0f) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = flags;
    s.centre = centre;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

// A missing motion counts as 0 frames, which makes WeedStep return a playing weed to rest.
int MotionFrames(const char* format, int kind) {
    const auto* motion = static_cast<const qzMotion*>(Symbol(format, kind));
    return motion ? motion->frameCount : 0;
}

} // namespace

// --- Windmill ---

qzVector WindmillHub(const EntityData* e) {
    // The hub lies scale.x along the arm, turned by the yaw. PcWindmillDisplay reaches the same
    // point with its own matrix steps, so the two must change together.
    qzVector offset{};
    RotateOffsetXZ(&offset, static_cast<std::int16_t>(e->rot.y), e->scale.x, 0.0f);
    return {e->pos.x + offset.x, e->pos.y, e->pos.z + offset.z};
}

// Needs spare1 to hold the start angle already. If the record or the allocation is missing, the
// windmill runs on without a land object, and PcWindmillExec checks work4 for that.
void WindmillLandStart(Task* task, const LandObjectRecord* record) {
    const EntityData* e = task->entity;
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x3u;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->ang[0] = task->spare1.i;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    const qzVector hub = WindmillHub(e);
    land->pos[0] = hub.x;
    land->pos[1] = hub.y;
    land->pos[2] = hub.z;
    task->work4 = land;
    LandDynamicAdd(kWindmillLandFlags, land, task);
}

void PcWindmillInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = PcWindmillExec;
    task->display = PcWindmillDisplay;
    task->destructor = LandObjectRelease;
    task->spare1.i = static_cast<std::int32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 65535.0f);
    // The placed rot.z is really the turn per frame. A negative speed works through wrapping: -256
    // is stored as 65280, and 1000 + 65280 masked to 16 bits is 744, which is 1000 - 256.
    e->counter = static_cast<std::uint16_t>(e->rot.z);
    e->rot.z = 0;
    WindmillLandStart(task, static_cast<const LandObjectRecord*>(Symbol("pc_windmill_land")));
    const CollisionShape shapes[3] = {
        Shape(kShapeBox, 0x2000, {0.0f, 0.0f, 0.0f}, 100.0f, 0.175f, 0.175f),
        Shape(kShapeSphere, 0x2000, {100.0f, 0.0f, 0.0f}, 10.0f),
        Shape(kShapeSphere, 0x2000, {-100.0f, 0.0f, 0.0f}, 10.0f),
    };
    CollisionInit(task, shapes, 3, 4);
}

void PcWindmillExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (auto* land = static_cast<qzObject*>(task->work4)) land->ang[0] = task->spare1.i;
    // The ride test is made round the hub, because the wheel may stand well away from the placed
    // position.
    const qzVector hub = WindmillHub(e);
    if (PlayerWithinRadius(&hub, kWindmillRideRadius)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
    CollisionListAdd(task);
    // The angle is kept within one turn so that it never overflows.
    task->spare1.i = (task->spare1.i + e->counter) & 0xFFFF;
}

void PcWindmillDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzControlFlags |= 0x2400u;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        UseList("pc_windmill_arm_tex");
        DrawChunk("pc_windmill_arm");
        qzMtxTranslateOrTop(nullptr, e->scale.x, 0.0f, 0.0f);
        qzMtxRotXOrTop(nullptr, task->spare1.i);
        UseList("pc_windmill_wheel_tex");
        DrawChunk("pc_windmill_wheel");
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// --- Hoop ---

qzAngle3 HangRingPieceAngles(const qzAngle3& hoop, std::int32_t offset) {
    // The piece's offset is the last rotation added, so it turns the piece about the hoop's own z
    // axis before the hoop's x, z and y rotations apply. The first three follow the order in
    // PcHangRingDisplay, which keeps collision and drawing aligned. The matrix is turned back into
    // angles because that is what an entity stores.
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    qzMtxRotY(&m, hoop.y);
    qzMtxRotZ(&m, hoop.z);
    qzMtxRotX(&m, hoop.x);
    qzMtxRotZ(&m, offset);
    qzAngle3 out{};
    MatrixToAnglesC(&m, &out.x, &out.y, &out.z);
    return out;
}

// p3 = 2 adds 512 per frame, a full turn in 128 frames: 65400 + 512 = 65912 wraps to 376. A
// negative p3 gives negative angles.
std::int32_t HangRingTurn(std::int32_t angle, float p3) {
    // Kept within one turn (sign and truncation as they were) so that the
    // float sum keeps its precision.
    return static_cast<std::int32_t>(static_cast<float>(angle) + p3 * 256.0f) % 0x10000;
}

void PcHangRingInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    task->exec = PcHangRingExec;
    task->display = PcHangRingDisplay;
    // Half the extra length goes to the centre and half to the half-length, so the axle's inner
    // end stays at 22 and only the outer end moves. With p1 = 20 the cylinder runs from 51 - 29 =
    // 22 to 51 + 29 = 80, where the sphere of radius 10 centred at 90 begins.
    const float p1 = e->scale.x, h = p1 / 2.0f;
    CollisionShape shapes[4] = {
        Shape(kShapeOrientedCylinder, 0x200, {41.0f + h, 0.0f, 0.0f}, 2.0f, 19.0f + h),
        Shape(kShapeOrientedCylinder, 0x200, {-41.0f - h, 0.0f, 0.0f}, 2.0f, 19.0f + h),
        Shape(kShapeSphere, 0x200, {70.0f + p1, 0.0f, 0.0f}, 10.0f),
        Shape(kShapeSphere, 0x200, {-70.0f - p1, 0.0f, 0.0f}, 10.0f),
    };
    // The axle's cylinders lie along x (a quarter turn about z from upright).
    shapes[0].angZ = shapes[1].angZ = 0x4000;
    CollisionInit(task, shapes, 4, 4);
    const CollisionShape pieces[2] = {
        Shape(kShapeOrientedCylinder, 0x200, {20.1849f, 0.0f, 0.0f}, 2.1115f, 7.1774f),
        Shape(kShapeOrientedCylinder, 0x200, {-20.1849f, 0.0f, 0.0f}, 2.1115f, 7.1774f),
    };
    for (int i = 0; i < kHangRingPieces; ++i) {
        Task* child = TaskCreateChild(kTaskEntity, HangringPieceExec, task);
        if (!child) break;
        // 6553 is a tenth of a turn, rounded down. Each piece has two cylinders on opposite sides,
        // so one child covers two places on the rim.
        child->spare1.i = 6553 * i;
        CollisionInit(child, pieces, 2, 4);
    }
}

void PcHangRingExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    CollisionListAdd(task);
    e->rot.x = HangRingTurn(e->rot.x, e->scale.z);
}

void HangringPieceExec(Task* task) {
    const EntityData* parent = task->parent ? task->parent->entity : nullptr;
    EntityData* e = task->entity;
    if (!parent || !e) return;
    // Pieces sit at the hoop's centre; their shapes' offsets of 20.1849 put them on the rim.
    e->pos = parent->pos;
    e->rot = HangRingPieceAngles(parent->rot, task->spare1.i);
    CollisionListAdd(task);
}

void PcHangRingDisplay(Task* task) {
    const EntityData* e = task->entity;
    // k stretches the spoke to the placed length: scale.x = 19 gives 57 / 38 = 1.5. Spokes start
    // 22 from the centre and supports stand at length + 22, matching the ends of the collision
    // axle.
    const float length = e->scale.x + 38.0f, k = length / 38.0f;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    UseList("pc_hangring_support_tex");
    for (int side = 0; side < 2; ++side) {
        if (!qzMtxPush()) continue;
        if (side) qzMtxRotYOrTop(nullptr, 0x8000);
        qzMtxTranslateOrTop(nullptr, -(length + 22.0f), 0.0f, 0.0f);
        DrawChunk("pc_hangring_support");
        qzMtxPop();
    }
    // Applied after the supports are drawn, so they stand still while the spokes and hoop spin.
    qzMtxRotXOrTop(nullptr, e->rot.x);
    UseList("pc_hangring_tex");
    for (int side = 0; side < 2; ++side) {
        if (!qzMtxPush()) continue;
        if (side) qzMtxRotYOrTop(nullptr, 0x8000);
        qzMtxTranslateOrTop(nullptr, -22.0f, 0.0f, 0.0f);
        qzMtxScale(k, 1.0f, 1.0f);
        DrawChunk("pc_hangring_spoke");
        qzMtxPop();
    }
    UseList("pc_hangring_hub_tex");
    DrawChunk("pc_hangring_hoop");
    qzMtxPop();
}

// --- Ship ---

bool ShipHeard(float d) { return d < 3500.0f; }

// Constant up to 1500, then falling in a straight line that joins on at the same 85: 2500 gives 55
// - 25 = 30. Beyond about 3045 the result is negative, nearing -25 at the limit of ShipHeard.
int ShipVolume(float d) {
    if (d <= 1500.0f) return 85;
    return static_cast<int>((3500.0f - d) / 2000.0f * 110.0f - 25.0f);
}

// Wraps in both directions, as p2 below -1 plays the motion backwards. With 60 frames the last is
// 59, so 58.5 + 0.667 passes it and restarts at 0; the overshoot is dropped.
float ShipFrameStep(float frame, float p2, int frames) {
    frame += (1.0f + p2) * 0.667f;
    const float last = static_cast<float>(frames - 1);
    if (frame > last) return 0.0f;
    if (frame < 0.0f) return last;
    return frame;
}

void PcShipInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = PcShipExec;
    task->display = PcShipDisplay;
    task->spare1.f = 0.0f;
}

void PcShipExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    // Only player 0's distance decides the sound and its volume.
    if (const EntityData* p = PlayerEntities[0]) {
        const float d = qzVecDistance(&e->pos, &p->pos);
        if (ShipHeard(d)) {
            SePlayTimed(kShipSound, task, 1, 0, 15);
            SeSetVolumeOwned(task, -1, ShipVolume(d));
        }
    }
    task->spare1.f = ShipFrameStep(task->spare1.f, e->scale.y, MotionFrames("pc_ship_motion%d", KindOf(e)));
}

void PcShipDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = KindOf(e);
    const float s = SizeOf(e);
    const auto* tree = static_cast<const qzObject*>(Symbol("pc_ship_tree%d", kind));
    const auto* motion = static_cast<const qzMotion*>(Symbol("pc_ship_motion%d", kind));
    if (!tree || !motion || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("pc_ship_tex%d", kind);
    auto* root = static_cast<qzChunkModel*>(tree->model.get());
    const float radius = root ? root->radius : 0.0f;
    // The radius is enlarged to match the scaled drawing and restored afterwards. The model is
    // looked up again for each draw, so without the restoring the factor would build up.
    if (root) root->radius = radius * s;
    qzMtxScale(s, s, s);
    qzObjectDrawMotion(tree, motion, task->spare1.f);
    if (root) root->radius = radius;
    qzMtxPop();
}

// --- Weed ---

bool WeedTouchTest(const EntityData* weed, const qzVector& point) {
    // Kind 1 is tested at twice the size of kind 0: with scale.x = 0.5, s is 1.5 and the radius is
    // 12 instead of 6. The reach of 25 below the weed does not scale.
    const float s = SizeOf(weed);
    const float r = KindOf(weed) == 1 ? 8.0f * s : 4.0f * s;
    const float h = KindOf(weed) == 1 ? 4.0f * s : 2.0f * s;
    if (point.y < weed->pos.y - 25.0f || point.y > weed->pos.y + h) return false;
    const float dx = point.x - weed->pos.x, dz = point.z - weed->pos.z;
    return std::sqrt(dx * dx + dz * dz) < r;
}

std::int32_t WeedStep(std::int32_t frame, float p2, int frames) {
    frame = static_cast<std::int32_t>(static_cast<float>(frame) + 1.0f + p2);
    return frame >= frames ? 0 : frame;
}

void PcWeedInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = PcWeedExec;
    task->display = PcWeedDisplay;
    task->spare1.i = 0;
}

void PcWeedExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    std::int32_t& frame = task->spare1.i;
    // Any frame but 0 means the motion is playing, and the player is not tested again until it has
    // run out.
    if (frame != 0) {
        frame = WeedStep(frame, e->scale.y, MotionFrames("pc_weed_motion%d", KindOf(e)));
        return;
    }
    // Only player 0 can set the weed off, and only while moving faster than 0.2 with one of the
    // two low flag bits set. The motion starts at 1 + p2, since frame 0 would still mean rest.
    const EntityData* p = PlayerEntities[0];
    const PlayerWork* w = PlayerWorks[0];
    if (p && w && WeedTouchTest(e, p->pos) && (p->flags & 0x3) && w->speed.x > 0.2f)
        frame = static_cast<std::int32_t>(1.0f + e->scale.y);
}

void PcWeedDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = KindOf(e);
    const float s = SizeOf(e);
    const auto* tree = static_cast<const qzObject*>(Symbol("pc_weed_tree%d", kind));
    if (!tree || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseList("pc_weed_tex%d", kind);
    const auto* motion = static_cast<const qzMotion*>(Symbol("pc_weed_motion%d", kind));
    // At rest only the root model is drawn, with the size passed to DrawModelScaled because the
    // matrix is not scaled on that path.
    if (task->spare1.i != 0 && motion) {
        qzMtxScale(s, s, s);
        qzObjectDrawShapeMotion(motion, static_cast<const qzMotion*>(Symbol("pc_weed_shape%d", kind)), tree,
                                static_cast<float>(task->spare1.i), qzChunkModelDrawClipped, 0);
    } else if (auto* root = static_cast<qzChunkModel*>(tree->model.get())) {
        DrawModelScaled(root, s);
    }
    qzMtxPop();
}
