// The path-following ghost: its state machine (state, input, next state), the
// positions along a path over frames, the fade after a hit (about 50 frames,
// stretching to about 2.5) that ends in its removal for good, and the parts it keeps
// in the task's spare word, which its destructor frees.
#include "src/enemy/ghost/e_pathghost.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/effect/model_deformer.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/world/enemy_work.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace e_pathghost_test {

// Four points 40 apart along +z: the flight ends past 80.
const PathPoint1 kPoints[4] = {
    {0, 0, 40.0f, {0.0f, 0.0f, 0.0f}},
    {0, 0, 40.0f, {0.0f, 0.0f, 40.0f}},
    {0, 0, 40.0f, {0.0f, 0.0f, 80.0f}},
    {0, 0, 0.0f, {0.0f, 0.0f, 120.0f}},
};
// The point count and total length must agree with the table: three steps of 40 make 120, and the
// last point adds 0. The flight is over before the last segment, so its limit is 40 + 40 = 80.
const PathRecord kPath = {kPathAngles, 4, 120.0f, kPoints, nullptr};
// Off the origin on all three axes, so a position that left out the placement would not pass for
// one measured from it.
constexpr qzVector kHome = {-30.0f, 10.0f, 70.0f};

// One part node with a chunk model of three vertices in the low arena.
struct GhostPart {
    // All three blocks are owned through raw pointers and freed by the destructor, so a part must
    // not be copied.
    std::uint32_t* list;
    qzChunkModel* model;
    qzObject* node;
    GhostPart() {
        // Two leading words, six words for each of the three vertices and one closing word: 21 in
        // all.
        const std::size_t words = 2 + 3 * 6 + 1;
        list = static_cast<std::uint32_t*>(platform::LowCalloc(words, 4));
        // The upper half counts the words between this one and the closing one: 21 - 2 = 19, that
        // is list[1] and the 18 vertex words. It has to change together with the vertex count.
        list[0] = 41u | static_cast<std::uint32_t>((words - 2) << 16);
        list[1] = 3u << 16;
        list[words - 1] = 255;
        model = static_cast<qzChunkModel*>(platform::LowCalloc(1, sizeof(qzChunkModel)));
        model->vlist = list;
        model->radius = 1.0f;
        node = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject) + 4));
        node->model = model;
    }
    ~GhostPart() {
        platform::LowFree(node);
        platform::LowFree(model);
        platform::LowFree(list);
    }
};

// Points the global ghost tables at parts and a path built here, so a ghost can be placed without
// loaded stage data.
class EPathGhostTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        parts_ = new GhostPart[3];
        for (int p = 0; p < 3; ++p) GhostPartModels[kGhostSetFloater][p] = parts_[p].node;
        // Each slot gets the same path, so the path number in a placement makes no difference. The
        // loop variable is a reference to the pointer; without the reference the table would stay
        // unchanged.
        for (const PathRecord*& p : PathGhostPaths) p = &kPath;
        TimeStopMask = 0;
        Score = 0;
        GhostTexLoad();
    }
    // Order matters: the tasks go first, while the models they may still use exist, then the
    // tables are emptied, and only then are the parts freed. Otherwise a global table would keep
    // pointers to freed nodes.
    void TearDown() override {
        TaskDeleteAll();
        for (const PathRecord*& p : PathGhostPaths) p = nullptr;
        for (auto& set : GhostPartModels)
            for (const qzObject*& m : set) m = nullptr;
        for (const qzObject*& m : GhostPoseModels) m = nullptr;
        for (const qzMotion*& m : GhostPoseMotions) m = nullptr;
        GhostScareSecondMotion = nullptr;
        delete[] parts_;
        TimeStopMask = 0;
        Score = 0;
        ObjectTest::TearDown();
    }
    // Calls the enemy's entry function once by hand to set the task up; this call does not move
    // the ghost. The default z parameter of 0.2 gives the flight speed of 2 a frame. Returns null
    // if the placement fails.
    Task* Ghost(int rx, qzVector params = {0.25f, 0.0f, 0.2f}) {
        Task* t = Place(EnemyPathGhost, kHome, params, {rx, 0, 0});
        if (t) EnemyPathGhost(t);
        return t;
    }
    static EnemyWork* W(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // Plays one frame. It goes through t->exec and not a fixed function, because the ghost
    // replaces that pointer when it retires.
    static void Run(Task* t) {
        CollisionQueryReset();
        t->exec(t);
    }
    GhostPart* parts_ = nullptr;
};

enum Input { kNobody, kPlayerNear, kPathEnd, kAttacked, kFaded };

