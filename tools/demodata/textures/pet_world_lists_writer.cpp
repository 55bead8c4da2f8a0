// The pet world's texture lists: placeholder pictures for the lists of the
// whole pet world and of each pet stage, and the stage titles in block
// letters.
#include "tools/demodata/textures/pet_world_lists_writer.h"

#include "tools/demodata/textures/entrance_lists_writer.h"
#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/screen_lists_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace demodata {

namespace {

// The race's sign and HUD list holds 13 pictures.
constexpr int kRaceAdvTextures = 13;
// Global texture ids of the pet world's pictures.
constexpr std::int32_t kFirstId = 47000;
// The common list's seven pictures (its item icons among them).
constexpr std::int32_t kItemIconFirstId = 47900;

// The lists the module loads for the whole pet world ("AL_TEX_COMMON" is
// written by WriteTexCommon below).
const char* const kCommonLists[] = {
    "AL_MINI_PARTS_TEX", "AL_BODY",       "AL_jewel",       "AL_ICON",   "AL_EYE", "AL_MOUTH",
    "AL_COMMON_TEX",     "AL_TEX_COMMON", "AL_MINIMAL_TEX", "AL_OBJECT", "AL_TOY"};
// The pet stages' own lists.
const char* const kStageLists[] = {"AL_NEUT_OBJ_TEX",     "AL_HERO_OBJ_TEX",        "AL_DARK_OBJ_TEX",
                                   "AL_LOBBY_OBJ_TEX",    "AL_ENTRANCE_OBJ",        "AL_ENT_RIVAL_TEX",
                                   "AL_RACE_MAP_TEX",     "AL_TEX_ENT_COMMON_JP",   "AL_TEX_ENT_COMMON_EN",
                                   "AL_ENT_CHAR_J_TEX",   "AL_ENT_CHAR_E_TEX",      "AL_ENT_TITLE_J_TEX",
                                   "AL_ENT_TITLE_E_TEX",  "AL_TEX_STADIUM_OBJ",     "al_tex_cave_menu_jp",
                                   "al_tex_cave_menu_en", "AL_TEX_ODEKAKE_MENU_JP", "AL_TEX_ODEKAKE_MENU_EN"};

// The stage titles: the name part of the list and the words shown.
struct Title {
    const char* part;
    const char* words;
};
const Title kTitles[] = {{"lobby", "LOBBY"},        {"gneut", "GREEN GARDEN"}, {"ghero", "SKY GARDEN"},
                         {"gdark", "EMBER GARDEN"}, {"race", "RACE"},          {"kinder", "SCHOOL"}};

ReplacementPicture Picture(const std::string& name, std::int32_t id, std::uint32_t width,
                           std::uint32_t height, Bytes dds) {
    InfRecord r;
    r.picture = name;
    r.id = id;
    r.words[2] = 6;
    r.words[3] = width;
    r.words[4] = height;
    r.words[5] = width * height * 4;
    return {r, std::move(dds), {}};
}

// The item icons of the common list (textures 3 to 6: seed, egg, fruit, any
// other item): a round-cornered 32 x 32 tile in the item's colour and its
// initial. Ours: the icon art is left to us.
Bytes ItemIconPicture(std::uint32_t colour, const char* letter) {
    MenuCanvas c(32, 32, 0x00000000u);
    c.Fill(2, 0, 28, 32, colour);
    c.Fill(0, 2, 32, 28, colour);
    c.Fill(4, 4, 24, 24, 0xFFF8F0E0u);
    c.Centred(letter, 16, 7, 3, colour);
    return c.Dds();
}

// "AL_ICON", the creature's head icon: 32 white pictures of 32 x 32 (the
// icon colour tints them). 0 the ball; 1 to 4 the signs "!", "...", "?" and a
// heart; 5 the dark ball (a spiked disc); 6 a four-pointed star that turns;
// 7 a swirl; 8 to 23 a ball that swells and settles over sixteen frames;
// 24 to 31 the halo, a ring from edge-on to round. Ours: the icon art is left
// to us.
constexpr std::int32_t kIconFirstId = 49000; // to 49031; no other demo picture uses these ids
constexpr int kIconPictures = 32;

Bytes IconPicture(int n) {
    constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kShade = 0xFFC8C8C8u;
    MenuCanvas c(32, 32, 0x00000000u);
    // A disc of radius r (an ellipse of heights ry) centred in the picture.
    auto disc = [&](float r, float ry, std::uint32_t colour) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f - 16.0f) / r;
                const float dy = (static_cast<float>(y) + 0.5f - 16.0f) / ry;
                if (dx * dx + dy * dy <= 1.0f) c.Fill(x, y, 1, 1, colour);
            }
    };
    if (n == 0) {
        disc(11.0f, 11.0f, kWhite);
        disc(4.0f, 4.0f, kShade);
    } else if (n == 1) {
        c.Fill(13, 3, 6, 18, kWhite);
        c.Fill(13, 24, 6, 5, kWhite);
    } else if (n == 2) {
        for (int i = 0; i < 3; ++i) c.Fill(4 + 9 * i, 20, 6, 6, kWhite);
    } else if (n == 3) {
        c.Centred("?", 16, 1, 6, kWhite);
    } else if (n == 4) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Two round lobes over a point.
                const float fx = (static_cast<float>(x) - 16.0f) / 13.0f, fy = (12.0f - static_cast<float>(y)) / 13.0f;
                const float a = fx * fx + fy * fy - 0.3f;
                if (a * a * a - fx * fx * fy * fy * fy <= 0.0f) c.Fill(x, y, 1, 1, kWhite);
            }
    } else if (n == 5) {
        disc(9.0f, 9.0f, kWhite);
        c.Fill(14, 1, 4, 30, kWhite);
        c.Fill(1, 14, 30, 4, kWhite);
    } else if (n == 6) {
        for (int i = 0; i < 14; ++i) {
            c.Fill(16 - i / 5 - 1, 2 + i, 2 + 2 * (i / 5), 1, kWhite);
            c.Fill(16 - i / 5 - 1, 29 - i, 2 + 2 * (i / 5), 1, kWhite);
            c.Fill(2 + i, 16 - i / 5 - 1, 1, 2 + 2 * (i / 5), kWhite);
            c.Fill(29 - i, 16 - i / 5 - 1, 1, 2 + 2 * (i / 5), kWhite);
        }
        c.Fill(12, 12, 8, 8, kWhite);
    } else if (n == 7) {
        disc(13.0f, 13.0f, kWhite);
        disc(9.5f, 9.5f, 0x00000000u);
        disc(6.0f, 6.0f, kWhite);
        disc(2.5f, 2.5f, 0x00000000u);
        c.Fill(16, 9, 16, 4, 0x00000000u);
    } else if (n < 24) {
        const int f = n - 8;
        const float swell = 8.0f + 3.0f * static_cast<float>(f < 8 ? f : 16 - f) / 8.0f;
        disc(swell, swell, kWhite);
    } else {
        const float height = 1.5f + 13.5f * static_cast<float>(n - 24) / 7.0f;
        disc(15.0f, height, kWhite);
        disc(11.0f, std::max(height - 4.0f, 0.01f), 0x00000000u);
    }
    return c.Dds();
}

