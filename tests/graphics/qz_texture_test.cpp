// The texture table and memory list: claiming records by id, sharing a
// texture between lists, release of a list and of everything, the current
// texture and the stage binds, and palette chunks.
#include "graphics/texture/qz_texture.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "tests/graphics/texture_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::Texture;

class TextureTable : public textest::TextureTest {
  protected:
    // A created 4 x 4 texture, as a loader would store it.
    static Texture* Made() {
        auto* texture = new Texture();
        EXPECT_TRUE(texture->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1, PixelFormat::A8R8G8B8, 1,
                                    Magic::RenderCore::ResourcePool::Managed, 0));
        return texture;
    }
    // Entry i of `list` given the record of `id` with a fresh texture.
    static void Load(qzTexList* list, std::uint32_t i, int id) {
        const int index = qzTextureClaim(id);
        ASSERT_GE(index, 0);
        qzTextureMemList[index].record->desc.texture = Made();
        list->textures.get()[i].texture = &qzTextureMemList[index];
    }
};

TEST_F(TextureTable, InitialisedBlocksAreAllFree) {
    for (int i : {0, 1, kTextureTableRecords - 1}) {
        EXPECT_EQ(qzTextureTable[i].id, -1);
        EXPECT_EQ(qzTextureTable[i].desc.texture, nullptr);
        EXPECT_EQ(qzTextureMemList[i].palette, -1);
        EXPECT_EQ(qzTextureMemList[i].record, nullptr);
        EXPECT_EQ(qzTextureMemList[i].useCount, 0);
    }
    EXPECT_EQ(qzTextureFind(-1), -1);
    EXPECT_EQ(qzTextureDescGet(5), nullptr);
}

TEST_F(TextureTable, AllocatedIdsAreFoundAndRecordsWithoutIdStayApart) {
    const int a = qzTextureAlloc(42);
    ASSERT_GE(a, 0);
    EXPECT_EQ(qzTextureFind(42), a);
    EXPECT_EQ(qzTextureDescGet(42), &qzTextureMemList[a].record->desc);
    EXPECT_EQ(qzTextureMemList[a].record->refCount, 1);
    EXPECT_EQ(qzTextureMemList[a].useCount, 1);
    EXPECT_EQ(qzTexturesInUse, 1);

    // Textures without a global index keep id -1 while in use: each gets a
    // table record of its own, never one already taken.
    const int b = qzTextureAlloc(-1);
    const int c = qzTextureAlloc(-1);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(qzTextureMemList[b].record, qzTextureMemList[c].record);
    EXPECT_NE(qzTextureMemList[b].record, qzTextureMemList[a].record);
    EXPECT_EQ(qzTextureFind(-1), -1);
    EXPECT_EQ(qzTexturesInUse, 3);
}

TEST_F(TextureTable, FullTablesReportErrorSeven) {
    for (int i = 0; i < kTextureTableRecords; ++i)
        ASSERT_GE(qzTextureAlloc(i), 0);
    qzTextureError = 0;
    EXPECT_EQ(qzTextureAlloc(99999), -1);
    EXPECT_EQ(qzTextureError, kTextureErrorNoFreeRecord);
    qzTextureRecord* record = reinterpret_cast<qzTextureRecord*>(1);
    EXPECT_EQ(qzTextureFindFree(&record), -1);
    EXPECT_EQ(record, nullptr);
}

TEST_F(TextureTable, ListsSharingAnIdShareOneTextureUntilTheLastRelease) {
    const std::size_t before = LiveTextures();
    qzTexList* first = List({"a"});
    qzTexList* second = List({"b"});
    Load(first, 0, 7);
    Load(second, 0, 7);
    EXPECT_EQ(first->textures.get()[0].texture.get(), second->textures.get()[0].texture.get());
    EXPECT_EQ(LiveTextures(), before + 1); // the second load replaced the first picture
    const qzTextureDesc* desc = qzTextureDescGet(7);
    ASSERT_NE(desc, nullptr);

    EXPECT_EQ(qzTexListRelease(first), 1);
    EXPECT_EQ(first->textures.get()[0].texture.get(), nullptr);
    EXPECT_NE(desc->texture, nullptr);
    EXPECT_GE(qzTextureFind(7), 0);

    qzCurrentMaterial->texId = 7;
    EXPECT_EQ(qzTexListRelease(second), 1);
    EXPECT_EQ(qzTextureFind(7), -1);
    EXPECT_EQ(LiveTextures(), before);
    EXPECT_EQ(qzTexturesInUse, 0);
    EXPECT_EQ(qzCurrentMaterial->texId, -1);
}

