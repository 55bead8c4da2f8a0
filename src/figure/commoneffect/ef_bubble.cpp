// Breath bubbles ("ObjectMizuiki"): one emitter per character lets bubbles
// rise from the mouth under water, drifting with drag and buoyancy, sliding
// around the head, squeezed at the surface and freed there. The emitter keeps
// its list and its parameter rows in a work block of its own: the rows are
// static, so no work slot ever points at them.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

namespace {

// The emitter's first update allocates its work block and hands over to BubbleUpdate, which picks
// a parameter row by the player's state, may add a bubble at the mouth, and then steps the whole
// list. Bubbles are separately allocated records in a doubly linked list whose head sits in the
// work block. Each is freed when it reaches the surface height noted at its birth, or by the
// destructor if the emitter ends first. Display only reads the list and draws each record as a
// sprite.
constexpr const char* kSource = "ef_bubble";
// The allocator records name these lines for a bubble's record and its release.
constexpr int kBubbleAllocLine = 173;
constexpr int kBubbleFreeLine = 208;
constexpr float kUnitsPerDegree = 182.04445f;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;

// The rows of one character: the normal row, then the two drowning rows.
#define BUBBLE_ROW(id, w5, w6, w7, w11, w12, w14) {id, 0, 2.0f, 0, 2.0f, w5, w6, w7, 0.3f, 0.961f, 0.015f, w11, w12, 8.0f, w14, 0.3f, 0.12f}
// Characters 0, 4 and 5 share these numbers and differ only in the id. The row order is fixed by
// BubbleUpdate's index: 0 normal, 1 drowning while running, 2 drowning while not running.
#define BUBBLE_SET_AS_0(id)                                                                                  \
    {BUBBLE_ROW(id, 0.09f, 0.4f, 0.2f, 0.03f, 0.1f, 0.1f), BUBBLE_ROW(id, 0.15f, 1.0f, 0.3f, 0.15f, 0.9f, 0.1f), \
     BUBBLE_ROW(id, 0.15f, 0.4f, 0.2f, 0.15f, 0.4f, 0.1f)}


// The player number is kept in scale.z here, because this task uses the entity's command as its
// running flag and its index as the row number.
int PlayerOf(const Task* task) { return static_cast<int>(task->entity->scale.z) & 7; }
BubbleEmitterWork* WorkOf(Task* task) { return static_cast<BubbleEmitterWork*>(task->work2); }

// A zero vector comes back as zero instead of dividing by zero.
qzVector Unit(qzVector v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? qzVector{v.x / len, v.y / len, v.z / len} : qzVector{0.0f, 0.0f, 0.0f};
}

float WaterSurface(const PlayerWork* w) { return w->footProbe.aboveHeight; }
bool InWater(const PlayerWork* w) { return (w->surfaceFlags & kSurfaceWater) != 0; }

// New records go in at the head, and the head's prev is null. BubbleUnlinkFree relies on that to
// know when to move the head.
BubbleRecord* BubbleAlloc(BubbleEmitterWork* work) {
    auto* b = static_cast<BubbleRecord*>(MemCallocTagged(1, sizeof(BubbleRecord), kSource, kBubbleAllocLine));
    if (!b) return nullptr;
    b->prev = nullptr;
    b->next = work->head;
    if (work->head) work->head->prev = b;
    work->head = b;
    return b;
}

// The record is gone afterwards, so a caller walking the list must have read next beforehand.
void BubbleUnlinkFree(BubbleEmitterWork* work, BubbleRecord* b) {
    if (b->prev) b->prev->next = b->next;
    else work->head = b->next;
    if (b->next) b->next->prev = b->prev;
    MemFreeTagged(b, kSource, kBubbleFreeLine);
}

// The step through 32 bits lets angles beyond half a turn wrap: 270 degrees becomes 49152 and then
// -16384, the same direction.
std::int16_t Angle16(float degrees) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(degrees * kUnitsPerDegree));
}

