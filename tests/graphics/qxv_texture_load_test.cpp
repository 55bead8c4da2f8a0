// Pictures of the PC port: PNG, BMP and TGA decoding (and damaged files),
// textures from picture files, pictures by path and from the current picture
// archive, the Now Loading pictures of render start-up, plain and
// render-target textures, the text image upload, and the PC-only models.
#include "graphics/texture/qxv_texture_load.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qxv_pc_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texture_picture.h"
#include "port/app_shell.h"
#include "port/loading_jobs.h"
#include "tests/graphics/qz_test_support.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dds_writer.h"
#include "tools/demodata/pc_model_writer.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/loading_tips_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using demodata::Bytes;
using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::Texture;

using textest::kBlue;
using textest::kRed;

// 3 x 2 pixels, every one different, one half transparent.
const demodata::Pixels kPixels = {0xFF102030u, 0xFF405060u, 0x80708090u,
                                  0xFFA0B0C0u, 0xFFD0E0F0u, 0xFF0A0B0Cu};

// Reads one texel as a 32-bit ARGB value, so the texture must have four bytes per texel, and x and
// y are not checked. A null texture or a failed lock gives 0xDEADDEAD, which makes a colour
// comparison fail instead of crashing the test.
std::uint32_t TexelAt(Texture* texture, int x, int y, int level = 0) {
    Magic::RenderCore::TextureLock lock;
    if (!texture || !texture->Lock(level, Magic::RenderCore::LockMode::ReadOnly, &lock)) return 0xDEADDEADu;
    std::uint32_t v;
    // Rows lie pitch bytes apart, which may be more than 4 * width, so the row offset must not be
    // worked out from the width.
    std::memcpy(&v, static_cast<const std::uint8_t*>(lock.bits) + y * lock.pitch + 4 * x, 4);
    texture->Unlock();
    return v;
}

// Level 0 of a texture, row by row.
struct Texels {
    int width = 0, height = 0;
    // Packed without pitch padding: texel (x, y) is at y * width + x.
    std::vector<std::uint32_t> argb;
    // Whether any texel of the rectangle [x0, x1) x [y0, y1) has alpha.
    bool Inked(int x0, int y0, int x1, int y1) const {
        // An empty rectangle gives false. The bounds are not checked against the picture, so
        // callers must stay inside it.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (argb[static_cast<std::size_t>(y) * width + x] >> 24) return true;
        return false;
    }
};
// Copies level 0 and unlocks it, so the result stays usable after the texture is released. A null
// texture or failed lock gives a picture of size 0, so check the width before taking texels from
// it.
Texels ReadTexels(Texture* texture) {
    Texels t;
    Magic::RenderCore::TextureLock lock;
    if (!texture || !texture->Lock(0, Magic::RenderCore::LockMode::ReadOnly, &lock)) return t;
    t.width = texture->GetWidth();
    t.height = texture->GetHeight();
    t.argb.resize(static_cast<std::size_t>(t.width) * t.height);
    for (int y = 0; y < t.height; ++y)
        std::memcpy(&t.argb[static_cast<std::size_t>(y) * t.width], static_cast<const std::uint8_t*>(lock.bits) + y * lock.pitch,
                    4 * static_cast<std::size_t>(t.width));
    texture->Unlock();
    return t;
}

demodata::Pixels Solid(std::uint32_t colour, int count) {
    return demodata::Pixels(static_cast<std::size_t>(count), colour);
}

// One encoding of kPixels, shared by the decoding test and the damage test.
struct PictureCase {
    const char* name;
    Bytes file;
    bool alpha; // the file keeps the alpha channel
};

std::vector<PictureCase> PictureCases() {
    return {
        {"png", demodata::PngFile(kPixels, 3, 2), true},
        {"bmp24", demodata::BmpFile(kPixels, 3, 2, 24), false},
        {"bmp32", demodata::BmpFile(kPixels, 3, 2, 32), true},
        {"tga", demodata::TgaFile(kPixels, 3, 2, false, false), true},
        {"tga-rle-top-first", demodata::TgaFile(kPixels, 3, 2, true, true), true},
    };
}

