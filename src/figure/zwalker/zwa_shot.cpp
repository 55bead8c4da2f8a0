// The walkers' shots: bullets and bazooka shells flying as player shots, the
// fading trail segments homing shots leave, the laser sight line and the
// explosion sprite; with the sprite drawing the walker effects share.
//
// A shot draws with the texture list and models of its own shooter (the
// walker whose child task it is, player 0 without one), so two walkers of
// different kinds each see their own rounds.
#include "src/figure/zwalker/zwa_eff.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/effect/particlecore.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/figure_draw.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Flies the walkers' bullets and shells and runs the short-lived trail, sight line and explosion
// tasks. A create function fills the new task's entity or work block, its exec advances that data
// frame by frame, and its display draws from it. A round in flight has action 0; a hit or a
// contact sets 1, and the next exec bursts it and deletes the task. The batch functions let
// neighbouring tasks with the same display share one fog and blend switch through g_batchFog, so a
// Begin has to be followed by its End.
constexpr const char* kSource = "zwa_eff";
// Angles count 65536 units to the full turn, so pi/2 radians comes out as 16384, the 0x4000 used
// below.
constexpr float kAngPerRad = 10430.38f;
// A squared distance: 410 units, as 410 * 410 = 168100.
constexpr float kDefaultClipSq = 168100.0f;

// Hurts lists 0 and 9, 2 and 3, 4 and 5 with attack level 1.
const CollisionShape kShotShape = {0, 0, 0, 0xE1, 0x800400 | 0x40000, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f,
                                   0, 0, 0, 0};
// One of the flags kShotShape starts with; ShotExec takes it off on the round's third frame.
constexpr std::uint32_t kIgnorePlayers = 0x40000;

using platform::crt::Rand01;

EnemyWork* EnemyOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
WalkerEffectWork* EffectOf(Task* task) { return static_cast<WalkerEffectWork*>(task->work4); }
WalkerTrailSegment* TrailOf(Task* task) { return static_cast<WalkerTrailSegment*>(task->work4); }
WalkerSightLine* SightOf(Task* task) { return static_cast<WalkerSightLine*>(task->work4); }

// Also true while the frame counter is 1 or less. Rounds and sight lines that run then are deleted
// at once, without a burst.
bool StageEnding() { return StageOver || StageFrameCounter <= 1; }

// The shooter of a shot: the player its parent is, player 0 without one.
int ShooterOf(Task* task) {
    const int n = task->parent ? TaskGetPlayerNumber(task) : -1;
    return n < 0 ? 0 : n;
}

Task* ShotTaskCreate(Task* parent, TaskFunc exec, const char* name) {
    if (parent) return TaskCreateChild(kTaskEntity, exec, parent);
    return TaskCreateWithWork(kTaskEntity, 3, exec, name);
}

// Ends a round where it stands. The powder drifts on with a share of the flight velocity: a speed
// of 10 gives 2 for a bullet (0.2) and 4 for a shell (0.4). The deletion comes last because the
// position, velocity and shooter are all read from the task.
void ShotBurst(Task* task, float powderFactor, bool shell) {
    EntityData* e = task->entity;
    const EnemyWork* w = EnemyOf(task);
    const qzVector v = {w->velocity.x * powderFactor, w->velocity.y * powderFactor, w->velocity.z * powderFactor};
    CreatePowderExecute(16, &e->pos, ShooterOf(task), &v);
    if (shell)
        WalkerExplosionCreate(&e->pos, ShooterOf(task));
    else
        CreateGunfireBurst(&e->pos);
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayAt(0x200B, at, nullptr, 0, 0);
    TaskDelete(task);
}

