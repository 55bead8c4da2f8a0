// The engine's GPU resources on the recording backend: textures (sizes,
// creation rules, locks, copies, pictures), buffers, declarations and their
// cache, shader programs, meshes and the per-kind registry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/RenderCore/IndexBuffer.h"
#include "engine/RenderCore/Mesh.h"
#include "engine/RenderCore/SamplerParameter.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/ShaderProgram.h"
#include "engine/RenderCore/Texture.h"
#include "engine/RenderCore/VertexBuffer.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "platform/gpu/gpu_objects.h"
#include "tests/engine/render_test_device.h"
#include "tools/demodata/dds_writer.h"

namespace {

using namespace Magic::RenderCore;
namespace gpu = platform::gpu;
using gpu::Call;
using rendertest::RenderDeviceTest;

// The function is static and needs no device. Each side halves per level and stops at 1: 8x2 in L8
// gives 16, then 4x1, 2x1 and 1x1. A volume halves its depth as well, so 4x4x4 gives 64, 8 and 1
// texels of two bytes. DXT1 counts blocks: 64x64 is 16 * 16 blocks of eight bytes, 2048. A cube is
// six times one face.
TEST(RenderTextureMemorySize, CountsEveryLevelAndEveryFace) {
    struct Case {
        std::int32_t w, h, d, levels;
        PixelFormat format;
        bool cube;
        std::int32_t bytes;
    } cases[] = {
        {256, 256, 1, 9, PixelFormat::A8R8G8B8, false, 349524},
        {256, 256, 1, 9, PixelFormat::A8R8G8B8, true, 349524 * 6},
        {64, 64, 1, 1, PixelFormat::DXT1, false, 2048},
        {8, 2, 1, 4, PixelFormat::L8, false, 16 + 4 + 2 + 1},
        {4, 4, 4, 3, PixelFormat::R5G6B5, false, (64 + 8 + 1) * 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texture::CalcMemorySize(c.w, c.h, c.d, c.levels, c.format, c.cube), c.bytes)
            << c.w << "x" << c.h << " levels " << c.levels;
}

TEST_F(RenderDeviceTest, TextureCreationChecksBeforeAskingTheDevice) {
    // Each row breaks one rule: a kind below or above the valid range, a zero width or height, a
    // volume without depth, or a pool value that is not accepted.
    struct Case {
        std::int32_t kind, w, h, depth;
        ResourcePool pool;
    } refused[] = {
        {0, 8, 8, 1, ResourcePool::Managed},
        {4, 8, 8, 1, ResourcePool::Managed},
        {kTextureKind2D, 0, 8, 1, ResourcePool::Managed},
        {kTextureKind2D, 8, 0, 1, ResourcePool::Managed},
        {kTextureKindVolume, 8, 8, 0, ResourcePool::Managed},
        {kTextureKind2D, 8, 8, 1, static_cast<ResourcePool>(3)},
    };
    for (const Case& c : refused) {
        // Clears the record for each case, so the count below belongs to this refusal alone.
        gpu()->ClearCalls();
        Texture texture;
        EXPECT_FALSE(texture.Create(c.kind, c.w, c.h, c.depth, PixelFormat::A8R8G8B8, 1, c.pool, 0));
        EXPECT_FALSE(texture.IsValid());
        EXPECT_EQ(gpu()->Count(Call::CreateTexture) + gpu()->Count(Call::CreateVolumeTexture), 0u);
    }
}

TEST_F(RenderDeviceTest, TextureTakesTheDescriptionTheDeviceMade) {
    Texture texture;
    // Asks for 0 levels and passes one flag of its own. The texture then reports what the device
    // really made: 256 halves down to 1 in nine levels, while the height reaches 1 sooner and
    // stays there.
    ASSERT_TRUE(texture.Create(kTextureKind2D, 256, 64, 1, PixelFormat::A8R8G8B8, 0, ResourcePool::Managed, 0x10));
    EXPECT_EQ(texture.GetLevels(), 9) << "0 levels is a full chain";
    // Creation adds the two low bits to the caller's 0x10.
    EXPECT_EQ(texture.GetFlags(), 0x13u);
    EXPECT_EQ(texture.GetMemorySize(), Texture::CalcMemorySize(256, 64, 1, 9, PixelFormat::A8R8G8B8, false));
    // The refusal leaves the first object and its description alone. Release has to come before a
    // second Create.
    EXPECT_FALSE(texture.Create(kTextureKind2D, 8, 8, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0))
        << "a texture holding an object is not made again";

    Texture cube;
    // A cube needs only its edge length: the zero height and depth are accepted, and the height is
    // reported as 32.
    ASSERT_TRUE(cube.Create(kTextureKindCube, 32, 0, 0, PixelFormat::X8R8G8B8, 1, ResourcePool::Managed, 0));
    EXPECT_TRUE(cube.IsCube());
    EXPECT_EQ(cube.GetHeight(), 32);
    EXPECT_EQ(cube.GetMemorySize(), 32 * 32 * 4 * 6);

    Texture volume;
    ASSERT_TRUE(volume.Create(kTextureKindVolume, 8, 8, 4, PixelFormat::L8, 2, ResourcePool::Managed, 0));
    EXPECT_TRUE(volume.IsVolume());
    EXPECT_EQ(volume.GetDepth(), 4);

    // Release clears the description along with the object, so the sizes and the format cannot
    // describe a texture that is gone.
    texture.Release();
    EXPECT_FALSE(texture.IsValid());
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_EQ(texture.GetFormat(), PixelFormat::None);
}

// The setters work on a texture that has no object yet. A refused value changes nothing, so the
// getter still returns the last accepted value, or the default if there was none: usage 0, kind
// 2D, levels 0.
TEST_F(RenderDeviceTest, SettersKeepOnlyAllowedValues) {
    Texture texture;
    texture.SetFormat(PixelFormat::DXT5);
    texture.SetFormat(static_cast<PixelFormat>(31));
    EXPECT_EQ(texture.GetFormat(), PixelFormat::DXT5) << "31 is past the last format";
    texture.SetWidth(16);
    texture.SetWidth(0);
    EXPECT_EQ(texture.GetWidth(), 16);
    texture.SetUsage(5);
    EXPECT_EQ(texture.GetUsage(), 0);
    texture.SetKind(4);
    EXPECT_EQ(texture.GetKind(), kTextureKind2D);
    texture.SetLevels(-1);
    EXPECT_EQ(texture.GetLevels(), 0);
}

TEST_F(RenderDeviceTest, OneLockPerTextureAndLockedTexturesStay) {
    Texture texture;
    ASSERT_TRUE(texture.Create(kTextureKind2D, 8, 8, 1, PixelFormat::A8R8G8B8, 2, ResourcePool::Managed, 0));
    TextureLock lock;
    ASSERT_TRUE(texture.Lock(0, LockMode::None, &lock));
    // Eight texels of four bytes make a row of 32 bytes.
    EXPECT_EQ(lock.pitch, 32);
    EXPECT_EQ(lock.texture, &texture);
    TextureLock second;
    EXPECT_FALSE(texture.Lock(1, LockMode::None, &second)) << "another level, still the same texture";
    // The address is the start of the bits plus x times the texel size plus y times the pitch,
    // here 12 + 64 = 76 bytes in.
    EXPECT_EQ(texture.TexelAddress(lock, 3, 2), static_cast<std::uint8_t*>(lock.bits) + 3 * 4 + 2 * 32);
    *reinterpret_cast<std::uint32_t*>(texture.TexelAddress(lock, 3, 2)) = 0xCAFEF00Du;

    // Release does nothing while a lock is held, since the caller still has a pointer into the
    // object. Reading the marker back after Unlock shows that the object and its contents
    // survived.
    texture.Release();
    EXPECT_TRUE(texture.IsValid()) << "a locked texture keeps its object";
    texture.Unlock();
    TextureLock again;
    ASSERT_TRUE(texture.Lock(0, LockMode::ReadOnly, &again));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(texture.TexelAddress(again, 3, 2)), 0xCAFEF00Du);
    texture.Unlock();
}

// Deleting a texture without unlocking it has to end its lock too. If a record of the lock stayed
// behind, a later texture that got the same address could be taken for a locked one.
TEST_F(RenderDeviceTest, TextureDestroyedWhileLockedLeavesNoLockBehind) {
    void* firstAddress = nullptr;
    {
        auto* texture = new Texture;
        ASSERT_TRUE(texture->Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
        TextureLock lock;
        ASSERT_TRUE(texture->Lock(0, LockMode::None, &lock));
        // Kept only for comparison and never followed, as the texture is deleted on the next line.
        firstAddress = texture;
        delete texture;
    }
    // A new texture (likely at the same address) locks normally.
    Texture next;
    ASSERT_TRUE(next.Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
    TextureLock lock;
    // The allocator may or may not reuse the address, so the message tells which of the two cases
    // a failing run had.
    EXPECT_TRUE(next.Lock(0, LockMode::None, &lock)) << (firstAddress == &next ? "same address" : "new address");
    next.Unlock();
}

TEST_F(RenderDeviceTest, TexelOffsetsByFormat) {
    Texture dxt;
    ASSERT_TRUE(dxt.Create(kTextureKind2D, 16, 16, 1, PixelFormat::DXT1, 1, ResourcePool::Managed, 0));
    TextureLock lock;
    ASSERT_TRUE(dxt.Lock(0, LockMode::None, &lock));
    EXPECT_EQ(lock.pitch, 32) << "four blocks of eight bytes a row";
    // DXT1 takes half a byte per texel, so x = 8 gives 4 bytes, and each step in y adds one whole
    // pitch. This is plain arithmetic on the texel position, without rounding to the start of a
    // block.
    EXPECT_EQ(dxt.TexelOffset(lock, 8, 0), 4);
    EXPECT_EQ(dxt.TexelOffset(lock, 8, 1), 4 + 32);
    dxt.Unlock();

    Texture rgb;
    ASSERT_TRUE(rgb.Create(kTextureKind2D, 4, 4, 1, PixelFormat::R8G8B8, 1, ResourcePool::Managed, 0));
    ASSERT_TRUE(rgb.Lock(0, LockMode::None, &lock));
    // Three bytes per texel put x = 3 at byte 9, and a row of four texels is 12 bytes with no
    // padding.
    EXPECT_EQ(rgb.TexelOffset(lock, 3, 1), 9 + 12);
    rgb.Unlock();
}

TEST_F(RenderDeviceTest, CopyFromCopiesEveryLevelOfMatchingTextures) {
    // The target matches the source in size, format and levels. The other two differ from it in
    // one thing each, the width or the format, so each refusal below has a single cause.
    Texture source, target, smaller, compressed;
    ASSERT_TRUE(source.Create(kTextureKind2D, 8, 4, 1, PixelFormat::A8R8G8B8, 3, ResourcePool::Managed, 0));
    ASSERT_TRUE(target.Create(kTextureKind2D, 8, 4, 1, PixelFormat::A8R8G8B8, 3, ResourcePool::Managed, 0));
    ASSERT_TRUE(smaller.Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 3, ResourcePool::Managed, 0));
    ASSERT_TRUE(compressed.Create(kTextureKind2D, 8, 4, 1, PixelFormat::DXT1, 3, ResourcePool::Managed, 0));
    // Marks each level with its own number, 0x100 to 0x102, so a level that was skipped or copied
    // into the wrong place shows up.
    for (std::int32_t level = 0; level < 3; ++level) {
        TextureLock lock;
        ASSERT_TRUE(source.Lock(level, LockMode::None, &lock));
        *reinterpret_cast<std::uint32_t*>(source.TexelAddress(lock, 0, 0)) = 0x100u + level;
        source.Unlock();
    }
    // Copying a texture onto itself counts as done. Taking the usual path would need two locks on
    // one texture, which is not allowed.
    EXPECT_TRUE(target.CopyFrom(&target));
    ASSERT_TRUE(target.CopyFrom(&source));
    for (std::int32_t level = 0; level < 3; ++level) {
        TextureLock lock;
        ASSERT_TRUE(target.Lock(level, LockMode::ReadOnly, &lock));
        EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(target.TexelAddress(lock, 0, 0)), 0x100u + level);
        target.Unlock();
    }
    EXPECT_FALSE(smaller.CopyFrom(&source));
    EXPECT_FALSE(compressed.CopyFrom(&source));
    TextureLock held;
    // The copy has to lock the source itself, and a texture takes one lock at a time, so the one
    // held here makes it fail. The caller gets false, not a partial success.
    ASSERT_TRUE(source.Lock(0, LockMode::None, &held));
    EXPECT_FALSE(target.CopyFrom(&source)) << "a failed lock fails the copy";
    source.Unlock();
}

TEST_F(RenderDeviceTest, BackBufferCaptureNeedsAMatchingUncompressedTexture) {
    Texture* capture = GetScreenCaptureTexture();
    // The capture needs a texture of the back buffer's size, 640x480 here, in an uncompressed
    // format. The two refused textures below each miss one of these conditions.
    ASSERT_TRUE(capture->Create(kTextureKind2D, 640, 480, 1, PixelFormat::X8R8G8B8, 1, ResourcePool::Managed, 0));
    device_->Clear(kClearTarget, 0xFF336699u, 1.0f, 0);
    ASSERT_TRUE(Texture::CaptureBackBuffer());
    TextureLock lock;
    ASSERT_TRUE(capture->Lock(0, LockMode::ReadOnly, &lock));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(capture->TexelAddress(lock, 100, 100)), 0xFF336699u);
    capture->Unlock();
    // The capture texture is shared, so it is emptied for whoever creates it next.
    capture->Release();