TEST(PictureFiles, EachKindDecodesToTheSamePixels) {
    for (const PictureCase& c : PictureCases()) {
        PictureImage image;
        std::string why;
        ASSERT_TRUE(PictureDecode(c.file.data(), c.file.size(), &image, &why)) << c.name << ": " << why;
        ASSERT_EQ(image.width, 3u) << c.name;
        ASSERT_EQ(image.height, 2u) << c.name;
        for (std::size_t i = 0; i < kPixels.size(); ++i) {
            // The 24-bit BMP has no alpha to give back, so its pixels must come out opaque: pixel
            // 2, 0x80708090, is expected as 0xFF708090.
            const std::uint32_t expected = c.alpha ? kPixels[i] : (kPixels[i] | 0xFF000000u);
            EXPECT_EQ(image.argb[i], expected) << c.name << " pixel " << i;
        }
    }
    // DDS takes no part in the pixel comparison above; here it need only be recognised as its
    // kind.
    const Bytes dds = demodata::DdsSolidArgb(2, 2, {kBlue});
    EXPECT_EQ(PictureKindOf(dds.data(), dds.size()), PictureKind::Dds);
}

TEST(PictureFiles, DamagedFilesAreRefusedWithoutReadingPastThem) {
    for (const PictureCase& c : PictureCases()) {
        // A PNG file whose image data is whole may lack its end chunk.
        const std::size_t whole = std::string(c.name) == "png" ? c.file.size() - 12 : c.file.size();
        // The 12 bytes taken off for PNG are the end chunk: length, type and checksum of four
        // bytes each, with no data between. A cut inside them may decode or be refused; a cut
        // anywhere earlier must be refused.
        for (std::size_t cut = 0; cut < c.file.size(); ++cut) {
            // A copy of exactly cut bytes, so that the buffer really ends at the cut and the rest
            // of the file does not lie behind it.
            const Bytes part(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(cut));
            PictureImage image;
            std::string why;
            const bool read = PictureDecode(part.data(), part.size(), &image, &why);
            if (cut < whole) {
                EXPECT_FALSE(read) << c.name << " cut at " << cut;
            }
            if (read) {
                // If a file cut in its end chunk is accepted, its picture must be complete; pixel
                // 5 is the last one a PNG stores.
                EXPECT_EQ(image.argb[5], kPixels[5]) << c.name << " cut at " << cut;
            }
        }
    }
    // Headers claiming sizes no picture has.
    Bytes bmp = demodata::BmpFile(kPixels, 3, 2, 24);
    // Bytes 18 to 21 are the BMP width, lowest byte first, here 0x7FFFFFFF. Multiplied by the
    // bytes per pixel it no longer fits 32 bits, so a size check done in 32 bits could wrap and
    // pass.
    bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;
    Bytes tga = demodata::TgaFile(kPixels, 3, 2, false, false);
    // Bytes 12 and 13 are the TGA width, now 65535, while the file still holds the data of a
    // picture 3 wide.
    tga[12] = 0xFF, tga[13] = 0xFF;
    for (const Bytes* file : {&bmp, &tga}) {
        PictureImage image;
        EXPECT_FALSE(PictureDecode(file->data(), file->size(), &image, nullptr));
    }
    const Bytes noise = {1, 2, 3, 4, 5};
    PictureImage image;
    EXPECT_FALSE(PictureDecode(noise.data(), noise.size(), &image, nullptr));
}

class PictureLoading : public textest::TextureTest {
  protected:
    void TearDown() override {
        // The current archive is global state. Closing it here covers tests that never close it
        // and those a failed ASSERT leaves early.
        QXVPakClose();
        textest::TextureTest::TearDown();
    }
};

