// The base's segmented pillar: 50-high segments stacked from four counts,
// solid ones that players stand on (moving land) and breakable ones with
// three lock-on targets each. A breakable segment whose three targets are
// shot blows apart and what stood on it drops by 50. The eight lowest
// segments' state is kept in the placement's user byte, a bit a segment.
#include <cmath>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/object/comobj.h"
#include "src/object/o_item.h"
#include "src/object/stage_draw_services.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_kit/sand/ef_opaque_explosion.h"
#include "src/stage_module/boss_services.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// The list is allocated and freed under this one tag.
constexpr const char* kTag = "stg23_hashira";
// Creation stacks by this height and Support rests by it. Were they to differ, segments would
// start falling, or hang too low, as soon as the pillar appeared.
constexpr float kSegmentHeight = 50.0f;
constexpr std::uint32_t kLandFlags = 0x28000001u;
constexpr std::uint16_t kCarried = 0x100;
constexpr std::uint32_t kNearestLights = 0x2400;
// Compared with the mode of whatever touched a target; other kinds of object do not count as a
// shot.
constexpr std::uint8_t kShotKind = 7;
// The squash motion is over when its frame reaches this value; the frame then returns to 0, which
// means not playing.
constexpr int kSquashFrames = 60;

// State of one segment, laid over its task's work2. The pillar fills in index, solid and destroyed
// right after creating the task; the segment's own functions run the rest.
struct SegmentWork {
    std::int32_t index;
    std::int32_t solid;
    std::int32_t destroyed;
    // One bit for each target shot; 7 means all three are gone.
    std::int32_t bits;
    // 0 rests, 1 falls, 2 settles after the first touch.
    std::int32_t mode;
    // The mode to enter at the next exec, or -1 for no change.
    std::int32_t pending;
    float speed;
    // Frame of the squash motion, 0 while the plain model is drawn.
    std::int32_t squash;
};
// The task only provides a TaskWork2 block, so a larger struct would write past its end.
static_assert(sizeof(SegmentWork) <= sizeof(TaskWork2));

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// Valid for segments alone: a target's work2 holds its enemy work instead.
SegmentWork* WorkOf(const Task* segment) { return static_cast<SegmentWork*>(segment->work2); }
// What work4 holds depends on the task: the pillar's segment list, a solid segment's land or a
// target's offset. Each accessor must be given the right kind.
Task** ListOf(const Task* pillar) { return static_cast<Task**>(pillar->work4); }
// Rot.x counts quarter turns, and the mask drops whole turns: 1 gives 0x4000, 4 gives 0 and 5
// gives 0x4000 again.
std::int32_t Layout(const Task* t) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(t->entity->rot.x) * 0x4000u & 0xFFFFu); }

CollisionShape BreakableShape() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x0C;
    // With half extents of 25 the box fills exactly the 50 units from the segment's base to its
    // top.
    s.centre = {0.0f, 25.0f, 0.0f};
    s.a = s.b = s.c = 25.0f;
    return s;
}
CollisionShape TargetShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.a = 7.0f;
    return s;
}

// --- Targets ---

qzVector& Offset(Task* target) { return *static_cast<qzVector*>(target->work4); }

bool TouchedByShot(const Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& h : c->hits) {
        // Shape 0xFF ends the list of hits; records after it are not read.
        if (h.otherShape == 0xFF) break;
        if (h.other && h.other->entity && h.other->entity->mode == kShotKind) return true;
    }
    return false;
}

void HashiraTargetExec(Task* target) {
    EntityData* e = target->entity;
    // The position is rebuilt from the segment every frame, so the targets come down with a
    // segment that drops.
    const qzVector& o = Offset(target);
    const qzVector& c = target->parent->entity->pos;
    e->pos = {c.x + o.x, c.y + o.y, c.z + o.z};
    // Index is 0 while the target is live and counts frames once it is hit. Past 50 the task
    // deletes itself, and until then it no longer collides, so it cannot be hit twice.
    if (e->index) {
        if (e->index > 50) target->exec = TaskDelete;
        ++e->index;
        return;
    }
    const auto* enemy = static_cast<const EnemyWork*>(target->work2);
    // A hurt target counts as damaged only while its catcher value is at most 1; a touch by a shot
    // counts regardless.
    const bool damaged = (e->flags & kEntityHurt) && enemy && enemy->catcher <= 1;
    if (damaged || TouchedByShot(target)) {
        e->index = 1;
        ExpManAdd(&e->pos, 100.0f);
        EnemyExplosionCreate(&e->pos, 6);
        SePlay(0x100C, nullptr, 0, 0);
        // Rot.x carries the target's number, so target 2 sets bit value 4. HashiraSegmentExec
        // breaks the segment when the bits add up to 7.
        WorkOf(target->parent)->bits |= 1 << e->rot.x;
        return;
    }
    // Reached by live targets only; the list is joined anew each frame.
    CollisionListAdd(target);
}

