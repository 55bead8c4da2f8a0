// Texture lists by name: the picture archive and the console archive, new
// lists, the 512-entry temporary, the lists kept across a game mode, stage
// pair tables and binding model lists by entry name.
#include "src/core/texture.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texture.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dds_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/result_pictures_writer.h"
#include "tools/demodata/textures/title_screen_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

demodata::ReplacementPicture Picture(const std::string& name, std::int32_t id) {
    demodata::ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.dds = demodata::DdsSolidArgb(4, 4, {0xFF0000FFu});
    return p;
}

demodata::ConsoleTexture Rgb5a3(std::int32_t index) {
    demodata::ConsoleTexture t;
    t.format = demodata::kGvrRgb5a3;
    t.width = t.height = 4;
    for (int i = 0; i < 16; ++i)
        demodata::PutBE16(t.texels, 0xFC00);
    t.globalIndex = index;
    return t;
}

class TexlistByName : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        TexlistListMarkEmpty();
    }
    void TearDown() override {
        TexlistListMarkEmpty();
        TextureTest::TearDown();
    }
    void Replacement(const std::string& list, const std::vector<demodata::ReplacementPicture>& pictures) {
        ASSERT_TRUE(demodata::WriteReplacementPak(DataPath("prs"), list, pictures));
    }
    static std::int32_t IdOf(const qzTexList* list, std::uint32_t i) {
        const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
        return p && p->record ? p->record->id : -100;
    }
};

TEST_F(TexlistByName, PictureArchiveThenConsoleArchive) {
    Replacement("PAKTEX", {Picture("a", 600), Picture("b", 601)});
    Data("CONTEX.PRS", demodata::PrsCompress(demodata::ConsoleTextureArchive({Rgb5a3(610), Rgb5a3(611)},
                                                                             demodata::kArchiveIndices)));
    struct Case {
        const char* name;
        int result;
        std::int32_t first, second;
    } cases[] = {{"PAKTEX", 1, 600, 601}, {"CONTEX", 1, 610, 611}, {"NOSUCH", -1, -100, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qzTexList* list = List({"x", "y"});
        const char* firstName = list->textures.get()[0].name.get();
        list->textures.get()[0].texture = nullptr;
        list->textures.get()[1].texture = nullptr;
        // A failed load copies what the temporary holds; start it empty.
        EXPECT_EQ(TexlistLoad(c.name, list), c.result);
        if (c.result == 1) {
            EXPECT_EQ(IdOf(list, 0), c.first);
            EXPECT_EQ(IdOf(list, 1), c.second);
            EXPECT_EQ(qzTexListRelease(list), 1);
        }
        EXPECT_EQ(list->textures.get()[0].name.get(), firstName) << "names stay";
    }
    EXPECT_EQ(qzTexturesInUse, 0);
}

// The demo set's result pictures: the window parts, captions and labels, the
// perfect mark and the five rank letters, each a picture of its own id.
TEST_F(TexlistByName, TheDemoSetsResultPicturesAreTheirOwn) {
    ASSERT_TRUE(demodata::WriteResultPictures(DataPath("prs")));
    qzTexList* list = TexlistCreate("RESULT");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, static_cast<std::uint32_t>(demodata::kResultPictures));
    for (std::uint32_t i = 0; i < list->count; ++i)
        EXPECT_EQ(IdOf(list, i), demodata::kResultFirstId + static_cast<std::int32_t>(i)) << i;
    const struct {
        std::uint32_t index, width, height;
    } rows[] = {{0, 32, 32}, {3, 128, 32}, {21, 128, 32}, {26, 128, 32}, {27, 64, 64}, {31, 64, 64}};
    for (const auto& row : rows) {
        const qzTextureMemRecord* p = list->textures.get()[row.index].texture.get();
        ASSERT_TRUE(p && p->record) << row.index;
        EXPECT_EQ(p->record->desc.width, row.width) << row.index;
        EXPECT_EQ(p->record->desc.height, row.height) << row.index;
    }
    TexlistRelease(list);
}

