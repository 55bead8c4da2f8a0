// The emblem-get screen's demo pictures and reward texts.
#include "tools/demodata/textures/emblem_get_writer.h"

#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace demodata {

namespace {

constexpr std::int32_t kFirstId = 14100;
constexpr std::uint32_t kGold = 0xFFE8B830u;
constexpr std::uint32_t kDeepGold = 0xFF9C6A10u;
constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kRibbonRed = 0xFFC02838u;
constexpr std::uint32_t kRibbonBlue = 0xFF2850C0u;

ReplacementPicture Picture(const MenuCanvas& c, const std::string& name, std::int32_t id) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    p.record.words[2] = 6;
    p.record.words[3] = static_cast<std::uint32_t>(c.width);
    p.record.words[4] = static_cast<std::uint32_t>(c.height);
    p.record.words[5] = static_cast<std::uint32_t>(c.width * c.height * 4);
    p.dds = c.Dds();
    return p;
}

// The digit sheet: cells 0 to 9 side by side, 22 x 18 each, and two more
// glyph cells (a cross and a slash) on the row below at y 24.
MenuCanvas DigitSheet() {
    MenuCanvas c(256, 64);
    for (int d = 0; d < 10; ++d) c.Text(std::string(1, static_cast<char>('0' + d)), d * 22 + 5, 2, 3, kInk);
    c.Text("X", 5, 26, 3, kInk);
    c.Text("/", 27, 26, 3, kInk);
    return c;
}

// An emblem face: a gold disc with a darker ring and a mark of its own.
MenuCanvas Face(int n) {
    MenuCanvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
            if (r2 < 30 * 30) c.pixels[static_cast<std::size_t>(y) * 64 + x] = r2 > 25 * 25 ? kDeepGold : kGold;
        }
    c.Centred(std::string(1, static_cast<char>('A' + n)), 32, 22, 4, kDeepGold);
    return c;
}

// A ribbon strip: bands along its length with a word every 128 pixels.
MenuCanvas Ribbon(std::uint32_t colour) {
    MenuCanvas c(512, 64);
    c.Fill(0, 8, 512, 48, colour);
    c.Fill(0, 12, 512, 2, kGold);
    c.Fill(0, 50, 512, 2, kGold);
    for (int x = 0; x < 512; x += 128) c.Centred("WELL DONE", x + 64, 25, 2, kInk);
    return c;
}

} // namespace

void EmblemGetMessages(MessageTexts& texts) {
    if (texts.size() < 700) texts.resize(700);
    // Entries another screen already fills (the synopsis texts share ids
    // with the story rewards here) keep their words.
    const auto put = [&texts](int m, const std::string& s) {
        if (!texts[static_cast<std::size_t>(m)]) texts[static_cast<std::size_t>(m)] = "\t" + s;
    };
    put(164, "A new challenge is open!");
    put(165, "Look for it on the main menu.");
    put(166, "A new race course is open!");
    put(167, "Try it from the race menu.");
    put(168, "A new tune is in the sound test.");
    put(169, "A new picture is in the gallery.");
    put(170, "A new theme is ready in the options.");
    for (int m = 679; m <= 684; ++m) put(m, "A hidden stage is open: stage " + std::to_string(m - 678) + "!");
    for (int m = 685; m <= 695; m += 2) {
        put(m, "Every mission of a story is cleared!");
        put(m + 1, "Its boss can now be fought again.");
    }
    put(697, "The last story is open!");
    put(698, "Thank you for playing.");
    put(699, "A new player colour is ready.");
}

bool WriteEmblemGetPictures(const std::string& root) {
    std::vector<ReplacementPicture> eGet;
    eGet.push_back(Picture(DigitSheet(), "fileselect_suuji", kFirstId));
    for (int n = 0; n < 4; ++n) eGet.push_back(Picture(Face(n), "emblem_get_face" + std::to_string(n), kFirstId + 1 + n));
    MenuCanvas body(64, 64, kDeepGold);
    body.Fill(8, 8, 48, 48, kGold);
    eGet.push_back(Picture(body, "emblem_get_body", kFirstId + 5));
    std::vector<ReplacementPicture> model;
    model.push_back(Picture(Face(0), "emblem_get_model", kFirstId + 6));
    std::vector<ReplacementPicture> cong;
    cong.push_back(Picture(Ribbon(kRibbonRed), "congratulations_ribbon0", kFirstId + 7));
    cong.push_back(Picture(Ribbon(kRibbonBlue), "congratulations_ribbon1", kFirstId + 8));
    MenuCanvas title(384, 64);
    title.Fill(0, 4, 384, 56, 0xC0101830u);
    title.Centred("CONGRATULATIONS", 192, 18, 5, kGold);
    cong.push_back(Picture(title, "congratulations_title", kFirstId + 9));
    return WriteReplacementPak(root + "prs", "eGet", eGet) &&
           WriteReplacementPak(root + "prs", "emblem_get_model", model) &&
           WriteReplacementPak(root + "prs", "congratulations", cong);
}

} // namespace demodata