// The bullet's and the shell's frame; the shell trails a small flame and
// bursts into the explosion sprite.
void ShotExec(Task* task, bool shell) {
    // A round placed by a set entry is tested against its placement range, one fired in play
    // against the default distance. Nothing below may run for a round these tests report as
    // clipped.
    if (task->setEntry ? ClipObjectByPlacementRange(task) : ClipObjectByDistance(task, kDefaultClipSq)) return;
    if (StageEnding()) {
        TaskDelete(task);
        return;
    }
    EntityData* e = task->entity;
    EnemyWork* w = EnemyOf(task);
    CollisionInfo* info = e->colli;
    if (e->action == 0) {
        // A hit only marks the round: it still makes this frame's move and bursts on the next one.
        // Disabling the shape keeps it from hitting again in between.
        if ((e->flags & 0x0C) || (info && (info->flags & 0x10)) || CollisionHitByAttribute(task, 8)) {
            e->action = 1;
            if (info && info->shapeCount) info->shapes[0].flags |= kShapeDisabled;
        }
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
        if (shell) CreateGunfireSmall(&w->velocity, &e->pos);
        // The probe and the responses work on the position after the move, and they set the landed
        // and wall flags tested below, so they have to stay between the two.
        EnemyGroundProbe(w, e);
        EnemyCeilingResponse(w, e);
        EnemyFloorResponse(w, e);
        EnemyWallResponse(e, w);
        if (w->flags & (kEnemyLanded | kEnemyWallTouch)) e->action = 1;
        ++e->counter;
        // The counter has just been raised, so frames 1 and 2 enter the collision list with the
        // ignore flag and frame 3 is the first without it. The shape count is checked first
        // because the shape is changed in place.
        if (e->counter == 3 && info && info->shapeCount) info->shapes[0].flags &= ~kIgnorePlayers;
        CollisionListAdd(task);
        return;
    }
    if (e->action == 1) {
        ShotBurst(task, shell ? 0.4f : 0.2f, shell);
        return;
    }
    TaskDelete(task);
}

// Sets up a round from the entity that ShotCreate has filled: the position is its start and the
// scale holds its velocity. The late flag chooses which of the task's two display slots gets the
// drawing function; bullets use the one after sorting, shells the ordinary one.
void ShotInit(Task* task, TaskFunc display, bool late) {
    EntityData* e = task->entity;
    e->mode = 6;
    e->action = 0;
    // Both must succeed before going on, since the collision block and the enemy work are used
    // without further checks.
    if (!CollisionInit(task, &kShotShape, 1, 1) || !EnemyInit(task)) {
        TaskDelete(task);
        return;
    }
    CollisionInfo* info = e->colli;
    EnemyWork* w = EnemyOf(task);
    const qzVector v = e->scale;
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The radius grows with the speed, so it spans one frame's step plus the shape's own 2 units:
    // a velocity of (0, 0, 5) gives 7.
    info->radius = len + 2.0f;
    info->flags &= static_cast<std::uint16_t>(~0x40);
    // Climbing gives a negative pitch: straight up is asin(-1), or -0x4000. A zero velocity has no
    // direction and would divide by zero, so its pitch is 0.
    e->rot.x = len > 0.0f ? static_cast<std::int32_t>(std::asin(-v.y / len) * kAngPerRad) : 0;
    // With next to no z part the yaw is a plain quarter turn to the side of x. A purely vertical
    // round has x = 0 and takes 0x4000.
    if (std::fabs(v.z) < 0.00001f)
        e->rot.y = v.x < 0.0f ? -0x4000 : 0x4000;
    else
        e->rot.y = static_cast<std::int32_t>(std::atan2(v.x, v.z) * kAngPerRad);
    w->velocity = v;
    w->home = e->pos;
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    w->headHeight = 3.0f;
    w->wallRadius = 3.0f;
    w->footOffset = -3.0f;
    w->wallBounce = 0.8f;
    w->floorBounce = 0.8f;
    w->floorFriction = 1.0f;
    w->wallTurn = 0;
    w->auxF0 = 2.0f;
    w->auxF5 = 0.8f;
    task->destructor = nullptr;
    if (late)
        task->displayAfterSorted = display;
    else
        task->display = display;
}

Task* ShotCreate(Task* parent, TaskFunc exec, const char* name, const qzVector* position, const qzVector* velocity,
                 void (*init)(Task*)) {
    Task* task = ShotTaskCreate(parent, exec, name);
    if (!task) return nullptr;
    // Both must be stored before init runs, as ShotInit reads the velocity back from the scale and
    // the home point from the position.
    task->entity->pos = *position;
    task->entity->scale = *velocity;
    init(task);
    return task;
}

void ShotTransform(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
    qzMtxRotXOrTop(nullptr, e->rot.x);
}

void DrawPlayerModel(int id) {
    if (qzObject* object = FigureSlot(id)) qzObjectDraw(object);
}

// Fog off for the effects' own drawing unless the stage keeps its fog.
int FogOff() {
    // Returns the flag as it was, so that FogBack switches the fog on again only where it had been
    // on.
    const int was = FogOnFlag;
    if (was) qzFogSwitch(0);
    return was;
}
void FogBack(int was) {
    if (was) qzFogSwitch(1);
}

} // namespace

// --- What the walker effects share ---

WalkerWork* WalkerEffectOwner(int player) { return player >= 0 && player < 8 ? WalkerOwner(player) : nullptr; }

void WalkerBlendAdditive() {
    // Only the blend bits are replaced; the material's other attributes stay. Without a current
    // material there is nothing to change. The setting lasts until WalkerBlendOrdinary, so
    // additive drawing has to be followed by that call.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
}