void TargetTransform(const EntityData* e) {
    // Rot.x is left out on purpose of the transform, because it stores the target's number and not
    // an angle.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
}

// The sight around the target's centre, blinking between red and white; left
// out behind the camera and when the centre is all but at the eye.
void SightSquareDraw() {
    // The origin of the current matrix, so TargetTransform must have been applied before this is
    // called.
    static const qzVector kCentre = {0.0f, 0.0f, 0.0f};
    qzVector screen;
    if (!ProjectToScreen(&kCentre, &screen) || screen.z > kHbHashiraSightDepthMax) return;
    const std::uint32_t colour = ColorLerp(0xFFFF0000u, 0xFFFFFFFFu, BlinkFactor(8, 22, 5));
    ScreenRectFrameDraw(screen.x, screen.y, kHbHashiraSightSize, kHbHashiraSightSize, screen.z, colour);
}

// The target fades over the 20 frames after its hit; its overlay blinks
// between dark and white, drawn without fog, and its sight over both.
void HashiraTargetDisplay(Task* target) {
    const EntityData* e = target->entity;
    if (!qzMtxPush()) return;
    TargetTransform(e);
    UseList("texlist_hb_target");
    // Index 0 gives alpha 255 and index 10 gives 127. From 20 on the body is skipped, while
    // overlay and sight go on until the task is deleted.
    if (e->index < 20) {
        const float fade = 1.0f - static_cast<float>(e->index) / 20.0f;
        const auto alpha = static_cast<std::uint32_t>(fade * 255.0f);
        ModelDrawScaledTinted(alpha << 24 | 0xFFFFFFu, Model("hb_target"), 1.0f);
    }
    // The flag takes effect through qzFogApply, so each change is followed by a call. Fog must be
    // back on before returning, or later objects would be drawn without it.
    FogOnFlag = 0;
    qzFogApply();
    const std::uint32_t blink = ColorLerp(0xFF202020u, 0xFFFFFFFFu, BlinkFactor(6, 18, 5));
    ModelDrawScaledTinted(blink, Model("hb_target_overlay"), 1.0f);
    SightSquareDraw();
    qzMtxPop();
    FogOnFlag = 1;
    qzFogApply();
}

// The depth-sorted pass draws the sight once more, over what is translucent.
void HashiraTargetSightDisplay(Task* target) {
    if (!qzMtxPush()) return;
    TargetTransform(target->entity);
    SightSquareDraw();
    qzMtxPop();
}

void HashiraTargetCreate(const qzVector& offset, Task* segment, std::int32_t layout, int number) {
    Task* target = TaskCreateChild(kTaskEntity | kTaskWork4, HashiraTargetExec, segment);
    if (!target) return;
    target->display = HashiraTargetDisplay;
    target->displaySorted = HashiraTargetSightDisplay;
    target->destructor = EnemyDestructor;
    Offset(target) = offset;
    const qzVector& c = segment->entity->pos;
    // Set here as well as in the exec, so that the position is right before the target's first
    // frame.
    target->entity->pos = {c.x + offset.x, c.y + offset.y, c.z + offset.z};
    target->entity->rot.y = layout;
    // The number, 0 to 2, later picks the bit this target sets in its segment.
    target->entity->rot.x = number;
    const CollisionShape shape = TargetShape();
    CollisionInit(target, &shape, 1, 2);
    EnemyInit(target);
}

// --- Segments ---

void HashiraSegmentExec(Task* segment);
void HashiraSegmentDisplay(Task* segment);

// The solid segment's land; null while the pool has no free record (the
// exec asks again next frame).
void TakeLand(Task* segment) {
    // The record is looked up before the pool is asked, so no pool entry is taken when there is
    // nothing to copy into it.
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol("hb_hashira_land"));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    const EntityData* e = segment->entity;
    // The copy comes first because it overwrites the whole node; flags, angles, scale and position
    // are then set for this segment.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = e->rot.y;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    // A non-null work4 tells the exec that the land is held and need not be requested again.
    segment->work4 = land;
    LandDynamicAdd(kLandFlags, land, segment);
}

