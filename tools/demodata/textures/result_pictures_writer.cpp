// The result pictures: the window parts as framed squares, the captions and
// labels as words on bands, the perfect mark and the rank letters large on
// squares. The order is the one the result screens draw them by.
#include "tools/demodata/textures/result_pictures_writer.h"

#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <vector>

namespace demodata {

namespace {

// Paints 32 pictures in memory, wraps them as archive members and writes them in a single call.
// WriteResultPictures collects canvases from Framed, Words and RankLetter in a fixed sequence, and
// Member then turns each canvas's position into its name and global id. The sequence is therefore
// the numbering: moving or inserting a canvas renames and renumbers those after it.
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kShadow = 0xFF101010u;

ReplacementPicture Member(int index, const MenuCanvas& canvas) {
    ReplacementPicture p;
    // The index is padded to two digits, so 7 gives "result07" with id 8807.
    p.record.picture = "result" + std::string(index < 10 ? "0" : "") + std::to_string(index);
    p.record.id = kResultFirstId + index;
    // Description words: format code, 0, kind, width, height, size, flags.
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(canvas.width);
    p.record.words[4] = static_cast<std::uint32_t>(canvas.height);
    // Four bytes a pixel: a 128 x 32 caption gives 16384.
    p.record.words[5] = static_cast<std::uint32_t>(canvas.width * canvas.height * 4);
    p.dds = canvas.Dds();
    return p;
}

MenuCanvas Framed(std::uint32_t fill, std::uint32_t frame) {
    MenuCanvas c(32, 32, fill);
    c.Fill(0, 0, 32, 2, frame);
    c.Fill(0, 30, 32, 2, frame);
    c.Fill(0, 0, 2, 32, frame);
    c.Fill(30, 0, 2, 32, frame);
    return c;
}

// Words on a band of 128 x 32, centred, with a shadow.
MenuCanvas Words(const std::string& text, std::uint32_t band, std::uint32_t colour = kInk) {
    MenuCanvas c(128, 32);
    // Band 0 leaves the band out, which is how the labels are made.
    if (band) c.Fill(0, 4, 128, 24, band);
    // Text wider than 120 pixels at block 4 drops to block 3; there is no smaller step for longer
    // text. The top edge follows from the glyph height of five blocks: 6 at block 4, 8 at block 3.
    const int block = MenuCanvas::TextWidth(text, 4) <= 120 ? 4 : 3;
    const int x = (128 - MenuCanvas::TextWidth(text, block)) / 2, y = (32 - 5 * block) / 2;
    // The shadow goes down first, one pixel right and below, so the letters cover it where the two
    // overlap.
    c.Text(text, x + 1, y + 1, block, kShadow);
    c.Text(text, x, y, block, colour);
    return c;
}

MenuCanvas RankLetter(char letter, std::uint32_t colour) {
    MenuCanvas c(64, 64);
    c.Fill(4, 4, 56, 56, 0xC0202040u);
    c.Fill(4, 4, 56, 2, colour);
    c.Fill(4, 58, 56, 2, colour);
    c.Fill(4, 4, 2, 56, colour);
    c.Fill(58, 4, 2, 56, colour);
    c.Text(std::string(1, letter), 22, 14, 8, kShadow);
    c.Text(std::string(1, letter), 20, 12, 8, colour);
    return c;
}

} // namespace

bool WriteResultPictures(const std::string& prsFolder) {
    std::vector<MenuCanvas> canvases;
    canvases.push_back(Framed(0xFF506070u, 0xFFD0D0D0u)); // corner
    canvases.push_back(Framed(0xFF506070u, 0xFFD0D0D0u)); // edge
    canvases.push_back(MenuCanvas(32, 32, 0xE0302038u));  // fill
    constexpr std::uint32_t kCaptionBand = 0xFF803040u;
    for (int mission = 0; mission < 5; ++mission) {
        canvases.push_back(Words("STAGE", kCaptionBand));
        canvases.push_back(Words("CLEAR", kCaptionBand));
        // Mission m takes indices 3 + 3m to 5 + 3m, so the last of the five ends at 17.
        canvases.push_back(Words("MISSION " + std::to_string(mission + 1), kCaptionBand));
    }
    canvases.push_back(Words("STAGE", kCaptionBand));
    canvases.push_back(Words("CLEAR", kCaptionBand));
    canvases.push_back(Words("SPECIAL", kCaptionBand));
    for (const char* label : {"SCORE", "TIME", "RINGS", "TIME BONUS", "TOTAL"})
        canvases.push_back(Words(label, 0, 0xFFFFE070u));
    canvases.push_back(Words("PERFECT", 0xFF206040u, 0xFFFFFF80u));
    const std::uint32_t rankColours[5] = {0xFFA0A0A0u, 0xFF80C0FFu, 0xFF80FF80u, 0xFFFFC040u, 0xFFFF6060u};
    // Letters and colours pair by position: rank 0 is E at index 27, rank 4 is A at index 31.
    for (int rank = 0; rank < 5; ++rank) canvases.push_back(RankLetter("EDCBA"[rank], rankColours[rank]));
    // The groups add up as 3 + 15 + 3 + 5 + 1 + 5 = 32. Any other count fails here, before the
    // archive is written, so the ids cannot run past the reserved range.
    if (canvases.size() != static_cast<std::size_t>(kResultPictures)) return false;
    std::vector<ReplacementPicture> pictures;
    for (std::size_t i = 0; i < canvases.size(); ++i) pictures.push_back(Member(static_cast<int>(i), canvases[i]));
    return WriteReplacementPak(prsFolder, "RESULT", pictures);
}

} // namespace demodata