void WalkerBlendOrdinary() {
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

namespace {

// The list a task is in starts at its parent's first child or its level's head.
const Task* ListHead(const Task* task, int level) {
    // The level counts only for a task without a parent; children are listed under their parent
    // instead.
    return task->parent ? task->parent->firstChild : TaskLevelHeads[level];
}

// Holds the fog state from the first task of a run to its last. There is one slot, so runs must
// not be nested.
int g_batchFog = 0;

} // namespace

// The list is a ring, so the head's prev is the tail. Without the head test the first task could
// join the last one and a run would never be opened.
bool WalkerBatchJoinsPrevious(const Task* task, int level) {
    return task != ListHead(task, level) && task->prev && task->prev->displayAfterSorted == task->displayAfterSorted;
}

bool WalkerBatchJoinsNext(const Task* task, int level) {
    return task->next && task->next != ListHead(task, level) &&
           task->next->displayAfterSorted == task->displayAfterSorted;
}

// Only the first task of a run switches the state. With three trail segments in a row, the first
// sets fog and blending, the second changes nothing and the third restores them in WalkerBatchEnd.
// The rest of the run inherits the first task's blending, so a display function must pass the same
// value for additive each time.
void WalkerBatchBegin(const Task* task, int level, bool additive) {
    if (WalkerBatchJoinsPrevious(task, level)) return;
    g_batchFog = FogOff();
    if (additive)
        WalkerBlendAdditive();
    else
        WalkerBlendOrdinary();
}

void WalkerBatchEnd(const Task* task, int level) {
    if (WalkerBatchJoinsNext(task, level)) return;
    WalkerBlendOrdinary();
    FogBack(g_batchFog);
}

// Draws one picture from the owner's walkTexList, not the texList that the rounds use. It draws
// nothing when the slot is outside 0 to 7 or has no walker or no list.
void WalkerEffectSprite(int player, int picture, const qzVector* position, float scale, std::int32_t roll,
                        std::uint32_t colour) {
    const WalkerWork* w = WalkerEffectOwner(player);
    if (!w || !w->walkTexList) return;
    qzTexListSetCurrent(w->walkTexList);
    // A scale of 0.3 gives 4.8 for both extents.
    const float half = 16.0f * scale;
    BillboardDrawTex(picture, position, roll, half, half, colour, 0, 0.0f);
}

Task* WalkerEffectTaskCreate(TaskFunc exec) {
    Task* task = TaskCreate(5, exec, "exec");
    if (!task) return nullptr;
    // The creators leave age and other fields unset, counting on the block coming zeroed.
    task->work4 = MemCallocTagged(1, sizeof(WalkerEffectWork), kSource, __LINE__);
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

// --- Bullets and shells ---

void WalkerBulletCreate(Task* parent, const qzVector* velocity, const qzVector* position) {
    // Takes the velocity before the position, the reverse of WalkerBazookaCreate; both are
    // qzVector pointers, so the compiler won't notice a swap.
    ShotCreate(parent, WalkerBulletExec, "WalkerBulletExecutor", position, velocity, WalkerShotInit);
    CreateGunfire(velocity, position);
}

void WalkerBazookaCreate(Task* parent, const qzVector* position, const qzVector* velocity) {
    ShotCreate(parent, WalkerBazookaExec, "WalkerBazookaExecutor", position, velocity, WalkerShellInit);
}

void WalkerShotInit(Task* task) { ShotInit(task, WalkerBulletDisplay, true); }
void WalkerShellInit(Task* task) { ShotInit(task, WalkerShellDisplay, false); }
void WalkerBulletExec(Task* task) { ShotExec(task, false); }
void WalkerBazookaExec(Task* task) { ShotExec(task, true); }

void WalkerBulletDisplay(Task* task) {
    const WalkerWork* w = WalkerEffectOwner(ShooterOf(task));
    if (!w) return;
    qzTexListSetCurrent(w->texList);
    if (!qzMtxPush()) return;
    ShotTransform(task->entity);
    DrawPlayerModel(267);
    qzMtxPop();
}

void WalkerShellDisplay(Task* task) {
    const WalkerWork* w = WalkerEffectOwner(ShooterOf(task));
    if (!w) return;
    const int character = w->head.characterId;
    // Only characters 6 and 7 have a shell model here. For others the shell still flies and
    // bursts, but is not drawn.
    if (character != 6 && character != 7) return;
    qzTexListSetCurrent(w->texList);
    if (!qzMtxPush()) return;
    ShotTransform(task->entity);
    const int id = character == 7 ? 272 : 327;
    if (qzObject* object = FigureSlot(id); object && object->model) qzChunkModelDraw(object->model.get());
    qzMtxPop();
}

// --- Trail segments ---

const std::uint32_t WalkerTrailColours[2][16] = {
    {0xFFCF9F76, 0xEFCF9F76, 0xDFCF9F76, 0xCFCF9F76, 0xBFCF9F76, 0xAFCF9F76, 0x9FCF9F76, 0x8FCF9F76, 0x7FCF9F76,
     0x6FCF9F76, 0x5FCF9F76, 0x4FCF9F76, 0x3FCF9F76, 0x2FCF9F76, 0x1FCF9F76, 0x00CF9F76},
    {0xFFEFFFFF, 0xEFEFFFFF, 0xDFEFFFFF, 0xCFEFFFFF, 0xBFEFFFFF, 0xAFEFFFFF, 0x9FEFFFFF, 0x8FEFFFFF, 0x7FEFFFFF,
     0x6FEFFFFF, 0x5FEFFFFF, 0x4FEFFFFF, 0x3FEFFFFF, 0x2FEFFFFF, 0x1FEFFFFF, 0x00EFFFFF},
};

// Lays one segment from the old point to the new one, kept as start, length and two angles. From
// (0, 0, 0) to (0, 3, 4) the length is 5, the pitch about -6711 and the yaw 0.
void WalkerTrailCreate(const qzVector* newPoint, const qzVector* oldPoint, int player) {
    Task* task = TaskCreate(3, WalkerTrailExec, "exec");
    if (!task) return;
    task->work4 = MemCallocTagged(1, sizeof(WalkerTrailSegment), kSource, __LINE__);
    if (!task->work4) {
        TaskDelete(task);
        return;
    }
    WalkerTrailSegment* t = TrailOf(task);
    const WalkerWork* w = WalkerEffectOwner(player);
    // Either of the two upgrade bits selects the second colour row; a missing owner falls back to
    // the first.
    t->variant = w && (w->head.upgradeBits & 0x400100u) ? 1 : 0;
    t->player = static_cast<std::int8_t>(player);
    t->start[0] = oldPoint->x;
    t->start[1] = oldPoint->y;
    t->start[2] = oldPoint->z;
    qzVector d = {newPoint->x - oldPoint->x, newPoint->y - oldPoint->y, newPoint->z - oldPoint->z};
    t->length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Two equal points give no direction, and the division would fail, so the angles are left as
    // allocated.
    if (t->length > 0.0f) {
        t->pitch = static_cast<std::int32_t>(std::asin(-d.y / t->length) * kAngPerRad);
        t->yaw = static_cast<std::int32_t>(std::atan2(d.x, d.z) * kAngPerRad);
    }
    task->displayAfterSorted = WalkerTrailDisplay;
}

void WalkerTrailExec(Task* task) {
    WalkerTrailSegment* t = TrailOf(task);
    // The task is deleted on the following call, so a segment may still be drawn at age 14.
    if (++t->age >= 14) task->exec = TaskDelete;
}

void WalkerTrailDisplay(Task* task) {
    const WalkerTrailSegment* t = TrailOf(task);
    const int age = t->age < 0 ? 0 : t->age > 14 ? 14 : t->age;
    const std::uint32_t a = WalkerTrailColours[t->variant ? 1 : 0][age];
    // The far end is one step older than the near end. When a segment is laid each frame, its tail
    // colour therefore equals the head colour of the segment before it and the trail has no seams.
    // Age 14 reads entry 15, the last, which is why age is clamped there.
    const std::uint32_t b = WalkerTrailColours[t->variant ? 1 : 0][age + 1];
    // A triangular tube of radius 0.5 along z from 0 (colour B) to 1 (colour A).
    static const float kPrism[8][3] = {{0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f},  {0.43f, -0.25f, 1.0f},
                                       {0.43f, -0.25f, 0.0f}, {-0.43f, -0.25f, 1.0f}, {-0.43f, -0.25f, 0.0f},
                                       {0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f}};
    WalkerBatchBegin(task, 3, true);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, t->start[0], t->start[1], t->start[2]);
        qzMtxRotYOrTop(nullptr, t->yaw);
        qzMtxRotXOrTop(nullptr, t->pitch);
        // Scaling is the last call, so it acts first on the points: the unit prism is stretched
        // along z alone, keeping its radius, and then turned and moved.
        qzMtxScale(1.0f, 1.0f, t->length);
        qzScreenVertex strip[8];
        for (int i = 0; i < 8; ++i) strip[i] = {kPrism[i][0], kPrism[i][1], kPrism[i][2], kPrism[i][2] > 0.5f ? a : b};
        qzPolyStateUnlit(1);
        qzPointListDraw(strip, 8);
        qzMtxPop();
    }
    // Stands outside the matrix test, so the run is closed even when the push failed and nothing
    // was drawn.
    WalkerBatchEnd(task, 3);
}