    Texture wrongSize, compressed;
    ASSERT_TRUE(wrongSize.Create(kTextureKind2D, 320, 240, 1, PixelFormat::X8R8G8B8, 1, ResourcePool::Managed, 0));
    ASSERT_TRUE(compressed.Create(kTextureKind2D, 640, 480, 1, PixelFormat::DXT1, 1, ResourcePool::Managed, 0));
    // Clears the copy made by the successful capture, so that the count of zero covers only the
    // refused calls.
    gpu()->ClearCalls();
    EXPECT_FALSE(device_->CopyBackBufferToTexture(&wrongSize));
    EXPECT_FALSE(device_->CopyBackBufferToTexture(&compressed));
    EXPECT_FALSE(device_->CopyBackBufferToTexture(nullptr));
    EXPECT_EQ(gpu()->Count(Call::CopySurface), 0u) << "no copy is tried";
    EXPECT_FALSE(device_->CopyDepthToTexture(&wrongSize));
}

TEST_F(RenderDeviceTest, PicturesFromMemoryAndTheirMipLevels) {
    // Takes one colour per level: the first fills 8x4, the second 4x2.
    const demodata::Bytes dds = demodata::DdsSolidArgb(8, 4, {0xFF204060u, 0xFF0000FFu});
    Texture texture;
    ASSERT_TRUE(texture.CreateFromMemory(dds.data(), static_cast<std::int32_t>(dds.size()), 2, 0));
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 4);
    EXPECT_EQ(texture.GetFormat(), PixelFormat::A8R8G8B8);
    EXPECT_EQ(texture.GetLevels(), 2);
    EXPECT_EQ(texture.GetPool(), ResourcePool::Managed);
    EXPECT_EQ(texture.GetFlags(), 3u);
    TextureLock lock;
    // Level 1 holds the file's own second colour. Had it been filtered from level 0 it would read
    // 0xFF204060.
    ASSERT_TRUE(texture.Lock(1, LockMode::ReadOnly, &lock));
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(texture.TexelAddress(lock, 1, 1)), 0xFF0000FFu);
    texture.Unlock();

    // A full chain from a one-level picture: the missing levels are filtered.
    const demodata::Bytes single = demodata::DdsSolidArgb(4, 4, {0xFF808080u});
    Texture chain;
    ASSERT_TRUE(chain.CreateFromMemory(single.data(), static_cast<std::int32_t>(single.size()), 0, 0));
    // 0 levels asks for the full chain, and 4x4 goes down through 2x2 to 1x1.
    EXPECT_EQ(chain.GetLevels(), 3);
    ASSERT_TRUE(chain.Lock(2, LockMode::ReadOnly, &lock));
    // Averaging a picture of one colour gives the same colour, so the expected value does not
    // depend on the filter.
    EXPECT_EQ(*static_cast<std::uint32_t*>(lock.bits), 0xFF808080u);
    chain.Unlock();

    demodata::Bytes truncated = dds;
    // A single missing byte at the end is enough to refuse the picture; it is not loaded with a
    // short last level.
    truncated.resize(truncated.size() - 1);
    Texture broken;
    EXPECT_FALSE(broken.CreateFromMemory(truncated.data(), static_cast<std::int32_t>(truncated.size()), 0, 0));
    EXPECT_FALSE(broken.CreateFromMemory(dds.data(), 0, 0, 0));
    // At 200 bytes this is longer than a DDS header, so it is refused for its content and not for
    // its length.
    const char junk[200] = "not a picture";
    EXPECT_FALSE(broken.CreateFromMemory(junk, sizeof junk, 0, 0));
    // One texture went through all the failed attempts, and none of them left an object in it.
    EXPECT_FALSE(broken.IsValid());
}

