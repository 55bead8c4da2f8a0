// The GPU stand-in's objects and helpers without a device at work: level
// layouts, texture and buffer locks, reference counts, DDS headers, the mip
// filter and named-constant tables.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/gpu/constant_table.h"
#include "platform/gpu/dds_file.h"
#include "platform/gpu/format_info.h"
#include "platform/gpu/gpu_objects.h"
#include "platform/gpu/recording_device.h"
#include "platform/gpu/texture_tools.h"
#include "tools/demodata/dds_writer.h"
#include "tools/testing/temp_dir.h"

namespace {

using namespace platform::gpu;

// The caller owns the one reference that comes with the new texture, so it either hands the
// pointer to a Ref or calls Release itself. Volumes get a depth of 4 and the other types 1.
Texture* MakeTexture(const std::shared_ptr<ObjectTracker>& tracker, Format format, std::uint32_t w, std::uint32_t h,
                     std::uint32_t levels = 1, TextureType type = TextureType::Texture2D, Pool pool = Pool::Managed) {
    Texture::Desc desc;
    desc.type = type;
    desc.format = format;
    desc.pool = pool;
    desc.width = w;
    desc.height = h;
    desc.levels = levels;
    desc.depth = type == TextureType::Volume ? 4 : 1;
    return new Texture(tracker, desc, true);
}

// Block-compressed formats are measured in blocks of 4 x 4 texels, rounded up: DXT5 at 5 x 5 needs
// 2 blocks each way, so a row is 2 * 16 = 32 bytes, there are 2 rows, and the image takes 64
// bytes. Uncompressed rows are packed without padding, which the 3-texel R8G8B8 row of 9 bytes
// shows.
TEST(GpuFormats, LevelLayouts) {
    struct Case {
        Format format;
        std::uint32_t w, h;
        std::uint32_t pitch, rows;
        std::size_t bytes;
    } cases[] = {
        {Format::A8R8G8B8, 7, 3, 28, 3, 84},  {Format::R8G8B8, 3, 2, 9, 2, 18},
        {Format::DXT1, 64, 64, 128, 16, 2048}, {Format::DXT5, 5, 5, 32, 2, 64},
        {Format::DXT1, 1, 1, 8, 1, 8},         {Format::A32B32G32R32F, 2, 2, 32, 2, 64},
        {Format::L8, 3, 3, 3, 3, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowPitch(c.format, c.w), c.pitch) << static_cast<int>(c.format);
        EXPECT_EQ(RowCount(c.format, c.h), c.rows);
        EXPECT_EQ(ImageBytes(c.format, c.w, c.h), c.bytes);
    }
    // The longest side decides the chain: 256 halves eight times to reach 1, which makes 9 levels.
    // A third argument counts as a depth, so 4 x 4 x 32 goes 32, 16, 8, 4, 2, 1 and has 6.
    EXPECT_EQ(FullMipChain(256, 64), 9u);
    EXPECT_EQ(FullMipChain(1, 1), 1u);
    EXPECT_EQ(FullMipChain(4, 4, 32), 6u);
    EXPECT_EQ(MipExtent(5, 1), 2u);
    EXPECT_EQ(MipExtent(5, 7), 1u);
    // A shift by 40 is undefined for a 32-bit value in C++, so MipExtent has to deal with large
    // levels before it shifts.
    EXPECT_EQ(MipExtent(5, 40), 1u);
}

// Right and bottom edges are exclusive, and an empty rectangle such as {4, 4, 4, 6} is refused.
// For DXT1 the edges must fall on multiples of 4, except where they meet the edge of the level: in
// the 10 x 10 texture a right edge of 10 passes while 6 does not. Its rows are 3 blocks of 8
// bytes, hence the 24 in the offsets.
TEST(GpuTexture, LockRectanglesMustLieInsideTheLevel) {
    auto tracker = std::make_shared<ObjectTracker>();
    Ref<Texture> plain(MakeTexture(tracker, Format::A8R8G8B8, 16, 8, 2));
    Ref<Texture> dxt(MakeTexture(tracker, Format::DXT1, 10, 10));
    struct Case {
        Texture* texture;
        std::uint32_t level;
        Rect rect;
        bool ok;
        // Distance in bytes from the start of the level to the locked corner, looked at only when
        // the lock succeeds. With a pitch of 64 and 4 bytes a texel, the corner (2, 3) gives 3 *
        // 64 + 2 * 4 = 200.
        std::ptrdiff_t offset;
    } cases[] = {
        {plain.Get(), 0, {0, 0, 16, 8}, true, 0},
        {plain.Get(), 0, {2, 3, 5, 4}, true, 3 * 64 + 2 * 4},
        {plain.Get(), 0, {0, 0, 17, 8}, false, 0},
        {plain.Get(), 0, {4, 4, 4, 6}, false, 0},
        {plain.Get(), 0, {-1, 0, 2, 2}, false, 0},
        {plain.Get(), 1, {0, 0, 8, 4}, true, 0},
        {plain.Get(), 1, {0, 0, 9, 4}, false, 0},
        {plain.Get(), 2, {0, 0, 1, 1}, false, 0},
        {dxt.Get(), 0, {4, 4, 8, 8}, true, 1 * 24 + 8},
        {dxt.Get(), 0, {4, 8, 10, 10}, true, 2 * 24 + 8},
        {dxt.Get(), 0, {2, 0, 8, 4}, false, 0},
        {dxt.Get(), 0, {0, 0, 6, 4}, false, 0},
    };
    for (const Case& c : cases) {
        LockedRect locked;
        const Result r = c.texture->LockRect(0, c.level, &c.rect, 0, &locked);
        EXPECT_EQ(Succeeded(r), c.ok) << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
        if (Succeeded(r)) {
            EXPECT_EQ(static_cast<std::uint8_t*>(locked.bits) - c.texture->LevelBits(0, c.level), c.offset);
            // The cases share two textures and a level takes one lock at a time, so a lock left
            // open here would make later cases on the same level fail.
            EXPECT_EQ(c.texture->UnlockRect(0, c.level), kOk);
        }
    }
}

TEST(GpuTexture, LocksMarkLevelsDirtyUnlessReadOnly) {
    auto tracker = std::make_shared<ObjectTracker>();
    Ref<Texture> texture(MakeTexture(tracker, Format::A8R8G8B8, 4, 4, 3));
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, 1, nullptr, kLockReadOnly, &locked), kOk);
    // This refused lock asks for write access, so the check for dirty levels below also shows that
    // a failed lock leaves no mark.
    EXPECT_EQ(texture->LockRect(0, 1, nullptr, 0, &locked), kErrInvalidCall) << "one lock per level";
    ASSERT_EQ(texture->UnlockRect(0, 1), kOk);
    EXPECT_FALSE(texture->HasDirtyLevels());
    EXPECT_EQ(texture->UnlockRect(0, 1), kErrInvalidCall) << "nothing to unlock";
    ASSERT_EQ(texture->LockRect(0, 2, nullptr, 0, &locked), kOk);
    ASSERT_EQ(texture->UnlockRect(0, 2), kOk);
    EXPECT_TRUE(texture->HasDirtyLevels());
    // IsDirty and ClearDirty are called with the texture's mutex held. HasDirtyLevels is called
    // both without it, above, and with it, below, so it must not lock this mutex itself: a
    // std::mutex cannot be taken twice by one thread.
    std::lock_guard<std::mutex> hold(texture->Mutex());
    EXPECT_TRUE(texture->IsDirty(0, 2));
    // Only the level that was locked for writing is marked; its neighbours stay clean.
    EXPECT_FALSE(texture->IsDirty(0, 0));
    texture->ClearDirty(0, 2);
    EXPECT_FALSE(texture->HasDirtyLevels());
}