TEST_F(PictureLoading, TexturesFromEachKindOfPictureFile) {
    // One colour for each level, of 4, 2 and 1 texels a side. The top is blue and the rest red, so
    // a chain filtered from the top would show blue at level 1.
    const Bytes dds = demodata::DdsSolidArgb(4, 4, {kBlue, kRed, kRed});
    Texture fromDds;
    ASSERT_TRUE(QXVTextureCreateFromPicture(&fromDds, dds.data(), dds.size(), 0, 0));
    EXPECT_EQ(fromDds.GetLevels(), 3);
    EXPECT_EQ(TexelAt(&fromDds, 0, 0, 1), kRed); // the file's own levels

    const Bytes png = demodata::PngFile(Solid(kBlue, 16), 4, 4);
    Texture single, chain;
    // With 1, 1 the texture has a single level and flag bit 0 set; with 0, 0 below, the same
    // picture gets the full chain of 4, 2 and 1 texels.
    ASSERT_TRUE(QXVTextureCreateFromPicture(&single, png.data(), png.size(), 1, 1));
    EXPECT_EQ(single.GetLevels(), 1);
    EXPECT_EQ(single.GetFormat(), PixelFormat::A8R8G8B8);
    EXPECT_EQ(single.GetFlags() & 1u, 1u);
    ASSERT_TRUE(QXVTextureCreateFromPicture(&chain, png.data(), png.size(), 0, 0));
    EXPECT_EQ(chain.GetLevels(), 3);
    EXPECT_EQ(TexelAt(&chain, 0, 0, 2), kBlue); // lower levels filtered from the top

    // The decoding table has these two writer flags both off or both on; here they differ.
    const Bytes tga = demodata::TgaFile(kPixels, 3, 2, false, true);
    Texture fromTga;
    ASSERT_TRUE(QXVTextureCreateFromPicture(&fromTga, tga.data(), tga.size(), 1, 0));
    // Texel (2, 1) is pixel 1 * 3 + 2 = 5, the last one. Flipped rows or a wrong step for the odd
    // width would put another pixel there.
    EXPECT_EQ(TexelAt(&fromTga, 2, 1), kPixels[5]);

    // Unlike the five bytes of the decoding test, this is long enough to hold a BMP or TGA header.
    const Bytes noise(64, 0x42);
    Texture none;
    EXPECT_FALSE(QXVTextureCreateFromPicture(&none, noise.data(), noise.size(), 1, 0));
    EXPECT_FALSE(none.IsValid());
}