bool WriteIconList(const std::string& prs) {
    std::vector<ReplacementPicture> pictures;
    for (int n = 0; n < kIconPictures; ++n) {
        const std::string name = "AL_ICON_" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        pictures.push_back(Picture(name, kIconFirstId + n, 32, 32, IconPicture(n)));
    }
    return WriteReplacementPak(prs, "AL_ICON", pictures);
}

// "AL_OBJECT": texture 0 a placeholder square; textures 1 to 16 the ground
// doodles' pictures (picture kind k is texture k + 1), 64 x 64 crayon
// drawings on nothing: a disc of the kind's colour with the kind's number in
// white, a white ring round the learned pictures (kinds 0 to 8). Ours.
constexpr int kDoodlePictures = 16;
constexpr std::int32_t kDoodleFirstId = 47850; // textures 2 to 16; no other demo picture uses these ids

Bytes DoodlePicture(int kind) {
    MenuCanvas c(64, 64, 0x00000000u);
    static constexpr std::uint32_t kCrayons[8] = {0xFFE03232u, 0xFF3250E0u, 0xFF32B040u, 0xFFE0B020u,
                                                  0xFFB040C0u, 0xFFE07020u, 0xFF30B0B0u, 0xFF604030u};
    const std::uint32_t colour = kCrayons[kind % 8];
    // A disc scribbled in rows, a ring round it for the learned pictures.
    for (int y = 4; y < 60; y += 2) {
        const double dy = y - 31.5;
        const int half = static_cast<int>(std::sqrt(std::max(0.0, 28.0 * 28.0 - dy * dy)));
        c.Fill(32 - half, y, 2 * half, 2, colour);
    }
    if (kind <= 8)
        for (int a = 0; a < 96; ++a) {
            const double t = a * 6.283185307179586 / 96.0;
            c.Fill(30 + static_cast<int>(30.0 * std::cos(t)), 30 + static_cast<int>(30.0 * std::sin(t)), 4, 4,
                   0xFFFFFFFFu);
        }
    c.Centred(std::to_string(kind), 32, 22, 4, 0xFFFFFFFFu);
    return c.Dds();
}

