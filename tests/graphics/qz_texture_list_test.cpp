// Texture lists filled from replacement-picture archives (descriptions,
// keyboard variants, damaged descriptions), from console texture archives
// (global indices, counts held to the list's room, archives cut short) and
// entry by entry (archive, console file, in-memory picture).
#include "graphics/texture/qz_texlist.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texture.h"
#include "port/input_way.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dds_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using demodata::Bytes;
using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::Texture;

using textest::kBlue;
using textest::kGreen;
using textest::kRed;
// Opaque yellow in A8R8G8B8, a colour apart from the red of the normal picture, so one texel tells
// which variant was loaded.
constexpr std::uint32_t kKeys = 0xFFFFFF00u;

// The top-left texel of a texture made from an A8R8G8B8 picture.
std::uint32_t FirstTexel(Texture* texture) {
    // A missing texture or a failed lock reads as 0. The expected colours are opaque and so never
    // 0, which makes the comparison fail instead of crashing the test.
    if (!texture) return 0;
    Magic::RenderCore::TextureLock lock;
    if (!texture->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock)) return 0;
    std::uint32_t v;
    std::memcpy(&v, lock.bits, 4);
    texture->Unlock();
    return v;
}

// Each description word carries its own position and the low byte of the id, so a word landing in
// the wrong field shows. Id 500 is 0x1F4: word 0 becomes 0x1F4 and word 6 becomes 0x7F4.
demodata::ReplacementPicture Picture(const char* name, std::int32_t id, std::uint32_t colour,
                                     std::uint32_t keyboard = 0) {
    demodata::ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    for (std::uint32_t w = 0; w < 7; ++w)
        p.record.words[w] = 0x100 * (w + 1) + static_cast<std::uint32_t>(id & 0xFF);
    p.dds = demodata::DdsSolidArgb(4, 4, {colour});
    // A keyboard colour of 0 means the picture has no keyboard variant.
    if (keyboard) p.keyboardDds = demodata::DdsSolidArgb(4, 4, {keyboard});
    return p;
}

// Replacement builds a regular archive, with its description made from the pictures. Pak writes
// just the members it is given, which lets a test leave out or damage the description. A failed
// assertion in either ends only the helper, not the test that called it.
class TextureLists : public textest::TextureTest {
  protected:
    void Replacement(const std::string& list, const std::vector<demodata::ReplacementPicture>& pictures) {
        ASSERT_TRUE(demodata::WriteReplacementPak(DataPath("prs"), list, pictures));
    }
    void Pak(const std::string& name, const std::vector<demodata::PakMember>& members) {
        ASSERT_TRUE(demodata::WritePicturePak(DataPath("prs/" + name + ".pak"), members));
    }
    static qzTextureRecord* Record(const qzTexList* list, std::uint32_t i) {
        // Null when the entry has no memory record; otherwise the table record, which lists naming
        // the same id have in common.
        const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
        return p ? p->record : nullptr;
    }
};

// --- Replacement-picture archives ---

TEST_F(TextureLists, ArchiveFillsTheListFromItsDescription) {
    Replacement("MENUTEX", {Picture("panel", 500, kBlue), Picture("cursor", 501, kGreen)});
    qzTexList* list = EmptyList(8);
    ASSERT_EQ(qzTexListLoadPak("MENUTEX", list, 8), 1);
    ASSERT_EQ(list->count, 2u);
    const qzTextureRecord* panel = Record(list, 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->id, 500);
    // Word 0 of the description arrives as the format and word 6 as the flags, both with 0xF4 from
    // id 500.
    EXPECT_EQ(panel->desc.format, 0x100u + 0xF4);
    EXPECT_EQ(panel->desc.flags, 0x700u + 0xF4);
    EXPECT_EQ(panel->refCount, 1);
    EXPECT_EQ(FirstTexel(panel->desc.texture), kBlue);
    EXPECT_EQ(FirstTexel(Record(list, 1)->desc.texture), kGreen);
    EXPECT_EQ(list->textures.get()[0].texture->palette, -1);
    EXPECT_EQ(qzTexturesInUse, 2);
    EXPECT_EQ(qzTexListRelease(list), 1);
    EXPECT_EQ(qzTexturesInUse, 0);
}

