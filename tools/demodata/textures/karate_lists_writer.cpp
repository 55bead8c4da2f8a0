// The karate picture lists "al_karate_adv_tex_j" and "_e": placeholder
// pictures of our own, 256 x 256 each, with a flat-coloured piece (and a
// word in block letters where the piece is a word) on every rectangle the
// karate menus and HUD cut from them; textures 6 to 8 are the creature
// select's pictures, 9 and 10 the bars' texture of global numbers 220042
// (language 0) and 220047 (the others).
#include "tools/demodata/textures/karate_lists_writer.h"

#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

namespace {

constexpr int kTextures = 11;
constexpr std::int32_t kFirstId = 47950; // textures 0 to 8 of the list
constexpr std::int32_t kBarIds[2] = {220042, 220047};

struct Piece {
    int texture;
    int left, top, right, bottom;
    std::uint32_t colour;
    const char* words;  // null: a plain piece
    bool frame = false; // only its border: what lies under it shows through
};

// The rectangles of the karate menu and HUD parts on our pictures.
const Piece kPieces[] = {
    // Texture 0: the title strip, the menu window, the ready prompt.
    {0, 0, 0, 36, 32, 0xFF8A2020u, nullptr},
    {0, 36, 0, 72, 32, 0xFF5A1010u, nullptr},
    {0, 0, 32, 176, 64, 0xFFB03030u, "KARATE"},
    {0, 0, 64, 56, 140, 0xFF303848u, nullptr},
    {0, 0, 140, 240, 204, 0xFF2050A0u, nullptr},
    {0, 40, 204, 200, 236, 0xFF2050A0u, "READY"},
    // Texture 1: button frames and labels.
    {1, 0, 0, 224, 32, 0x00000000u, "ENTER"},
    {1, 0, 32, 108, 84, 0xFF3C6E9Au, nullptr},
    {1, 108, 32, 172, 56, 0x00000000u, "LEAVE"},
    {1, 0, 84, 120, 120, 0xFF6E3C3Cu, nullptr},
    {1, 120, 84, 248, 128, 0xFF3C7A4Au, nullptr},
    {1, 0, 128, 120, 152, 0x00000000u, "CUP A"},
    {1, 120, 128, 240, 152, 0x00000000u, "CUP B"},
    {1, 0, 152, 120, 176, 0x00000000u, "CUP C"},
    {1, 120, 152, 240, 176, 0x00000000u, "CUP D"},
    {1, 0, 176, 100, 208, 0xFF6E3C3Cu, nullptr},
    {1, 100, 180, 148, 200, 0x00000000u, "BACK"},
    // Texture 2: lead word, start, knock-out, time-up and win pieces.
    {2, 0, 0, 80, 80, 0xFF202020u, "BOUT"},
    {2, 80, 0, 256, 80, 0xFFC02020u, "KO"},
    {2, 0, 80, 256, 176, 0xFFD08020u, "FIGHT"},
    {2, 0, 176, 24, 256, 0xFF2060C0u, nullptr},
    {2, 24, 176, 176, 256, 0xFFD0A020u, "WIN"},
    // Texture 3: numbers and the final's words.
    {3, 0, 0, 80, 80, 0xFF202020u, "1"},
    {3, 80, 0, 160, 80, 0xFF202020u, "2"},
    {3, 160, 0, 240, 80, 0xFF202020u, "3"},
    {3, 0, 80, 80, 160, 0xFF202020u, "SEMI"},
    {3, 80, 80, 224, 160, 0xFF202020u, "FINAL"},
    {3, 0, 160, 80, 240, 0xFFC02020u, "OUT"},
    {3, 80, 160, 248, 240, 0xFF2060C0u, "TIME"},
    // Texture 4: clock face, banner, frames, scale, marks, words, digits.
    {4, 0, 0, 88, 88, 0xFFE8E8E8u, nullptr},
    {4, 88, 0, 120, 32, 0xC0301818u, nullptr},
    {4, 120, 0, 184, 24, 0xFFD0B060u, nullptr, true},
    {4, 184, 0, 228, 24, 0xFF8090A0u, nullptr, true},
    {4, 184, 24, 248, 48, 0xFFB0C0D0u, nullptr, true},
    {4, 0, 88, 235, 104, 0xFF607080u, nullptr, true},
    {4, 0, 104, 72, 128, 0xFFE0E0F0u, nullptr},
    {4, 72, 104, 96, 128, 0xFF505050u, nullptr},
    {4, 96, 104, 120, 128, 0xFFE04040u, nullptr},
    {4, 0, 128, 128, 176, 0xFF202020u, "MATCH"},
    {4, 128, 128, 256, 176, 0xFF202020u, "ROUND"},
    {4, 0, 176, 100, 256, 0xFF404060u, "LOSE"},
    // Texture 5: draw and champion.
    {5, 0, 0, 256, 64, 0xFF606060u, "DRAW"},
    {5, 0, 64, 256, 128, 0xFFD0A020u, "CHAMPION"},
};

// The clock digits' cells on texture 4 (left, top; 28 x 40).
constexpr int kDigitCells[10][2] = {{104, 176}, {134, 176}, {162, 176}, {191, 176}, {219, 176},
                                    {104, 216}, {134, 216}, {163, 216}, {191, 216}, {221, 216}};

// The canvas takes alpha, blue, green, red; the pieces above are written as
// alpha, red, green, blue.
constexpr std::uint32_t Abgr(std::uint32_t argb) {
    return (argb & 0xFF00FF00u) | (argb & 0xFFu) << 16 | (argb >> 16 & 0xFFu);
}

MenuCanvas KarateCanvas(int texture, char language) {
    MenuCanvas c(256, 256, 0x00000000u);
    for (const Piece& p : kPieces) {
        if (p.texture != texture) continue;
        const int w = p.right - p.left, h = p.bottom - p.top;
        if (p.frame) {
            c.Fill(p.left, p.top, w, h, Abgr(p.colour));
            c.Fill(p.left + 3, p.top + 3, w - 6, h - 6, 0x00000000u);
        } else if (p.colour >> 24) {
            c.Fill(p.left, p.top, w, h, 0xFFF0F0F0u);
            c.Fill(p.left + 1, p.top + 1, w - 2, h - 2, Abgr(p.colour));
        }
        if (p.words) {
            const int block = h >= 60 ? 4 : h >= 30 ? 3 : 2;
            c.Centred(p.words, (p.left + p.right) / 2, p.top + (h - 5 * block) / 2, block, 0xFFFFFFFFu);
        }
    }
    if (texture == 4)
        for (int d = 0; d < 10; ++d)
            c.Centred(std::string(1, static_cast<char>('0' + d)), kDigitCells[d][0] + 14,
                      kDigitCells[d][1] + 8, 5, 0xFF202020u);
    // The creature select's pictures are stretched over whole windows whose
    // rows hold the creatures, their cursor and their abilities: only the
    // select window's picture carries a word, in the strip above its rows.
    if (texture >= 6 && texture <= 8) c.Fill(0, 0, 256, 256, Abgr(0xFF2A4A6Au));
    if (texture == 7) c.Centred(language == 'j' ? "SELECT J" : "SELECT", 128, 7, 3, 0xFFFFFFFFu);
    if (texture >= 9) {
        // Each wider than the texels the bars take, so that filtering finds
        // the same colour on both sides.
        c.Fill(200, 24, 40, 48, Abgr(0xFF303030u)); // the bars' back (216-224, 40-56)
        c.Fill(84, 200, 16, 32, Abgr(0xFFF0D020u)); // the health fill (90-94, 210-224)
        c.Fill(66, 200, 18, 32, Abgr(0xFF40A0F0u)); // the spirit fill (74-78, 208-224)
    }
    return c;
}

ReplacementPicture Picture(const std::string& name, std::int32_t id, Bytes dds) {
    InfRecord r;
    r.picture = name;
    r.id = id;
    r.words[2] = 6;
    r.words[3] = 256;
    r.words[4] = 256;
    r.words[5] = 256 * 256 * 4;
    return {r, std::move(dds), {}};
}

} // namespace

std::vector<std::uint32_t> KarateListPixels(int texture, char language) {
    return KarateCanvas(texture, language).pixels;
}

bool WriteKarateLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    bool ok = true;
    for (const char language : {'j', 'e'}) {
        const std::string list = std::string("al_karate_adv_tex_") + language;
        std::vector<ReplacementPicture> pictures;
        for (int n = 0; n < kTextures; ++n) {
            std::string name = list + "_" + std::to_string(n);
            if (n == 6) name = "add_select_race01";
            if (n == 7) name = "add_select_karate_ja";
            if (n == 8) name = "add_parameter_karate_ja";
            const std::int32_t id = n >= 9 ? kBarIds[n - 9] : kFirstId + n;
            pictures.push_back(Picture(name, id, KarateCanvas(n, language).Dds()));
        }
        ok = ok && WriteReplacementPak(prs, list, pictures);
    }
    return ok;
}

} // namespace demodata
