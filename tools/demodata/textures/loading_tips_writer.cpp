// The loading screen's tips pictures of the demo set.
#include "tools/demodata/textures/loading_tips_writer.h"

#include "port/loading_jobs.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Draws the loading screen's two pictures and writes them as twelve archives, six languages for
// each of the pad and keyboard variants. LoadingTipsPetPicture paints a grid of animation frames
// out of discs and small rectangles. LoadingTipsPicture sets the texts of kTips, placing them by
// the shared LoadingTipLines table, while TipLine swaps the control marks for the variant's names.
// WriteLoadingTipsPictures packs the pair under each folder name.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kKeyInk = 0xFFFFEA00u;
constexpr std::uint32_t kBody = 0xFF40C0B0u;
constexpr std::uint32_t kBelly = 0xFFB0F0E0u;
constexpr std::uint32_t kEye = 0xFF102030u;

// The tips picture is drawn from fractions of its size, so half the
// loading screen's 1024 texels does: lines of 15 texels, the text from
// 15 texels in.
constexpr int kTipsSide = 512;
constexpr int kLineHeight = 15;
constexpr int kTextLeft = 19;

constexpr int kPetSide = 256;
constexpr int kPetColumns = 9;
// 24 frames at nine a row fill three rows, 228 of the 256 texels; a fourth row would not fit.
constexpr int kPetRowHeight = 76;
constexpr int kPetFrames = 24;

// Tests each pixel's centre against the radius. The extra 1 on the upper bounds makes up for the
// cast dropping the fraction, and Fill clips what falls outside the canvas.
void Disc(MenuCanvas& c, float cx, float cy, float r, std::uint32_t colour) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) c.Fill(x, y, 1, 1, colour);
        }
}

// The tips, by the lines each has in the loading screen's table; "%A", "%B"
// and "%S" name the controls of the variant.
struct Tip {
    // A tip with two lines leaves the third pointer null, and LoadingTipsPicture stops there.
    const char* lines[3];
};
const Tip kTips[kLoadingTipCount] = {
    {{"WELCOME TO ZENTHRA.", "THESE TIPS BELONG TO THE DEMO DATA:", "THE ORIGINAL DATA BRINGS ITS OWN."}},
    {{"%S PAUSES THE GAME", "IN A STAGE."}},
    {{"COLLECT THE RINGS ON YOUR WAY.", "THE RING COUNTER SITS AT THE", "TOP LEFT OF THE SCREEN."}},
    {{"%A JUMPS AND CONFIRMS.", "%B GOES BACK IN THE MENUS."}},
    {{"REACH THE GOAL RING", "TO CLEAR A STAGE."}},
    {{"ITEM BOXES HOLD", "SOMETHING USEFUL:", "BREAK THEM OPEN."}},
    {{"SPRINGS AND DASH PANELS", "SEND YOU FLYING.", "WATCH WHERE YOU LAND."}},
    {{"A CLEARED STORY LETS YOU", "PICK ITS EPISODES AGAIN."}},
    {{"YOUR PROGRESS IS KEPT", "IN THE FILE YOU CHOSE."}},
    {{"THE HELP MENU SHOWS", "THE CONTROLS."}},
    {{"PLAYER 2 PLAYS ON THE", "NUMERIC KEYPAD", "OR ON A SECOND PAD."}},
    {{"THE OPTIONS MENU HOLDS", "THE GAME SETTINGS."}},
    {{"LEAVE THE TITLE ALONE", "TO WATCH A DEMO."}},
};

// One line: the variant's control names in their own colour.
void TipLine(MenuCanvas& c, const std::string& line, int y, bool pad) {
    int x = kTextLeft;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A "%" that ends the line has no letter after it and is drawn as itself. Any letter but A
        // or B gives the pause control's name.
        if (line[i] == '%' && i + 1 < line.size()) {
            const char which = line[++i];
            const char* name = which == 'A' ? (pad ? "A" : "X OR SPACE")
                               : which == 'B' ? (pad ? "B" : "Z OR ESCAPE")
                                              : (pad ? "START" : "RETURN");
            c.Text(name, x, y, 2, kKeyInk);
            // TextWidth leaves out the gap after the last letter, so 2 is added back: "START" is
            // 38 wide and moves x by 40, five steps of 8 like plain letters.
            x += MenuCanvas::TextWidth(name, 2) + 2;
            continue;
        }
        c.Text(std::string(1, line[i]), x, y, 2, kInk);
        x += 8;
    }
}

} // namespace

Bytes LoadingTipsPetPicture() {
    MenuCanvas c(kPetSide, kPetSide, 0x00000000u);
    constexpr float kPi = 3.14159265f;
    for (int f = 0; f < kPetFrames; ++f) {
        const int column = f % kPetColumns, row = f / kPetColumns;
        const float left = static_cast<float>(column * kPetSide) / kPetColumns;
        const float width = static_cast<float>(kPetSide) / kPetColumns;
        const float cx = left + width / 2.0f;
        // Two hops a round, the body squashed a little on the ground.
        const float hop = std::fabs(std::sin(kPi * static_cast<float>(f) / 12.0f));
        // The feet line is 58 texels down the row and the hop lifts the body by up to 16. Frame 10
        // (row 1, hop 0.5) gets 76 + 58 - 8 = 126. The hop is 0 at frames 0 and 12 and would be
        // again at 24, so the round closes without a jump.
        const float cy = static_cast<float>(row * kPetRowHeight) + 58.0f - 16.0f * hop;
        Disc(c, cx, cy, 11.0f, kBody);
        // Painted over the body, with the eyes after it, since later fills overwrite earlier ones.
        Disc(c, cx, cy + 4.0f, 6.0f, kBelly);
        c.Fill(static_cast<int>(cx) - 9, static_cast<int>(cy) - 16, 4, 7, kBody);
        c.Fill(static_cast<int>(cx) + 5, static_cast<int>(cy) - 16, 4, 7, kBody);
        c.Fill(static_cast<int>(cx) - 5, static_cast<int>(cy) - 4, 3, 3, kEye);
        c.Fill(static_cast<int>(cx) + 3, static_cast<int>(cy) - 4, 3, 3, kEye);
    }
    return c.Dds();
}

Bytes LoadingTipsPicture(bool pad) {
    MenuCanvas c(kTipsSide, kTipsSide, 0x00000000u);
    for (int tip = 0; tip < kLoadingTipCount; ++tip) {
        // A tip's line count is the distance to the next tip's first line, so the table needs one
        // closing entry after the last tip.
        const int first = LoadingTipLines[tip], count = LoadingTipLines[tip + 1] - first;
        // The table decides how many rows a tip may use; words beyond its count are dropped rather
        // than run into the next tip.
        for (int i = 0; i < count && i < 3 && kTips[tip].lines[i]; ++i)
            TipLine(c, kTips[tip].lines[i], (first + i) * kLineHeight + 3, pad);
    }
    return c.Dds();
}

bool WriteLoadingTipsPictures(const std::string& root) {
    const Bytes pet = LoadingTipsPetPicture();
    for (const bool pad : {true, false}) {
        const Bytes tips = LoadingTipsPicture(pad);
        for (int language = 0; language < 6; ++language) {
            char folder[24];
            std::snprintf(folder, sizeof folder, "%s%d", pad ? "tips" : "tipsK", language);
            const std::string name = folder;
            // The first failure ends the run, and archives already written stay on disk.
            if (!WritePicturePak(root + "QXV/" + name + ".pak",
                                 {{name + "\\tutvob.dds", pet}, {name + "\\tips.dds", tips}}))
                return false;
        }
    }
    return true;
}

} // namespace demodata