// Input way 0 picks the keyboard picture and 1 the normal one. The second picture has no keyboard
// variant and must stay green in both rounds.
TEST_F(TextureLists, KeyboardVariantsFollowPlayerOnesInputMethod) {
    Replacement("HELPTEX", {Picture("matome01", 510, kRed, kKeys), Picture("plain", 511, kGreen)});
    struct Case {
        int inputWay;
        std::uint32_t matome, plain;
    } cases[] = {{0, kKeys, kGreen}, {1, kRed, kGreen}};
    for (const Case& c : cases) {
        InputWay[0] = c.inputWay;
        qzTexList* list = EmptyList(4);
        ASSERT_EQ(qzTexListLoadPak("HELPTEX", list, 4), 1);
        EXPECT_EQ(FirstTexel(Record(list, 0)->desc.texture), c.matome) << c.inputWay;
        EXPECT_EQ(FirstTexel(Record(list, 1)->desc.texture), c.plain) << c.inputWay;
        // Released before the next round, so that round loads ids 510 and 511 into unused records
        // instead of sharing these.
        qzTexListRelease(list);
    }
}

TEST_F(TextureLists, MissingArchiveOrDescriptionLeavesTheListAlone) {
    // Starting with a count of 3 tells a list left alone from one whose count was reset to zero.
    qzTexList* list = EmptyList(4, 3);
    EXPECT_EQ(qzTexListLoadPak("NOSUCH", list, 4), 0);
    // The archive opens and holds a picture, but has no NOINF.inf to describe it.
    Pak("NOINF", {{"NOINF\\a.dds", demodata::DdsSolidArgb(4, 4, {kBlue})}});
    EXPECT_EQ(qzTexListLoadPak("NOINF", list, 4), 0);
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(qzTexturesInUse, 0);
}

TEST_F(TextureLists, DescriptionRecordsAreWhole60ByteRecords) {
    Bytes inf = demodata::InfFile({Picture("a", 1, 0).record, Picture("b", 2, 0).record});
    // 125 / 60 gives 2 whole records; the 5 bytes left over must not become a third.
    inf.resize(125, 0x77); // 2 records and 5 stray bytes
    Pak("ODD", {{"ODD\\ODD.inf", inf},
                {"ODD\\a.dds", demodata::DdsSolidArgb(4, 4, {kBlue})},
                {"ODD\\b.dds", demodata::DdsSolidArgb(4, 4, {kGreen})}});
    qzTexList* list = EmptyList(4);
    ASSERT_EQ(qzTexListLoadPak("ODD", list, 4), 1);
    EXPECT_EQ(list->count, 2u);
}

// A description listing more pictures than the list has room for fills only
// the room; a picture name filling its 28 bytes is cut there.
TEST_F(TextureLists, CountsAreHeldToTheListsRoomAndNamesToTheirField) {
    std::vector<demodata::ReplacementPicture> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(Picture(std::string("p").append(std::to_string(i)).c_str(), 520 + i, kBlue));
    Replacement("MANY", five);
    qzTexList* list = EmptyList(4);
    // The list has four slots but the loader is told of three. The marker in the fourth shows
    // whether anything was written past the room it was given.
    qzTexName& beyond = list->textures.get()[3];
    beyond.texture.raw = 0x5EED;
    ASSERT_EQ(qzTexListLoadPak("MANY", list, 3), 1);
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(beyond.texture.raw, 0x5EEDu);
    EXPECT_EQ(qzTexturesInUse, 3);

    // 28 characters leave no space for a terminating zero, so the reader has to stop at the
    // field's width or run into the id behind it. The name takes 28 bytes, the id 4 and the seven
    // words 28, together 60.
    const std::string full(28, 'q');
    demodata::InfRecord record = Picture("x", 530, 0).record;
    record.picture = full;
    Bytes inf = demodata::InfFile({record});
    ASSERT_EQ(inf.size(), 60u);
    Pak("LONG", {{"LONG\\LONG.inf", inf}, {"LONG\\" + full + ".dds", demodata::DdsSolidArgb(4, 4, {kRed})}});
    qzTexList* longList = EmptyList(1);
    ASSERT_EQ(qzTexListLoadPak("LONG", longList, 1), 1);
    EXPECT_EQ(FirstTexel(Record(longList, 0)->desc.texture), kRed);
    EXPECT_EQ(Record(longList, 0)->id, 530);
}

// The description names a picture the archive lacks. The load still succeeds and the record gets
// its id, so users of a record must expect a null texture.
TEST_F(TextureLists, MissingPictureLeavesARecordWithoutTexture) {
    Pak("GAPS", {{"GAPS\\GAPS.inf", demodata::InfFile({Picture("gone", 540, 0).record})}});
    qzTexList* list = EmptyList(1);
    ASSERT_EQ(qzTexListLoadPak("GAPS", list, 1), 1);
    ASSERT_NE(Record(list, 0), nullptr);
    EXPECT_EQ(Record(list, 0)->id, 540);
    EXPECT_EQ(Record(list, 0)->desc.texture, nullptr);
}