TEST_F(PictureLoading, PathsPreferTheArchiveBesideThem) {
    // The archive stands beside the folder it replaces and its member names begin with that
    // folder: menu/title/logo.png is looked up as title\logo.png in menu/title.pak.
    ASSERT_TRUE(demodata::WritePicturePak(DataPath("menu/title.pak"),
                                          {{"title\\logo.png", demodata::PngFile(Solid(kBlue, 16), 4, 4)},
                                           {"title\\logo.dds", demodata::DdsSolidArgb(4, 4, {kBlue})}}));
    // The same path as a loose file, but red, so the colour of the loaded texture tells which of
    // the two was read.
    Data("menu/title/logo.png", demodata::PngFile(Solid(kRed, 16), 4, 4));
    Data("menu/loose/only.png", demodata::PngFile(Solid(kRed, 16), 4, 4));

    QXVTexBinding* fromPak = QXVTextureLoadFile("menu/title/logo.png");
    ASSERT_NE(fromPak, nullptr);
    EXPECT_EQ(TexelAt(fromPak->texture, 0, 0), kBlue);
    EXPECT_EQ(fromPak->texture->GetLevels(), 1); // PNG pictures: one level
    QXVPictureRelease(fromPak);

    // Backslashes in the path must work as well as slashes.
    QXVTexBinding* dds = QXVTextureLoadFile("menu\\title\\logo.dds");
    ASSERT_NE(dds, nullptr);
    EXPECT_EQ(dds->texture->GetLevels(), 3); // others: a full chain
    QXVPictureRelease(dds);

    QXVTexBinding* loose = QXVTextureLoadFile("menu/loose/only.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(TexelAt(loose->texture, 0, 0), kRed);
    EXPECT_EQ(loose->palette, -1);
    QXVPictureRelease(loose);

    // Counted after the pictures above were released, so a binding or texture made for a failed
    // load would show as a difference.
    const std::size_t before = LiveTextures();
    // Here the archive exists but lacks the member, and the folder has no such file either; the
    // next path has no folder at all.
    EXPECT_EQ(QXVTextureLoadFile("menu/title/missing.png"), nullptr);
    EXPECT_EQ(QXVTextureLoadFile("nowhere.png"), nullptr);
    EXPECT_EQ(QXVTextureLoadFile(nullptr), nullptr);
    EXPECT_EQ(LiveTextures(), before); // nothing left behind
}

TEST_F(PictureLoading, CurrentPictureArchiveMembers) {
    ASSERT_TRUE(demodata::WritePicturePak(DataPath("QXV/tips1.pak"),
                                          {{"tips1\\tutvob.dds", demodata::DdsSolidArgb(4, 4, {kBlue})}}));
    // The loader reports failure only by leaving this pointer alone, so it has to start as null
    // for the first check to mean anything.
    QXVTexBinding* out = nullptr;
    QXVPakTextureLoad("\\tips1\\tutvob.dds", &out); // no archive yet
    EXPECT_EQ(out, nullptr);

    // Archive and member names are given with a leading backslash, though the member is stored as
    // tips1\tutvob.dds without one.
    QXVPakOpen("\\QXV\\tips1.pak");
    QXVPakTextureLoad("\\tips1\\tutvob.dds", &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(TexelAt(out->texture, 0, 0), kBlue);
    // Loading by path gives a one-colour 4 x 4 DDS file three levels; loading from the current
    // archive gives it one.
    EXPECT_EQ(out->texture->GetLevels(), 1);

    // After a failed load the pointer still names the earlier picture. A caller reusing it must
    // clear it first to notice the failure, and must not release the picture twice.
    QXVTexBinding* kept = out;
    QXVPakTextureLoad("\\tips1\\missing.dds", &out);
    EXPECT_EQ(out, kept); // untouched
    QXVPakClose();
    QXVPakTextureLoad("\\tips1\\tutvob.dds", &out);
    EXPECT_EQ(out, kept);
    QXVPictureRelease(out);
}

TEST_F(PictureLoading, StartUpLoadsTheNowLoadingPicturesOfTheLanguage) {
    ASSERT_TRUE(demodata::WriteNowLoadingPak(DataPath("QXV")));
    // Made before the first start-up and destroyed after the last shutdown, so it spans all rounds
    // of the loop.
    QXVShaderManagerCreate(device_.get());
    // Start-up picks its pictures by this global, so the test saves it and puts it back at the
    // end.
    const std::uint8_t language = TextLanguage;
    // The language marks of the caption: one square per language number.
    struct Case {
        std::uint8_t language;
        bool secondMark;
    } cases[] = {{7, false}, {0, false}, {2, true}};
    // Language 7 is expected to look like language 0, without the second mark. Each round ends in
    // a shutdown, so the next start-up loads its pictures anew.
    for (const Case& c : cases) {
        TextLanguage = c.language;
        QXVRenderStartup();
        QXVTexBinding* caption = QXVNowLoadingPicture(0);
        QXVTexBinding* icons = QXVNowLoadingPicture(1);
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(icons, nullptr);
        EXPECT_EQ(caption->texture->GetWidth(), 256);
        EXPECT_EQ(icons->texture->GetWidth(), 256);
        // Texel (195, 43) lies in the second language mark, which is blank for 7 and 0 and drawn
        // for 2.
        EXPECT_EQ(TexelAt(caption->texture, 195, 43) != 0, c.secondMark) << int(c.language);
        EXPECT_EQ(QXVNowLoadingPicture(2), nullptr);

        // The loading screen draws through the calls start-up handed it.
        gpu()->ClearCalls();
        QXVLoadingOverlayDraw();
        // A lower bound, counted from the clearing just before, so further draws of the loading
        // screen do not break the test.
        EXPECT_GE(gpu()->Count(platform::gpu::Call::DrawPrimitiveUP), 2u);
        QXVRenderShutdown();
        EXPECT_EQ(QXVNowLoadingPicture(0), nullptr);
    }
    // The calls handed over by start-up are global too; taking them back keeps later tests from
    // drawing through them.
    QXVLoadingGlueSet(nullptr);
    TextLanguage = language;
    QXVShaderManagerDestroy();
}

// The demo set's tips archives answer the names the loading screen asks for,
// in every language and for both inputs, and hold what it cuts from them: the
// pet's 24 frames each inside its cell of the grid (9 columns, 76-texel rows
// of 256), and each of the 31 tip lines inked inside the text's span of its
// 30-texel row (of 1024), nothing below the last; the pad's and the
// keyboard's words differ.
TEST_F(PictureLoading, TheDemoSetsTipsArchivesHoldWhatTheLoadingScreenCuts) {
    ASSERT_TRUE(demodata::WriteLoadingTipsPictures(DataPath("")));
    std::vector<std::uint32_t> padWords;
    // The pad comes first because its words are kept in padWords for the keyboard's round to be
    // compared with.
    for (const bool pad : {true, false}) {
        for (int language = 0; language < 6; ++language) {
            // For the keyboard and language 3 this gives tipsK3, so the archive is \QXV\tipsK3.pak
            // and the pet picture \tipsK3\tutvob.dds.
            const std::string variant = std::string(pad ? "tips" : "tipsK") + std::to_string(language);
            QXVPakOpen(("\\QXV\\" + variant + ".pak").c_str());
            QXVTexBinding* pet = nullptr;
            QXVTexBinding* tips = nullptr;
            QXVPakTextureLoad(("\\" + variant + "\\tutvob.dds").c_str(), &pet);
            QXVPakTextureLoad(("\\" + variant + "\\tips.dds").c_str(), &tips);
            // Closed before the pictures are looked at: loaded textures must not depend on the
            // archive staying open.
            QXVPakClose();
            ASSERT_NE(pet, nullptr) << variant;
            ASSERT_NE(tips, nullptr) << variant;
            // For languages 1 to 5 it is enough that both pictures load; the texels are examined
            // for language 0.
            if (language > 0) { // the same pictures in every language
                QXVPictureRelease(pet);
                QXVPictureRelease(tips);
                continue;
            }

            const Texels p = ReadTexels(pet->texture);
            ASSERT_GT(p.width, 0);
            // Multiplying before dividing keeps rounding from adding up. At a width of 256, column
            // 1 starts at 28 and column 9 at 256 exactly.
            const auto cellX = [&](int column) { return column * p.width / 9; };
            const auto rowY = [&](int row) { return row * 76 * p.height / 256; };
            for (int f = 0; f < 24; ++f) {
                // Frame 13 is column 4 of row 1. The 24 frames fill two rows and six cells of the
                // third.
                const int c = f % 9, r = f / 9;
                EXPECT_TRUE(p.Inked(cellX(c) + 1, rowY(r) + 1, cellX(c + 1) - 1, rowY(r + 1) - 1)) << variant << " frame " << f;
            }
            // The first texel column of each inner cell must be blank, or a frame would show a
            // sliver of its neighbour when cut out. Column 9 is left out, as it would start past
            // the picture.
            for (int c = 1; c < 9; ++c)
                EXPECT_FALSE(p.Inked(cellX(c), 0, cellX(c) + 1, p.height)) << variant << " edge " << c;
            // Row 3 starts at 228 of 256, still inside the picture, so the lower edge of the last
            // frame row is checked too.
            for (int r = 1; r <= 3; ++r)
                EXPECT_FALSE(p.Inked(0, rowY(r), p.width, rowY(r) + 1)) << variant << " row edge " << r;

            const Texels t = ReadTexels(tips->texture);
            // The scaling below uses the width for both directions, so the picture has to be
            // square.
            ASSERT_EQ(t.width, t.height) << variant;
            const auto at = [&](int texels1024) { return texels1024 * t.width / 1024; };
            // The entry after the last tip holds the total number of lines. With 31 lines the text
            // ends at 930 of 1024 rows.
            for (int line = 0; line < LoadingTipLines[kLoadingTipCount]; ++line)
                EXPECT_TRUE(t.Inked(at(30), at(30 * line), at(920), at(30 * (line + 1)))) << variant << " line " << line;
            const int bottom = at(30 * LoadingTipLines[kLoadingTipCount]);
            EXPECT_FALSE(t.Inked(0, bottom, t.width, t.height)) << variant;
            EXPECT_FALSE(t.Inked(0, 0, at(30), bottom)) << variant;
            EXPECT_FALSE(t.Inked(at(920), 0, t.width, bottom)) << variant;
            if (pad) padWords = t.argb;
            else EXPECT_NE(t.argb, padWords);
            QXVPictureRelease(pet);
            QXVPictureRelease(tips);
        }
    }
}

TEST_F(PictureLoading, PlainAndRenderTargetTextures) {
    // A render target asked for with size 0 still gets a real size, 512 wide; a plain texture of
    // width 0, further down, does not.
    Texture* target = QXVTextureCreate(0, 0, kTextureKindRenderTarget, 0);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->IsValid());
    EXPECT_EQ(target->GetWidth(), 512);
    Texture* depth = QXVSharedDepthSurface();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetFormat(), PixelFormat::D24S8);
    Texture* second = QXVTextureCreateReg(0, 0, kTextureKindRenderTarget);
    // The second render target must share the depth surface of the first instead of replacing it.
    EXPECT_EQ(QXVSharedDepthSurface(), depth);

    // A zero width gives an object without a usable texture, not a null pointer. Callers must ask
    // IsValid, and still have to release it.
    Texture* empty = QXVTextureCreate(0, 64, 0, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->IsValid());
    // 0x10010 keeps its low 16 bits, 0x0010, hence the width of 16.
    Texture* wrapped = QXVTextureCreate(0x10010, 8, 0, 1); // sizes are 16-bit values
    EXPECT_EQ(wrapped->GetWidth(), 16);
    EXPECT_EQ(wrapped->GetFormat(), PixelFormat::A8R8G8B8);
    for (Texture* t : {target, second, empty, wrapped})
        QXVTextureRelease(t);
    QXVTextureRelease(nullptr);
    QXVRenderShutdown();
    EXPECT_EQ(QXVSharedDepthSurface(), nullptr);
}

