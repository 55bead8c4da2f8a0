// Air bubbles. A BUBBLE source waits for water above it, then lets out one
// large bubble every 601 frames: it grows at the vent, wobbles upward, leaves
// two rings at the surface, and a player who touches it takes a breath. A
// BUBBLES source keeps a pool of small bubbles rising from the floor to the
// surface around its spot.
#include "src/object/o_bubble.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/comobj.h"
#include "src/object/object_hooks.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>

// A BUBBLE source stores the surface height it found and spawns large bubbles as child tasks,
// which read that height back through their parent. Rise moves a large bubble and decides how it
// ends: a touch gives air and starts a burst, the surface starts a ring, and a spent life just
// deletes it. Rings and bursts are tasks of their own with their own work blocks. A BUBBLES source
// makes no task per bubble but moves entries between a live and a free list inside one block. What
// work slot 2 holds therefore depends on the task: a bare float for the BUBBLE source, an
// allocated block for the others, and each kind needs its matching release function.
BubbleModelSet BubbleModels;

namespace {

constexpr const char* kSource = "OBJECT/o_bubble";
constexpr std::uint16_t kCommandPending = 0x1000;
constexpr int kBreathCommand = 25;
constexpr int kBubblesPoolMax = 4096;
constexpr std::uint32_t kBlendAdditive = 0x84000000u; // source alpha / one

using platform::crt::Rand01;
// A random step in +-range.
std::int32_t RandomStep(std::int32_t range) { return static_cast<std::int32_t>((Rand01() * 2.0f - 1.0f) * range); }

void DrawSphere(const qzVector& at, float scale) {
    // The push is tested last so that every return here leaves the matrix stack balanced.
    if (!BubbleModels.sphere || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzMtxScale(scale, scale, scale);
    // Fog is switched back on only if it was on before, so the spheres leave the setting as they
    // found it.
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    DrawChunkModelMaterialColour(BubbleModels.colour, static_cast<qzChunkModel*>(BubbleModels.sphere));
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

} // namespace

// The lowest ceiling above the point and the highest floor at or below it win over all gathered
// land. For a point at height 0 with ceilings at 30 and 18 and floors at -5 and -12, the answer is
// 18 and -5 with both flags set. A floor exactly at the point counts, a ceiling exactly there does
// not.
int BubbleSurfaceAbove(const qzVector* point, float* surface, float* floor) {
    int flags = 0;
    float above = 1000000.0f, below = -1000000.0f;
    LandGatherNearPoint(point->x, point->y, point->z, 20.0f);
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        LandFloorCeilingQuery q{};
        q.point = *point;
        if (!LandObjectFloorCeilingHit(&q, LandCollisionList[i].object)) continue;
        if (q.ceiling.found && q.ceiling.coordinate > point->y && q.ceiling.coordinate < above) {
            above = q.ceiling.coordinate;
            flags |= kBubbleSurfaceAbove;
        }
        if (q.floor.found && q.floor.coordinate <= point->y && q.floor.coordinate > below) {
            below = q.floor.coordinate;
            flags |= kBubbleFloorBelow;
        }
    }
    // The hook is asked only when no land ceiling was found, and a height of -100000 or lower
    // means no water.
    if (!(flags & kBubbleSurfaceAbove) && WaterHeightHook) {
        const float h = WaterHeightHook(point);
        if (h > -100000.0f) {
            above = h;
            flags |= kBubbleSurfaceAbove;
        }
    }
    // Both outputs may be null. They are written even when nothing was found, then holding plus or
    // minus 1000000, so the flags tell whether a height is real.
    if (surface) *surface = above;
    if (floor) *floor = below;
    return flags;
}

// --- BUBBLE and its large bubbles ---

namespace {

BubbleWork* LargeOf(Task* t) { return static_cast<BubbleWork*>(t->work2); }
void CrushStart(const qzVector* position, float size, float surface);
float SourceSurface(const Task* source) { return ComObjSlotFloat(source->work2); }

// The slot holds the bits of a float, not a block, so it is cleared without being freed.
void SourceRelease(Task* task) { task->work2 = nullptr; }

void LargeRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    // Clearing the slot after the free keeps the stale pointer from being used or freed again.
    task->work2 = nullptr;
}

void LargeDisplay(Task* task) {
    const BubbleWork* w = LargeOf(task);
    if (w) DrawSphere(task->entity->pos, w->size * w->pulse / 32.0f);
}

CollisionShape MakeLargeShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    // This radius is only a start value; BubbleLargeVentExec sets centre and radius from the
    // bubble's size before the shape is first listed.
    s.a = 1.0f;
    return s;
}
const CollisionShape kLargeShape = MakeLargeShape();