// A name that loads nothing leaves the list without textures: a copy of what
// the temporary holds from the load before would be released a second time
// with the list, under the first list's feet.
TEST_F(TexlistByName, AFailedLoadHandsOnNoTexturesOfTheLoadBefore) {
    Replacement("PAKTEX", {Picture("a", 600), Picture("b", 601)});
    qzTexList* first = List({"x", "y"});
    ASSERT_EQ(TexlistLoad("PAKTEX", first), 1);
    ASSERT_EQ(IdOf(first, 1), 601);
    qzTexList* second = List({"x", "y"});
    EXPECT_EQ(TexlistLoad("NOSUCH", second), -1);
    EXPECT_EQ(second->textures.get()[0].texture.get(), nullptr);
    EXPECT_EQ(second->textures.get()[1].texture.get(), nullptr);
    qzTexListRelease(second);
    EXPECT_EQ(qzTexturesInUse, 2) << "the first list's textures stay";
    EXPECT_EQ(IdOf(first, 0), 600);
    EXPECT_EQ(qzTexListRelease(first), 1);
    EXPECT_EQ(qzTexturesInUse, 0);
}

// A list that claims more entries than its archive holds gets no texture past
// the archive's end, not one an earlier load handed to another list.
TEST_F(TexlistByName, EntriesPastTheArchivesEndTakeNoTexturesOfTheLoadBefore) {
    Replacement("PAKTEX", {Picture("a", 600), Picture("b", 601)});
    Replacement("ONETEX", {Picture("c", 602)});
    qzTexList* first = List({"x", "y"});
    ASSERT_EQ(TexlistLoad("PAKTEX", first), 1);
    qzTexList* second = List({"x", "y"});
    second->textures.get()[1].texture = nullptr;
    ASSERT_EQ(TexlistLoad("ONETEX", second), 1);
    EXPECT_EQ(IdOf(second, 0), 602);
    EXPECT_EQ(second->textures.get()[1].texture.get(), nullptr);
    qzTexListRelease(second);
    EXPECT_EQ(qzTexturesInUse, 2) << "the first list's textures stay";
    EXPECT_EQ(IdOf(first, 1), 601);
    EXPECT_EQ(qzTexListRelease(first), 1);
    EXPECT_EQ(qzTexturesInUse, 0);
}

// The demo set's "PRESSSTART" list, shown over demo play: one picture of 256 x 32.
TEST_F(TexlistByName, TheDemoSetHasAPressStartList) {
    ASSERT_TRUE(demodata::WriteDemoTextures(DataPath("")));
    qzTexList* list = TexlistCreate("PRESSSTART");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1u);
    const qzTextureMemRecord* p = list->textures.get()[0].texture.get();
    ASSERT_TRUE(p && p->record);
    EXPECT_EQ(p->record->desc.width, 256u);
    EXPECT_EQ(p->record->desc.height, 32u);
    ASSERT_NE(p->record->desc.texture, nullptr);
    EXPECT_TRUE(p->record->desc.texture->IsValid());
    TexlistRelease(list);
}

// The title module's lists: the picture counts its screens draw from, and the
// logo pictures larger than the plain tiles.
TEST_F(TexlistByName, TheDemoSetHasTheTitleModuleLists) {
    ASSERT_TRUE(demodata::WriteTitleScreenPictures(DataPath("")));
    struct Case {
        const char* name;
        std::uint32_t count;
        int logoFrom, logoTo; // logo pictures of 256 x 256; the others are 32 x 32
    };
    const Case cases[] = {
        {"LOGOVPZTEX", 17, 16, 16},    {"LOGOVPZTEXE", 17, 16, 16}, {"SHOWTITLEATEX", 8, 0, 0},
        {"SHOWTITLEBTEX", 15, 11, 14}, {"SHOWSELECTTEX", 4, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qzTexList* list = TexlistCreate(c.name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count, c.count);
        for (int i = 0; i < static_cast<int>(list->count); ++i) {
            const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
            ASSERT_TRUE(p && p->record);
            EXPECT_EQ(p->record->desc.width, i >= c.logoFrom && i <= c.logoTo ? 256u : 32u) << i;
        }
        TexlistRelease(list);
    }
}

TEST_F(TexlistByName, CreateMakesAListAndReleaseGivesItBack) {
    Replacement("NEWTEX", {Picture("a", 620), Picture("b", 621), Picture("c", 622)});
    qzTexList* list = TexlistCreate("NEWTEX");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3u);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(list->textures.get()),
              reinterpret_cast<unsigned char*>(list) + 12);
    EXPECT_EQ(list->textures.get()[0].name.get(), nullptr);
    EXPECT_EQ(IdOf(list, 2), 622);
    EXPECT_EQ(qzTexturesInUse, 3);
    TexlistRelease(list);
    EXPECT_EQ(qzTexturesInUse, 0);
    // A name that loads nothing gives no list, rather than a copy of the
    // textures the temporary still holds from the last load.
    EXPECT_EQ(TexlistCreate("NOSUCH"), nullptr);
    TexlistRelease(nullptr);
}

