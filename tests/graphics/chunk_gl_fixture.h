// Chunk models drawn for real on OpenGL: a 64 x 48 offscreen screen with the
// render glue brought up on it (skipped where no context can be had), and
// the camera the drawn-pixel checks measure against.
#pragma once
#include <gtest/gtest.h>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/gpu/gpu_device.h"
#include "tests/graphics/qxv_screen_fixture.h"
#include "tools/testing/gl_test_window.h"

namespace chunktest {

constexpr int kGlWidth = 64;
constexpr int kGlHeight = 48;

class ChunkGlTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        if (!window_.Open(kGlWidth, kGlHeight)) GTEST_SKIP() << window_.why();
        if (!Open(kGlWidth, kGlHeight, platform::gpu::Backend::OpenGL, window_.window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        ASSERT_TRUE(qzVertexWorkInit());
    }
    gputest::GlTestWindow window_;
};

// Camera at the origin looking down -z, 90 degrees across at aspect 1.0,
// no culling and no fog.
inline void LookDownZ() {
    qzCamera camera;
    qzCameraInit(&camera);
    camera.fov = 0x4000;
    qzCameraSet(&camera);
    qzProjectionSetFov(0x4000, 1.0f, 1.0f, 100.0f);
    QXVCullModeSet(0);
    QXVFogSet(0, 0, 0, 0);
}

} // namespace chunktest