void BubbleSpawn(BubbleEmitterWork* work, int n, const BubbleParamRow& row) {
    const PlayerWork* w = PlayerWorks[n];
    if (!w || !InWater(w)) return;
    qzVector mouth, dir;
    PlayerMouthPoint(n, &mouth, &dir);
    const float surface = WaterSurface(w);
    // The mouth must be below the surface, but by less than kBubbleDepth; outside that band
    // nothing is released.
    if (!(mouth.y > surface - kBubbleDepth && mouth.y < surface)) return;
    BubbleRecord* b = BubbleAlloc(work);
    if (!b) return;
    b->target = EffectRandom() * (row.sizeMax - row.sizeMin) + row.sizeMin;
    const qzVector u = Unit(dir);
    const PlayerMoveWork* move = PlayerMoveWorks[n];
    const qzVector pv = move ? move->velocity : qzVector{0.0f, 0.0f, 0.0f};
    // A bubble leaves along the mouth direction, carries 90 percent of the player's velocity, and
    // gets a random part of up to row.spread either way on each axis.
    b->velocity.x = u.x * row.speed + 0.9f * pv.x + (EffectRandom() - 0.5f) * 2.0f * row.spread;
    b->velocity.y = u.y * row.speed + 0.9f * pv.y + (EffectRandom() - 0.5f) * 2.0f * row.spread;
    b->velocity.z = u.z * row.speed + 0.9f * pv.z + (EffectRandom() - 0.5f) * 2.0f * row.spread;
    b->position = mouth;
    b->wobble = Angle16(EffectRandom() * 360.0f * 3.0f);
    b->wobbleStep = Angle16((EffectRandom() - 0.5f) * row.wobbleSpread);
    // The surface height is stored per bubble, so it ends at the level where it was released even
    // if the player moves to other water.
    b->surface = surface;
    b->aspect = 1.0f - EffectRandom() * row.aspectSpread;
    // Bubbles start at a tenth of their final size. With target 0.4 and growth 0.1 the size runs
    // 0.04, 0.14, 0.24, 0.34, 0.4.
    b->size = b->target * 0.1f;
}

// One bubble's frame; false when it reached its surface and was freed.
bool BubbleStep(BubbleEmitterWork* work, BubbleRecord* b, const BubbleParamRow& row, const qzVector& q, float radius) {
    b->position = {b->position.x + b->velocity.x, b->position.y + b->velocity.y, b->position.z + b->velocity.z};
    b->velocity.x *= row.drag;
    b->velocity.z *= row.drag;
    // Buoyancy is added before the drag, so the upward speed settles instead of growing: with
    // 0.015 and 0.961 it tends to about 0.37 per frame.
    b->velocity.y = (b->velocity.y + row.buoyancy) * row.drag;
    // Slide around the head instead of through it; below its centre only sideways.
    const qzVector rel = {b->position.x - q.x, b->position.y - q.y, b->position.z - q.z};
    const float d2 = rel.x * rel.x + rel.y * rel.y + rel.z * rel.z;
    const float g = b->size + radius;
    // The lower bound avoids dividing by almost nothing when a bubble sits at the centre.
    if (d2 > 0.01f && d2 < g * g) {
        // Scales the offset to just outside the sphere: with g = 2.4 and a distance of 1.25, k is
        // 2.5 / 1.25 = 2, which puts the bubble 2.5 from the centre.
        const float k = (g + 0.1f) / std::sqrt(d2);
        b->position.x = q.x + rel.x * k;
        b->position.z = q.z + rel.z * k;
        if (!(rel.y * k < 0.0f)) b->position.y = q.y + rel.y * k;
    }
    const float s = std::min(b->size + row.growth, b->target);
    // Tested after the push away from the head, since that can also lift a bubble to the surface.
    // After false, b must not be used again.
    if (!(b->position.y < b->surface)) {
        BubbleUnlinkFree(work, b);
        return false;
    }
    // Near the surface the size is limited to the depth left: at 0.2 below it a bubble of 0.4
    // shrinks to 0.2. The test above guarantees that this depth is positive.
    b->size = b->position.y + s > b->surface ? b->surface - b->position.y : s;
    if (EffectRandom() < row.jitterChance) {
        b->velocity.x += (EffectRandom() - 0.5f) * row.jitterSpread;
        b->velocity.z += (EffectRandom() - 0.5f) * row.jitterSpread;
    }
    b->wobble = static_cast<std::int16_t>(b->wobble + b->wobbleStep);
    return true;
}

} // namespace

// Sets are found by the id in their first row, so their order is free, but the three rows inside a
// set must keep theirs.
const BubbleParamRow BubbleParamTable[kBubbleSets][3] = {
    {BUBBLE_ROW(2, 0.1f, 0.4f, 0.2f, 0.05f, 0.1f, 0.08f), BUBBLE_ROW(2, 0.15f, 1.0f, 0.3f, 0.15f, 0.9f, 0.08f),
     BUBBLE_ROW(2, 0.15f, 0.4f, 0.2f, 0.15f, 0.4f, 0.08f)},
    BUBBLE_SET_AS_0(0),
    BUBBLE_SET_AS_0(4),
    {BUBBLE_ROW(8, 0.05f, 0.3f, 0.15f, 0.05f, 0.1f, 0.1f), BUBBLE_ROW(8, 0.1f, 1.0f, 0.3f, 0.15f, 0.9f, 0.1f),
     BUBBLE_ROW(8, 0.1f, 0.3f, 0.1f, 0.15f, 0.3f, 0.1f)},
    BUBBLE_SET_AS_0(5),
};

const BubbleParamRow* BubbleParamFind(int character) {
    for (const auto& set : BubbleParamTable)
        if (set[0].character == character) return set;
    return nullptr;
}