bool WriteObjectList(const std::string& prs, std::int32_t firstId) {
    std::vector<ReplacementPicture> pictures;
    pictures.push_back(Picture("AL_OBJECT_00", firstId, 32, 32, ItemIconPicture(0xFF406080u, " ")));
    for (int kind = 0; kind < kDoodlePictures; ++kind) {
        char name[32];
        std::snprintf(name, sizeof name, "AL_OBJECT_%02d", kind + 1);
        const std::int32_t id = kind == 0 ? firstId + 1 : kDoodleFirstId + kind - 1;
        pictures.push_back(Picture(name, id, 64, 64, DoodlePicture(kind)));
    }
    return WriteReplacementPak(prs, "AL_OBJECT", pictures);
}

// "AL_LOBBY_OBJ_TEX": texture 0 a placeholder square; textures 1 to 16 the
// dark gate's portal planes, 32 x 64 frames of a violet swirl whose bands
// climb a sixteenth of their spacing each frame (so frame 15 leads back into
// frame 0); textures 17 to 24 the exit's sparkles, 32 x 32 frames of a
// four-pointed star that swells and shrinks over the eight. Ours.
constexpr int kLobbyPortalFrames = 16;
constexpr int kLobbySparkleFrames = 8;
constexpr std::int32_t kLobbyFirstId = 49050; // textures 1 to 24; no other demo picture uses these ids

Bytes PortalPicture(int frame) {
    MenuCanvas c(32, 64, 0x00000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = (x + 0.5 - 16.0) / 16.0, dy = (y + 0.5 - 32.0) / 32.0;
            const double r = dx * dx + dy * dy;
            if (r > 1.0) continue;
            // Bands 16 texels apart, moved up by one texel a frame, bent by x.
            const int band = ((y + frame + static_cast<int>(6.0 * dx * dx)) % 16 + 16) % 16;
            const std::uint32_t alpha = static_cast<std::uint32_t>(255.0 * (1.0 - 0.6 * r));
            const std::uint32_t rgb = band < 5 ? 0xE0B0FFu : band < 10 ? 0x8040C0u : 0x401870u;
            c.Fill(x, y, 1, 1, alpha << 24 | rgb);
        }
    return c.Dds();
}

Bytes SparklePicture(int frame) {
    MenuCanvas c(32, 32, 0x00000000u);
    // Arm length 6 to 15 and back: frames 0..4 grow, 5..7 shrink.
    static constexpr int kArm[kLobbySparkleFrames] = {6, 9, 12, 15, 13, 11, 9, 7};
    const int arm = kArm[frame];
    for (int i = -arm; i <= arm; ++i) {
        const int w = std::max(1, 3 - std::abs(i) * 3 / arm);
        c.Fill(16 + i, 16 - w / 2, 1, w, 0xFFFFF0A0u);
        c.Fill(16 - w / 2, 16 + i, w, 1, 0xFFFFF0A0u);
    }
    c.Fill(14, 14, 4, 4, 0xFFFFFFFFu);
    return c.Dds();
}

bool LobbyList(const std::string& prs, std::int32_t firstId) {
    std::vector<ReplacementPicture> pictures;
    pictures.push_back(Picture("AL_LOBBY_OBJ_TEX_00", firstId, 32, 32, ItemIconPicture(0xFF406080u, " ")));
    char name[32];
    for (int n = 0; n < kLobbyPortalFrames; ++n) {
        std::snprintf(name, sizeof name, "AL_LOBBY_OBJ_TEX_%02d", 1 + n);
        pictures.push_back(Picture(name, kLobbyFirstId + n, 32, 64, PortalPicture(n)));
    }
    for (int n = 0; n < kLobbySparkleFrames; ++n) {
        std::snprintf(name, sizeof name, "AL_LOBBY_OBJ_TEX_%02d", 1 + kLobbyPortalFrames + n);
        pictures.push_back(Picture(name, kLobbyFirstId + kLobbyPortalFrames + n, 32, 32, SparklePicture(n)));
    }
    return WriteReplacementPak(prs, "AL_LOBBY_OBJ_TEX", pictures);
}