TEST_F(TextureTable, ReleasingEntriesWithoutRecordsCarriesOn) {
    qzTexList* list = List({"x", "y", "z"});
    Load(list, 0, 1);
    // Entry 1 was never loaded (it still holds the id it asks for); entry 2
    // points at a memory record whose table record is gone.
    const int orphan = qzTextureAlloc(3);
    list->textures.get()[2].texture = &qzTextureMemList[orphan];
    qzTextureMemList[orphan].record = nullptr;
    EXPECT_EQ(qzTexListRelease(list), -1);
    EXPECT_EQ(qzTextureMissingIndex, 2);
    EXPECT_EQ(qzTextureFind(1), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->textures.get()[i].texture.get(), nullptr);
    // A second release finds nothing to drop and touches nothing.
    EXPECT_EQ(qzTexListRelease(list), -1);
}

TEST_F(TextureTable, ReleaseAllKeepsNothingButTexturesTheirOwnersKeep) {
    const std::size_t before = LiveTextures();
    qzTexList* list = List({"a", "b", "c"});
    Load(list, 0, 11);
    Load(list, 1, -1); // a console texture without a global index
    Load(list, 2, 12);
    Texture* kept = qzTextureDescGet(12)->texture;
    qzTextureDescGet(12)->flags = kTexDescFlagKept;
    qzCurrentMaterial->texId = 11;
    ASSERT_EQ(LiveTextures(), before + 3);

    qzTextureReleaseAll();
    EXPECT_EQ(LiveTextures(), before + 1); // only the kept one
    for (int i = 0; i < kTextureTableRecords; ++i) {
        ASSERT_EQ(qzTextureTable[i].id, -1);
        ASSERT_EQ(qzTextureTable[i].desc.texture, nullptr);
        ASSERT_EQ(qzTextureMemList[i].record, nullptr);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
    EXPECT_EQ(qzCurrentMaterial->texId, -1);
    // Every record is free again.
    EXPECT_GE(qzTextureAlloc(5), 0);
    delete kept;
}

// The current description is dropped exactly when its record is cleared:
// kept while another list still shares the record, forgotten when the last
// holder lets go, so a record claimed afterwards for another picture is never
// taken for the texture that was current.
TEST_F(TextureTable, ReleasedRecordsStopBeingTheCurrentDescription) {
    qzTexList* alpha = List({"cut"});
    qzTexList* other = List({"other"});
    qzTexList* first = List({"shared"});
    qzTexList* second = List({"shared"});
    Load(alpha, 0, 30);
    Load(other, 0, 31);
    Load(first, 0, 32);
    Load(second, 0, 32);
    const auto current = [](qzTexList* list) {
        qzTexListSetCurrent(list);
        qzTextureSetCurrent(0);
        return qzCurrentMaterial->texDesc;
    };

    const void* shared = current(first);
    ASSERT_EQ(shared, qzTextureDescGet(32));
    EXPECT_EQ(qzTexListRelease(first), 1);
    EXPECT_EQ(qzCurrentMaterial->texDesc, shared); // the second list still holds it
    EXPECT_EQ(qzTexListRelease(other), 1);
    EXPECT_EQ(qzCurrentMaterial->texDesc, shared); // another record went
    EXPECT_EQ(qzTexListRelease(second), 1);
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);

    qzTextureDescGet(30)->format = 14; // a cut-out picture
    ASSERT_NE(current(alpha), nullptr);
    EXPECT_EQ(qzTexListRelease(alpha), 1);
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);
    // The freed record takes the next picture, also a cut-out one: the
    // material's depth state must not follow a texture nobody made current.
    qzTexList* next = List({"next"});
    Load(next, 0, 40);
    qzTextureDescGet(40)->format = 14;
    qzCurrentMaterial->attr = 0;
    qzMaterialApply();
    EXPECT_EQ(qzDepthStateGet(), kDepthTranslucent);
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);

    ASSERT_NE(current(next), nullptr);
    qzTextureReleaseAll();
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);

    // A table moved to another block leaves no description in the old one.
    qzTexList* last = List({"last"});
    Load(last, 0, 50);
    ASSERT_NE(current(last), nullptr);
    EXPECT_EQ(qzTexListRelease(last), 1);
    ASSERT_GE(qzTextureAlloc(51), 0);
    qzCurrentMaterial->texDesc = qzTextureDescGet(51);
    qzTextureTableInit(static_cast<qzTextureRecord*>(Low(sizeof(qzTextureRecord) * kTextureTableRecords)));
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);
    qzTextureListInit(qzTextureMemList); // the memory records pointed into the old block
}

