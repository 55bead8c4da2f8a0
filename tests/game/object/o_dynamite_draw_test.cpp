// The dynamite's fuse spark: a 30 x 30 screen square at the fuse's tip,
// (0, 10, 5) of the dynamite's turned frame, drawn in the sorted pass while
// armed and while it blows up, with no model needed.
#include "graphics/draw/qz_draw_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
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
        // A screen of our own: 400 units per unit of x / depth, y up, the
        // centre at (320, 240).
        qzCurrentScreen.sx = 400.0f;
        qzCurrentScreen.sy = -400.0f;
        qzCurrentScreen.cx = 320.0f;
        qzCurrentScreen.cy = 240.0f;
        std::memset(&entity_, 0, sizeof entity_);
        std::memset(&task_, 0, sizeof task_);
        task_.entity = &entity_;
    }
    void TearDown() override {
        DynamiteModels = saved_;
        view_.Restore();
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
    drawtest::SavedView view_{};
};

TEST_F(DynamiteSparkTest, TheSparkSitsAtTheFuseTipOfTheTurnedFrame) {
    // The tip (0, 10, 5) of the dynamite's frame. Unturned, at (3, -6, -45)
    // it is at (3, 4, -40): screen (3 / 40 x 400 + 320, 240 - 4 / 40 x 400) =
    // (350, 200). A quarter turn about y takes it to (5, 10, 0): at
    // (-5, -6, -40) it is at (0, 4, -40), screen (320, 200) (unturned it would
    // be at (-5, 4, -35), screen x 262.9).
    struct Case {
        std::int32_t rotY;
        qzVector pos;
        float x, y;
    } cases[] = {
        {0, {3.0f, -6.0f, -45.0f}, 350.0f, 200.0f},
        {0x4000, {-5.0f, -6.0f, -40.0f}, 320.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotY);
        entity_.pos = c.pos;
        entity_.rot = {0, c.rotY, 0};
        for (const std::uint8_t index : {std::uint8_t{0}, std::uint8_t{5}}) {
            SCOPED_TRACE(index);
            entity_.index = index;  // armed, then blowing up
            qzMtxIdentityTop();
            rec()->ClearCalls();
            DynamiteFlashDraw(&task_);
            const auto draws = Draws();
            ASSERT_EQ(draws.size(), 1u);
            const Vtx* q = static_cast<const Vtx*>(draws[0].object);
            // Positions go out multiplied by 1 / depth.
            const float w = q[0].z;
            EXPECT_NEAR(w, 1.0f / 40.0f, 1e-6f);
            EXPECT_NEAR((q[3].x - q[0].x) / w, 30.0f, 1e-3f);
            EXPECT_NEAR((q[0].y - q[3].y) / w, 30.0f, 1e-3f);
            EXPECT_NEAR((q[0].x + q[3].x) * 0.5f / w, c.x, 2e-3f);
            EXPECT_NEAR((q[0].y + q[3].y) * 0.5f / w, c.y, 2e-3f);
        }
    }
}

} // namespace o_dynamite_draw_test
