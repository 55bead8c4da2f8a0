// The dynamite's fuse spark: a 30 x 30 screen square at the fuse's tip,
// (0, 10, 5) of the dynamite's turned frame, drawn in the sorted pass while
// armed and while it blows up, with no model needed.
#include "graphics/draw/qz_draw_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/object/o_dynamite.h"
#include "tests/game/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace o_dynamite_draw_test {

class DynamiteSparkTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        saved_ = DynamiteModels;
        DynamiteModels = {};
        qzMtxIdentityTop();
        std::memset(&entity_, 0, sizeof entity_);
        std::memset(&task_, 0, sizeof task_);
        task_.entity = &entity_;
    }
    void TearDown() override {
        DynamiteModels = saved_;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    struct Vtx {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    EntityData entity_{};
    Task task_{};
    DynamiteModelSet saved_{};
};

TEST_F(DynamiteSparkTest, TheSparkSitsAtTheFuseTipOfTheTurnedFrame) {
    // Rotation y a quarter turn: the tip's (0, 10, 5) turns to (5, 10, 0).
    // With the dynamite at (-5, -10, -40) the tip is at (0, 0, -40) before
    // turning (a wrong frame puts it at x -5 or -10, or 5 deeper).
    struct Case {
        std::int32_t rotY;
        qzVector pos;
        qzVector tip;
    } cases[] = {
        {0, {3.0f, -10.0f, -45.0f}, {3.0f, 0.0f, -40.0f}},
        {0x4000, {-5.0f, -10.0f, -40.0f}, {0.0f, 0.0f, -40.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotY);
        entity_.pos = c.pos;
        entity_.rot = {0, c.rotY, 0};
        for (const std::uint8_t index : {std::uint8_t{0}, std::uint8_t{5}}) {
            SCOPED_TRACE(index);
            entity_.index = index;  // armed, then blowing up
            qzMtxIdentityTop();
            qzVector screen{};
            ASSERT_EQ(ProjectToScreen(&c.tip, &screen), 1);
            rec()->ClearCalls();
            DynamiteFlashDraw(&task_);
            const auto draws = Draws();
            ASSERT_EQ(draws.size(), 1u);
            const Vtx* q = static_cast<const Vtx*>(draws[0].object);
            // Positions go out multiplied by 1 / depth.
            const float w = q[0].z;
            EXPECT_NEAR(w, 1.0f / 40.0f, 1e-6f);
            EXPECT_NEAR((q[3].x - q[0].x) / w, 30.0f, 1e-3f);
            EXPECT_NEAR((q[0].x + q[3].x) * 0.5f / w, screen.x, 1e-3f);
            EXPECT_NEAR((q[0].y + q[3].y) * 0.5f / w, screen.y, 1e-3f);
            EXPECT_NEAR((q[0].y - q[3].y) / w, 30.0f, 1e-3f);
        }
    }
}

} // namespace o_dynamite_draw_test