// The second load claims the record of id 550 again and puts the green texture in place of the
// blue one, so only one texture is added. The first release leaves it for the other list; the last
// one frees the texture and the id.
TEST_F(TextureLists, TwoArchivesNamingOneIdShareItsTexture) {
    Replacement("ONE", {Picture("shared", 550, kBlue)});
    Replacement("TWO", {Picture("shared", 550, kGreen)});
    const std::size_t before = LiveTextures();
    qzTexList* one = EmptyList(1);
    qzTexList* two = EmptyList(1);
    ASSERT_EQ(qzTexListLoadPak("ONE", one, 1), 1);
    ASSERT_EQ(qzTexListLoadPak("TWO", two, 1), 1);
    EXPECT_EQ(Record(one, 0), Record(two, 0));
    EXPECT_EQ(LiveTextures(), before + 1);
    EXPECT_EQ(qzTexListRelease(one), 1);
    EXPECT_EQ(FirstTexel(qzTextureDescGet(550)->texture), kGreen);
    EXPECT_EQ(qzTexListRelease(two), 1);
    EXPECT_EQ(qzTextureDescGet(550), nullptr);
    EXPECT_EQ(LiveTextures(), before);
}

// --- Console texture archives ---

demodata::ConsoleTexture Rgb5a3(std::int32_t index, std::uint16_t texel) {
    // With the top bit set, a texel holds five bits each of red, green and blue: 0xFC00 is opaque
    // red and 0x83E0 opaque green. All 16 texels are alike, so the order in which they are stored
    // does not affect the result.
    demodata::ConsoleTexture t;
    t.format = demodata::kGvrRgb5a3;
    t.width = t.height = 4;
    for (int i = 0; i < 16; ++i)
        demodata::PutBE16(t.texels, texel);
    t.globalIndex = index;
    return t;
}

demodata::ConsoleTexture Ci4(std::int32_t index) {
    demodata::ConsoleTexture t;
    t.format = demodata::kGvrCi4;
    t.flags = demodata::kGvrFlagPalette;
    t.width = t.height = 8;
    // 8 x 8 texels of 4 bits each take 32 bytes.
    t.texels.assign(32, 0x12);
    t.globalIndex = index;
    return t;
}

TEST_F(TextureLists, ConsoleArchiveTakesIndicesFromItsHeader) {
    const Bytes archive = demodata::ConsoleTextureArchive(
        {Rgb5a3(300, 0xFC00), Ci4(301)},
        demodata::kArchiveNames | demodata::kArchiveFormats | demodata::kArchiveIndices);
    qzTexList* list = EmptyList(8);
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), list, 8), 1);
    ASSERT_EQ(list->count, 2u);
    const qzTextureRecord* rgb = Record(list, 0);
    const qzTextureRecord* ci4 = Record(list, 1);
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(ci4, nullptr);
    EXPECT_EQ(rgb->id, 300);
    EXPECT_EQ(rgb->desc.kind, 5u);
    EXPECT_EQ(rgb->desc.flags, kTexDescFlagMipChain);
    EXPECT_EQ(FirstTexel(rgb->desc.texture), 0xFFFF0000u);
    EXPECT_EQ(ci4->id, 301);
    EXPECT_EQ(ci4->desc.flags, kTexDescFlagMipChain | kTexDescFlagPalette);
    // The palette picture becomes an A8 texture of one byte per texel, not a colour format.
    EXPECT_EQ(ci4->desc.texture->GetFormat(), PixelFormat::A8);
    // The archive itself is read, never changed: a second walk loads the same.
    const Bytes copy = archive;
    qzTexList* again = EmptyList(8);
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), again, 8), 1);
    EXPECT_EQ(archive, copy);
    // The header gives the same index 300 again, so both lists end up on one record.
    EXPECT_EQ(Record(again, 0), rgb);
}

// Without indices in the header, the 300 and 301 given here never reach the loader. The records
// get id -1, which cannot be looked up or shared, so two loads of two textures take four records.
TEST_F(TextureLists, ConsoleArchiveWithoutIndicesAlwaysMakesFreshRecords) {
    const Bytes archive = demodata::ConsoleTextureArchive({Rgb5a3(300, 0xFC00), Rgb5a3(301, 0x83E0)},
                                                          demodata::kArchiveFormats);
    qzTexList* first = EmptyList(2);
    qzTexList* second = EmptyList(2);
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), first, 2), 1);
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), second, 2), 1);
    EXPECT_EQ(Record(first, 0)->id, -1);
    EXPECT_NE(Record(first, 0), Record(second, 0));
    EXPECT_NE(Record(first, 0), Record(first, 1));
    EXPECT_EQ(qzTexturesInUse, 4);
    EXPECT_EQ(FirstTexel(Record(second, 1)->desc.texture), 0xFF00FF00u);
}

