// The pillar targets' sight on the recording device: the depth-sorted pass
// draws it around the target's projected centre, and leaves it out behind the
// camera and when the centre is all but at the eye.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"

namespace o_hb_hashira_draw_test {

class HashiraSightDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // A screen of its own: the projection other tests leave is theirs.
        savedScreen_ = qzCurrentScreen;
        qzCurrentScreen.sx = qzCurrentScreen.sy = 400.0f;
        qzCurrentScreen.cx = 320.0f;
        qzCurrentScreen.cy = 240.0f;
        savedCount_ = PlacementCount;
        // One breakable segment: three targets, no land.
        pillar_ = TaskCreateWithWork(kTaskEntity, 2, ObjectHbHashira, "Placed");
        ASSERT_NE(pillar_, nullptr);
        pillar_->entity->rot = {0, 0, 0x0001};
        entry_.flags = kPlacementPresent | kPlacementLoaded | kPlacementNoClip;
        entry_.task = pillar_;
        pillar_->setEntry = &entry_;
        for (int i = 0; i < 3; ++i) TaskRunAll();
    }
    void TearDown() override {
        TaskDeleteAll();
        PlacementCount = savedCount_;
        qzCurrentScreen = savedScreen_;
        DrawTest::TearDown();
    }
    std::vector<Task*> Targets() const {
        std::vector<Task*> out;
        Task* segment = HbHashiraSegment(pillar_, 0);
        if (!segment || !segment->firstChild) return out;
        Task* t = segment->firstChild;
        do {
            out.push_back(t);
            t = t->next;
        } while (t && t != segment->firstChild);
        return out;
    }
    Task* pillar_ = nullptr;
    PlacementEntry entry_{};
    int savedCount_ = 0;
    qzScreen savedScreen_{};
};

TEST_F(HashiraSightDrawTest, TheSortedPassDrawsTheSightInFrontUpToDepthFactor400) {
    const std::vector<Task*> targets = Targets();
    ASSERT_EQ(targets.size(), 3u);
    Task* target = targets[0];
    ASSERT_NE(target->displaySorted, nullptr);
    struct Row {
        float z;
        bool drawn;
    };
    // The depth factor is 1 / depth: 0.0024 deep is above 400, 0.0026 below.
    const Row rows[] = {{-100.0f, true}, {-0.0026f, true}, {-0.0024f, false}, {50.0f, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.z);
        qzMtxIdentityTop();
        target->entity->pos = {0.0f, 0.0f, r.z};
        rec()->ClearCalls();
        target->displaySorted(target);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), r.drawn ? 1u : 0u);
        if (!r.drawn) continue;
        EXPECT_EQ(draws[0].args[1], 8u) << "the frame's ten-vertex strip";
        const float* v = Vertices<float>(draws[0]);
        const std::uint32_t stride = draws[0].args[2] / 4;
        // Outer corners 30 apart around the projected centre.
        const float x0 = v[0] / v[2], x1 = v[2 * stride] / v[2 * stride + 2];
        EXPECT_NEAR(x1 - x0, kHbHashiraSightSize, 1e-3f);
    }
}

} // namespace o_hb_hashira_draw_test