TEST(GpuTexture, SurfacesShareTheTexturesReferenceCount) {
    auto tracker = std::make_shared<ObjectTracker>();
    // A plain pointer rather than a Ref, because the test decides the moment at which each
    // reference is dropped.
    Texture* texture = MakeTexture(tracker, Format::A8R8G8B8, 8, 8, 1, TextureType::Cube, Pool::Default);
    EXPECT_EQ(tracker->DefaultPoolObjects(), 1);
    Surface* face = nullptr;
    // A surface obtained here comes with a reference that the caller must release. Faces count
    // from 0, so 5 is the last of the cube's six.
    ASSERT_EQ(texture->GetCubeMapSurface(5, 0, &face), kOk);
    EXPECT_EQ(face->GetContainer(), texture);
    EXPECT_EQ(face->Face(), 5u);
    EXPECT_EQ(face->Maker(), tracker.get());
    texture->Release();
    EXPECT_EQ(tracker->DefaultPoolObjects(), 1) << "the surface keeps its texture";
    // This was the last reference, so the texture goes together with its surfaces, and neither
    // pointer may be used afterwards.
    face->Release();
    EXPECT_EQ(tracker->DefaultPoolObjects(), 0);

    Ref<Texture> volume(MakeTexture(tracker, Format::L8, 4, 4, 1, TextureType::Volume));
    // Starting from a value that is not null proves that the failing call writes null to its
    // output. The pointer is compared but not dereferenced.
    Surface* none = reinterpret_cast<Surface*>(1);
    EXPECT_EQ(volume->GetSurfaceLevel(0, &none), kErrInvalidCall);
    EXPECT_EQ(none, nullptr);
    LockedRect locked;
    EXPECT_EQ(volume->LockRect(0, 0, nullptr, 0, &locked), kErrInvalidCall);
}