void CreateLarge(Task* source) {
    // The block is made before the task, so a task never exists without its work; if the task
    // fails, the block is freed here because no destructor owns it yet.
    auto* w = static_cast<BubbleWork*>(MemCallocTagged(1, sizeof(BubbleWork), kSource, __LINE__));
    if (!w) return;
    Task* t = TaskCreateChild(kTaskEntity, BubbleLargeVentExec, source);
    if (!t) {
        MemFreeTagged(w, kSource, __LINE__);
        return;
    }
    // One random number ties the values together, so a bubble that circles wider rises more
    // slowly: 0 gives radius 2 and rise 0.1, 1 gives radius 4 and rise 0.08. Growth is half the
    // rise, and the size starts at the zero of the cleared block.
    const float r = Rand01();
    w->radius = 2.0f * r + 2.0f;
    w->rise = (1.0f - r * r) * 0.02f + 0.08f;
    w->growth = w->rise * 5.0f * 0.1f;
    w->life = 75;
    t->work2 = w;
    t->display = LargeDisplay;
    t->destructor = LargeRelease;
    CollisionInit(t, &kLargeShape, 1, 4);
}

// 1 when the bubble has ended (its exec is TaskDelete).
int Rise(Task* task) {
    BubbleWork* w = LargeOf(task);
    EntityData* e = task->entity;
    const Task* source = task->parent;
    // Without a source the limit is a height no bubble reaches. The lower of this and the present
    // water height counts, so a surface that has sunk since the source looked is respected.
    float b = source ? SourceSurface(source) : 1000000.0f;
    if (WaterHeightHook) {
        const float h = WaterHeightHook(&e->pos);
        if (h < b) b = h;
    }
    // A step of 910 is about 5 degrees, so one pulse takes some 72 frames and moves the drawn size
    // between 0.85 and 1.
    w->pulseAngle += 910;
    w->pulse = (qzSinAng(w->pulseAngle) * 0.5f + 0.5f) * 0.15f + 0.85f;
    w->wobbleAngle += RandomStep(182);
    if (source && source->entity) {
        // The place is worked out afresh from the source each frame instead of being added up, so
        // the random wobble can turn the bubble around its circle but never carry it away.
        e->pos.x = source->entity->pos.x + qzSinAng(w->wobbleAngle) * w->radius;
        e->pos.z = source->entity->pos.z + qzCosAng(w->wobbleAngle) * w->radius;
    }
    e->pos.y += w->rise;
    // The touch is tested before the surface, so a bubble touched on its last frame still gives
    // its air.
    if (CollisionWasTouched(task)) {
        if (Task* other = CollisionHitByPlayerTask(task)) {
            // Only the tasks of players 0 and 1 count; a hit by another task leaves the bubble
            // rising.
            const int n = other == PlayerTasks[0] ? 0 : other == PlayerTasks[1] ? 1 : -1;
            if (n >= 0) {
                BubbleGiveAir(n, task);
                task->exec = TaskDelete;
                return 1;
            }
        }
    }
    // The bubble ends when 0.6 of its size reaches the surface: at size 3 under a surface at 20
    // that is from a height of about 18.2. It is then put exactly on the surface so that the ring
    // lies there, starting at scale 0.6.
    if (b <= w->size * 0.6f + e->pos.y) {
        e->pos.y = b;
        BubbleRippleStart(&e->pos, 0.05f, 0.5f, w->size * 0.2f);
        task->exec = TaskDelete;
        return 1;
    }
    // A life of 75 lists the bubble for 75 calls and ends it on the 76th, with no ring or burst.
    // Each frame needs a new listing for the next touch to be noticed.
    if (--w->life >= 0) {
        CollisionListAdd(task);
        return 0;
    }
    task->exec = TaskDelete;
    return 1;
}

} // namespace