TEST_F(PictureLoading, TextImageUploadFitsTheTexture) {
    // Each pixel holds its own place, y from bit 12 up and x below, so a wrong row or column shows
    // in the value. Alpha is full throughout, which lets the X8R8G8B8 case compare whole words.
    for (int y = 0; y < kTextImageHeight; ++y)
        for (int x = 0; x < kTextImageWidth; ++x)
            QXVTextImage[y * kTextImageWidth + x] = 0xFF000000u | (y << 12) | x;
    struct Case {
        int width, height;
        PixelFormat format;
    } cases[] = {
        {768, 192, PixelFormat::A8R8G8B8}, {16, 8, PixelFormat::A8R8G8B8}, {32, 4, PixelFormat::X8R8G8B8}};
    for (const Case& c : cases) {
        Texture texture;
        ASSERT_TRUE(texture.Create(Magic::RenderCore::kTextureKind2D, c.width, c.height, 1, c.format, 1,
                                   Magic::RenderCore::ResourcePool::Managed, 0));
        QXVTextImageUpload(&texture);
        // The source must be stepped by the text image's width, not the texture's. In the 16 x 8
        // case, stepping by 16 would put pixel 35 of row 0 at texel (3, 2), 0xFF000023 instead of
        // 0xFF002003.
        EXPECT_EQ(TexelAt(&texture, c.width - 1, c.height - 1),
                  QXVTextImage[(c.height - 1) * kTextImageWidth + c.width - 1])
            << c.width;
        EXPECT_EQ(TexelAt(&texture, 3, 2), QXVTextImage[2 * kTextImageWidth + 3]) << c.width;
    }
    QXVTextImageUpload(nullptr);
}