TEST(GpuBuffer, LockRangesAndDirtySpans) {
    auto tracker = std::make_shared<ObjectTracker>();
    Ref<VertexBuffer> buffer(new VertexBuffer(tracker, 32, 0, Pool::Managed));
    void* data = nullptr;
    // 28 + 8 = 36 runs past the 32 bytes of the buffer.
    EXPECT_EQ(buffer->Lock(28, 8, &data, 0), kErrInvalidCall);
    // Size 0 means the rest of the buffer, but an offset past the end is still refused. In
    // unsigned arithmetic 32 - 33 would wrap to a huge size, so the offset needs its own check.
    EXPECT_EQ(buffer->Lock(33, 0, &data, 0), kErrInvalidCall);
    ASSERT_EQ(buffer->Lock(24, 0, &data, 0), kOk) << "size 0 runs to the end";
    EXPECT_EQ(buffer->Lock(0, 4, &data, 0), kErrInvalidCall) << "one lock at a time";
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(4, 4, &data, 0), kOk);
    buffer->Unlock();
    ASSERT_EQ(buffer->Lock(0, 0, &data, kLockReadOnly), kOk);
    buffer->Unlock();
    // TakeDirtyRange is called under the buffer's mutex, as the dirty calls are for textures.
    std::lock_guard<std::mutex> hold(buffer->Mutex());
    std::uint32_t begin = 0, end = 0;
    // The buffer keeps one span that covers all writes: locks of 24 to 32 and 4 to 8 join into 4
    // to 32, including the untouched bytes between them. The refused lock at 0 and the read-only
    // lock of the whole buffer would each have pulled the start down to 0 had they counted.
    ASSERT_TRUE(buffer->TakeDirtyRange(&begin, &end));
    EXPECT_EQ(begin, 4u);
    EXPECT_EQ(end, 32u);
    // Taking the range also clears it, so the same bytes are not reported twice.
    EXPECT_FALSE(buffer->TakeDirtyRange(&begin, &end));
}