void ObjectBubble(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The search starts scale.y above the source, so the vent itself may lie lower than the point
    // tested.
    const qzVector at{e->pos.x, e->pos.y + e->scale.y, e->pos.z};
    float surface;
    if (!(BubbleSurfaceAbove(&at, &surface, nullptr) & kBubbleSurfaceAbove)) return;  // again next frame
    ComObjSetSlotFloat(task->work2, surface);
    // Starting at 600 makes the first call of BubbleExec let a bubble out at once; the later reset
    // to 0 gives the full wait of 601 calls.
    e->counter = 600;
    task->exec = BubbleExec;
    // The destructor is set only here, together with the first value put into the slot.
    task->destructor = SourceRelease;
}

void BubbleExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (++e->counter > 600) {
        CreateLarge(task);
        e->counter = 0;
    }
}

void BubbleLargeVentExec(Task* task) {
    BubbleWork* w = LargeOf(task);
    EntityData* e = task->entity;
    if (!w) return;
    w->size += w->growth;
    // With a water height hook, a bubble whose full size already reaches the water is dropped
    // without a ring, before Rise can move it.
    if (WaterHeightHook && WaterHeightHook(&e->pos) <= w->size + e->pos.y) {
        task->exec = TaskDelete;
        return;
    }
    if (CollisionInfo* c = e->colli) {
        // The touch sphere grows with the bubble and reaches past it: at size 2 its centre is 2
        // higher and its radius is 10.
        c->shapes[0].centre.y = w->size;
        c->shapes[0].a = w->size + 8.0f;
    }
    // Rise has already set the exec to TaskDelete when it returns 1, and going on could overwrite
    // that.
    if (Rise(task)) return;
    if (task->parent && task->parent->entity && e->pos.y > task->parent->entity->pos.y + 10.0f)
        task->exec = BubbleLargeRiseExec;
}

void BubbleLargeRiseExec(Task* task) {
    if (LargeOf(task)) Rise(task);
}

void BubbleGiveAir(int player, Task* bubble) {
    if (player < 0 || player > 7) return;
    if (EntityData* e = PlayerEntities[player]) {
        // The breath is posted as a command on the player's entity: the pending flag, the command
        // number and a zero parameter belong together.
        e->flags |= kCommandPending;
        e->command = kBreathCommand;
    }
    if (PlayerWorks[player]) PlayerWorks[player]->commandParam = 0;
    // The burst rises to the surface the source found above it.
    const BubbleWork* w = LargeOf(bubble);
    const float size = w ? w->size : 1.0f;
    // The parent's slot is known to hold a surface height once its exec is BubbleExec. In other
    // cases the burst searches for the surface itself.
    if (bubble->parent && bubble->parent->exec == BubbleExec)
        CrushStart(&bubble->entity->pos, size, SourceSurface(bubble->parent));
    else
        BubbleCrushStart(&bubble->entity->pos, size);
}

// --- Ripples ---