Task* ObjectMizuikiCreate(int player) {
    Task* task = TaskCreate(1, ObjectMizuiki, "ObjectMizuiki");
    if (!task) return nullptr;
    // TaskCreate is followed by a separate entity allocation, which must succeed because the
    // player number is stored there for the first update.
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->entity->scale.z = static_cast<float>(player);
    return task;
}

void CreateObjectMizuiki(int player) { ObjectMizuikiCreate(player); }

// Runs once as the task's first update. Display and destructor are installed only after the work
// block exists; if it cannot be had, the next update deletes the task.
void ObjectMizuiki(Task* task) {
    auto* work = static_cast<BubbleEmitterWork*>(MemCallocTagged(1, sizeof(BubbleEmitterWork), kSource, __LINE__));
    if (!work) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = work;
    task->exec = BubbleUpdate;
    task->display = BubbleDisplay;
    task->destructor = BubbleFreeAll;
    task->entity->command = 0; // running flag
    task->entity->index = 0;   // mode
    work->head = nullptr;
    work->counter = 0;
    // The character is looked up only here. One without a row set leaves rows null, and
    // BubbleUpdate then ends the task.
    work->rows = BubbleParamFind(PlayerGetCharacter(PlayerOf(task)));
}

void BubbleUpdate(Task* task) {
    EntityData* e = task->entity;
    BubbleEmitterWork* work = WorkOf(task);
    const int n = PlayerOf(task);
    const EntityData* pe = PlayerEntities[n];
    if (!pe || !work->rows) {
        task->exec = TaskDelete;
        return;
    }
    const bool running = e->command != 0;
    if (pe->command == kDrownCommand) e->index = running ? 1 : 2;
    else e->index = 0;
    const BubbleParamRow& row = work->rows[e->index];
    if (running) {
        // While running, drowning releases a bubble on every frame without consulting row.chance;
        // the chance applies only to normal breathing.
        if (e->index != 0 || EffectRandom() < row.chance) BubbleSpawn(work, n, row);
        // The counter never runs out: one down here, one up below.
        if (work->counter == 0) e->command = 0;
        else --work->counter;
    } else {
        if (e->index != 0 && EffectRandom() < row.chance) BubbleSpawn(work, n, row);
        const PlayerWork* w = PlayerWorks[n];
        // Running begins when the player's motion is at its start, so the release is timed by the
        // animation.
        if (w && w->motion.frame <= 1.0f) {
            e->command = 1;
            work->counter = 40;
        }
    }
    qzVector mouth, mouthDir, head, headDir;
    PlayerMouthPoint(n, &mouth, &mouthDir);
    PlayerHeadPoint(n, &head, &headDir);
    const qzVector h = Unit(headDir);
    // The head is treated as a sphere. Its centre q is the mouth mirrored through the guard point
    // and its radius is the distance back to the mouth, so the mouth lies on its surface. Along
    // one axis, mouth 3 and guard 2 give d = -2, q = 1 and radius 2.
    const qzVector guard = {head.x + h.x * row.guard, head.y + h.y * row.guard, head.z + h.z * row.guard};
    const qzVector d = {2.0f * (guard.x - mouth.x), 2.0f * (guard.y - mouth.y), 2.0f * (guard.z - mouth.z)};
    const qzVector q = {mouth.x + d.x, mouth.y + d.y, mouth.z + d.z};
    const float radius = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    for (BubbleRecord* b = work->head; b;) {
        // Read before the step, because BubbleStep may free b.
        BubbleRecord* next = b->next;
        BubbleStep(work, b, row, q, radius);
        b = next;
    }
    ++work->counter;
}

void BubbleDisplay(Task* task) {
    const BubbleEmitterWork* work = WorkOf(task);
    if (!work || !work->head || !PlayerEffectTexList || !qzCurrentMaterial) return;
    static const qzSpritePart kPart = {2, 2, 1, 1, 0, 0, 256, 256, kPicBubble, 0};
    std::uint32_t& attr = qzCurrentMaterial->attr;
    // Blending changes only after the early return above, so each path that sets it also reaches
    // the line that puts it back.
    attr = (attr & ~kMaterialBlendMask) | kBlendAdditive;
    for (const BubbleRecord* b = work->head; b; b = b->next) {
        qzSprite sprite{};
        sprite.x = b->position.x;
        sprite.y = b->position.y;
        sprite.z = b->position.z;
        sprite.scaleX = b->size * 0.5f;
        sprite.scaleY = b->aspect * b->size * 0.5f;
        sprite.angle = b->wobble;
        sprite.texList = PlayerEffectTexList;
        sprite.parts = &kPart;
        qzSpriteDrawEx(0, &sprite, 0x31);
    }
    attr = (attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// Frees the bubble records only; unlinking moves the head each time, which ends the loop. The work
// block itself is released with the task.
void BubbleFreeAll(Task* task) {
    BubbleEmitterWork* work = WorkOf(task);
    if (!work) return;
    while (work->head) BubbleUnlinkFree(work, work->head);
}