TEST(GpuDds, HeadersAreCheckedAgainstTheBytes) {
    demodata::DdsLayout cube;
    cube.pixels = demodata::DdsPixels::DXT1;
    cube.width = cube.height = 8;
    cube.levels = 2;
    cube.cube = true;
    demodata::DdsLayout volume;
    volume.pixels = demodata::DdsPixels::L8;
    volume.width = 4;
    volume.height = 4;
    volume.depth = 4;
    demodata::DdsLayout rgb;
    rgb.pixels = demodata::DdsPixels::R8G8B8;
    rgb.width = 3;
    rgb.height = 3;
    // Builds filler of the exact size the layout calls for, by adding up the levels and
    // multiplying by six for a cube. The DXT1 cube has levels of 32 and 8 bytes, so 40 * 6 = 240.
    // The exact size matters because the cases below cut off a single byte and expect a refusal.
    const auto surfaces = [](const demodata::DdsLayout& l) {
        std::size_t n = 0;
        for (std::uint32_t level = 0; level < l.levels; ++level) n += demodata::DdsLevelBytes(l, level);
        return demodata::Bytes(n * (l.cube ? 6 : 1), 0x5A);
    };
    struct Case {
        demodata::Bytes file;
        bool ok;
        Format format;
        TextureType type;
        std::uint32_t levels;
    } cases[] = {
        {demodata::DdsSolidArgb(8, 8, {1, 2, 3, 4}), true, Format::A8R8G8B8, TextureType::Texture2D, 4},
        {demodata::DdsFile(cube, surfaces(cube)), true, Format::DXT1, TextureType::Cube, 2},
        {demodata::DdsFile(volume, surfaces(volume)), true, Format::L8, TextureType::Volume, 1},
        {demodata::DdsFile(rgb, surfaces(rgb)), true, Format::R8G8B8, TextureType::Texture2D, 1},
    };
    for (const Case& c : cases) {
        DdsInfo info;
        std::string why;
        ASSERT_EQ(ParseDds(c.file.data(), c.file.size(), &info, &why), c.ok) << why;
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.levels, c.levels);
        // One byte short of the last surface is refused.
        EXPECT_FALSE(ParseDds(c.file.data(), c.file.size() - 1, &info, &why));
        // The reason must name the missing data, so that the refusal is known to come from the
        // size check and not from some other one.
        EXPECT_NE(why.find("truncated"), std::string::npos);
    }

    demodata::Bytes good = demodata::DdsSolidArgb(4, 4, {1});
    struct Patch {
        // Index of a 32-bit word counted from the start of the file, with the magic as word 0;
        // word 7 therefore begins at byte 28.
        std::size_t word;
        std::uint32_t value;
    };
    // Each inner list makes one broken file. Some need several words changed together, since the
    // pixel format flags in word 20 decide whether the code in word 21 or the masks from word 23
    // on are read.
    const std::vector<std::vector<Patch>> broken = {
        {{0, 0x12345678u}},                    // magic
        {{7, 16}},                             // more levels than 4 x 4 has
        {{3, 0}},                              // height 0
        {{4, 70000}},                          // width out of range
        {{20, 0x4}, {21, 0x30315844u}},        // a four-character code the reader does not take
        {{20, 0x40}, {22, 32}, {23, 0x3FF}},   // masks of no known layout
        {{28, 0x200 | 0x0400}},                // a cube map with one face
    };
    for (const auto& patches : broken) {
        // Each case starts from a fresh copy, so one case's damage does not carry over and hide
        // what the next one tests.
        demodata::Bytes bad = good;
        for (const Patch& p : patches) std::memcpy(bad.data() + p.word * 4, &p.value, 4);
        DdsInfo info;
        // The null last argument shows that a caller may decline the reason, so ParseDds has to
        // check that pointer before writing to it.
        EXPECT_FALSE(ParseDds(bad.data(), bad.size(), &info, nullptr)) << "word " << patches[0].word;
    }
    DdsInfo info;
    // 100 bytes end inside the header, which together with the magic takes 128, so the size must
    // be checked before the fields are read.
    EXPECT_FALSE(ParseDds(good.data(), 100, &info, nullptr));
    EXPECT_FALSE(ParseDds(nullptr, 0, &info, nullptr));
}

// Each field has to be unpacked and averaged alone: red and blue are both (31 + 0 + 1) / 2 = 16
// and green stays 0. Averaging the 16-bit words whole would give 0x7C10, which has red 15 and a
// stray green of 32.
TEST(GpuFilter, BoxFilterAveragesPackedFields) {
    auto tracker = std::make_shared<ObjectTracker>();
    Ref<Texture> texture(MakeTexture(tracker, Format::R5G6B5, 2, 1, 2));
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
    const std::uint16_t texels[2] = {0xF800, 0x001F}; // red, blue
    std::memcpy(locked.bits, texels, sizeof texels);
    texture->UnlockRect(0, 0);
    ASSERT_EQ(FilterTexture(texture.Get()), kOk);
    // That this lock succeeds also shows that FilterTexture leaves the level it filled unlocked.
    ASSERT_EQ(texture->LockRect(0, 1, nullptr, kLockReadOnly, &locked), kOk);
    EXPECT_EQ(*static_cast<std::uint16_t*>(locked.bits), (16u << 11) | 16u) << "half red, half blue";
    texture->UnlockRect(0, 1);

    Ref<Texture> compressed(MakeTexture(tracker, Format::DXT1, 8, 8, 2));
    EXPECT_EQ(FilterTexture(compressed.Get()), kErrNotAvailable);
}