// --- PC-only models ---

class PcModels : public textest::TextureTest {
  protected:
    void SetUp() override {
        textest::TextureTest::SetUp();
        // The block has to be set before the init call, which sets up the stack on it.
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
    }
    void TearDown() override {
        // stack_ goes away with the fixture, so no global pointer into it may remain.
        qzMatrixStackBlock = nullptr;
        qzMatrixStack = {};
        textest::TextureTest::TearDown();
    }
    qzMatrix stack_[kQzMatrixStackSlots];
};

// Vertex 0 is the centre, 1 to 9 run from x = -1 through z = 1 to x = 1, and 10 to 18 return
// through z = -1. Vertices 9 and 10 coincide where the halves meet.
TEST_F(PcModels, TheDiscIsACentreAndTwoHalfRims) {
    QXVPcModel* disc = QXVPcDiscCreate();
    ASSERT_NE(disc, nullptr);
    ASSERT_EQ(disc->meshCount, 1);
    ASSERT_EQ(disc->vertexCount, 19);
    EXPECT_EQ(disc->meshes[0].binding, nullptr);
    EXPECT_EQ(disc->meshes[0].vertexCount, 19);
    const auto at = [&](int i, float x, float z) {
        EXPECT_NEAR(disc->vertices[i].position[0], x, 1e-6f) << i;
        EXPECT_EQ(disc->vertices[i].position[1], 0.0f) << i;
        EXPECT_NEAR(disc->vertices[i].position[2], z, 1e-6f) << i;
    };
    at(0, 0, 0);
    at(1, -1, 0);
    at(5, 0, 1);
    at(9, 1, 0);
    at(10, 1, 0);
    at(14, 0, -1);
    at(18, -1, 0);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(disc->vertices[i].colour, 0x9191915Du);
    QXVPcModelFree(disc);
}