bool WriteCommonList(const std::string& prs, std::int32_t firstId) {
    std::vector<ReplacementPicture> pictures;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "AL_COMMON_TEX_0" + std::to_string(i);
        pictures.push_back(Picture(name, firstId + i, 32, 32, ItemIconPicture(0xFF406080u, " ")));
    }
    const struct {
        std::uint32_t colour;
        const char* letter;
    } icons[4] = {{0xFF3C9A3Cu, "S"}, {0xFFD8A020u, "E"}, {0xFFD04040u, "F"}, {0xFF6060C8u, "H"}};
    for (int i = 0; i < 4; ++i)
        pictures.push_back(Picture("AL_COMMON_TEX_0" + std::to_string(3 + i), firstId + 3 + i, 32, 32,
                                   ItemIconPicture(icons[i].colour, icons[i].letter)));
    return WriteReplacementPak(prs, "AL_COMMON_TEX", pictures);
}

// "AL_TEX_COMMON", the pet world's own 2D pieces, three pictures in the
// places the game cuts them from. Ours: plain shapes and the pixel font.
constexpr std::int32_t kTexCommonFirstId = 47910;
constexpr std::uint32_t kFrameRim = 0xFFE8F0FFu, kFrameFill = 0xD0183050u;

// A glyph of the 3 x 5 pixel font, each font pixel bx x by texels.
void Glyph(MenuCanvas& c, int code, int x, int y, int bx, int by, std::uint32_t colour) {
    const char* rows = PixelFontRows(code);
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 3; ++col)
            if (rows[r * 3 + col] == '1') c.Fill(x + col * bx, y + r * by, bx, by, colour);
}

// Texture 0 (256 x 256): the warning window's nine frame cells (15 texels
// each, a texel apart, columns from 209 and rows from 1: a light rim on the
// outer sides over a dark translucent fill), the yes/no buttons, and the
// ring counter's frame (texels 145 to 255 across, 113 to 191 down: its left
// cap, middle and right cap).
Bytes TexCommonFrames() {
    MenuCanvas c(256, 256, 0x00000000u);
    // The texels between the cells take the fill too, so a stretched cell
    // blends into nothing see-through at its sides.
    c.Fill(208, 0, 48, 48, kFrameFill);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int x = 209 + 16 * col, y = 1 + 16 * row;
            c.Fill(x, y, 15, 15, kFrameFill);
            if (row == 0) c.Fill(x, y, 15, 3, kFrameRim);
            if (row == 2) c.Fill(x, y + 12, 15, 3, kFrameRim);
            if (col == 0) c.Fill(x, y, 3, 15, kFrameRim);
            if (col == 2) c.Fill(x + 12, y, 3, 15, kFrameRim);
        }
    // The yes/no window's two buttons, lit and unlit: bands of 62 rows from
    // v 1 (first, lit), 65 (first), 129 (second, lit) and 193 (second),
    // their left cap, middle and right cap from u 1, 33 and 49.
    for (int band = 0; band < 4; ++band) {
        const int v = 1 + 64 * band;
        const std::uint32_t face = band % 2 == 0 ? 0xFFF0C040u : 0xFF607090u;
        c.Fill(1, v, 79, 62, face);
        c.Fill(1, v, 79, 4, kFrameRim);
        c.Fill(1, v + 58, 79, 4, kFrameRim);
        c.Fill(1, v, 4, 62, kFrameRim);
        c.Fill(76, v, 4, 62, kFrameRim);
    }
    c.Fill(145, 113, 111, 79, 0xFF304878u);
    c.Fill(145, 113, 111, 4, kFrameRim);
    c.Fill(145, 188, 111, 4, kFrameRim);
    c.Fill(145, 113, 4, 79, kFrameRim);
    c.Fill(252, 113, 4, 79, kFrameRim);
    return c.Dds();
}