// Four 8-bit channels: a level with a whole 2 x 2 block under each texel and
// one with an edge of extent 1 (2 x 1 to 1 x 1) round each channel's mean to
// the nearest alike, halves up.
TEST(GpuFilter, BoxFilterRoundsEachByteChannel) {
    auto tracker = std::make_shared<ObjectTracker>();
    Ref<Texture> texture(MakeTexture(tracker, Format::A8R8G8B8, 4, 2, 3));
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, 0, nullptr, 0, &locked), kOk);
    // Left block: channel sums 1, 2, 3 and 1019; right block: 5, 4, 0, 6.
    const std::uint8_t top[16] = {0, 0, 0, 255, 1, 1, 0, 255, 1, 1, 0, 0, 2, 1, 0, 2};
    // The level is 4 x 2, so each texel of level 1 covers two texels from each of these rows.
    // Adding 2 before dividing by 4 rounds halves up: the left sums 1, 2, 3 and 1019 become 0, 1,
    // 1 and 255, and the right sums 5, 4, 0 and 6 become 1, 1, 0 and 2.
    const std::uint8_t bottom[16] = {0, 0, 1, 255, 0, 1, 2, 254, 1, 1, 0, 2, 1, 1, 0, 2};
    std::memcpy(locked.bits, top, sizeof top);
    // The second row starts one pitch further on, as reported by the lock, rather than at an
    // assumed 16 bytes.
    std::memcpy(static_cast<std::uint8_t*>(locked.bits) + locked.pitch, bottom, sizeof bottom);
    texture->UnlockRect(0, 0);
    ASSERT_EQ(FilterTexture(texture.Get()), kOk);
    ASSERT_EQ(texture->LockRect(0, 1, nullptr, kLockReadOnly, &locked), kOk);
    const auto* level1 = static_cast<const std::uint8_t*>(locked.bits);
    const std::vector<int> got1(level1, level1 + 8);
    EXPECT_EQ(got1, (std::vector<int>{0, 1, 1, 255, 1, 1, 0, 2}));
    texture->UnlockRect(0, 1);
    ASSERT_EQ(texture->LockRect(0, 2, nullptr, kLockReadOnly, &locked), kOk);
    const auto* level2 = static_cast<const std::uint8_t*>(locked.bits);
    const std::vector<int> got2(level2, level2 + 4);
    // Level 2 is made from the rounded bytes of level 1, not from level 0. Alpha is (255 + 2 + 1)
    // / 2 = 129, while the eight original texels, with a sum of 1025, would average to 128; the
    // third channel would likewise be 0 instead of 1.
    EXPECT_EQ(got2, (std::vector<int>{1, 1, 1, 129})) << "two texels: (a + b + 1) / 2";
    texture->UnlockRect(0, 2);
}

