// The render glue on a recording device (as start-up brings it up), with
// reads of what reached the device: constant registers and recorded calls.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gpu/recording_device.h"
#include "tests/graphics/qxv_screen_fixture.h"

namespace gluetest {

class GlueTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Open(640, 480)); }

    platform::gpu::RecordingDevice* rec() const {
        return static_cast<platform::gpu::RecordingDevice*>(gpu());
    }

    // Register n as the device holds it.
    std::vector<float> VertexReg(int n) const {
        const float* f = rec()->VertexFloats() + 4 * n;
        return {f[0], f[1], f[2], f[3]};
    }
    std::vector<float> PixelReg(int n) const {
        const float* f = rec()->PixelFloats() + 4 * n;
        return {f[0], f[1], f[2], f[3]};
    }
};

} // namespace gluetest