void HashiraSegmentInit(Task* segment) {
    // Runs once, as the exec the task was created with, and replaces itself. It relies on
    // ObjectHbHashira having filled in index, solid, destroyed and the placement by then.
    SegmentWork* w = WorkOf(segment);
    segment->exec = HashiraSegmentExec;
    segment->display = HashiraSegmentDisplay;
    segment->destructor = LandObjectRelease;
    if (w->solid) {
        TakeLand(segment);
    } else {
        // A segment saved as destroyed gets no targets. It stays in the stack as a task, but its
        // exec returns before listing the box and its display draws nothing.
        if (!w->destroyed) {
            const std::int32_t a = Layout(segment);
            for (int i = 0; i < 3; ++i) {
                float o[3];
                HbHashiraTargetOffset(i, a, o);
                HashiraTargetCreate({o[0], o[1], o[2]}, segment, a, i);
            }
        }
        const CollisionShape shape = BreakableShape();
        CollisionInit(segment, &shape, 1, 5);
    }
    w->mode = 0;
    // Zero would be a request for mode 0, so "nothing pending" needs -1.
    w->pending = -1;
    w->speed = 0.0f;
}

float Support(const Task* segment) {
    // The height this segment rests at. With the one below based at 100 that is 150, or 100 once
    // the lower one is destroyed, which is what makes the stack drop. The lowest segment supports
    // itself and never falls.
    const SegmentWork* w = WorkOf(segment);
    const Task* below = w->index > 0 ? ListOf(segment->parent)[w->index - 1] : nullptr;
    if (!below) return segment->entity->pos.y;
    return below->entity->pos.y + (WorkOf(below)->destroyed ? 0.0f : kSegmentHeight);
}

void Landing(Task* segment) {
    EntityData* e = segment->entity;
    const qzAngle3 turn = {0, e->rot.y, 0};
    EffSpawnDustGrid(&e->pos, 5.0f, 5.0f, &turn, 4.0f, 2.0f, 1.0f);
    // With no player 1 the distance stays 0, which gives the strongest shake and vibration.
    float d = 0.0f;
    if (const EntityData* p = PlayerEntities[0]) d = qzVecDistance(&e->pos, &p->pos);
    CameraShakeStart(0, 1, 3, HbHashiraShake(d));
    VibrationStart(0, HbHashiraVibration(d), 20, 0);
    SePlayAt(0x0006, &e->pos.x, nullptr, 0, 125);
}

void Modes(Task* segment) {
    SegmentWork* w = WorkOf(segment);
    EntityData* e = segment->entity;
    // At rest the squash motion runs out and the support is watched. A segment found above its
    // support asks for mode 1, which starts at the next exec.
    if (w->mode == 0) {
        if (w->squash && ++w->squash >= kSquashFrames) w->squash = 0;
        // The comparison is strict and has no tolerance. It works because creation and landing
        // give exactly the height Support returns; a slight excess would start another fall.
        if (w->index > 0 && e->pos.y > Support(segment)) {
            w->pending = 1;
            w->squash = 1;
        }
        return;
    }
    // The first step from rest is -0.08 * 0.997, about -0.0798. The damping limits the fall to
    // roughly 26.6 units a frame.
    w->speed = (w->speed - 0.08f) * 0.997f;
    e->pos.y += w->speed;
    // The motion waits at frame 36 for as long as the fall lasts; the frames after it belong to
    // the landing.
    if (w->mode == 1 && w->squash < 36) ++w->squash;
    if (w->mode == 2 && w->squash < 59) ++w->squash;
    const float h = Support(segment);
    if (e->pos.y > h) return;
    // Snapping to the support removes the overshoot of the last step.
    e->pos.y = h;
    if (w->mode == 1) {
        // The first touch clears the speed, plays the landing and asks for mode 2. On a support
        // that holds still, mode 2 touches again in its first frame and asks for rest, where the
        // squash plays on to its end.
        w->speed = 0.0f;
        w->pending = 2;
        Landing(segment);
        w->squash = 36;
    } else {
        w->pending = 0;
    }
}

