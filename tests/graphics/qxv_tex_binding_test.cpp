// Texture bindings against the recording device: console wrap and filter
// codes as sampler states, the clamp override of sprites, and the palette
// textures' contents.
#include <gtest/gtest.h>

#include <memory>

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "platform/gpu/gpu_types.h"
#include "tests/graphics/glue_fixture.h"

namespace {

using gluetest::GlueTest;
namespace gpu = platform::gpu;
using Magic::RenderCore::Texture;

// Fixture that gives each test a 4 x 4 texture to bind and reads the resulting sampler states back
// from the recording device, so the checks see what a bind sent and not what the binding holds.
class TexBindingTest : public GlueTest {
  protected:
    void SetUp() override {
        GlueTest::SetUp();
        texture_ = std::make_unique<Texture>();
        ASSERT_TRUE(texture_->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                     Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                     Magic::RenderCore::ResourcePool::Managed, 0));
    }
    // Undoes what the tests leave in globals, which outlive a fixture: an override mask left at 3
    // would carry into the next test's binds. The palette table and the texture go before the base
    // fixture is torn down, the reverse of SetUp.
    void TearDown() override {
        QXVTexBindOverrideMask = 0;
        QXVPaletteTableDestroy();
        texture_.reset();
        GlueTest::TearDown();
    }

    std::uint32_t Sampler(std::uint32_t stage, gpu::SamplerStateType type) const {
        std::uint32_t v = 0;
        gpu()->GetSamplerState(stage, type, &v);
        return v;
    }

    std::unique_ptr<Texture> texture_;
};

TEST_F(TexBindingTest, WrapAndFilterCodesBecomeSamplerStates) {
    struct Case {
        int stage, wrapS, wrapT, minFilter, magFilter;
        gpu::TextureAddress u, v;
        gpu::TextureFilter min, mag;
    };
    // Wrap codes 0, 1 and 2 stand for clamp, wrap and mirror. Filter code 0 gives point, while 1,
    // 3 and 5 all give linear. The first row, with wrapS 0 and wrapT 2, therefore clamps U and
    // mirrors V.
    const Case cases[] = {
        {0, 0, 2, 0, 3, gpu::TextureAddress::Clamp, gpu::TextureAddress::Mirror, gpu::TextureFilter::Point,
         gpu::TextureFilter::Linear},
        {1, 1, 0, 5, 0, gpu::TextureAddress::Wrap, gpu::TextureAddress::Clamp, gpu::TextureFilter::Linear,
         gpu::TextureFilter::Point},
        // Stages 2 and up always use the border colour.
        {4, 1, 2, 1, 1, gpu::TextureAddress::Border, gpu::TextureAddress::Border, gpu::TextureFilter::Linear,
         gpu::TextureFilter::Linear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        QXVTexBinding b;
        QXVTexBindingInit(&b, texture_.get(), c.wrapS, c.wrapT, 1);
        EXPECT_EQ(b.flag, 1u);
        EXPECT_EQ(b.palette, -1);
        b.minFilter = c.minFilter;
        b.magFilter = c.magFilter;
        QXVTextureBind(&b, c.stage);
        const auto stage = static_cast<std::uint32_t>(c.stage);
        EXPECT_EQ(rec()->BoundTexture(stage), texture_->GetGpuTexture());
        EXPECT_EQ(Sampler(stage, gpu::SamplerStateType::AddressU), static_cast<std::uint32_t>(c.u));
        EXPECT_EQ(Sampler(stage, gpu::SamplerStateType::AddressV), static_cast<std::uint32_t>(c.v));
        EXPECT_EQ(Sampler(stage, gpu::SamplerStateType::MinFilter), static_cast<std::uint32_t>(c.min));
        EXPECT_EQ(Sampler(stage, gpu::SamplerStateType::MagFilter), static_cast<std::uint32_t>(c.mag));
    }

    // The sprites' override forces clamp on both axes, whatever the binding says.
    QXVTexBinding b;
    QXVTexBindingInit(&b, texture_.get(), 1, 2, 0);
    // Mask 3 sets two bits, one for each override entry, and code 0 is clamp. The binding asks for
    // wrap and mirror, so clamp on either axis can only come from the override. It is set after
    // the binding is filled in, so it has to take effect at bind time.
    QXVTexBindOverrideMask = 3;
    QXVTexBindOverride[0] = QXVTexBindOverride[1] = 0;
    QXVTextureBind(&b, 0);
    EXPECT_EQ(Sampler(0, gpu::SamplerStateType::AddressU),
              static_cast<std::uint32_t>(gpu::TextureAddress::Clamp));
    EXPECT_EQ(Sampler(0, gpu::SamplerStateType::AddressV),
              static_cast<std::uint32_t>(gpu::TextureAddress::Clamp));

    // No binding unbinds the stage.
    QXVTextureBind(nullptr, 0);
    EXPECT_EQ(rec()->BoundTexture(0), nullptr);
}

TEST_F(TexBindingTest, PaletteTexturesHoldTheCurrentPalette) {
    EXPECT_EQ(QXVRgb565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(QXVRgb565(255, 0, 0), 0xF800);
    // Channels are scaled and truncated, not shifted: 128 * 31 / 255 gives 15 and 128 * 63 / 255
    // gives 31, which pack to 0x7BEF. Plain shifts would give 16 and 32, or 0x8410.
    EXPECT_EQ(QXVRgb565(128, 128, 128), 0x7BEF);
    float c[4];
    QXVColorUnpack(0xFF804000u, c);
    // Bits 8 to 15 land in element 1 and the top byte in element 3, each divided by 255.
    EXPECT_EQ(c[1], 0x40 / 255.0f);
    EXPECT_EQ(c[3], 1.0f);

    const std::uint16_t entries[3] = {0xF800, 0x07E0, 0x7BEF};
    QXVPaletteArray = entries;
    QXVPaletteLength = 3;
    QXVPaletteUpload(2); // no table yet: nothing
    EXPECT_EQ(QXVPaletteTexture(2), nullptr);
    QXVPaletteTableCreate();
    QXVPaletteUpload(2);
    QXVPaletteUpload(64);
    // Cleared before the texels are read, so the values below must come from the texture itself.
    // It also keeps the global from pointing at this test's local array once the test returns.
    QXVPaletteArray = nullptr;
    QXVPaletteLength = 0;
    Texture* palette = QXVPaletteTexture(2);
    ASSERT_NE(palette, nullptr);
    // The width is 256 although only three entries were uploaded.
    EXPECT_EQ(palette->GetWidth(), 256);
    EXPECT_EQ(palette->GetHeight(), 1);
    EXPECT_EQ(palette->GetFormat(), Magic::RenderCore::PixelFormat::R5G6B5);
    Magic::RenderCore::TextureLock lock;
    ASSERT_TRUE(palette->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock));
    const auto* texels = static_cast<const std::uint16_t*>(lock.bits);
    EXPECT_EQ(texels[0], 0xF800);
    EXPECT_EQ(texels[2], 0x7BEF);
    // Texels past the palette's length are zero, from index 3 up to the last, 255.
    EXPECT_EQ(texels[3], 0);
    EXPECT_EQ(texels[255], 0);
    palette->Unlock();
}

} // namespace
