// The render glue on a device of a chosen window size, for the screen tests.
#include "tests/graphics/qxv_screen_fixture.h"

#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "platform/gpu/gpu_objects.h"
#include "port/app_shell.h"

namespace screentest {

// Hands bring-up and teardown to the rig and gives the screen tests pixel access at both ends:
// textures filled with one colour going in, the back buffer's pixels coming out. Reading back
// needs an opened rig, because it goes through the rig's device.
bool ScreenFixture::Open(int width, int height, platform::gpu::Backend backend, SDL_Window* window) {
    return rig_.Open(width, height, backend, window);
}

void ScreenFixture::Close() { rig_.Close(); }

std::unique_ptr<Magic::RenderCore::Texture> ScreenFixture::SolidTexture(int size, std::uint32_t argb) {
    auto texture = std::make_unique<Magic::RenderCore::Texture>();
    EXPECT_TRUE(texture->Create(Magic::RenderCore::kTextureKind2D, size, size, 1,
                                Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                Magic::RenderCore::ResourcePool::Managed, 0));
    Magic::RenderCore::TextureLock lock;
    // A failed lock is reported but the unfilled texture is still returned, so callers get a
    // non-null pointer and the test is already marked failed.
    if (!texture->Lock(0, Magic::RenderCore::LockMode::None, &lock)) {
        ADD_FAILURE() << "cannot lock the picture";
        return texture;
    }
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            *reinterpret_cast<std::uint32_t*>(texture->TexelAddress(lock, x, y)) = argb;
    texture->Unlock();
    return texture;
}

std::vector<std::uint32_t> ScreenFixture::ReadBackBuffer(int width, int height) const {
    // Width is widened before the multiplication, so the pixel count is computed in size_t rather
    // than int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    platform::gpu::Ref<platform::gpu::Surface> back;
    EXPECT_EQ(gpu()->GetBackBuffer(0, back.Out()), platform::gpu::kOk);
    // The pitch is in bytes, four per pixel, so rows arrive packed without padding.
    EXPECT_EQ(gpu()->ReadSurface(back.Get(), pixels.data(), static_cast<std::uint32_t>(width) * 4),
              platform::gpu::kOk);
    return pixels;
}

} // namespace screentest