// Position and the last pair vary with the arguments; the rest is fixed, so tests tell vertices
// apart by position.
demodata::PcModelVertex V(float x, float y, float z) {
    return {{x, y, z}, {0, 1, 0}, 0x11223344u, {x, y}};
}

TEST_F(PcModels, ModelFileMeshesAreStoredDeIndexed) {
    Data("qxv/model/skin.png", demodata::PngFile(Solid(kBlue, 4), 2, 2));
    // The four indices become four stored vertices in index order, with vertex 0 twice. The name
    // NoTexture stands for a mesh without a binding.
    demodata::PcModelMesh plain{"NoTexture", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, {2, 1, 0, 0}};
    demodata::PcModelMesh skinned{"skin.png", {V(5, 0, 0), V(6, 0, 0)}, {1, 1, 0}};
    Data("qxv/model/cube2", demodata::PcModelFile({plain, skinned}));

    QXVPcModel* model = QXVPcModelLoad();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->meshCount, 2);
    // 4 + 3 indices, not the 3 + 2 vertices in the file.
    EXPECT_EQ(model->vertexCount, 7);
    EXPECT_EQ(model->meshes[0].binding, nullptr);
    EXPECT_EQ(model->meshes[0].vertexCount, 4);
    EXPECT_EQ(model->meshes[0].vertices[0].position[1], 1.0f); // index 2 first
    EXPECT_EQ(model->meshes[0].vertices[3].position[0], 0.0f);
    ASSERT_NE(model->meshes[1].binding, nullptr);
    EXPECT_EQ(TexelAt(model->meshes[1].binding->texture, 0, 0), kBlue);
    // All meshes share one vertex array, so the second starts right after the four vertices of the
    // first.
    EXPECT_EQ(model->meshes[1].vertices, model->vertices + 4);
    EXPECT_EQ(model->meshes[1].vertices[0].position[0], 6.0f);
    EXPECT_EQ(model->meshes[1].vertices[0].colour, 0x11223344u);
    QXVPcModelFree(model);
}

// An empty mesh still takes its place in the mesh list and must not disturb the reading of the
// mesh after it.
TEST_F(PcModels, AMeshWithoutVerticesLoadsEmpty) {
    const demodata::PcModelMesh empty{"NoTexture", {}, {}};
    const demodata::PcModelMesh after{"NoTexture", {V(2, 0, 0)}, {0}};
    Data("qxv/model/cube2", demodata::PcModelFile({empty, after}));
    QXVPcModel* model = QXVPcModelLoad();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->meshCount, 2);
    EXPECT_EQ(model->meshes[0].vertexCount, 0);
    ASSERT_EQ(model->meshes[1].vertexCount, 1);
    EXPECT_EQ(model->meshes[1].vertices[0].position[0], 2.0f);
    QXVPcModelFree(model);
}

