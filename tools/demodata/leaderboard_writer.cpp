// The leaderboard screen's placeholder pictures, laid out where the screen
// cuts its parts from: a background sheet (arrows, title band, panel,
// cursor), a font sheet of 32 x 128 cells by code, and per language a sheet of
// words (title, column heads, filters, board names) and one of messages
// (waiting, no entries). All are 1024 x 1024, the size the screen's texture
// coordinates assume.
#include "tools/demodata/leaderboard_writer.h"

#include "tools/demodata/font_writer.h"
#include "tools/demodata/picture_writer.h"

#include <algorithm>
#include <string>

namespace demodata {

namespace {

constexpr std::uint32_t kSheet = 1024;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGold = 0xFFF0D040u;

struct Sheet {
    Pixels pixels = Pixels(static_cast<std::size_t>(kSheet) * kSheet, 0u);
    void Fill(int x0, int y0, int x1, int y1, std::uint32_t argb) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (x >= 0 && y >= 0 && x < static_cast<int>(kSheet) && y < static_cast<int>(kSheet))
                    pixels[static_cast<std::size_t>(y) * kSheet + x] = argb;
    }
    // Text in the 3 x 5 pixel font, a font pixel `bw` by `bh` texels.
    void Text(const std::string& text, int x, int y, int bw, int bh, std::uint32_t argb) {
        for (const char c : text) {
            if (c != ' ') {
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1') Fill(x + col * bw, y + r * bh, x + (col + 1) * bw, y + (r + 1) * bh, argb);
            }
            x += 4 * bw;
        }
    }
    // Text centred in a rectangle, its font pixels as large as the height
    // allows, up to `most` texels.
    void Label(const std::string& text, int x0, int y0, int x1, int y1, std::uint32_t argb, int most = 64) {
        int block = std::min((y1 - y0) * 2 / 3 / 5, most);
        while (block > 1 && static_cast<int>(text.size()) * 4 * block > x1 - x0) --block;
        const int width = static_cast<int>(text.size()) * 4 * block - block;
        Text(text, x0 + (x1 - x0 - width) / 2, y0 + (y1 - y0 - 5 * block) / 2, block, block, argb);
    }
};

Sheet Background() {
    Sheet s;
    s.Fill(48, 12, 643, 65, 0xE0284878u);  // the title band
    s.Fill(10, 80, 828, 500, 0xC0203060u); // the panel
    s.Fill(10, 510, 770, 543, 0xFFE0B030u); // the cursor
    s.Fill(14, 514, 766, 539, 0x80F0D060u);
    s.Label("<", 10, 20, 42, 57, kWhite);
    s.Label(">", 648, 20, 680, 57, kWhite);
    return s;
}

// Each character in its cell (LeaderboardFontCell), drawn four times as tall
// as wide: the screens draw each cell square.
Sheet Font() {
    Sheet s;
    for (int code = 33; code < 127; ++code) {
        int x = 0, y = 0;
        if (!LeaderboardFontCell(code, &x, &y)) continue;
        s.Text(std::string(1, static_cast<char>(code)), x * 2 + 6, y * 8 + 16, 12, 32, kWhite);
    }
    return s;
}

} // namespace

// Each board is named for what it ranks: a story stage's board for that stage
// (the store's board names count the boards, not the stages, so the second
// story's first stage, 11, is the seventeenth board), the kart stage of each
// story, the three courses and the boss attacks.
std::string LeaderboardBoardLabel(int board) {
    static const int kStages[31] = {13, 16, 9,  10, 3,  5,  17, 7,  -1, 23, 28, 25, 24, 32, 22, 30,
                                    11, 18, 21, 14, 26, 27, 12, 8,  4,  -1, 6,  44, 43, 40, 34};
    if (board == 8) return "KART RACE 1";
    if (board == 25) return "KART RACE 2";
    if (board >= 0 && board < 31) return "STAGE " + std::to_string(kStages[board]);
    static const char* const kLast[] = {"KART BEGINNER", "KART STANDARD", "KART EXPERT",
                                        "BOSSES HERO",   "BOSSES DARK",   "BOSSES ALL"};
    return board >= 31 && board < 37 ? kLast[board - 31] : "";
}

namespace {

Sheet Words() {
    Sheet s;
    s.Label("LEADERBOARDS", 0, 6, 633, 62, kWhite);
    s.Label("FRIENDS", 0, 63, 200, 99, kGold);
    s.Label("AROUND ME", 257, 63, 512, 99, kGold);
    s.Label("EVERYONE", 0, 103, 200, 139, kGold);
    s.Label("ENTRIES", 257, 103, 512, 139, kWhite);
    s.Label("RANK", 0, 140, 200, 177, kWhite);
    s.Label("NAME", 250, 140, 512, 177, kWhite);
    s.Label("TIME", 0, 179, 200, 216, kWhite);
    s.Label("SCORE", 254, 179, 512, 216, kWhite);
    for (int b = 0; b < 37; ++b) {
        if (b < 20) s.Label(LeaderboardBoardLabel(b), 0, 220 + 40 * b, 512, 260 + 40 * b, kWhite);
        else s.Label(LeaderboardBoardLabel(b), 512, 60 + 40 * (b - 20), 1024, 100 + 40 * (b - 20), kWhite);
    }
    return s;
}

// The waiting word fits the narrowest language's cell (107 texels); its
// three dots stand 20 texels apart after the language's own width.
Sheet Messages(int waitingWidth) {
    Sheet s;
    s.Text("LOADING", 4, 26, 3, 3, kWhite);
    for (int dot = 0; dot < 3; ++dot) s.Fill(waitingWidth + 6 + 20 * dot, 38, waitingWidth + 12 + 20 * dot, 44, kWhite);
    // The screen draws these 683 wide from x 81: the words keep to the
    // left 760 texels, so that they end inside the 640-wide screen.
    s.Label("NO ENTRIES YET", 0, 68, 760, 204, kWhite, 8);
    s.Label("YOU HAVE NO ENTRY", 0, 204, 760, 340, kWhite, 8);
    s.Label("NO FRIEND HAS AN ENTRY", 0, 340, 760, 476, kWhite, 8);
    return s;
}

bool WriteSheet(const std::string& path, const Sheet& s) { return WriteFile(path, PngFile(s.pixels, kSheet, kSheet)); }

} // namespace

bool LeaderboardFontCell(int code, int* x, int* y) {
    constexpr int kPerRow = 19, kStep = 26;
    int index = code - 0x20;
    if (code == '#') index = 11;
    else if (code == '@') index = 4 * kPerRow + 15;
    else if (code == '{') index = 4 * kPerRow + 16;
    else if (code == '+' || code == '|' || code < 0x20 || code > 0x7E) return false;
    *x = index % kPerRow * kStep;
    *y = index / kPerRow * kStep;
    return true;
}

bool WriteLeaderboardPictures(const std::string& root) {
    const std::string folder = root + "QXV/leaderboards/";
    bool ok = WriteSheet(folder + "leaderboard_bg.png", Background()) &&
              WriteSheet(folder + "leaderboard_font.png", Font());
    const Sheet words = Words();
    static const int kWaitingWidth[] = {142, 142, 200, 164, 107, 206};
    const std::string letters = "jefsgi";
    for (std::size_t i = 0; i < letters.size(); ++i) {
        ok = ok && WriteSheet(folder + "leaderboard_text_" + letters[i] + ".png", words) &&
             WriteSheet(folder + "leaderboard_message_" + letters[i] + ".png", Messages(kWaitingWidth[i]));
    }
    return ok;
}

} // namespace demodata