// --- The sight line ---

std::uint32_t WalkerSightColour(int t) {
    // The bounds are exclusive: 121 gives the brightest colour, 120 already the next one down.
    if (t > 120) return 0xFF401010u;
    if (t > 60) return 0xFF180818u;
    if (t > 30) return 0xFF080418u;
    if (t > 15) return 0xFF040414u;
    return 0xFF020210u;
}

void WalkerSightLineCreate(Task* walker, const qzVector* from, const qzVector* to) {
    if (!walker) return;
    Task* task = TaskCreateChild(0, WalkerSightLineExec, walker);
    if (!task) return;
    task->work4 = MemCallocTagged(1, sizeof(WalkerSightLine), kSource, __LINE__);
    if (!task->work4) {
        TaskDelete(task);
        return;
    }
    WalkerSightLine* s = SightOf(task);
    s->framesLeft = 5;
    s->from[0] = from->x;
    s->from[1] = from->y;
    s->from[2] = from->z;
    s->to[0] = to->x;
    s->to[1] = to->y;
    s->to[2] = to->z;
    // The walker argument must be a walker's own task, as its work4 is read as a WalkerWork.
    const WalkerWork* w = static_cast<const WalkerWork*>(walker->work4);
    s->colour[0] = s->colour[1] = WalkerSightColour(w ? w->lockWindow : 0);
    task->displayAfterSorted = WalkerSightLineDisplay;
}