TEST_F(PcModels, MissingOrDamagedModelFilesGiveNoModel) {
    EXPECT_EQ(QXVPcModelLoad(), nullptr);
    const std::size_t before = LiveTextures();
    Data("qxv/model/skin.png", demodata::PngFile(Solid(kBlue, 4), 2, 2));
    demodata::PcModelMesh skinned{"skin.png", {V(5, 0, 0), V(6, 0, 0)}, {0, 1}};
    demodata::PcModelMesh wrong{"NoTexture", {V(0, 0, 0)}, {0, 3}}; // index past its vertices
    // The good mesh comes first so that its texture is already loaded when the bad index stops the
    // load.
    Data("qxv/model/cube2", demodata::PcModelFile({skinned, wrong}));
    EXPECT_EQ(QXVPcModelLoad(), nullptr);
    EXPECT_EQ(LiveTextures(), before); // the first mesh's texture went with it

    // A vertex count larger than the file holds is refused before any room is
    // made for it (0x7FFFFFFF vertices would ask for 77 GB).
    const demodata::PcModelMesh one{"NoTexture", {V(0, 0, 0)}, {0}};
    const Bytes sound = demodata::PcModelFile({one});
    // Counted back from the end: one index, the index count, one vertex, then the vertex count
    // itself. The check below fails if the file layout changes and this no longer finds the count.
    const std::size_t countAt = sound.size() - 4 - 4 - sizeof(demodata::PcModelVertex) - 4;
    ASSERT_EQ(sound[countAt], 1);
    // 2 is the smallest false count: it needs 72 bytes of vertices, and 44 follow the count.
    for (std::uint32_t count : {0x7FFFFFFFu, 0x00FFFFFFu, 2u}) {
        Bytes bad = sound;
        std::memcpy(bad.data() + countAt, &count, 4);
        Data("qxv/model/cube2", bad);
        EXPECT_EQ(QXVPcModelLoad(), nullptr) << count;
    }

    const Bytes whole = demodata::PcModelCube();
    // Steps of 7 make the cuts fall at all four offsets within a 4-byte field; the first cut
    // leaves an empty file.
    for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
        Data("qxv/model/cube2", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(QXVPcModelLoad(), nullptr) << cut;
    }
}

TEST_F(PcModels, DrawingWritesEachMeshAsOnePrimitive) {
    QXVShaderManagerCreate(device_.get());
    QXVDeclInit();
    ASSERT_TRUE(QXVImmStreamCreate());
    Data("qxv/model/cube2", demodata::PcModelCube());
    QXVPcModel* cube = QXVPcModelLoad();
    ASSERT_NE(cube, nullptr);
    QXVPcModel* disc = QXVPcDiscCreate();
    // Codes 4, 5 and 6 are triangle list, strip and fan. The cube's 36 vertices make 12 triangles
    // as a list; the disc's 19 make 19 - 2 = 17 as a fan or strip.
    struct Case {
        const QXVPcModel* model;
        int mode;
        std::uint32_t type; // the GPU layer's primitive code
        std::uint32_t count;
    } cases[] = {{cube, 1, 4, 12}, {disc, 0, 6, 17}, {disc, 2, 5, 17}};
    for (const Case& c : cases) {
        gpu()->ClearCalls();
        // Switched on beforehand so that the check after the draw can tell whether the state was
        // put back.
        QXVRenderStateSet(kRenderStateAlphaTest, 1);
        QXVPcModelDraw(1, 2, 3, 0, 0x4000, 0, 1, 1, 1, c.model, c.mode);
        const auto draws = gpu()->CallsOf(platform::gpu::Call::DrawPrimitiveUP);
        ASSERT_EQ(draws.size(), 1u) << c.mode;
        EXPECT_EQ(draws[0].args[0], c.type) << c.mode;
        EXPECT_EQ(draws[0].args[1], c.count) << c.mode;
        // The vertex stride: nine 4-byte values, three each for position and normal, one colour
        // and two texture coordinates.
        EXPECT_EQ(draws[0].args[2], 36u);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateAlphaTest), 1u); // put back
        // The draw must pop as many matrices as it pushes, or the stack would creep up with each
        // model.
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    }
    QXVPcModelFree(cube);
    QXVPcModelFree(disc);
    QXVImmStreamDestroy();
    QXVShaderManagerDestroy();
}

} // namespace