TEST_F(TextureLists, ConsoleArchiveCountIsHeldToTheListsRoom) {
    const Bytes archive = demodata::ConsoleTextureArchive(
        {Rgb5a3(310, 0xFC00), Rgb5a3(311, 0xFC00), Rgb5a3(312, 0xFC00)}, demodata::kArchiveIndices);
    qzTexList* list = EmptyList(3);
    qzTexName& beyond = list->textures.get()[2];
    beyond.texture.raw = 0x5EED;
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), list, 2), 1);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(beyond.texture.raw, 0x5EEDu);
    // The entry beyond the room must not even claim a record for its index.
    EXPECT_EQ(qzTextureFind(312), -1);
}

TEST_F(TextureLists, DamagedConsoleArchivesAreReadOnlyAsFarAsTheyGo) {
    const Bytes whole = demodata::ConsoleTextureArchive({Rgb5a3(320, 0xFC00), Rgb5a3(321, 0xFC00)},
                                                        demodata::kArchiveIndices);
    // Every cut of the archive: read inside its bytes only (exact-size copies
    // let the sanitizer see any read past them), never a crash.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        qzTexList* list = EmptyList(2);
        const int result = qzTexArchiveLoad(part.data(), part.size(), list, 2);
        // A cut may end in success or failure; the loop only demands one of the two defined
        // results.
        EXPECT_TRUE(result == -1 || result == 1) << cut;
        // Textures read before the cut are already in the list, so they are released each round
        // and do not pile up in the table.
        qzTexListRelease(list);
    }
    // Cut before the second texture's chunk: the chunks end first.
    const std::size_t secondChunk = whole.size() - (16 + 32);
    const Bytes shortArchive(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(secondChunk));
    qzTexList* list = EmptyList(2);
    EXPECT_EQ(qzTexArchiveLoad(shortArchive.data(), shortArchive.size(), list, 2), -1);
    // A failed load keeps what it had already read, so the caller still has a list to release.
    EXPECT_NE(Record(list, 0), nullptr);

    // A header announcing more entries than it holds.
    const Bytes boastful =
        demodata::ConsoleTextureArchive({Rgb5a3(330, 0xFC00)}, demodata::kArchiveIndices, 40);
    // Room for all 40 announced entries, so the count is not cut down first and the loader has to
    // notice that the chunks run out.
    qzTexList* room = EmptyList(40);
    EXPECT_EQ(qzTexArchiveLoad(boastful.data(), boastful.size(), room, 40), -1);

    EXPECT_EQ(qzTexArchiveLoad(nullptr, 10, room, 40), -1);
    EXPECT_EQ(qzTexArchiveLoad(whole.data(), whole.size(), nullptr, 40), -1);
}

TEST_F(TextureLists, PvmArchivesHoldPvrTextures) {
    demodata::ConsoleTexture t;
    t.pvr = true;
    t.format = demodata::kPvrRgb565;
    t.flags = demodata::kPvrTwiddled;
    t.width = t.height = 4;
    std::vector<std::uint16_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[i] = static_cast<std::uint16_t>(0x100 + i);
    t.texels = demodata::EncodeTwiddled16(texels, 4);
    t.globalIndex = 340;
    const Bytes archive = demodata::ConsoleTextureArchive({t}, demodata::kArchiveIndices);
    ASSERT_EQ(std::string(archive.begin(), archive.begin() + 4), "PVMH");
    qzTexList* list = EmptyList(1);
    ASSERT_EQ(qzTexArchiveLoad(archive.data(), archive.size(), list, 1), 1);
    const qzTextureRecord* record = Record(list, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->desc.kind, 0x08000000u);
    ASSERT_NE(record->desc.texture, nullptr);
    EXPECT_EQ(record->desc.texture->GetFormat(), PixelFormat::R5G6B5);
    Magic::RenderCore::TextureLock lock;
    ASSERT_TRUE(record->desc.texture->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock));
    std::uint16_t texel;
    // Row 2, column 3: two rows of pitch, then three texels of 2 bytes. The expected value is
    // 0x100 + 11 = 0x10B.
    std::memcpy(&texel, static_cast<std::uint8_t*>(lock.bits) + lock.pitch * 2 + 3 * 2, 2);
    record->desc.texture->Unlock();
    EXPECT_EQ(texel, 0x100 + 2 * 4 + 3); // (3, 2) back in row order
}