// Bad declarations are skipped without failing the whole table. Five names survive: leading spaces
// are accepted, and the register count may be left out. Dropped are a range that runs past the
// last float register (c254 with 4 ends at c257), an unknown register letter, trailing characters
// after the number, a space between the slashes and the @, and a count of 0.
TEST(GpuConstantTable, DeclarationsMapNamesToRegisters) {
    const std::string text = "//@ world c0 4\n"
                             "  //@ fog c50\n"
                             "//@ counts i3 2\n"
                             "//@ lit b15\n"
                             "//@ diffuse s2\n"
                             "//@ tooFar c254 4\n"
                             "//@ badKind x1\n"
                             "//@ badNumber c1x\n"
                             "// @ spaced c9\n"
                             "//@ zero c9 0\n"
                             "void main() {}\n";
    ConstantTable* raw = nullptr;
    ASSERT_EQ(CreateConstantTable(ShaderStage::Vertex, text.data(), text.size(), &raw), kOk);
    // The Ref takes over the reference that came through the raw pointer and releases it when the
    // test ends.
    Ref<ConstantTable> table(raw);
    EXPECT_EQ(table->ConstantCount(), 5u);
    const ConstantDesc* world = table->GetConstantDesc(table->GetConstantByName(0, "world"));
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->registerSet, RegisterSet::Float4);
    EXPECT_EQ(world->registerCount, 4u);
    const ConstantDesc* diffuse = table->GetConstantDesc(table->GetConstantByName(0, "diffuse"));
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->registerSet, RegisterSet::Sampler);
    EXPECT_EQ(diffuse->registerIndex, 2u);
    // Handle 0 stands for no constant, which is how dropped or unknown names come back.
    EXPECT_EQ(table->GetConstantByName(0, "tooFar"), 0u);
    EXPECT_EQ(table->GetConstantByName(1, "world"), 0u) << "no nested constants";

    PresentParameters params;
    params.backBufferWidth = params.backBufferHeight = 4;
    params.backBufferFormat = Format::A8R8G8B8;
    RecordingDevice device(params);
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(table->SetMatrix(&device, table->GetConstantByName(0, "world"), m), kOk);
    // The matrix goes to c0 to c3, four floats each, so its last element lands at float 15. That
    // element sits on the diagonal and has the same place in a transposed matrix, so this shows
    // that all four registers were written and not the order of the rows.
    EXPECT_EQ(device.VertexFloats()[15], 16.0f);
    EXPECT_EQ(table->SetFloat(&device, table->GetConstantByName(0, "fog"), 0.25f), kOk);
    // Register c50 begins at float 50 * 4 = 200.
    EXPECT_EQ(device.VertexFloats()[200], 0.25f);
    // This number needs more than the 24 bits a float holds exactly, so a detour through float
    // would turn it into 123456792 and be noticed.
    EXPECT_EQ(table->SetInt(&device, table->GetConstantByName(0, "counts"), 123456789), kOk);
    EXPECT_EQ(device.CallsOf(Call::SetVertexShaderConstantI).at(0).data.at(0), 123456789u);
    EXPECT_EQ(table->SetBool(&device, table->GetConstantByName(0, "lit"), true), kOk);
    EXPECT_EQ(device.CallsOf(Call::SetVertexShaderConstantB).at(0).args[0], 15u);
    // A sampler has no value to set, so the setter refuses it even though the handle is valid.
    EXPECT_EQ(table->SetFloat(&device, table->GetConstantByName(0, "diffuse"), 1.0f), kErrInvalidCall);
    EXPECT_EQ(table->SetFloat(&device, 0, 1.0f), kErrInvalidCall);
}

} // namespace

