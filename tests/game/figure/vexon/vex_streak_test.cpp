// The dash streak: its private copies of the family's streak model, the
// vertices laid from the character's centre back to where it was (worked by
// hand for steps along each axis), the step of 40 units that leaves it
// unbuilt, the short streak of a dash that did not last, its life and the
// copies freed with it; and a model the streak cannot use.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace playertest {
namespace {

constexpr int kStreakSlot = 20; // the lead hero's spark model is 19

// Player 2 as a lead hero with the family's whole work, one collision shape
// whose centre the tests move, and a streak model of three coloured vertices
// (0, 0, 0), (1, 0, 0) and (1, 1, 0).
class StreakTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        speed_ = MakeCharacterTask(1, 0, 0);
        ASSERT_NE(speed_, nullptr);
        auto* family = static_cast<VexonWork*>(MemCallocTagged(1, sizeof(VexonWork), "test", __LINE__));
        std::memcpy(&family->head, speed_->work4, sizeof(PlayerWork));
        MemFreeTagged(speed_->work4, "test", __LINE__);
        speed_->work4 = family;
        ASSERT_EQ(PlayerInitCommon(speed_, 1), 0);
        speed_->destructor = [](Task* t) { PlayerExitCommon(1, static_cast<PlayerWork*>(t->work4)); };
        family_ = family;
        const CollisionShape shape = {0, kShapeSphere, 0, 0, 0, {0.0f, 0.0f, 0.0f}, 4.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        CollisionInit(speed_, &shape, 1, 0);
        ASSERT_NE(speed_->entity->colli, nullptr);
        MakeModel();
        PlayerModelTable[kStreakSlot].object = node_;
    }
    void TearDown() override {
        PlayerModelTable[kStreakSlot].object = nullptr;
        TaskDeleteAll();
        for (void* p : blocks_) MemFreeTagged(p, "test", __LINE__);
        CommonEffectTest::TearDown();
    }
    void MakeModel() {
        static const float kPoints[3][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        auto* vlist = Block<std::uint32_t>(2 + 3 * 4 + 1);
        vlist[0] = static_cast<std::uint32_t>(kQzVertexPosColour) | (1u + 3u * 4u) << 16;
        vlist[1] = 3u << 16;
        for (int i = 0; i < 3; ++i) {
            std::memcpy(vlist + 2 + 4 * i, kPoints[i], 12);
            vlist[2 + 4 * i + 3] = 0xFFFFFFFFu;
        }
        vlist[14] = kQzVertexChunkEnd;
        model_ = Block<qzChunkModel>(1);
        model_->vlist = vlist;
        model_->radius = 1.0f;
        node_ = Block<qzObject>(1);
        node_->model = model_;
        node_->scl[0] = node_->scl[1] = node_->scl[2] = 1.0f;
    }
    template <typename T> T* Block(int n) {
        void* p = MemCallocTagged(n, sizeof(T), "test", __LINE__);
        blocks_.push_back(p);
        return static_cast<T*>(p);
    }
    void CentreAt(const qzVector& c) { speed_->entity->colli->shapes[0].centre = c; }
    static SpeedEffectWork* W(Task* t) { return static_cast<SpeedEffectWork*>(t->work2); }
    static qzChunkModel* CopyOf(Task* t) { return static_cast<qzChunkModel*>(W(t)->object->model.get()); }
    static qzVector Vertex(Task* t, int i) {
        qzVector p;
        std::memcpy(&p, CopyOf(t)->vlist.get() + 2 + 4 * i, sizeof p);
        return p;
    }
    Task* speed_ = nullptr;
    VexonWork* family_ = nullptr;
    qzObject* node_ = nullptr;
    qzChunkModel* model_ = nullptr;
    std::vector<void*> blocks_;
};

TEST_F(StreakTest, StartsAtTheCentreWithCopiesOfItsOwn) {
    CentreAt({1.0f, 2.0f, 3.0f});
    Task* s = StreakCreate(1);
    ASSERT_NE(s, nullptr);
    const SpeedEffectWork* w = W(s);
    EXPECT_EQ(w->state, 0);
    EXPECT_EQ(w->age, 0);
    EXPECT_FLOAT_EQ(w->position[0], 1.0f);
    EXPECT_FLOAT_EQ(w->position[1], 2.0f);
    EXPECT_FLOAT_EQ(w->position[2], 3.0f);
    ASSERT_NE(w->object, nullptr);
    EXPECT_NE(w->object, node_);
    EXPECT_NE(CopyOf(s), model_);
    EXPECT_NE(CopyOf(s)->vlist.get(), model_->vlist.get());
    EXPECT_EQ(std::memcmp(CopyOf(s)->vlist.get(), model_->vlist.get(), 15 * 4), 0);
    EXPECT_EQ(s->exec, StreakExec);
    EXPECT_EQ(s->destructor, StreakFree);
    EXPECT_EQ(s->displayAfterSorted, StreakDisplay);
    TaskDelete(s); // the three copies go with it (checked by the sanitizer)
}

TEST_F(StreakTest, LaysTheModelFromTheCentreBackToTheStart) {
    struct Row {
        qzVector centre; // where the character is at the first update; it started at 0
        qzVector v1, v2; // the copied vertices (1, 0, 0) and (1, 1, 0)
        float size;
    };
    // |v| = 16 gives L = 2: x stretched twice and turned toward the start.
    const Row rows[] = {
        {{-16, 0, 0}, {-14, 0, 0}, {-14, 1, 0}, 2.0f},
        {{0, 0, 16}, {0, 0, 14}, {0, 1, 14}, 2.0f},
        {{0, -16, 0}, {0, -14, 0}, {-1, -14, 0}, 2.0f},
        {{-8, 0, 0}, {-7, 0, 0}, {-7, 1, 0}, 1.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.centre.x + 10 * r.centre.y + 100 * r.centre.z);
        CentreAt({0, 0, 0});
        Task* s = StreakCreate(1);
        ASSERT_NE(s, nullptr);
        CentreAt(r.centre);
        s->exec(s);
        EXPECT_FLOAT_EQ(W(s)->size, r.size);
        const qzVector v0 = Vertex(s, 0), v1 = Vertex(s, 1), v2 = Vertex(s, 2);
        EXPECT_NEAR(v0.x, r.centre.x, 1e-3f);
        EXPECT_NEAR(v0.y, r.centre.y, 1e-3f);
        EXPECT_NEAR(v0.z, r.centre.z, 1e-3f);
        EXPECT_NEAR(v1.x, r.v1.x, 1e-3f);
        EXPECT_NEAR(v1.y, r.v1.y, 1e-3f);
        EXPECT_NEAR(v1.z, r.v1.z, 1e-3f);
        EXPECT_NEAR(v2.x, r.v2.x, 1e-3f);
        EXPECT_NEAR(v2.y, r.v2.y, 1e-3f);
        EXPECT_NEAR(v2.z, r.v2.z, 1e-3f);
        // The start moves up to the centre, the clip sphere with it.
        EXPECT_FLOAT_EQ(W(s)->position[0], r.centre.x);
        EXPECT_FLOAT_EQ(CopyOf(s)->radius, r.size * 12.0f);
        EXPECT_FLOAT_EQ(CopyOf(s)->center[2], r.centre.z);
        // The source model is left as it was.
        float p[3];
        std::memcpy(p, model_->vlist.get() + 6, 12);
        EXPECT_FLOAT_EQ(p[0], 1.0f);
        TaskDelete(s);
    }
}

TEST_F(StreakTest, ASecondUpdateLaysItAgainFromTheNewCentreWithTheSameLength) {
    Task* s = StreakCreate(1);
    ASSERT_NE(s, nullptr);
    CentreAt({-16, 0, 0});
    s->exec(s);
    CentreAt({-16, 0, 16}); // the first centre lies 16 behind along -z
    s->exec(s);
    EXPECT_FLOAT_EQ(W(s)->size, 2.0f);
    const qzVector v1 = Vertex(s, 1);
    EXPECT_NEAR(v1.x, -16.0f, 1e-3f);
    EXPECT_NEAR(v1.z, 14.0f, 1e-3f);
    // From the third update on it stays where it was laid.
    CentreAt({100, 0, 0});
    s->exec(s);
    EXPECT_NEAR(Vertex(s, 1).z, 14.0f, 1e-3f);
}

TEST_F(StreakTest, AStepOfFortyUnitsOrNoneLeavesItUnbuilt) {
    struct Row {
        float step;
        bool built;
    };
    const Row rows[] = {{39.9f, true}, {40.0f, false}, {80.0f, false}, {0.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        CentreAt({0, 0, 0});
        Task* s = StreakCreate(1);
        ASSERT_NE(s, nullptr);
        CentreAt({-r.step, 0, 0});
        s->exec(s);
        s->exec(s);
        EXPECT_EQ(W(s)->flag != 0, r.built);
        EXPECT_NEAR(Vertex(s, 1).x, r.built ? -r.step + r.step / 8.0f : 1.0f, 1e-3f);
        // An unbuilt streak keeps its start.
        EXPECT_FLOAT_EQ(W(s)->position[0], r.built ? -r.step : 0.0f);
        TaskDelete(s);
    }
}

TEST_F(StreakTest, LivesTwentyUpdatesOrNineteenWhenTheDashDidNotLast) {
    struct Row {
        std::uint8_t history; // bit k: the ball trail ran k frames ago
        int state;
        int endsOnUpdate;
    };
    const Row rows[] = {{0x6, 0, 21}, {0x7, 0, 21}, {0x2, kStreakShort, 19}, {0x4, kStreakShort, 19}, {0x1, kStreakShort, 19}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.history);
        family_->effectHistory = r.history;
        CentreAt({0, 0, 0});
        Task* s = StreakCreate(1);
        ASSERT_NE(s, nullptr);
        CentreAt({-8, 0, 0});
        for (int i = 1; i < r.endsOnUpdate; ++i) {
            s->exec(s);
            ASSERT_EQ(s->exec, StreakExec) << i;
            ASSERT_EQ(s->displayAfterSorted, StreakDisplay) << i;
        }
        EXPECT_EQ(W(s)->state, r.state);
        s->exec(s);
        EXPECT_EQ(s->exec, TaskDelete);
        EXPECT_EQ(s->displayAfterSorted, nullptr);
        s->exec(s); // TaskDelete: the destructor frees the copies
    }
}

TEST_F(StreakTest, StepsThroughItsPicturesFromTheShortStreaksOwnFirst) {
    struct Row {
        int state, age, picture;
    };
    const Row rows[] = {{0, 0, 0}, {0, 19, 19}, {kStreakShort, 0, kStreakShortFirst}, {kStreakShort, 18, kStreakShortFirst + 18}};
    for (const Row& r : rows) EXPECT_EQ(StreakPicture(r.state, r.age), r.picture) << r.state << " " << r.age;
}

TEST_F(StreakTest, NoStreakWithoutAUsableModelOrPlayer) {
    // A vertex chunk that declares fewer words than its vertices need.
    model_->vlist.get()[0] = static_cast<std::uint32_t>(kQzVertexPosColour) | 5u << 16;
    EXPECT_EQ(StreakCreate(1), nullptr);
    PlayerModelTable[kStreakSlot].object = nullptr;
    EXPECT_EQ(StreakCreate(1), nullptr);
    EXPECT_EQ(StreakCreate(5), nullptr);
    EXPECT_EQ(Find(StreakExec), nullptr);
}

TEST_F(StreakTest, AFailedCopyLeavesNoTaskBehind) {
    // Fail each block in turn, from the task's own up to the last copy.
    int madeAfter = -1;
    for (int allowed = 0; allowed <= 8 && madeAfter < 0; ++allowed) {
        SCOPED_TRACE(allowed);
        FailAllocationsAfter(allowed);
        Task* s = StreakCreate(1);
        AllocatorInstall();
        if (s) {
            madeAfter = allowed;
            TaskDelete(s);
        } else {
            EXPECT_EQ(Find(StreakExec), nullptr);
        }
    }
    // The work and the three copies at least.
    EXPECT_GE(madeAfter, 4);
}

TEST_F(StreakTest, TheBallTrailCallMakesAStreak) {
    VexonBallTrailEffect(1);
    EXPECT_EQ(All(StreakExec).size(), 1u);
}

} // namespace
} // namespace playertest
