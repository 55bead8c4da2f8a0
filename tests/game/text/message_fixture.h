// Fixture of the text renderer and message tests: a recording render device
// with the texture tables, a data folder holding the demo fonts, the game
// allocator, clean task lists and fonts loaded fresh for each test.
#pragma once
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/file_ctl.h"
#include "src/core/task.h"
#include "src/text/ef_message.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/font_writer.h"

#include <cstring>
#include <filesystem>

class MessageTest : public textest::TextureTest {
protected:
    void SetUp() override {
        textest::TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        EfMsgFontsFree();
        EfMsgTexIdMask = 0;
        TextTextureCount = 0;
        TextLanguage = 1;
    }
    void TearDown() override {
        TaskDeleteAll();
        EfMsgFontsFree();
        DeferredReleaseTick(1);
        TextLanguage = 1;
        textest::TextureTest::TearDown();
    }
    // The demo fonts, the Western file holding codes up to `lastWestern`.
    void WriteFonts(int lastWestern = 0xFF, int kanjiCells = 512) {
        Data("efmsgfont_kanji24.bin", demodata::KanjiFontFile(kanjiCells));
        Data("efmsgfont_ascii24S.bin", demodata::AsciiFontFile(lastWestern));
        Data("efmsgfont_ascii24E.bin", demodata::AsciiFontFile(0x7F));
    }
    void LoadFonts() {
        WriteFonts();
        EfMsgFontsLoad();
    }
    // A zeroed record with a buffer of its own of width x height.
    EfMsgText* Record(int width, int height, int letterSpacing = 0, int lineSpacing = 4) {
        auto* r = static_cast<EfMsgText*>(Low(sizeof(EfMsgText)));
        const std::size_t bytes = 0x100000;
        void* pixels = Low(bytes);
        EfMsgTextInit(r, 0, 0, width, height, 102, pixels, bytes, letterSpacing, lineSpacing, 0);
        return r;
    }
    static std::uint32_t Pixel(const EfMsgText* r, int x, int y) { return r->pixels[y * r->texWidth + x]; }
};