namespace {

// PNG stores its lengths, checksums and sizes with the high byte first. The casts come before the
// shifts because a byte is promoted to a signed int, in which 0x89 << 24 would not fit.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// A PNG read back by its chunks, each checked against its CRC, and its image
// data inflated.
struct ReadPng {
    // Set only by the last step of ReadBackPng, so each early return reports failure.
    bool ok = false;
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> header;
    // The inflated image data: each row has one filter byte followed by 4 bytes a pixel.
    std::vector<std::uint8_t> rows;
};

ReadPng ReadBackPng(const std::vector<std::uint8_t>& file) {
    ReadPng png;
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return png;
    std::vector<std::uint8_t> packed;
    bool ended = false;
    for (std::size_t at = 8; at < file.size();) {
        // A chunk takes at least 12 bytes: 4 each for the length, the type and the CRC.
        if (file.size() - at < 12) return png;
        const std::uint32_t length = BigEndian32(&file[at]);
        // The length comes from the file, so it is compared with what is left instead of being
        // added to the position, where a huge value could wrap. Past this check the data and its
        // CRC are known to lie inside the file.
        if (file.size() - at - 12 < length) return png;
        const std::uint8_t* type = &file[at + 4];
        const std::uint8_t* data = type + 4;
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes starting at the type.
        if (crc32(crc32(0, nullptr, 0), type, length + 4) != BigEndian32(data + length)) return png;
        if (std::memcmp(type, "IHDR", 4) == 0) png.header.assign(data, data + length);
        // One compressed stream may be split over several IDAT chunks, so they are joined in file
        // order before inflating.
        if (std::memcmp(type, "IDAT", 4) == 0) packed.insert(packed.end(), data, data + length);
        // The end chunk counts only if it finishes exactly at the end of the file, so trailing
        // bytes make the read fail.
        if (std::memcmp(type, "IEND", 4) == 0) ended = at + 12 + length == file.size();
        at += 12 + length;
    }
    if (!ended || png.header.size() != 13) return png;
    png.width = BigEndian32(&png.header[0]);
    png.height = BigEndian32(&png.header[4]);
    // Sized for four 8-bit channels. A file with other settings would inflate to a different size
    // and fail the comparison below, in most cases before the header bytes are looked at.
    png.rows.resize((static_cast<std::size_t>(png.width) * 4 + 1) * png.height);
    uLongf size = static_cast<uLongf>(png.rows.size());
    // uncompress takes the room available in size and puts the real length there, so data that is
    // too long gives an error and data that is too short fails the comparison.
    png.ok = uncompress(png.rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
             size == png.rows.size();
    return png;
}

} // namespace

TEST(GpuPictures, PngReadsBackTheSurfaceAndIsPacked) {
    PresentParameters params;
    // The back buffer differs in size from the picture, so the sizes checked later can only come
    // from the texture that was saved.
    params.backBufferWidth = 64;
    params.backBufferHeight = 48;
    params.backBufferFormat = Format::A8R8G8B8;
    params.windowed = true;
    RecordingDevice device(params);
    constexpr std::uint32_t kW = 96, kH = 64;
    Ref<Texture> picture;
    ASSERT_EQ(device.CreateTexture(kW, kH, 1, 0, Format::A8R8G8B8, Pool::Managed, picture.Out()), kOk);
    // Sky over ground, like a frame of the game, with one row of distinct
    // pixels to show each lands where it belongs; alpha is not saved.
    const auto colour = [](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
        if (y == 5) return 0x10000000u | x << 16 | (255 - x) << 8 | (x * 7 & 0xFF);
        return y < kH / 2 ? 0x804080F0u : 0xFF30A020u;
    };
    LockedRect locked;
    ASSERT_EQ(picture->LockRect(0, 0, nullptr, 0, &locked), kOk);
    for (std::uint32_t y = 0; y < kH; ++y)
        for (std::uint32_t x = 0; x < kW; ++x) {
            const std::uint32_t c = colour(x, y);
            std::memcpy(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch + x * 4, &c, 4);
        }
    ASSERT_EQ(picture->UnlockRect(0, 0), kOk);

    testsupport::TempDir dir;
    const std::string path = dir / "shot.png";
    ASSERT_EQ(SaveTextureToFile(&device, path.c_str(), ImageFileType::Png, picture.Get()), kOk);
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ReadPng png = ReadBackPng(file);
    // Stops the test here on failure, because the code below indexes into the header and the rows.
    ASSERT_TRUE(png.ok) << "a valid PNG of " << file.size() << " bytes";
    EXPECT_EQ(png.width, kW);
    EXPECT_EQ(png.height, kH);
    // The header holds the width in bytes 0 to 3 and the height in 4 to 7; byte 8 is the bit depth
    // and byte 9 the colour type.
    EXPECT_EQ(png.header[8], 8) << "8 bits a sample";
    EXPECT_EQ(png.header[9], 6) << "RGBA";
    const std::size_t rowBytes = kW * 4 + 1;
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < kH; ++y) {
        const std::uint8_t* row = &png.rows[y * rowBytes];
        // Filter 0 means the bytes after it are the pixels themselves, which is what lets the loop
        // below compare them directly.
        EXPECT_EQ(row[0], 0) << "row " << y << " unfiltered";
        for (std::uint32_t x = 0; x < kW; ++x) {
            const std::uint32_t c = colour(x, y);
            const std::uint8_t* p = row + 1 + x * 4;
            // Adds at most 1 per pixel, so a broken picture gives one failure with a count rather
            // than thousands of messages. The file holds red, green, blue, alpha, while the
            // texture's value keeps red in bits 16 to 23.
            wrong += p[0] != (c >> 16 & 0xFF) || p[1] != (c >> 8 & 0xFF) || p[2] != (c & 0xFF) || p[3] != 0xFF;
        }
    }
    EXPECT_EQ(wrong, 0u);
    // Stored, the rows alone would take 24,640 bytes; two flat halves and a
    // row of gradients pack to well under a tenth.
    EXPECT_LT(file.size(), png.rows.size() / 10);
}