namespace {

struct RippleWork {
    qzVector position;
    std::int32_t frames;
    float step;
    float fade;
    float growth;
    float startScale;
    float scale;
    bool chained;  // the second ring starts no third
};

void RippleRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void RippleDisplay(Task* task) {
    const auto* w = static_cast<const RippleWork*>(task->work2);
    if (!w || !BubbleModels.ring || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->position.x, w->position.y, w->position.z);
    // Only the two level axes are scaled, so the ring widens without getting thicker.
    qzMtxScale(w->scale, 1.0f, w->scale);
    const int fog = FogOnFlag;
    if (fog) qzFogSwitch(0);
    // Alpha 1, each colour channel fade + 1 (held to 1), added to what lies below.
    const auto c = static_cast<std::uint32_t>(std::fmin(1.0f, std::fmax(0.0f, w->fade + 1.0f)) * 255.0f);
    // The blend bits of the current material and the control flags are shared drawing state. Both
    // are saved here, changed for this one model and put back afterwards, and a missing material
    // is passed over.
    const std::uint32_t blend = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (blend & ~kMaterialBlendMask) | kBlendAdditive;
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= kQzFlagBlendLocked;
    DrawChunkModelMaterialColour(0xFF000000u | c << 16 | c << 8 | c, static_cast<qzChunkModel*>(BubbleModels.ring));
    qzControlFlags = flags;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = blend;
    if (fog) qzFogSwitch(1);
    qzMtxPop();
}

// The step is chosen so that fade + 1, the brightness, would reach zero in 30 frames. A fade of
// 0.5 gives a step of 0.05, and as brightness is held to 1, the ring stays at full strength for
// about the first ten frames.
Task* RippleCreate(const qzVector* position, float growth, float fade, float scale, bool chained) {
    auto* w = static_cast<RippleWork*>(MemCallocTagged(1, sizeof(RippleWork), kSource, __LINE__));
    if (!w) return nullptr;
    Task* t = TaskCreate(3, bbl_ripple_exec, "bbl_ripple_exec");
    if (!t) {
        MemFreeTagged(w, kSource, __LINE__);
        return nullptr;
    }
    *w = {*position, 0, (fade + 1.0f) / 30.0f, fade, growth, scale, scale, chained};
    t->work2 = w;
    t->displayAfterSorted = RippleDisplay;
    t->destructor = RippleRelease;
    return t;
}

} // namespace

void BubbleRippleStart(const qzVector* position, float growth, float fade, float scale) {
    RippleCreate(position, growth, fade, scale, false);
}

void bbl_ripple_exec(Task* task) {
    auto* w = static_cast<RippleWork*>(task->work2);
    if (!w) return;
    w->scale += w->growth;
    w->fade -= w->step;
    // The ring is deleted a little before it is fully dark, at a brightness under 0.1; returning
    // here also keeps a dying ring from starting another.
    if (w->fade < -0.9f) {
        task->exec = TaskDelete;
        return;
    }
    // The second ring begins at the first one's starting scale but with its present fade. From 0.5
    // that is about -0.25 after 15 frames, so it starts dimmer and its own step is 0.025.
    if (++w->frames == 15 && !w->chained) RippleCreate(&w->position, w->growth, w->fade, w->startScale, true);
}

// --- Crush ---

namespace {

struct CrushBubble {
    qzVector position;
    qzVector velocity;
    float size;
    bool live;
};
struct CrushWork {
    CrushBubble bubbles[4];
    float surface;
    float time;
};

void CrushRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void CrushDisplay(Task* task) {
    const auto* w = static_cast<const CrushWork*>(task->work2);
    if (!w) return;
    for (const CrushBubble& b : w->bubbles)
        if (b.live) DrawSphere(b.position, b.size / 32.0f);
}

} // namespace

namespace {

// The burst under the given surface height.
void CrushStart(const qzVector* position, float size, float surface) {
    auto* w = static_cast<CrushWork*>(MemCallocTagged(1, sizeof(CrushWork), kSource, __LINE__));
    if (!w) return;
    Task* t = TaskCreate(3, bubble_crush_exec, "bubble_crush_exec");
    if (!t) {
        MemFreeTagged(w, kSource, __LINE__);
        return;
    }
    // The surface is fixed when the burst starts and is not looked up again while its bubbles
    // rise.
    w->surface = surface;
    w->time = 1.0f;
    for (CrushBubble& b : w->bubbles) {
        const std::int32_t heading = static_cast<std::int32_t>(Rand01() * 65536.0f);
        // The pitch covers a quarter turn up or down, so its cosine is not negative and the
        // heading alone sets the level direction.
        const std::int32_t pitch = RandomStep(0x4000);
        const float c = qzCosAng(pitch);
        // A random unit direction; the bubbles start on the touched bubble's
        // skin and drift out at a tenth of a unit a frame.
        const qzVector d{qzSinAng(heading) * c, qzSinAng(pitch), qzCosAng(heading) * c};
        b.position = {position->x + d.x * size, position->y + d.y * size, position->z + d.z * size};
        b.velocity = {d.x * 0.1f, d.y * 0.1f, d.z * 0.1f};
        b.size = 0.2f + 1.3f * Rand01();
        b.live = true;
    }
    t->work2 = w;
    t->display = CrushDisplay;
    t->destructor = CrushRelease;
}

} // namespace