// Texture 1 (512 x 256): the name font, 22 x 22 cells, 23 a row, cell c
// holding the name character c + 1 (ASCII c + 0x21 up to 0x7E), white.
Bytes TexCommonNameFont() {
    MenuCanvas c(512, 256, 0x00000000u);
    for (int cell = 0; cell < 0x7F - 0x21; ++cell)
        Glyph(c, 0x21 + cell, 22 * (cell % 23) + 5, 22 * (cell / 23) + 1, 4, 4, 0xFFFFFFFFu);
    return c.Dds();
}

// Texture 2 (256 x 256): the menus' digits, 0 to 4 from v 49 and 5 to 9
// from v 81, 11 x 26 texels each from u 168, 184, 200, 216 and 232.
Bytes TexCommonDigits() {
    MenuCanvas c(256, 256, 0x00000000u);
    for (int d = 0; d < 10; ++d)
        Glyph(c, '0' + d, 168 + 16 * (d % 5) + 1, (d < 5 ? 49 : 81) + 1, 3, 5, 0xFFFFFFFFu);
    return c.Dds();
}

bool WriteTexCommon(const std::string& prs) {
    return WriteReplacementPak(prs, "AL_TEX_COMMON",
                               {Picture("AL_TEX_COMMON_00", kTexCommonFirstId, 256, 256, TexCommonFrames()),
                                Picture("AL_TEX_COMMON_01", kTexCommonFirstId + 1, 512, 256, TexCommonNameFont()),
                                Picture("AL_TEX_COMMON_02", kTexCommonFirstId + 2, 256, 256, TexCommonDigits())});
}

// A title: white block letters on a dark band, 256 x 64.
Bytes TitlePicture(const char* words) {
    MenuCanvas c(256, 64, 0x00000000u);
    c.Fill(0, 12, 256, 40, 0xC0203040u);
    c.Centred(words, 128, 22, 4, 0xFFFFFFFFu);
    return c.Dds();
}

// The stadium menu's three textures: its plate, arrow and button pieces lit
// on texture 0 and dim on texture 1 (the menu cuts them by its sprite table),
// and on texture 2 (512 x 256) the labels in the rectangles it reads them
// from. The arrows are bands with a point, clear above and below: the menu
// stacks them 56 units apart at 64 units tall. The faces are dark enough for
// the white labels drawn over them.
Bytes CaveMenuPieces(std::uint32_t face) {
    constexpr std::uint32_t kRim = 0xFFF0D070u;
    constexpr std::uint32_t kPlate = 0xFF203C58u;
    MenuCanvas c(256, 256, 0x00000000u);
    // The first arrow (rows 1 to 127): its cap and body a band of 78 rows
    // about row 64, its point a triangle over the whole height to the right.
    // The second arrow (rows 129 to 255) the same, pointing left.
    for (int arrow = 0; arrow < 2; ++arrow) {
        const int top = 1 + 128 * arrow, centre = top + 63;
        // A texel more on each side of the pieces' rectangles: a stretched
        // piece then blends into its own face, not into a clear seam.
        const int bandX = arrow == 0 ? 0 : 96, pointX = arrow == 0 ? 65 : 1;
        c.Fill(bandX, centre - 39, 66, 78, face);
        c.Fill(bandX, centre - 39, 66, 3, kRim);
        c.Fill(bandX, centre + 36, 66, 3, kRim);
        for (int u = 0; u < 95; ++u) {
            const int half = arrow == 0 ? 63 * (94 - u) / 94 : 63 * u / 94;
            c.Fill(pointX + u, centre - half, 1, 2 * half, face);
        }
    }
    // The back button (columns 161 to 207, rows 1 to 55).
    c.Fill(160, 1, 48, 55, face);
    c.Fill(160, 1, 48, 3, kRim);
    c.Fill(160, 53, 48, 3, kRim);
    // The welcome plate (columns 209 to 255, rows 1 to 71) and its ornament.
    c.Fill(209, 1, 47, 71, kPlate);
    c.Fill(209, 1, 47, 4, kRim);
    c.Fill(209, 68, 47, 4, kRim);
    c.Fill(208, 1, 1, 71, kPlate);
    for (int d = 0; d < 15; ++d) {
        c.Fill(176 - d, 82 + d, 2 * d + 1, 1, kRim);
        c.Fill(176 - d, 110 - d, 2 * d + 1, 1, kRim);
    }
    return c.Dds();
}

