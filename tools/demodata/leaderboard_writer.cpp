// The leaderboard screen's placeholder pictures: flat panels, a font of
// framed glyph boxes, and plain text and message sheets per language.
#include "tools/demodata/leaderboard_writer.h"

#include "tools/demodata/picture_writer.h"

namespace demodata {

namespace {

Pixels Flat(std::uint32_t width, std::uint32_t height, std::uint32_t argb) {
    return Pixels(static_cast<std::size_t>(width) * height, argb);
}

// 16 by 16 texel cells, each a white frame on a clear ground.
Pixels FontBoxes() {
    constexpr std::uint32_t kWidth = 512, kHeight = 128;
    Pixels p = Flat(kWidth, kHeight, 0x00000000u);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const std::uint32_t cx = x % 16, cy = y % 16;
            if (cx == 2 || cx == 11 || cy == 2 || cy == 13) p[y * kWidth + x] = 0xFFFFFFFFu;
        }
    return p;
}

} // namespace

bool WriteLeaderboardPictures(const std::string& root) {
    const std::string folder = root + "QXV/leaderboards/";
    bool ok = WriteFile(folder + "leaderboard_bg.png", PngFile(Flat(64, 32, 0xC0203060u), 64, 32)) &&
              WriteFile(folder + "leaderboard_font.png", PngFile(FontBoxes(), 512, 128));
    for (const char letter : std::string("jefsgi")) {
        ok = ok &&
             WriteFile(folder + "leaderboard_text_" + letter + ".png", PngFile(Flat(32, 32, 0xFFE0E0E0u), 32, 32)) &&
             WriteFile(folder + "leaderboard_message_" + letter + ".png",
                       PngFile(Flat(32, 32, 0xFFF0D040u), 32, 32));
    }
    return ok;
}

} // namespace demodata