void HashiraSegmentBreak(Task* segment) {
    EntityData* e = segment->entity;
    std::int32_t angles[3] = {};
    // Looks for the ground from one unit above the base; the height found is passed on as the
    // floor for the broken pieces.
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("hb_hashira_break"))) {
        const qzVector at = {e->pos.x, e->pos.y + 15.0f, e->pos.z};
        const qzVector down = {0.0f, -0.25f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &at, parts, 6, 0.7f, 0.35f, floor, &down, 0x50);
    }
    const std::int32_t a = Layout(segment);
    // Moves the blast 15 units towards the face that carries the targets: along +z for layout 0,
    // along +x for 0x4000.
    const qzVector blast = {e->pos.x + 15.0f * qzSinAng(a), e->pos.y + 25.0f, e->pos.z + 15.0f * qzCosAng(a)};
    EffectOpaqueExplosion(&blast.x, 7.5f, 15.5f, 25.0f);
}

void HashiraSegmentExec(Task* segment) {
    SegmentWork* w = WorkOf(segment);
    EntityData* e = segment->entity;
    // Changes of mode are taken up here only, so one requested by Modes starts a frame later.
    if (w->pending >= 0) {
        w->mode = w->pending;
        w->pending = -1;
    }
    // Destroyed segments go through this too. They must keep sinking with the stack, as the
    // segment above takes its support height from them.
    Modes(segment);
    if (!w->solid) {
        if (w->destroyed) return;
        // Reached once at most, since a destroyed segment returns above. Setting destroyed removes
        // the support of the segment above and lets HashiraExec save the loss.
        if (w->bits == 7) {
            HashiraSegmentBreak(segment);
            w->destroyed = 1;
            return;
        }
        CollisionListAdd(segment);
        return;
    }
    if (!segment->work4) TakeLand(segment);
    auto* land = static_cast<qzObject*>(segment->work4);
    if (!land) return;
    // The land follows the segment's height, so whoever stands on it goes down with it.
    land->pos[1] = e->pos.y;
    const qzVector at = {land->pos[0], land->pos[1], land->pos[2]};
    if (PlayerWithinRadius(&at, 183.0f)) e->flags |= kCarried;
    else e->flags &= static_cast<std::uint16_t>(~kCarried);
}

void HashiraSegmentDisplay(Task* segment) {
    const SegmentWork* w = WorkOf(segment);
    const EntityData* e = segment->entity;
    // Destroyed is tested before the push, so this early return leaves no matrix behind.
    if (w->destroyed || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (!w->solid) {
        UseList("texlist_hb_kabe2");
        if (qzChunkModel* m = Model("hb_hashira_breakable")) qzChunkModelDrawCached(m);
    } else {
        qzControlFlags |= kNearestLights;
        UseList("texlist_hb_hashira");
        LightsGatherNear(&e->pos, 168.0f);
        const qzAngle3 angles = {0, e->rot.y, 0};
        LightsApply(&e->pos, &angles);
        const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("hb_hashira_solid_tree"));
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("hb_hashira_squash"));
        // The squash motion is drawn only while its frame is non-zero and both symbols exist;
        // otherwise the plain model stands in.
        if (w->squash && tree && motion) qzObjectDrawMotion(tree, motion, static_cast<float>(w->squash));
        else if (qzChunkModel* m = Model("hb_hashira_solid")) qzChunkModelDrawCached(m);
        LightsEnd();
        qzControlFlags &= ~kNearestLights;
    }
    qzMtxPop();
}

// --- The pillar ---

void HashiraExec(Task* pillar) {
    if (ClipObjectByPlacementRange(pillar)) return;
    PlacementEntry* p = pillar->setEntry;
    Task** list = ListOf(pillar);
    // A pillar with no segments has no list and nothing to save.
    if (!p || !list) return;
    // Starting from the saved byte means bits are only ever added. Segments 1 and 3 broken give
    // 0x0A.
    unsigned bits = p->user;
    const int n = pillar->entity->index;
    for (int j = 0; j < n && j < 8; ++j)
        if (list[j] && WorkOf(list[j])->destroyed) bits |= 1u << j;
    p->user = static_cast<std::uint8_t>(bits);
}

void HashiraRelease(Task* pillar) {
    // Frees the array of pointers only, not the segment tasks it points to. The pointer is null
    // for an empty pillar or a failed allocation, and is cleared so that a second call does
    // nothing.
    if (!pillar->work4) return;
    MemFreeTagged(pillar->work4, kTag, __LINE__);
    pillar->work4 = nullptr;
}

} // namespace