void WalkerSightLineExec(Task* task) {
    if (StageEnding()) {
        TaskDelete(task);
        return;
    }
    WalkerSightLine* s = SightOf(task);
    // Starting from 5, five calls dim the line, the sixth finds 0 and hands over to TaskDelete,
    // and the seventh deletes.
    if (s->framesLeft-- <= 0) {
        task->exec = TaskDelete;
        return;
    }
    const std::uint32_t c = s->colour[0];
    // Each colour byte loses a tenth and is cut to a whole number, so 0x40 goes 64, 57, 51; the
    // alpha byte is kept.
    const auto dim = [](std::uint32_t byte) { return static_cast<std::uint32_t>(static_cast<float>(byte) * 0.9f); };
    s->colour[0] = s->colour[1] =
        (c & 0xFF000000u) | dim((c >> 16) & 0xFF) << 16 | dim((c >> 8) & 0xFF) << 8 | dim(c & 0xFF);
}

void WalkerSightLineDisplay(Task* task) {
    const WalkerSightLine* s = SightOf(task);
    const float points[6] = {s->from[0], s->from[1], s->from[2], s->to[0], s->to[1], s->to[2]};
    DrawLine3D(2, s->colour[0], points);
}

// --- The explosion ---

void WalkerExplosionCreate(const qzVector* position, int player) {
    Task* task = WalkerEffectTaskCreate(WalkerExplosionExec);
    if (!task) return;
    WalkerEffectWork* x = EffectOf(task);
    x->firstPicture = 33;
    x->player = static_cast<std::int8_t>(player);
    x->size = 0.25f;
    x->position[0] = position->x;
    x->position[1] = position->y;
    x->position[2] = position->z;
    x->roll = static_cast<std::int32_t>(Rand01() * 65536.0f);
    task->displayAfterSorted = WalkerExplosionDisplay;
}

void WalkerExplosionExec(Task* task) {
    WalkerEffectWork* x = EffectOf(task);
    // Ages up to 15 show pictures 33 to 48. At 16 the display is cleared at once, because the
    // deletion waits for the next call and picture 49 would be drawn meanwhile.
    if (++x->age > 15 || StageOver) {
        task->displayAfterSorted = nullptr;
        task->exec = TaskDelete;
    }
}

void WalkerExplosionDisplay(Task* task) {
    const WalkerEffectWork* x = EffectOf(task);
    // The explosion switches fog and blending for itself instead of joining a batch, so it must
    // restore both before returning.
    const int fog = FogOff();
    WalkerBlendAdditive();
    const qzVector at = {x->position[0], x->position[1], x->position[2]};
    WalkerEffectSprite(x->player, x->firstPicture + x->age, &at, x->size * 0.5f, x->roll, 0xFFFFFFFFu);
    WalkerBlendOrdinary();
    FogBack(fog);
}
