// A chunk-model cube posed by a motion, drawn for real on OpenGL at two
// frames: the pixels it covers follow the keyed position across the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "tests/graphics/chunk_gl_fixture.h"
#include "tests/graphics/motion_test_support.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace {


class MotionDrawGlTest : public chunktest::ChunkGlTest {
  protected:
    // Draws the tree posed at `frame` on a black, cleared screen and returns
    // the columns' range [first, last] of covered pixels on the middle row
    // (first > last when none is covered).
    std::pair<int, int> CoveredColumns(const qzObject* tree, const qzMotion* motion, float frame) {
        device()->BeginScene();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF000000u, 1.0f, 0);
        qzModelDrawSetup();
        qzObjectDrawMotion(tree, motion, frame);
        device()->EndScene();
        const std::vector<std::uint32_t> pixels = ReadBackBuffer(chunktest::kGlWidth, chunktest::kGlHeight);
        int first = chunktest::kGlWidth, last = -1;
        for (int x = 0; x < chunktest::kGlWidth; ++x) {
            if ((pixels[static_cast<std::size_t>(chunktest::kGlHeight / 2) * chunktest::kGlWidth + x] & 0x00FFFFFFu) == 0) continue;
            if (first == chunktest::kGlWidth) first = x;
            last = x;
        }
        return {first, last};
    }

    motiontest::LowRecords low_;
};

TEST_F(MotionDrawGlTest, CoveredPixelsFollowTheMotionBetweenFrames) {
    // Camera at the origin looking down -z with a 90-degree view at aspect
    // 1.0 on the 64 x 48 screen: a point (x, z) lands on column
    // 32 + 42.67·x / −z. The motion keys the node from x = −1.5 at frame 0
    // to +1.5 at frame 10, 6 units ahead (the node's own position, far off
    // screen, is replaced by the motion's).
    chunktest::LookDownZ();

    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    qzObject* node = low_.Node(0, {50, 50, 50}, {}, {1, 1, 1});
    node->model = cube.get();
    qzMotion* motion = low_.Motion(kQzMotionPos, 1);
    low_.Keys<qzMotionKeyVec>(motion, 0, 0, {{0, {-1.5f, 0, -6}}, {10, {1.5f, 0, -6}}});

    struct Case {
        float frame;
        int first, last;  // covered columns of the middle row
    };
    // Frame 0: the front face (z = -5) from x = -2.5, then the side facing
    // the centre out to x = -0.5 at z = -7. Frame 5: the front face alone,
    // centred. Frame 10: the mirror image of frame 0.
    const Case cases[] = {{0.0f, 11, 28}, {5.0f, 24, 40}, {10.0f, 35, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const auto [first, last] = CoveredColumns(node, motion, c.frame);
        ASSERT_LE(first, last) << "nothing drawn";
        EXPECT_NEAR(first, c.first, 1);
        EXPECT_NEAR(last, c.last, 1);
    }
}

} // namespace