TEST_F(RenderDeviceTest, GenerateMipmapsBoxFiltersTheLowerLevels) {
    Texture texture;
    ASSERT_TRUE(texture.Create(kTextureKind2D, 2, 2, 1, PixelFormat::A8R8G8B8, 2, ResourcePool::Managed, 0));
    TextureLock lock;
    ASSERT_TRUE(texture.Lock(0, LockMode::None, &lock));
    const std::uint32_t texels[4] = {0xFF000000u, 0xFF0000FFu, 0x00FF0000u, 0x0000FF00u};
    // Copies row by row, because the pitch is up to the device and may be more than the eight
    // bytes of a row.
    std::memcpy(lock.bits, texels, 8);
    std::memcpy(static_cast<std::uint8_t*>(lock.bits) + lock.pitch, texels + 2, 8);
    texture.Unlock();
    device_->GenerateMipmaps(&texture);
    ASSERT_TRUE(texture.Lock(1, LockMode::ReadOnly, &lock));
    // Each channel is averaged on its own and rounded to nearest. Alpha is (255 + 255 + 0 + 0) / 4
    // = 127.5, which gives 0x80. Red, green and blue are each 255 in one texel of four, 63.75,
    // which gives 0x40.
    EXPECT_EQ(*static_cast<std::uint32_t*>(lock.bits), 0x80404040u);
    texture.Unlock();
}