std::vector<ReplacementPicture> CaveMenuPictures(const std::string& list, std::int32_t& id) {
    struct Label {
        const char* words;
        int u0, v0, u1, v1;
    };
    const Label kLabels[] = {{"RACE", 1, 1, 415, 55},          {"KARATE", 1, 57, 415, 111},
                             {"WELCOME TO", 1, 113, 511, 167}, {"THE HALL", 1, 169, 271, 223},
                             {"BACK", 321, 169, 479, 223}};
    constexpr int kBlock = 6;
    MenuCanvas labels(512, 256, 0x00000000u);
    for (const Label& l : kLabels)
        labels.Centred(l.words, (l.u0 + l.u1) / 2, (l.v0 + l.v1) / 2 - 5 * kBlock / 2, kBlock, 0xFFFFFFFFu);
    std::vector<ReplacementPicture> out;
    out.push_back(Picture(list + "_0", id++, 256, 256, CaveMenuPieces(0xFFC05A18u)));
    out.push_back(Picture(list + "_1", id++, 256, 256, CaveMenuPieces(0xFF404858u)));
    out.push_back(Picture(list + "_2", id++, 512, 256, labels.Dds()));
    return out;
}

// The kindergarten's sheet of 2D pieces, 20 textures: the frames, tiles and
// borders are cut from plain white (tinted as they are drawn) with a checker
// where the big board tile lies; texture 2 holds a small tag and texture 3 the
// room names, one band of 32 rows a name, as the banner reads them.
constexpr int kKinderAdTextures = 20;
Bytes KinderAdPicture(int n, int size) {
    static const char* const kNames[6] = {"CORRIDOR", "PRINCIPAL", "MARKET", "HEALTH", "CLASSROOM", "FORTUNE"};
    MenuCanvas c(size, size, n == 2 || n == 3 ? 0x00000000u : 0xFFFFFFFFu);
    if (n == 0)
        for (int y = 0; y < 32; y += 8)
            for (int x = 0; x < 32; x += 8)
                if (((x + y) / 8) % 2) c.Fill(44 + x, 60 + y, 8, 8, 0xFFD8E8F0u);
    if (n == 2)
        for (int band = 0; band < 6; ++band) c.Centred("ROOM", 48, band * 32 + 8, 3, 0xFFFFFFFFu);
    if (n == 3)
        for (int band = 0; band < 6; ++band) c.Centred(kNames[band], 128, band * 32 + 8, 3, 0xFFFFFFFFu);
    // The fortune teller's name board: texture 1 holds the cursor's colour
    // at texel (36, 44); textures 4 (Japanese) and 5 its captions in rows of
    // 32: the title, end, cancel, then the two arrows side by side.
    if (n == 1) c.Fill(32, 40, 8, 8, 0xFF30B0E0u);
    if (n == 4 || n == 5) {
        const bool japanese = n == 4;
        c = MenuCanvas(size, size, 0x00000000u);
        c.Centred(japanese ? "NAMAE" : "NAME", 64, 8, 3, 0xFFFFFFFFu);
        c.Centred(japanese ? "OWARI" : "END", 64, 40, 3, 0xFFFFFFFFu);
        c.Centred(japanese ? "YAMERU" : "CANCEL", 64, 72, 3, 0xFFFFFFFFu);
        for (int i = 0; i < 12; ++i) {
            c.Fill(26 + i, 112 - i, 1, 2 * i + 1, 0xFFFFFFFFu);
            c.Fill(101 - i, 112 - i, 1, 2 * i + 1, 0xFFFFFFFFu);
        }
    }
    return c.Dds();
}

// "AL_ENTRANCE_OBJ", the entrance hall's objects: 32 pictures of 32 x 32.
// Textures 0 to 15 plain tiles; 16 to 31 the frames of the gate lamps' bulbs,
// a lit disc that brightens and dims once over the sixteen frames, on a dark
// amber glass. Ours: the lamp art is left to us.
constexpr std::int32_t kEntranceObjFirstId = 49120; // to 49151; no other demo picture uses these ids
constexpr int kEntranceObjPictures = 32;
constexpr int kEntranceBulbFirst = 16;

