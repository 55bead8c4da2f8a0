// The kart loading backdrop: the object alone, the object with its textures
// (the list's block kept with the list until both are freed), and every
// header, record and name offset that leaves the data refused with nothing
// kept.
#include "src/CartCommon/carLoadBack.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/demo_files.h"
#include "tools/demodata/textures/console_texture_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace carloadback_test {

using demodata::Bytes;

// Assembles backdrop data in memory, gives it to KartBackdropBuild and checks what is kept or
// refused. Make lays out a valid set with Put32 and a one-texture archive from Solid, and the
// refusal test then changes one word of it for each case. Header offsets count from the start of
// the data, while those inside the object and list blocks count from their own block. A successful
// build leaves its blocks in the KartBackdrop until KartBackdropFree.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, 0);
    std::memcpy(b.data() + at, &v, 4);
}

demodata::ConsoleTexture Solid(std::int32_t index) {
    demodata::ConsoleTexture t;
    t.format = demodata::kGvrRgb5a3;
    t.width = t.height = 4;
    // Sixteen texels fill the 4 by 4 image. They go in high byte first, unlike the header words,
    // which Put32 copies in host order.
    for (int i = 0; i < 16; ++i) demodata::PutBE16(t.texels, 0xFC00);
    t.globalIndex = index;
    return t;
}

// Header, object block (root at +4: one empty node), texture-list block
// (record at +4, one entry at +12, its name at +24), archive.
struct Backdrop {
    Bytes data;
    // The parts follow each other without gaps: five header words make 20, 20 + 56 = 76, and 76 +
    // 32 = 108. A change to one size moves every later offset.
    std::size_t objectAt = 20, objectSize = 56, texAt = 76, texSize = 32, archiveAt = 108;
};
Backdrop Make(bool textures) {
    Backdrop b;
    Bytes& d = b.data;
    d.assign(b.archiveAt, 0);
    Put32(d, 0, static_cast<std::uint32_t>(b.objectAt));
    Put32(d, 4, static_cast<std::uint32_t>(b.objectSize));
    Put32(d, 8, static_cast<std::uint32_t>(b.texAt));
    // A size of 0 alone means no textures; the list block and the archive are still in the data.
    Put32(d, 12, textures ? static_cast<std::uint32_t>(b.texSize) : 0u);
    Put32(d, 16, static_cast<std::uint32_t>(b.archiveAt));
    Put32(d, b.objectAt, 4);
    Put32(d, b.texAt, 4);       // the record
    Put32(d, b.texAt + 4, 12);  // entries
    Put32(d, b.texAt + 8, 1);   // count
    Put32(d, b.texAt + 12, 24); // the entry's name
    Put32(d, b.texAt + 16, 0);
    Put32(d, b.texAt + 20, 0xFFFFFFFFu);
    // Five bytes include the ending zero. The name has bytes 24 to 31 of the block, which ends at
    // 32.
    std::memcpy(d.data() + b.texAt + 24, "tex0", 5);
    const Bytes archive = demodata::ConsoleTextureArchive({Solid(700)}, demodata::kArchiveIndices);
    d.insert(d.end(), archive.begin(), archive.end());
    return b;
}

class KartBackdropTest : public textest::TextureTest {};

TEST_F(KartBackdropTest, ObjectWithoutTextures) {
    Backdrop b = Make(false);
    KartBackdrop out{};
    ASSERT_EQ(KartBackdropBuild(b.data.data(), b.data.size(), &out), 1);
    ASSERT_NE(out.object, nullptr);
    EXPECT_EQ(out.texList, nullptr);
    // The object lies inside its block, at the root offset of 4, so it is the block that gets
    // freed and not the object pointer.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(out.object), static_cast<unsigned char*>(out.objectBlock) + 4);
    KartBackdropFree(&out);
    EXPECT_EQ(out.objectBlock, nullptr);
}

TEST_F(KartBackdropTest, TextureListStaysWithItsBlock) {
    Backdrop b = Make(true);
    KartBackdrop out{};
    ASSERT_EQ(KartBackdropBuild(b.data.data(), b.data.size(), &out), 1);
    ASSERT_NE(out.texList, nullptr);
    ASSERT_NE(out.texBlock, nullptr);
    // The list and its name live in the kept block, which is still live.
    EXPECT_EQ(MemBlockMark(out.texBlock), kBlockMarkLive);
    const auto* base = static_cast<const unsigned char*>(out.texBlock);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(out.texList), base + 4);
    EXPECT_STREQ(out.texList->textures.get()[0].name.get(), "tex0");
    EXPECT_NE(out.texList->textures.get()[0].texture.get(), nullptr);
    // The address is copied first, because freeing clears the block pointers in out.
    void* block = out.texBlock;
    KartBackdropFree(&out);
    EXPECT_EQ(MemBlockMark(block), kBlockMarkFreed);
}

TEST_F(KartBackdropTest, OffsetsOutsideTheDataAreRefused) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    const Backdrop good = Make(true);
    const std::uint32_t size = static_cast<std::uint32_t>(good.data.size());
    const Case cases[] = {
        {"object offset past the end", 0, size},
        {"object size past the end", 4, size},
        {"object size not in words", 4, 54},
        {"object size wrapping", 4, 0xFFFFFFF0u},
        {"root past the block", good.objectAt, 8},
        {"texture block past the end", 12, size},
        {"texture offset past the end", 8, size - 8},
        {"archive past the end", 16, size},
        {"list record past its block", good.texAt, 28},
        {"entries past their block", good.texAt + 4, 24},
        {"entry count past the block", good.texAt + 8, 3},
        {"name past its block", good.texAt + 12, 40},
        {"name without its end", good.texAt + 12, 31},
    };
    // Some cases fail only through a sum. Three entries of 12 bytes from offset 12 end at 48, past
    // the 32-byte block. The wrapping size gives 20 + 0xFFFFFFF0 = 4 in 32 bits, which a plain end
    // check would accept.
    for (const Case& c : cases) {
        Backdrop b = Make(true);
        // Offset 31 is the block's last byte, and it is zero in the good data, which would read as
        // a valid empty name. Filling the name with x leaves no end inside the block.
        if (std::strcmp(c.what, "name without its end") == 0) std::memset(b.data.data() + b.texAt + 24, 'x', 8);
        Put32(b.data, c.at, c.value);
        // The object starts as a non-null dummy, so the null check below proves that a refused
        // build clears it.
        KartBackdrop out{reinterpret_cast<qzObject*>(1), nullptr, nullptr, nullptr};
        EXPECT_EQ(KartBackdropBuild(b.data.data(), b.data.size(), &out), 0) << c.what;
        EXPECT_EQ(out.object, nullptr) << c.what;
        EXPECT_EQ(out.objectBlock, nullptr) << c.what;
        EXPECT_EQ(out.texBlock, nullptr) << c.what;
    }
    KartBackdrop out{};
    // One byte short of the 20-byte header.
    EXPECT_EQ(KartBackdropBuild(good.data.data(), 19, &out), 0);
}

TEST_F(KartBackdropTest, MissingFileAllocatesNothing) {
    std::vector<unsigned char> work(4096);
    KartBackdrop out{};
    EXPECT_EQ(KartBackdropLoad("no_such_backdrop.prs", work.data(), work.size(), &out), 0);
    EXPECT_EQ(out.objectBlock, nullptr);
}

} // namespace carloadback_test
