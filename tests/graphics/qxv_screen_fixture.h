// A render glue brought up on a render device of a chosen window size, as
// start-up brings it up: render size, device, immediate stream, declarations
// and shader set, and a matrix stack. The recording backend by default.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_device.h"
#include "tools/testing/glue_rig.h"

struct SDL_Window;
namespace Magic::RenderCore {
class Texture;
}

namespace screentest {

// A vertex of the 2D quads as the stream holds it.
struct Vertex2D {
    float x, y, z;
    std::uint32_t argb;
    float s, t;
};

class ScreenFixture : public ::testing::Test {
  protected:
    void TearDown() override { Close(); }

    // Brings the glue up on a new device of width x height (the window is
    // the OpenGL backend's, null for the recording one); false when the
    // device could not be made.
    bool Open(int width, int height, platform::gpu::Backend backend = platform::gpu::Backend::Recording,
              SDL_Window* window = nullptr);
    void Close();

    Magic::RenderCore::RenderDevice* device() const { return rig_.device(); }
    platform::gpu::Device* gpu() const { return rig_.gpu(); }

    // A size x size picture of one colour (A8R8G8B8, managed).
    static std::unique_ptr<Magic::RenderCore::Texture> SolidTexture(int size, std::uint32_t argb);
    // The back buffer's pixels (ARGB, top row first) of a width x height window.
    std::vector<std::uint32_t> ReadBackBuffer(int width, int height) const;

  private:
    testsupport::GlueRig rig_;
};

} // namespace screentest