Bytes EntranceObjectPicture(int n) {
    if (n < kEntranceBulbFirst) {
        MenuCanvas c(32, 32, 0xFF505064u);
        c.Fill(2, 2, 28, 28, 0xFF646478u);
        return c.Dds();
    }
    const int f = n - kEntranceBulbFirst;
    const float level = 0.5f + 0.5f * std::cos(static_cast<float>(f) * 6.2831853f / 16.0f);
    MenuCanvas c(32, 32, 0xFF503C14u);
    const auto channel = [&](float low, float high) {
        return static_cast<std::uint32_t>(low + (high - low) * level) & 0xFFu;
    };
    const std::uint32_t lit = 0xFF000000u | channel(120.0f, 255.0f) << 16 | channel(90.0f, 240.0f) << 8 |
                              channel(20.0f, 140.0f);
    const float r = 8.0f + 6.0f * level;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 16.0f, dy = static_cast<float>(y) + 0.5f - 16.0f;
            if (dx * dx + dy * dy <= r * r) c.Fill(x, y, 1, 1, lit);
        }
    return c.Dds();
}

bool WriteEntranceObjectList(const std::string& prs) {
    std::vector<ReplacementPicture> pictures;
    for (int n = 0; n < kEntranceObjPictures; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "AL_ENTRANCE_OBJ_%02d", n);
        pictures.push_back(Picture(name, kEntranceObjFirstId + n, 32, 32, EntranceObjectPicture(n)));
    }
    return WriteReplacementPak(prs, "AL_ENTRANCE_OBJ", pictures);
}

} // namespace

bool WritePetWorldLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    std::int32_t id = kFirstId;
    bool ok = true;
    for (const char* list : kCommonLists) {
        if (std::string(list) == "AL_COMMON_TEX")
            ok = ok && WriteCommonList(prs, kItemIconFirstId);
        else if (std::string(list) == "AL_TEX_COMMON")
            ok = ok && WriteTexCommon(prs);
        else if (std::string(list) == "AL_ICON")
            ok = ok && WriteIconList(prs);
        else if (std::string(list) == "AL_OBJECT")
            ok = ok && WriteObjectList(prs, id);
        else
            ok = ok && WritePlaceholderList(prs, list, std::string(list) + "_", 2, id);
        id += 2;
    }
    for (const char* list : kStageLists) {
        const bool caveMenu = std::string(list).rfind("al_tex_cave_menu_", 0) == 0;
        const bool entrance = std::string(list).find("_ENT_") != std::string::npos ||
                              std::string(list) == "AL_RACE_MAP_TEX";
        if (std::string(list) == "AL_LOBBY_OBJ_TEX")
            ok = ok && LobbyList(prs, id);
        // The entrance hall's object list holds the bulbs' frames (below).
        else if (std::string(list) == "AL_ENTRANCE_OBJ")
            ok = ok && WriteEntranceObjectList(prs);
        else if (!caveMenu && !entrance)
            ok = ok && WritePlaceholderList(prs, list, std::string(list) + "_", 1, id);
        id += 1;
    }
    ok = ok && WriteEntranceLists(prs);
    ok = ok && WriteRoundShadowList(prs);
    ok = ok && WriteWaterLists(prs);
    for (const Title& t : kTitles) {
        for (const char letter : {'j', 'e'}) {
            const std::string list = std::string("al_stagetitle_") + t.part + "_" + letter + "_tex";
            ok = ok && WriteReplacementPak(prs, list, {Picture(list, id++, 256, 64, TitlePicture(t.words))});
        }
    }
    std::vector<ReplacementPicture> sheet;
    for (int n = 0; n < kKinderAdTextures; ++n) {
        const int size = n <= 1 || n == 4 || n == 5 ? 128 : n <= 3 ? 256 : 16;
        sheet.push_back(Picture("al_stg_kinder_ad_" + std::to_string(n), id++, size, size, KinderAdPicture(n, size)));
    }
    ok = ok && WriteReplacementPak(prs, "al_stg_kinder_ad_tex", sheet);
    ok = ok && WritePlaceholderList(prs, "AL_STG_KINDER_OBJ_TEX", "AL_STG_KINDER_OBJ_TEX_", 1, id++);
    // The race: each land's object and water lists, the common course
    // objects, and the race signs and HUD parts (13 pictures).
    // The water lists are written by WriteWaterLists; their ids stay counted
    // here, so the lists after them keep theirs.
    for (const char* list : {"AL_RACE_OBJ_N_TEX", "AL_RACE_OBJ_H_TEX", "AL_RACE_OBJ_D_TEX", "AL_RACE_WATER_TEX",
                             "AL_RACE_WATER_HERO_TEX", "AL_RACE_WATER_DARK_TEX", "AL_RACE_OBJ_C_TEX"}) {
        if (std::string(list).find("WATER") != std::string::npos) {
            id += 1;
            continue;
        }
        ok = ok && WritePlaceholderList(prs, list, std::string(list) + "_", 1, id);
        id += 1;
    }
    ok = ok && WritePlaceholderList(prs, "AL_RACE_ADV_TEX", "AL_RACE_ADV_TEX_", kRaceAdvTextures, id);
    id += kRaceAdvTextures;
    for (const char* list : {"al_tex_cave_menu_jp", "al_tex_cave_menu_en"})
        ok = ok && WriteReplacementPak(prs, list, CaveMenuPictures(list, id));
    return ok;
}