int HbHashiraKinds(std::int32_t rotZ, std::uint8_t* kinds) {
    int n = 0;
    for (int group = 0; group < 4; ++group) {
        // Each group is four bits of rotZ, lowest first; groups 0 and 2 are breakable, 1 and 3
        // solid. 0x0213 gives three breakable, one solid and two breakable segments, bottom to
        // top. Four counts of 15 make 60, so the array must hold that many.
        const int count = rotZ >> (4 * group) & 0xF;
        for (int k = 0; k < count; ++k) kinds[n++] = static_cast<std::uint8_t>(group & 1);
    }
    return n;
}

bool HbHashiraSavedDestroyed(std::uint8_t user, int segment) {
    // The range is checked before the shift. From segment 8 up there is no saved bit and the
    // answer is false; a byte of 5 marks segments 0 and 2.
    return segment >= 0 && segment < 8 && (static_cast<unsigned>(user) >> segment & 1u);
}

void HbHashiraTargetOffset(int target, std::int32_t layout, float* out) {
    static const float kOffsets[3][3] = {{15.0f, 35.0f, 25.0f}, {-15.0f, 30.0f, 25.0f}, {10.0f, 15.0f, 25.0f}};
    // Target must be 0 to 2, as the table is read unchecked. The offset is turned about y: at
    // layout 0x4000 target 0 moves from (15, 35, 25) to (25, 35, -15).
    const float* o = kOffsets[target];
    const float c = qzCosAng(layout), s = qzSinAng(layout);
    out[0] = o[0] * c + o[2] * s;
    out[1] = o[1];
    out[2] = o[2] * c - o[0] * s;
}

Task* HbHashiraSegment(const Task* pillar, int j) {
    Task* const* list = ListOf(pillar);
    // Gives null for an index outside the stack or a pillar without a list.
    return list && j >= 0 && j < pillar->entity->index ? list[j] : nullptr;
}

// Full strength up to 10 units, then falling with distance: 9 at 20, 3 at 50. The cast brings it
// to 0 beyond 180.
int HbHashiraVibration(float d) { return d <= 10.0f ? 18 : static_cast<int>(18.0f / (d / 10.0f)); }

// Holding the value up to distance 1 also avoids a division by zero; at 30 the result is 5.
float HbHashiraShake(float d) { return d <= 1.0f ? 150.0f : 150.0f / d; }

void ObjectHbHashira(Task* pillar) {
    if (ClipObjectByPlacementRange(pillar)) return;
    EntityData* e = pillar->entity;
    std::uint8_t kinds[kHbHashiraMax];
    const int n = HbHashiraKinds(e->rot.z, kinds);
    pillar->exec = HashiraExec;
    pillar->destructor = HashiraRelease;
    pillar->display = nullptr;
    // The index holds the segment count, which bounds the loops over the list; at most 60, it fits
    // the byte.
    e->index = static_cast<std::uint8_t>(n);
    if (n == 0) return;
    // Zeroed memory matters: if creating a segment fails halfway, the slots left over read as
    // null, which HashiraExec checks for.
    auto** list = static_cast<Task**>(MemCallocTagged(static_cast<std::size_t>(n), sizeof(Task*), kTag, __LINE__));
    if (!list) {
        pillar->exec = TaskDelete;
        return;
    }
    pillar->work4 = list;
    const auto user = static_cast<std::uint8_t>(PlacementGetUserByte(pillar));
    float y = e->pos.y;
    for (int j = 0; j < n; ++j) {
        Task* segment = TaskCreateChild(kTaskEntity | kTaskWork2, HashiraSegmentInit, pillar);
        if (!segment) {
            pillar->exec = TaskDelete;
            return;
        }
        SegmentWork* w = WorkOf(segment);
        w->index = j;
        w->solid = kinds[j];
        w->destroyed = HbHashiraSavedDestroyed(user, j) ? 1 : 0;
        segment->entity->rot.x = e->rot.x;
        segment->entity->rot.y = e->rot.y;
        segment->entity->rot.z = j;
        segment->entity->pos = {e->pos.x, y, e->pos.z};
        list[j] = segment;
        // A destroyed segment adds no height, which matches Support, so nothing falls on loading.
        // With only segment 1 destroyed, the first four start at 0, 50, 50 and 100 above the base.
        if (!w->destroyed) y += kSegmentHeight;
    }
}
