// A chunk-model cube posed by a motion, drawn for real on OpenGL: the pixels
// it covers follow the keyed position across the screen, and a camera away
// from the origin sees it where it stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/model/qz_chunk_cache.h"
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

// The camera 50 units down -x looking along +x, as a stage's tracking camera
// stands behind a player: the view is on the stack, so the strips the CPU
// turns come out in view space and must be drawn without a second view turn.
// The cube keyed at the origin, 5 across: the front face (x = -2.5, 47.5
// ahead) covers columns 32 +- 42.67 x 2.5 / 47.5, that is 30 to 34; turned
// twice by the view it would land 50 to the left, on the screen's edge. The
// strips drawn from the cache and those unpacked every draw: the same columns.
TEST_F(MotionDrawGlTest, ACameraAwayFromTheOriginSeesTheCubeWhereItStands) {
    qzCamera camera;
    qzCameraInit(&camera);
    camera.position = {-50.0f, 0.0f, 0.0f};
    camera.direction = {1.0f, 0.0f, 0.0f};
    camera.fov = 0x4000;
    qzCameraSet(&camera);
    qzProjectionSetFov(0x4000, 1.0f, 1.0f, 100.0f);
    QXVCullModeSet(0);
    QXVFogSet(0, 0, 0, 0);

    const chunktest::LowChunkModel cube(demodata::ChunkCube(2.5f, 0, 0xFFFF00FFu, 0xFFFF00FFu));
    qzObject* node = low_.Node(0, {50, 50, 50}, {}, {1, 1, 1});
    node->model = cube.get();
    qzMotion* motion = low_.Motion(kQzMotionPos, 1);
    low_.Keys<qzMotionKeyVec>(motion, 0, 0, {{0, {0, 0, 0}}, {10, {0, 0, 0}}});

    for (const int cached : {1, 0}) {
        SCOPED_TRACE(cached ? "cached strips" : "unpacked every draw");
        qzChunkCacheEnabled = cached;
        for (int pass = 0; pass < 2; ++pass) {
            const auto [first, last] = CoveredColumns(node, motion, 5.0f);
            ASSERT_LE(first, last) << "nothing drawn";
            EXPECT_NEAR(first, 30, 1);
            EXPECT_NEAR(last, 34, 1);
        }
        qzChunkCacheEnabled = 1;
    }
    qzChunkCacheDrop();
}

} // namespace