TEST_F(RenderDeviceTest, BuffersAreStaticAndFilledFromTheirData) {
    const std::uint8_t bytes[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    VertexBuffer vertices;
    // A zero count or a zero stride would make an empty buffer, so both are refused.
    EXPECT_FALSE(vertices.Create(bytes, 0, 12, PrimitiveType::LineList));
    EXPECT_FALSE(vertices.Create(bytes, 2, 0, PrimitiveType::LineList));
    gpu()->ClearCalls();
    ASSERT_TRUE(vertices.Create(bytes, 2, 12, PrimitiveType::LineList));
    const auto made = gpu()->CallsOf(Call::CreateVertexBuffer);
    ASSERT_EQ(made.size(), 1u);
    // The size is count times stride, 2 * 12.
    EXPECT_EQ(made[0].args[0], 24u);
    EXPECT_EQ(made[0].args[1], gpu::kUsageWriteOnly);
    EXPECT_EQ(made[0].args[2], static_cast<std::uint32_t>(gpu::Pool::Managed));
    EXPECT_EQ(vertices.GetMemorySize(), 24);
    // The pool the buffer reports is its own field and is not the one used on the device, where
    // the call above asked for Managed.
    EXPECT_EQ(vertices.GetPool(), ResourcePool::SystemMemory);
    void* data = nullptr;
    ASSERT_TRUE(vertices.Lock(&data, 12, 12, LockMode::ReadOnly));
    // The lock starts 12 bytes in, at the second vertex, and the bytes count up from 1, so the
    // first one seen is 13.
    EXPECT_EQ(static_cast<std::uint8_t*>(data)[0], 13);
    vertices.Unlock();
    // 20 + 12 = 32 runs over the 24 bytes of the buffer, so the range is checked before a pointer
    // is given out.
    EXPECT_FALSE(vertices.Lock(&data, 20, 12, LockMode::None)) << "past the end";

    IndexBuffer indices;
    EXPECT_FALSE(indices.Create(bytes, 4, 3));
    ASSERT_TRUE(indices.Create(bytes, 6, 4));
    EXPECT_EQ(indices.GetMemorySize(), 24);
    EXPECT_EQ(gpu()->CallsOf(Call::CreateIndexBuffer).at(0).args[2], static_cast<std::uint32_t>(gpu::Format::Index32));

    // The device itself makes only 16- and 32-bit index buffers; any other
    // size would be read as 32-bit indices past the buffer's end.
    struct IndexCase {
        std::int32_t size;
        bool made;
        gpu::Format format;
    } sizes[] = {
        {0, false, gpu::Format::Unknown}, {1, false, gpu::Format::Unknown}, {2, true, gpu::Format::Index16},
        {3, false, gpu::Format::Unknown}, {4, true, gpu::Format::Index32},  {8, false, gpu::Format::Unknown},
    };
    for (const IndexCase& c : sizes) {
        gpu()->ClearCalls();
        IndexBuffer raw;
        // Goes straight to the device, so the size check tested here is the device's own and not
        // the one in IndexBuffer::Create. Three indices of the largest size, 8, are 24 bytes, just
        // what the source array holds.
        EXPECT_EQ(device()->CreateIndexBuffer(&raw, bytes, 3, c.size, 0), c.made) << "index size " << c.size;
        EXPECT_EQ(raw.IsValid(), c.made) << "index size " << c.size;
        const auto calls = gpu()->CallsOf(Call::CreateIndexBuffer);
        // Has to be an ASSERT: with no recorded call, calls[0] below would read past the end of an
        // empty list.
        ASSERT_EQ(calls.size(), c.made ? 1u : 0u) << "index size " << c.size;
        if (c.made) {
            EXPECT_EQ(calls[0].args[0], static_cast<std::uint32_t>(3 * c.size));
            EXPECT_EQ(calls[0].args[2], static_cast<std::uint32_t>(c.format));
        }
    }

    // Makes the next creation on the device fail although the arguments are good. The buffer must
    // then look unused, with no count left over from the attempt.
    gpu()->FailNext(Call::CreateVertexBuffer);
    VertexBuffer failed;
    EXPECT_FALSE(failed.Create(bytes, 2, 12, PrimitiveType::LineList));
    EXPECT_FALSE(failed.IsValid());
    EXPECT_EQ(failed.GetCount(), 0);
}

TEST_F(RenderDeviceTest, DeclarationsAreSharedPerElementList) {
    const VertexElement positionColour[] = {
        {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
        {0, 12, DeclType::Color, DeclMethod::Default, DeclUsage::Color, 0},
        kVertexElementListEnd,
    };
    // Three streams with one element each. A stride is the sum of the element sizes on that
    // stream: eight bytes for Float2 and eight for Short4. A stream with no elements reports 0.
    const VertexElement twoStreams[] = {
        {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
        {1, 0, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
        {2, 0, DeclType::Short4, DeclMethod::Default, DeclUsage::BlendIndices, 0},
        kVertexElementListEnd,
    };
    // Offset 1024 on stream 0 and offset 0 on stream 1 would share a packed key.
    const VertexElement farOffset[] = {{0, 1024, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
                                       kVertexElementListEnd};
    const VertexElement nextStream[] = {{1, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
                                        kVertexElementListEnd};
    VertexDeclaration* a = device_->GetVertexDeclaration(positionColour, 3);
    ASSERT_NE(a, nullptr);
    // The same list gives the same object, so callers may compare declarations by pointer.
    EXPECT_EQ(device_->GetVertexDeclaration(positionColour, 3), a);
    // Twelve bytes of Float3 and four of Color.
    EXPECT_EQ(a->GetStride(0), 16);
    EXPECT_EQ(a->GetStreamCount(), 1);
    EXPECT_TRUE(a->HasDeclaration());
    // The array is the same, but the count is part of what identifies a list, and here it stops
    // short of the end marker.
    EXPECT_NE(device_->GetVertexDeclaration(positionColour, 2), a) << "another count is another list";
    VertexDeclaration* b = device_->GetVertexDeclaration(twoStreams, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetStreamCount(), 3);
    EXPECT_EQ(b->GetStride(1), 8);
    EXPECT_EQ(b->GetStride(2), 8);
    EXPECT_EQ(b->GetStride(3), 0);
    EXPECT_NE(device_->GetVertexDeclaration(farOffset, 2), device_->GetVertexDeclaration(nextStream, 2));
    EXPECT_EQ(device_->GetVertexDeclaration(nullptr, 2), nullptr);

    // 40 is not a known element type, so its size cannot be worked out and the list cannot be
    // built.
    const VertexElement badType[] = {{0, 0, static_cast<DeclType>(40), DeclMethod::Default, DeclUsage::Position, 0},
                                     kVertexElementListEnd};
    VertexDeclaration broken;
    EXPECT_FALSE(broken.Build(badType));
    EXPECT_FALSE(broken.HasDeclaration());
    // A failed Build keeps none of the elements, so no half-built layout can be used by mistake.
    EXPECT_TRUE(broken.GetElements().empty());
    // The cache returns null for a list that will not build and does not hand out an empty
    // declaration.
    EXPECT_EQ(device_->GetVertexDeclaration(badType, 2), nullptr);
}

TEST_F(RenderDeviceTest, RegistryKeepsLiveResourcesPerType) {
    // The device holds textures of its own, so the counts below are taken relative to this one.
    const std::size_t texturesAtStart = device_->CountResources(kResourceTexture);
    EXPECT_EQ(texturesAtStart, 5u) << "the saved-target holders of the render-target stack";
    {
        Texture texture;
        VertexBuffer buffer;
        IndexBuffer indices;
        VertexShader vs;
        PixelShader ps;
        ShaderProgram program;
        Mesh mesh;
        // Constructing an object is enough to register it; nothing here has been created on the
        // device yet.
        EXPECT_EQ(device_->CountResources(kResourceTexture), texturesAtStart + 1);
        EXPECT_TRUE(device_->IsRegistered(&texture));
        EXPECT_EQ(device_->CountResources(kResourceVertexBuffer), 1u);
        EXPECT_EQ(device_->CountResources(kResourceIndexBuffer), 1u);
        EXPECT_EQ(device_->CountResources(kResourceVertexShader), 1u);
        EXPECT_EQ(device_->CountResources(kResourcePixelShader), 1u);
        EXPECT_EQ(device_->CountResources(kResourceShaderProgram), 1u);
        EXPECT_EQ(device_->CountResources(kResourceMesh), 1u);
        VertexDeclaration declaration;
        EXPECT_EQ(device_->CountResources(kResourceTexture), texturesAtStart + 1) << "declarations stay out";
    }
    // Once the scope ends, the destructors have taken every entry out again, and only the device's
    // own textures remain.
    for (std::int32_t type = 0; type < 11; ++type)
        EXPECT_EQ(device_->CountResources(type), type == kResourceTexture ? texturesAtStart : 0u) << type;
}

TEST_F(RenderDeviceTest, ProgramDropsAStagesSamplersWhenItsShaderChanges) {
    const std::string text = "void main() {}";
    // Made with new and never deleted here, because the program takes them over and deletes them
    // itself.
    auto* first = new VertexShader;
    auto* second = new VertexShader;
    auto* pixel = new PixelShader;
    ASSERT_TRUE(first->Create(text.data(), static_cast<std::int32_t>(text.size())));
    ASSERT_TRUE(second->Create(text.data(), static_cast<std::int32_t>(text.size())));
    ASSERT_TRUE(pixel->Create(text.data(), static_cast<std::int32_t>(text.size())));
    // Taken before the program gets any textures, as the base for the counts that follow.
    const std::size_t textures = device_->CountResources(kResourceTexture);
    {
        ShaderProgram program;
        program.SetShaders(first, pixel);
        auto* owned = new Texture;
        ASSERT_TRUE(owned->Create(kTextureKind2D, 8, 8, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
        auto* kept = new Texture;
        ASSERT_TRUE(kept->Create(kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1, ResourcePool::Managed, 0));
        // Stage 0 belongs to the vertex shader and stage 1 to the pixel shader. The final true
        // hands the texture to the parameter, so it goes when the parameter goes.
        ASSERT_TRUE(program.AddSamplerParameter(0, new SamplerParameter("height", SamplerSettings{}, owned, true)));
        ASSERT_TRUE(program.AddSamplerParameter(1, new SamplerParameter("diffuse", SamplerSettings{}, kept, true)));
        // The name is already taken in stage 1. The first parameter stays, as the lookup further
        // down confirms.
        EXPECT_FALSE(program.AddSamplerParameter(1, new SamplerParameter("diffuse", SamplerSettings{}, nullptr, false)));
        EXPECT_EQ(program.FindSamplerParameter(0, "height")->GetTexture(), owned);
        EXPECT_TRUE(program.IsValid());
        // Textures and program texts are added up: 256 + 64 + 2 * 14 = 348 bytes.
        EXPECT_EQ(program.GetMemorySize(), 8 * 8 * 4 + 4 * 4 * 4 + 2 * static_cast<std::int32_t>(text.size()));
        EXPECT_EQ(device_->CountResources(kResourceTexture), textures + 2);

        // The old shader's inputs mean nothing to the new one, so stage 0 is emptied and the
        // program deletes both the texture and the first shader. From here on, owned and first
        // must not be used.
        program.SetVertexShader(second);
        EXPECT_EQ(device_->CountResources(kResourceTexture), textures + 1) << "stage 0's input and its texture went";
        EXPECT_EQ(program.FindSamplerParameter(0, "height"), nullptr);
        EXPECT_NE(program.FindSamplerParameter(1, "diffuse"), nullptr);
        EXPECT_EQ(device_->CountResources(kResourceVertexShader), 1u) << "the first shader was owned and deleted";

        // Unload gives up the device objects but keeps the C++ objects, which is why kept and
        // second can still be asked. They are deleted with the program at the end of the scope.
        program.Unload();
        EXPECT_FALSE(kept->IsValid());
        EXPECT_FALSE(second->IsValid());
        EXPECT_FALSE(program.IsValid());
        // Binding an unloaded program has to be harmless. There is nothing to compare; the test
        // only has to get past this line.
        program.Bind();
    }
    EXPECT_EQ(device_->CountResources(kResourceTexture), textures);
    EXPECT_EQ(device_->CountResources(kResourceVertexShader), 0u);
    EXPECT_EQ(device_->CountResources(kResourcePixelShader), 0u);
}

TEST_F(RenderDeviceTest, MeshDrawsItsRangesAndUnloadsItsParts) {
    const VertexElement elements[] = {{0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
                                      kVertexElementListEnd};
    VertexDeclaration declaration;
    ASSERT_TRUE(declaration.Build(elements));
    auto* vertices = new VertexBuffer;
    std::vector<float> points(9 * 3);
    // The primitive type is stored with the vertices, and the draw below takes its strip counting
    // from it.
    ASSERT_TRUE(vertices->Create(points.data(), 9, 12, PrimitiveType::TriangleStrip));
    auto* indices = new IndexBuffer;
    const std::uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_TRUE(indices->Create(list, 6, 2));
    Mesh mesh;
    mesh.SetDeclaration(&declaration);
    // The true makes the mesh the owner, so neither buffer is deleted here.
    mesh.SetVertexBuffer(0, vertices, true);
    mesh.SetIndexBuffer(indices, true);
    // Start index 2, four indices, base vertex 1, eight vertices. Both ranges end exactly at the
    // end of their buffers: 2 + 4 = 6 indices and 1 + 8 = 9 vertices.
    mesh.SetRanges(2, 4, 1, 8);
    // 108 bytes of vertices and 12 bytes of indices; the declaration adds nothing.
    EXPECT_EQ(mesh.GetMemorySize(), 9 * 12 + 12);
    EXPECT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.GetVertexBuffer(4), nullptr);
    gpu()->ClearCalls();
    device_->DrawMesh(&declaration, &mesh);
    const auto draws = gpu()->CallsOf(Call::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[1], 1u) << "base vertex";
    EXPECT_EQ(draws[0].args[3], 8u) << "vertex count";
    EXPECT_EQ(draws[0].args[4], 2u) << "start index";
    // A strip makes one triangle for each index after the first two, so 4 - 2 = 2. Counted as a
    // list, it would be 1.
    EXPECT_EQ(draws[0].args[5], 2u) << "a strip of four indices";

    mesh.Unload();
    EXPECT_EQ(mesh.GetIndexCount(), 0);
    // The buffers were emptied and not deleted, so these pointers are good until the mesh is
    // destroyed.
    EXPECT_FALSE(vertices->IsValid());
    EXPECT_FALSE(indices->IsValid());
    // Unload reaches the declaration as well, even though it is a local of this test that was
    // passed without an ownership flag. A declaration shared with another mesh would lose its
    // object too.
    EXPECT_FALSE(declaration.HasDeclaration());
    EXPECT_FALSE(mesh.IsValid());
}

} // namespace