TEST_F(TexlistByName, TheTemporaryHoldsAt512Entries) {
    std::vector<demodata::ReplacementPicture> pictures;
    for (int i = 0; i < 513; ++i)
        pictures.push_back(Picture(std::string("p").append(std::to_string(i)), 700 + i));
    Replacement("BIGTEX", pictures);

    qzTexList* created = TexlistCreate("BIGTEX");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->count, kTexlistLoadCapacity);
    EXPECT_EQ(IdOf(created, 511), 700 + 511);

    // A list that claims more entries than the temporary has keeps its own
    // beyond the 512th.
    qzTexList* list = EmptyList(600, 600);
    for (std::uint32_t i = 0; i < 600; ++i)
        list->textures.get()[i].attr = 0xABCu;
    EXPECT_EQ(TexlistLoad("BIGTEX", list), 1);
    EXPECT_EQ(IdOf(list, 511), 700 + 511);
    EXPECT_EQ(list->textures.get()[512].attr, 0xABCu);
    EXPECT_EQ(list->textures.get()[599].texture.get(), nullptr);
    list->count = 512;
    qzTexListRelease(list);
    TexlistRelease(created);
    EXPECT_EQ(qzTexturesInUse, 0);
}

TEST_F(TexlistByName, ListsKeptForTheModeAreFreedWithIt) {
    Replacement("CONSOLE", {Picture("a", 800), Picture("b", 801)});
    Replacement("single", {Picture("single", 802)});
    qzTexList* byName = List({"a", "b"});
    qzTexList* byEntries = List({"single"});
    const TexlistPair pairs[] = {{"CONSOLE", byName}, {nullptr, byEntries}, {nullptr, nullptr}};

    TexlistListLoad(pairs);
    EXPECT_EQ(TexlistListLoaded[0], byName);
    EXPECT_EQ(TexlistListLoaded[1], byEntries);
    EXPECT_EQ(TexlistListLoaded[2], nullptr);
    EXPECT_EQ(IdOf(byEntries, 0), 802);
    EXPECT_EQ(qzTexturesInUse, 3);

    TexlistListFree();
    EXPECT_EQ(qzTexturesInUse, 0);
    EXPECT_EQ(TexlistListLoaded[0], nullptr);
    TexlistListFree(); // nothing left to release twice

    TexlistListLoad(pairs);
    TexlistListMarkEmpty();
    EXPECT_EQ(TexlistListLoaded[0], nullptr);
    EXPECT_EQ(qzTexturesInUse, 3) << "forgetting releases nothing";
    qzTexListRelease(byName);
    qzTexListRelease(byEntries);
}

TEST(TexlistNames, NameEqualNoCaseFoldsOnlyLetters) {
    struct Case {
        const char *a, *b;
        int equal;
    } cases[] = {{"Ring_01", "ring_01", 1}, {"RING", "ring", 1}, {"ring_a", "ring-a", 0},
                 {"ring", "rings", 0},      {"", "", 1},         {"\xC0", "\xE0", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NameEqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST_F(TexlistByName, StageTablesBindModelListsByName) {
    Replacement("STAGETEX", {Picture("wall", 900), Picture("Floor", 901)});
    qzTexList* stage = List({"wall", "floor"});
    qzTexList* kept = List({"FLOOR"});
    kept->textures.get()[0].texture = nullptr;
    kept->textures.get()[0].attr = 0x55;
    qzTexList* model = List({"FLOOR", "sky", "WALL"});
    model->textures.get()[1].texture = nullptr;
    qzTexList* const group[] = {model, nullptr};
    qzTexList* const* const models[] = {group, nullptr};
    const TexlistPair pairs[] = {{"STAGETEX", stage}, {nullptr, kept}, {nullptr, nullptr}};

    TexlistTableLoad(pairs, models);
    EXPECT_EQ(IdOf(model, 2), 900);
    EXPECT_EQ(model->textures.get()[0].attr, 0x55u) << "the last pair naming it wins";
    EXPECT_EQ(model->textures.get()[1].texture.get(), nullptr) << "no match keeps the entry";
    EXPECT_EQ(qzTexturesInUse, 2);

    TexlistTableFree(pairs, models);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model->textures.get()[i].texture.get(), nullptr);
        EXPECT_EQ(model->textures.get()[i].attr, 0u);
    }
    EXPECT_EQ(qzTexturesInUse, 0);
    EXPECT_EQ(kept->textures.get()[0].attr, 0x55u) << "a list loaded by its entries is not released";
}

} // namespace