void BubbleCrushStart(const qzVector* position, float size) {
    float surface = 1000000.0f;
    // The flags can be ignored: with no surface found the height is 1000000, and the burst ends by
    // its time alone.
    BubbleSurfaceAbove(position, &surface, nullptr);
    CrushStart(position, size, surface);
}

void bubble_crush_exec(Task* task) {
    auto* w = static_cast<CrushWork*>(task->work2);
    if (!w) return;
    bool any = false;
    for (CrushBubble& b : w->bubbles) {
        if (!b.live) continue;
        b.position.x += b.velocity.x;
        // The added 0.15 outweighs the largest downward drift of 0.1, so each bubble rises by at
        // least 0.05 a frame.
        b.position.y += b.velocity.y + 0.15f;
        b.position.z += b.velocity.z;
        if (b.position.y > w->surface) b.live = false;
        any = any || b.live;
    }
    w->time -= 1.0f / 30.0f;
    // The time falls from 1 by a thirtieth a frame, so a burst lasts about 30 frames, or less if
    // all four bubbles pass the surface sooner.
    if (w->time <= 0.0f || !any) task->exec = TaskDelete;
}

// --- BUBBLES ---

namespace {

struct SmallBubble {
    float position[3];
    float centreX, centreZ;
    std::int32_t life;
    float floor;
    float surface;
    float radius;
    float size;
    float rise;
    std::int32_t wobbleAngle;
    SmallBubble* next;
    SmallBubble* prev;
};
// Each entry is on exactly one of the two lists, live or free, and nothing is allocated after the
// setup.
struct BubblePool {
    SmallBubble* live;
    SmallBubble* free;
    std::int32_t count;
    SmallBubble* entries;  // count entries, in the same block after the header
};

BubblePool* PoolOf(const Task* t) { return static_cast<BubblePool*>(t->work2); }

void PoolRelease(Task* task) {
    // The entries share the header's block, so this one free releases them all.
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// The live list is linked both ways, the free list through next alone. This call overwrites next,
// so a caller walking the live list must fetch the following bubble first.
void Unlink(BubblePool* pool, SmallBubble* b) {
    if (b->prev) b->prev->next = b->next;
    else pool->live = b->next;
    if (b->next) b->next->prev = b->prev;
    b->next = pool->free;
    b->prev = nullptr;
    pool->free = b;
}

void Spawn(Task* task, BubblePool* pool) {
    SmallBubble* b = pool->free;
    // A full pool skips the new bubble; no live one is replaced.
    if (!b) return;
    const EntityData* e = task->entity;
    const float cx = e->pos.x + (Rand01() * 2.0f - 1.0f) * e->scale.x;
    const float cz = e->pos.z + (Rand01() * 2.0f - 1.0f) * e->scale.x;
    const qzVector at{cx, e->pos.y, cz};
    float surface, floor;
    // Both a surface and a floor are needed, and the test comes before an entry is taken, so a
    // failed try leaves the pool unchanged.
    if (BubbleSurfaceAbove(&at, &surface, &floor) != (kBubbleSurfaceAbove | kBubbleFloorBelow)) return;
    // The free list must move on before the entry is cleared, as clearing wipes its next pointer.
    pool->free = b->next;
    // One random number again sets three values: 0 gives radius 1, size 0.2 and rise 0.8, while 1
    // gives radius 2, size 0.6 and rise 0.4, so bigger bubbles are slower.
    const float f = Rand01();
    *b = {};
    b->position[0] = cx;
    b->position[1] = floor;
    b->position[2] = cz;
    b->centreX = cx;
    b->centreZ = cz;
    b->life = 1200;
    b->floor = floor;
    b->surface = surface;
    b->radius = f + 1.0f;
    b->size = f * 0.4f + 0.2f;
    b->rise = (1.0f - f * f) * 0.4f + 0.4f;
    b->next = pool->live;
    if (pool->live) pool->live->prev = b;
    pool->live = b;
}

bool NearPlayer(const SmallBubble* b) {
    for (int n = 0; n < 2; ++n) {
        qzVector h;
        if (!PlayerGetHistory(n, 0, &h, nullptr)) continue;
        const float dx = h.x - b->position[0], dy = h.y - b->position[1], dz = h.z - b->position[2];
        // The distance is compared squared, which saves the root; a bubble of size 0.6 vanishes
        // within 2.6 of a player.
        const float r = b->size + 2.0f;
        if (dx * dx + dy * dy + dz * dz < r * r) return true;
    }
    return false;
}

void BubblesExec(Task* task) {
    EntityData* e = task->entity;
    const float range = e->scale.x + 410.0f;
    if (ClipObjectByDistance(task, range * range)) return;
    BubblePool* pool = PoolOf(task);
    if (!pool) return;
    // The rate scale.y may be a fraction: 2.5 makes two certain tries and a third with an even
    // chance, so 2.5 a frame on average. Spawn may still refuse a try.
    for (float c = e->scale.y; c > 0.0f; c -= 1.0f)
        if (c > Rand01()) Spawn(task, pool);
    for (SmallBubble* b = pool->live; b;) {
        // The next bubble is fetched first because Unlink points b->next into the free list.
        SmallBubble* next = b->next;
        if (b->position[1] >= b->surface || --b->life < 0 || NearPlayer(b)) {
            Unlink(pool, b);
        } else {
            // The angle drifts by up to about 8 degrees a frame, and the place is taken from the
            // fixed centre, so the column does not spread.
            b->wobbleAngle += RandomStep(1456);
            b->position[0] = b->centreX + qzCosAng(b->wobbleAngle) * b->radius;
            b->position[2] = b->centreZ + qzSinAng(b->wobbleAngle) * b->radius;
            b->position[1] += b->rise;
        }
        b = next;
    }
}

void BubblesDisplay(Task* task) {
    const BubblePool* pool = PoolOf(task);
    if (!pool) return;
    for (const SmallBubble* b = pool->live; b; b = b->next)
        DrawSphere({b->position[0], b->position[1], b->position[2]}, b->size / 32.0f);
}

} // namespace

void ObjectBubbles(Task* task) {
    EntityData* e = task->entity;
    const float range = e->scale.x + 410.0f;
    if (ClipObjectByDistance(task, range * range)) return;
    // A pool beyond kBubblesPoolMax entries is refused as a failed
    // allocation would be: no placement needs one, and a wild size from a
    // placement file must not reach the allocator.
    if (e->scale.z > 0.99f && ComObjParamInt(e->scale.z) <= kBubblesPoolMax) {
        const int n = ComObjParamInt(e->scale.z);
        const std::size_t bytes = sizeof(BubblePool) + sizeof(SmallBubble) * static_cast<std::size_t>(n);
        if (auto* pool = static_cast<BubblePool*>(MemCallocTagged(1, bytes, kSource, __LINE__))) {
            pool->count = n;
            // The header and its entries are one allocation, with the first entry directly behind
            // the header.
            pool->entries = reinterpret_cast<SmallBubble*>(pool + 1);
            // All entries start on the free list in order, and the last one ends it with null.
            for (int i = 0; i < n; ++i) pool->entries[i].next = i + 1 < n ? &pool->entries[i + 1] : nullptr;
            pool->free = &pool->entries[0];
            task->work2 = pool;
        }
    }
    // These are set even when no pool was made; exec, display and release each accept an empty
    // slot, so such a source simply does nothing.
    task->exec = BubblesExec;
    task->display = BubblesDisplay;
    task->destructor = PoolRelease;
}

int BubblesLiveCount(const Task* task) {
    const BubblePool* pool = PoolOf(task);
    int n = 0;
    for (const SmallBubble* b = pool ? pool->live : nullptr; b; b = b->next) ++n;
    return n;
}