// "al_mm_kage", the round shadow: one 64 x 64 picture, black, its opacity
// 0xC0 out to half the radius, then falling smoothly to nothing at the rim
// (radius 32), and nothing outside it. Ours: the shadow art is left to us.
Bytes ShadowPicture() {
    MenuCanvas c(64, 64, 0x00000000u);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - 32.0f) / 32.0f;
            const float dy = (static_cast<float>(y) + 0.5f - 32.0f) / 32.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r >= 1.0f) continue;
            const float t = r < 0.5f ? 1.0f : 1.0f - (r - 0.5f) / 0.5f; // solid core, soft rim
            const auto alpha = static_cast<std::uint32_t>(192.0f * t * t * (3.0f - 2.0f * t));
            c.Fill(x, y, 1, 1, alpha << 24);
        }
    return c.Dds();
}

// Water: the colour with three lighter ripple bands running diagonally,
// moved a quarter of the picture along each frame, so a texture cycle is
// seen to flow. Ours: the water art is left to us.
Bytes WaterPicture(int frame, std::uint32_t colour) {
    MenuCanvas c(32, 32, colour);
    const auto lighter = [&](int shift) {
        std::uint32_t out = colour & 0xFF000000u;
        for (int s = 0; s < 24; s += 8)
            out |= std::min<std::uint32_t>(((colour >> s) & 0xFFu) + static_cast<std::uint32_t>(shift), 255u) << s;
        return out;
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int band = (x + y + 8 * frame) % 32;
            if (band < 3) c.Fill(x, y, 1, 1, lighter(96));
            else if (band >= 16 && band < 18) c.Fill(x, y, 1, 1, lighter(48));
        }
    return c.Dds();
}

bool WriteWaterLists(const std::string& prsFolder) {
    struct List {
        const char* name;
        std::uint32_t colour;
        int frames;
    };
    // The gardens' water: the neutral pond blue, the sky garden's pale, the
    // ember garden's hot spring a warm rose, each a little see-through; the
    // race's lands the same, opaque.
    const List lists[] = {{"texlist_al_stg_neut_tex", 0xD02C64B4u, 1},  {"texlist_al_stg_hero_tex", 0xD04C8CD0u, 1},
                          {"texlist_al_stg_dark_tex", 0xD0B4505Au, 1},  {"AL_RACE_WATER_TEX", 0xFF2C64B4u, 4},
                          {"AL_RACE_WATER_HERO_TEX", 0xFF4C8CD0u, 4}, {"AL_RACE_WATER_DARK_TEX", 0xFFB4505Au, 4}};
    std::int32_t id = kWaterPictureFirstId;
    bool ok = true;
    for (const List& l : lists) {
        std::vector<ReplacementPicture> pictures;
        for (int f = 0; f < l.frames; ++f)
            pictures.push_back(Picture(std::string(l.name) + "_" + std::to_string(f), id++, 32, 32, WaterPicture(f, l.colour)));
        ok = ok && WriteReplacementPak(prsFolder, l.name, pictures);
    }
    return ok;
}

bool WriteRoundShadowList(const std::string& prsFolder) {
    return WriteReplacementPak(prsFolder, "al_mm_kage",
                               {Picture("al_mm_kage", kRoundShadowPictureId, 64, 64, ShadowPicture())});
}

bool WriteLobbyList(const std::string& prsFolder, std::int32_t firstId) {
    return LobbyList(prsFolder, firstId);
}

} // namespace demodata