TEST_F(TextureTable, CurrentTextureAndStageBinds) {
    qzTexList* list = List({"a", "b"});
    Load(list, 0, 20);
    Load(list, 1, 21);
    qzTextureDescGet(21)->flags = kTexDescFlagMipChain | kTexDescFlagPalette;
    qzTextureMemList[qzTextureFind(21)].palette = 9;
    qzTexListSetCurrent(list);
    EXPECT_EQ(qzCurrentMaterial->texList, list);

    EXPECT_EQ(qzTextureSetCurrent(1), 1);
    EXPECT_EQ(qzCurrentMaterial->texDesc, qzTextureDescGet(21));
    EXPECT_EQ(qzCurrentMaterial->texId, 21);
    EXPECT_EQ(qzCurrentMaterial->texIndex, 1);
    qzTextureSetCurrent(5); // past the list: nothing current
    EXPECT_EQ(qzCurrentMaterial->texDesc, nullptr);
    EXPECT_EQ(qzCurrentMaterial->texId, -1);

    struct Case {
        int flags, wrapS, wrapT;
    } cases[] = {{0, 1, 1}, {0x2000, 0, 1}, {0x8000, 2, 2}, {0x1000, 1, 0}, {0x4000, 1, 1}, {0x3000, 0, 0}};
    for (const Case& c : cases) {
        qzTextureBindTinyStage(0x4001, c.flags, 2); // texture 1 (bits 0-12)
        const QXVTexBinding* bind = qzStageBinding(2);
        EXPECT_EQ(bind->texture, qzTextureDescGet(21)->texture);
        EXPECT_EQ(bind->wrapS, c.wrapS) << std::hex << c.flags;
        EXPECT_EQ(bind->wrapT, c.wrapT) << std::hex << c.flags;
        EXPECT_EQ(bind->flag, 1u);
        EXPECT_EQ(bind->palette, 9);
    }
    // The stage form reads a V mirror from the sign bit of the 16-bit flags.
    qzTextureBindTinyStage(0, 0x8000 | 0x2000, 3);
    EXPECT_EQ(qzStageBinding(3)->wrapT, 2);
    EXPECT_EQ(qzStageBinding(3)->palette, -1);
    EXPECT_EQ(qzStageBinding(8), nullptr);

    qzTextureBindTiny(0, 0);
    EXPECT_EQ(qzTinyTextureDesc(), qzTextureDescGet(20));
    qzTextureBindTiny(77, 0);
    EXPECT_EQ(qzTinyTextureDesc(), nullptr);
}

TEST_F(TextureTable, PaletteChunks) {
    std::vector<unsigned char> chunk = {'G',  'V',  'P',  'L',  12,   0,    0, 0, 0x00, 0x02,
                                        0x12, 0x34, 0x00, 0x10, 0xAB, 0xCD, 1, 2, 3,    4};
    qzPaletteRecord palette{};
    qzTextureError = 7;
    ASSERT_EQ(qzPaletteLoad(&palette, chunk.data(), chunk.size()), 0);
    EXPECT_EQ(qzTextureError, 0);
    EXPECT_EQ(palette.type, 2);
    EXPECT_EQ(palette.fields[0], 0x1234);
    EXPECT_EQ(palette.fields[1], 0x0010);
    EXPECT_EQ(palette.fields[2], 0xABCD);
    EXPECT_EQ(palette.data, chunk.data() + 16);
    EXPECT_EQ(palette.size, 4u);
    // Loading the same chunk again gives the same fields: nothing is swapped in place.
    ASSERT_EQ(qzPaletteLoad(&palette, chunk.data(), chunk.size()), 0);
    EXPECT_EQ(palette.fields[0], 0x1234);

    // A size past the bytes at hand is held to them.
    chunk[4] = 200;
    ASSERT_EQ(qzPaletteLoad(&palette, chunk.data(), chunk.size()), 0);
    EXPECT_EQ(palette.size, 4u);

    chunk[0] = 'P';
    EXPECT_EQ(qzPaletteLoad(&palette, chunk.data(), chunk.size()), -1);
    EXPECT_EQ(qzPaletteLoad(&palette, chunk.data(), 10), -1);
}

} // namespace