TEST_F(EPathGhostTest, TheStateMachine) {
    const struct {
        int state;
        Input input;
        bool hover;
        int next;
    } rows[] = {
        {kPathGhostWait, kNobody, false, kPathGhostWait},     {kPathGhostWait, kPlayerNear, false, kPathGhostFly},
        {kPathGhostFly, kNobody, false, kPathGhostFly},       {kPathGhostFly, kPathEnd, false, kPathGhostFlyOn},
        {kPathGhostFly, kPathEnd, true, kPathGhostHover},     {kPathGhostFly, kAttacked, false, kPathGhostFading},
        {kPathGhostHover, kAttacked, true, kPathGhostFading}, {kPathGhostFading, kNobody, false, kPathGhostFading},
        {kPathGhostFading, kFaded, false, kPathGhostRetire},
    };
    // Each row forces a state, applies one input, runs a single frame and reads the state that
    // follows. Everything is deleted between rows, since SetUp runs once for the whole table.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " input " << row.input << " hover " << row.hover);
        // 250 away is outside the trigger distance, so a waiting ghost stays put unless the row
        // moves the player closer.
        Task* p = AddPlayer(0, 0, {kHome.x + 250.0f, kHome.y, kHome.z});
        Task* t = Ghost(row.hover ? 0x0010 : 0);
        EntityData* e = t->entity;
        e->action = static_cast<std::uint8_t>(row.state);
        switch (row.input) {
        case kPlayerNear: p->entity->pos = {kHome.x + 30.0f, kHome.y, kHome.z}; break;
        // One step short of the end: 79.9 + 2 = 81.9, which is past 80, so this frame finishes the
        // flight.
        case kPathEnd: W(t)->auxV1.x = 79.9f; break;
        case kAttacked:
            // A hit needs both the contact with the attack and the flag on the entity.
            Touch(t, AttackOf(p));
            e->flags |= kEnemyEntityHit;
            break;
        // Already below zero, so the fade counts as over in the next frame.
        case kFaded: W(t)->auxF1 = -1.0f; break;
        default: break;
        }
        Run(t);
        EXPECT_EQ(e->action, row.next);
        // Points are given on entering the fade. The row that is already fading also ends in this
        // state but earns nothing, hence the check on the input.
        if (row.next == kPathGhostFading && row.input == kAttacked) {
            EXPECT_EQ(Score, static_cast<std::uint32_t>(kPathGhostScore));
        }
        Score = 0;
        TaskDeleteAll();
    }
}

TEST_F(EPathGhostTest, PositionsAlongThePathOverFrames) {
    // Speed 2 a frame; the bob is that of the path-following creature.
    const struct {
        int frames;
        float z;
    } rows[] = {{1, 2.0f}, {10, 20.0f}, {20, 40.0f}, {40, 80.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frames);
        AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z});
        Task* t = Ghost(0);
        // The player stands at the ghost's home, so the first frame both starts the flight and
        // makes the first move: n frames give 2n.
        for (int i = 0; i < row.frames; ++i) Run(t);
        EXPECT_NEAR(t->entity->pos.x, kHome.x, 1e-3f);
        EXPECT_NEAR(t->entity->pos.z, kHome.z + row.z, 1e-3f);
        // After 40 frames the distance is exactly 80, and the ghost still flies: the limit has to
        // be passed, not just reached.
        EXPECT_EQ(t->entity->action, kPathGhostFly);
        TaskDeleteAll();
    }
}

TEST_F(EPathGhostTest, AHitGhostFadesStretchingAndIsRemovedWithItsParts) {
    Task* p = AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z});
    Task* t = Ghost(0);
    ASSERT_NE(PathGhostParts(t), nullptr);
    ASSERT_NE(PathGhostParts(t)->deformers[2], nullptr);
    // Takes the ghost out of the waiting state before it is hit.
    Run(t);
    Task* attack = AttackOf(p);
    Touch(t, attack);
    t->entity->flags |= kEnemyEntityHit;
    Run(t);
    // The attack is removed once it has landed, so the fade runs without it.
    TaskDelete(attack);
    ASSERT_EQ(t->entity->action, kPathGhostFading);
    int frames = 0;
    // The cap of 100 ends the loop even if the fade never does. The frame of the hit itself is not
    // counted.
    while (t->entity->action == kPathGhostFading && frames < 100) {
        Run(t);
        ++frames;
    }
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 52);
    EXPECT_NEAR(t->entity->scale.y, 2.5f, 0.05f);
    EXPECT_EQ(t->entity->action, kPathGhostRetire);
    // The retire state takes a frame of its own. It only sets exec to TaskDelete, so the task can
    // still be read below; one more frame would delete it.
    Run(t);
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_EQ(t->setEntry->flags & (kPlacementPresent | kPlacementLoaded), 0) << "removed for good";
}

TEST_F(EPathGhostTest, TheDestructorFreesThePartsInTheSpareWord) {
    AddPlayer(0, 0, {kHome.x, kHome.y, kHome.z});
    // Lets releases left over from earlier work finish, so they cannot lower the block count after
    // the baseline is taken. The player is added before it too, and so counts on both sides.
    DeferredReleaseTick(1);
    const auto before = platform::LowArenaGetStats().blocks;
    Task* t = Ghost(0);
    ASSERT_NE(t->spare1.p, nullptr);
    ASSERT_NE(PathGhostParts(t)->deformers[2], nullptr);
    TaskDelete(t);
    // Blocks given up by the deletion may still be waiting for release, so the count is compared
    // only after this tick.
    DeferredReleaseTick(1);
    EXPECT_EQ(platform::LowArenaGetStats().blocks, before) << "parts, copies and work released";

    Task* again = Ghost(0);
    PathGhostDestroy(again);
    EXPECT_EQ(again->spare1.p, nullptr) << "nothing left for a second release";
    // The destructor was called by hand above; clearing it keeps the TaskDeleteAll in TearDown
    // from running it again on the same task.
    again->destructor = nullptr;
}

} // namespace e_pathghost_test
