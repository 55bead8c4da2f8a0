// The flower ring around a creature: a flower every tenth frame while the
// creature's behaviour keeps the ring alive, in a circle of about 5 around
// where the creature stood, ten at most; a ring whose creature stops keeps
// the flowers it has, which shrink away and take the ring with them.
#include "src/petworld/objects/al_flower_ring.h"

#include "tests/game/petworld/creature_rig.h"

#include <cmath>
#include <vector>

namespace {

class FlowerRingTest : public creaturetest::CreatureRig {
  protected:
    static std::vector<Task*> Flowers(Task* ring) {
        std::vector<Task*> out;
        if (Task* first = ring->firstChild) {
            Task* t = first;
            do {
                out.push_back(t);
                t = t->next;
            } while (t != first);
        }
        return out;
    }
    // The creature's ring (running or waiting for its flowers); null once
    // it is gone.
    static Task* RingOf(Task* creature) {
        Task* first = creature->firstChild;
        Task* t = first;
        while (t) {
            if (t->exec == AL_FlowerRingExec || t->exec == TaskDeleteChildren) return t;
            t = t->next;
            if (t == first) break;
        }
        return nullptr;
    }
    // One frame of the ring and its flowers, the creature's behaviour
    // keeping it alive or not.
    void Frame(Task* creature, bool keep) {
        if (keep) Work(creature)->flowerRingAlive = 1;
        TaskRunChildren(creature);
    }
};

TEST_F(FlowerRingTest, AFlowerEveryTenthFrameInACircleUpToTen) {
    const qzVector at = {10.0f, 3.0f, -20.0f};
    Task* creature = Spawn(at);
    ASSERT_NE(creature, nullptr);
    Task* ring = AL_CreateFlowerRing(creature);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(Work(creature)->flowerRingAlive, 1u);
    std::vector<int> placedAt;
    for (int frame = 1; frame <= 130; ++frame) {
        const std::size_t before = Flowers(ring).size();
        Frame(creature, true);
        if (Flowers(ring).size() > before) placedAt.push_back(frame);
    }
    ASSERT_EQ(placedAt.size(), 10u);
    for (std::size_t i = 0; i < placedAt.size(); ++i)
        EXPECT_EQ(placedAt[i], 10 * static_cast<int>(i + 1));
    ASSERT_NE(AL_FlowerRingOf(ring), nullptr);
    EXPECT_TRUE(AL_FlowerRingOf(ring)->started);
    float previous = 1.0f;
    int index = 0;
    for (Task* f : Flowers(ring)) {
        const float dx = f->entity->pos.x - at.x, dz = f->entity->pos.z - at.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        EXPECT_GE(d, 4.5f - 1e-4f);
        EXPECT_LT(d, 5.0f + 1e-4f);
        EXPECT_FLOAT_EQ(f->entity->pos.y, at.y) << "no ground under it: the centre's height";
        // Each 36 degrees further round, the same way.
        const float angle = std::atan2(dz, dx);
        const float expected = -0.62831855f * static_cast<float>(index);
        EXPECT_NEAR(std::remainder(angle - expected, 6.2831855f), 0.0f, 1e-3f) << index;
        ASSERT_NE(AL_FlowerOf(f), nullptr);
        EXPECT_LE(AL_FlowerOf(f)->size, previous);
        previous = AL_FlowerOf(f)->size;
        ++index;
    }
    EXPECT_FLOAT_EQ(AL_FlowerOf(Flowers(ring).front())->size, 1.0f);
}

TEST_F(FlowerRingTest, ACreatureThatStopsAfterThreeFlowersLeavesThreeThatWither) {
    Task* creature = Spawn({0.0f, 0.0f, 0.0f});
    Task* ring = AL_CreateFlowerRing(creature);
    ASSERT_NE(ring, nullptr);
    for (int frame = 1; frame <= 35; ++frame)
        Frame(creature, true);
    ASSERT_EQ(Flowers(ring).size(), 3u);
    // A flower grows 0.1 a frame from the frame it is placed on (30 to 35).
    const float sizes[3] = {1.0f, 1.0f, 0.6f};
    int i = 0;
    for (Task* f : Flowers(ring))
        EXPECT_NEAR(AL_FlowerOf(f)->size, sizes[i++], 1e-5f);
    // The behaviour stops: no more flowers; they shrink 0.03 a frame.
    int frames = 0;
    while (RingOf(creature) && frames < 100) {
        Frame(creature, false);
        ++frames;
        if (Task* r = RingOf(creature)) {
            EXPECT_LE(Flowers(r).size(), 3u);
        }
    }
    EXPECT_EQ(RingOf(creature), nullptr) << "the ring goes with its last flower";
    EXPECT_GE(frames, 34);
    EXPECT_LE(frames, 37);
}

TEST_F(FlowerRingTest, NoRingWithoutACreature) {
    EXPECT_EQ(AL_CreateFlowerRing(nullptr), nullptr);
}

} // namespace