TEST_F(TextureLists, ConsoleTextureFileReplacesTheTextureOfItsIndex) {
    const Bytes file = demodata::ConsoleTextureFile(Rgb5a3(350, 0xFC00));
    const std::size_t before = LiveTextures();
    qzTextureMemRecord* first = qzTextureFromConsole(-1, file.data(), file.size());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->record->id, 350); // the "GBIX" chunk decides
    const Bytes green = demodata::ConsoleTextureFile(Rgb5a3(350, 0x83E0));
    // The caller asks for id 7, but the file's own index 350 wins and leads back to the first
    // record. Its red texture is replaced, so the number of live textures does not grow again.
    qzTextureMemRecord* second = qzTextureFromConsole(7, green.data(), green.size());
    EXPECT_EQ(second, first);
    EXPECT_EQ(LiveTextures(), before + 1);
    EXPECT_EQ(FirstTexel(first->record->desc.texture), 0xFF00FF00u);
    // Four bytes hold the chunk's tag but no size or index, so nothing is made.
    EXPECT_EQ(qzTextureFromConsole(1, "GBIX", 4), nullptr);
}

// --- Lists loaded entry by entry ---

TEST_F(TextureLists, EntriesLoadFromTheirArchiveTheirConsoleFileOrMemory) {
    // "PAKPIC": an archive of its own with one picture named after it.
    Pak("PAKPIC", {{"PAKPIC\\PAKPIC.inf", demodata::InfFile({Picture("ignored", 600, 0).record})},
                   {"PAKPIC\\PAKPIC.dds", demodata::DdsSolidArgb(4, 4, {kBlue})}});
    // An index of -1 gives the file no id of its own, so the entry's value, 610 below, has to
    // supply it.
    Data("CONPIC.GVR", demodata::ConsoleTextureFile(Rgb5a3(-1, 0x83E0)));
    // An in-memory 32-bit picture, 2 x 2.
    auto* pixels = static_cast<std::uint32_t*>(Low(16));
    for (int i = 0; i < 4; ++i)
        pixels[i] = kRed;
    auto* picture = static_cast<qzTexMemoryPicture*>(Low(sizeof(qzTexMemoryPicture)));
    picture->pixels = pixels;
    picture->format = 6;
    picture->width = 2;
    picture->height = 2;

    qzTexList* list = List({"PAKPIC", "CONPIC", nullptr, "NOTHING"});
    qzTexName* e = list->textures.get();
    e[1].texture.raw = 610;
    // With this attr, the name field is taken as the address of the picture instead of a file
    // name, and the texture field gives the id.
    e[2].name = reinterpret_cast<const char*>(picture);
    e[2].attr = 0x40800000u;
    e[2].texture.raw = 100;
    // The load reports success although the fourth entry finds no picture, so callers have to
    // check the entries themselves.
    ASSERT_EQ(qzTexListLoad(list), 1);

    ASSERT_NE(Record(list, 0), nullptr);
    // The id comes from the archive's description, while the picture is found under the archive's
    // own name; the name "ignored" in the record plays no part.
    EXPECT_EQ(Record(list, 0)->id, 600);
    EXPECT_EQ(FirstTexel(Record(list, 0)->desc.texture), kBlue);
    ASSERT_NE(Record(list, 1), nullptr);
    EXPECT_EQ(Record(list, 1)->id, 610);
    EXPECT_EQ(FirstTexel(Record(list, 1)->desc.texture), 0xFF00FF00u);
    ASSERT_NE(Record(list, 2), nullptr);
    EXPECT_EQ(Record(list, 2)->id, 100);
    EXPECT_EQ(Record(list, 2)->desc.kind, 6u);
    EXPECT_EQ(FirstTexel(Record(list, 2)->desc.texture), kRed);
    EXPECT_EQ(e[3].texture.raw, 0xFFFFFFFFu); // nothing found: left as it was

    // Loading the same list again keeps each entry on its own record.
    qzTextureRecord* memory = Record(list, 2);
    ASSERT_EQ(qzTexListLoad(list), 1);
    EXPECT_EQ(Record(list, 2), memory);
    // The second load claims the same record once more, raising its count from 1 to 2.
    EXPECT_EQ(memory->refCount, 2);
}

} // namespace
