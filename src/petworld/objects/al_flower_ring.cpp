// The flower ring and its flowers. The two flower models are placeholders of
// ours made by the program (a stem and a blossom of boxes), built on first
// use.
#include "src/petworld/objects/al_flower_ring.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/world/land.h"

#include <cmath>

namespace {

// Grows a ring of flowers around a creature and lets it fade when the creature stops keeping it
// alive. AL_CreateFlowerRing makes the ring a child task of the creature, and the ring's exec adds
// flowers one by one as its own children. The link is a flag in the creature's work: it has to be
// set again between two ring frames, because the ring clears it each time it reads it. The flowers
// follow the ring's alive value, growing while it is true and shrinking away after.
const char kFile[] = "Vobi/al_flower_ring";
constexpr float kStep = -0.62831855f; // -36 degrees
constexpr float kNoGround = -1000000.0f;

struct FlowerModels {
    qzObject* flowers[2];
};

FlowerModels MakeFlowers() {
    FlowerModels m{};
    const std::uint32_t blossoms[2] = {0xFFE8508Cu, 0xFFF2D230u};
    for (int i = 0; i < 2; ++i) {
        qzObject* stem = AL_MakeNode(AL_MakeBoxModel(0.12f, 1.0f, 0.12f, 0xFF3C9A3Cu), 0.0f, 1.0f, 0.0f);
        qzObject* blossom = AL_MakeNode(AL_MakeBoxModel(0.6f, 0.35f, 0.6f, blossoms[i]), 0.0f, 2.2f, 0.0f);
        // Linked as a sibling so that drawing the stem node draws the blossom too.
        if (stem && blossom) stem->sibling = blossom;
        m.flowers[i] = stem;
    }
    return m;
}

const FlowerModels& Flowers() {
    // Built once and shared by every flower, so drawing must not change these nodes.
    static const FlowerModels models = MakeFlowers();
    return models;
}

void FreeWork(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, __LINE__);
    task->work4 = nullptr;
}

template <typename T> T* Attach(Task* task) {
    auto* block = static_cast<T*>(MemCallocTagged(1, sizeof(T), kFile, __LINE__));
    if (!block) return nullptr;
    task->work4 = block;
    // The block is cleared on allocation, so counters, angle and flags start at zero, and the
    // destructor set here frees it with the task.
    task->destructor = FreeWork;
    return block;
}

void PlaceFlower(Task* ring, AL_FlowerRing* r) {
    // Each flower stands at 90 to 100 percent of the radius, which keeps the ring from looking too
    // even.
    const float d = kFlowerRingRadius * (0.9f + 0.1f * platform::crt::Rand01());
    const float x = r->centre.x + d * std::cos(r->angle);
    const float z = r->centre.z + d * std::sin(r->angle);
    // The angle advances before the flower is created, so a failed creation leaves a gap and the
    // later flowers keep their places.
    r->angle += kStep;
    const float ground = GroundHeightAt(x, r->centre.y + 2.0f, z, nullptr);
    Task* flower = TaskCreateChild(kTaskEntity, AL_FlowerExec, ring);
    if (!flower || !flower->entity) return;
    AL_Flower* f = Attach<AL_Flower>(flower);
    if (!f) {
        TaskDelete(flower);
        return;
    }
    // Where no ground is found the flower stands at the height of the ring's centre.
    flower->entity->pos = {x, ground <= kNoGround ? r->centre.y : ground, z};
    flower->entity->rot.y = platform::crt::Rand() * 2;
    f->model = static_cast<int>(platform::crt::Rand01() * 2.0f);
    f->size = 0.0f;
    flower->display = AL_FlowerDisplay;
}

} // namespace

// Gives null once the ring has begun to end, because its exec is replaced then.
AL_FlowerRing* AL_FlowerRingOf(Task* task) {
    return task && task->exec == AL_FlowerRingExec ? static_cast<AL_FlowerRing*>(task->work4) : nullptr;
}

AL_Flower* AL_FlowerOf(Task* task) {
    return task && task->display == AL_FlowerDisplay ? static_cast<AL_Flower*>(task->work4) : nullptr;
}

Task* AL_CreateFlowerRing(Task* creature) {
    VobiWork* work = AL_GetVobiWork(creature);
    if (!work) return nullptr;
    Task* ring = TaskCreateChild(kTaskEntity, AL_FlowerRingExec, creature);
    if (!ring) return nullptr;
    AL_FlowerRing* r = Attach<AL_FlowerRing>(ring);
    if (!r) {
        TaskDelete(ring);
        return nullptr;
    }
    r->centre = work->head.pos;
    // Set here so that the ring's first frame finds the flag and does not end at once.
    work->flowerRingAlive = 1;
    return ring;
}

void AL_FlowerRingExec(Task* task) {
    auto* r = static_cast<AL_FlowerRing*>(task->work4);
    if (!r) return;
    // The old count is compared, so an interval of 3 would place a flower on every fifth frame.
    if (!r->started && r->counter++ > kFlowerRingInterval) {
        r->counter = 0;
        PlaceFlower(task, r);
        if (++r->placed >= kFlowerRingCount) r->started = true;
    }
    VobiWork* owner = AL_GetVobiWork(task->parent);
    if (owner && owner->flowerRingAlive) {
        owner->flowerRingAlive = 0;
        r->alive = true;
        return;
    }
    r->alive = false;
    // The ring's exec is replaced for good, so setting the creature's flag later cannot revive it.
    task->exec = TaskDeleteChildren;
}

void AL_FlowerExec(Task* task) {
    AL_Flower* f = AL_FlowerOf(task);
    if (!f) return;
    // Reads the parent's work directly, since AL_FlowerRingOf would give null for an ending ring.
    // A ring without work counts as ended.
    const auto* ring = task->parent ? static_cast<const AL_FlowerRing*>(task->parent->work4) : nullptr;
    if (ring && ring->alive) {
        f->size = f->size + 0.1f > 1.0f ? 1.0f : f->size + 0.1f;
        return;
    }
    // A full-grown flower takes 34 frames to vanish at 0.03 a frame, against about ten to grow.
    f->size -= 0.03f;
    if (f->size <= 0.0f) {
        f->size = 0.0f;
        TaskSetDeleted(task);
    }
}

void AL_FlowerDisplay(Task* task) {
    const AL_Flower* f = AL_FlowerOf(task);
    if (!f || !task->entity || f->size <= 0.0f) return;
    const qzObject* model = Flowers().flowers[f->model & 1];
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // A fully grown flower is drawn at half the model's size.
    const float s = f->size * 0.5f;
    qzMtxScaleV(nullptr, s, s, s);
    AL_DrawObject(model);
    qzMtxPop();
}
