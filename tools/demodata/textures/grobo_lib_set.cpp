// The guard robots' attack-library pictures: the title card's letter sheet
// (a white block letter a letter code) and title pictures (the banner's
// scanned plate and the name strip), and the energy gun's beam and spark
// pictures beside the shared jet puff.
#include "tools/demodata/textures/grobo_lib_set.h"

#include "tools/demodata/textures/menu_canvas.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/screen_lists_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace demodata {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFFu;
constexpr std::uint32_t kPlate = 0xC0102830u;
constexpr std::uint32_t kGrid = 0xC0206070u;
constexpr std::uint32_t kOutline = 0xFF60E0F0u;
constexpr std::uint32_t kNameInk = 0xFFFFE070u;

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

std::string Numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%02d", prefix, i);
    return name;
}

// A glyph of the letter sheet: 32 x 32, the letter in the upper half at the
// left, within the code's width (the card shows only that much of it, and
// the name strip below the upper half); the two narrow codes are a bar.
MenuCanvas Letter(int code) {
    MenuCanvas c(32, 32);
    if (code >= 0 && code < static_cast<int>(sizeof kGroboSheetLetters) - 1 && kGroboSheetLetters[code] != ' ') {
        if (code == 8 || code == 16)
            c.Fill(1, 1, 3, 15, kInk);
        else
            c.Text(std::string(1, kGroboSheetLetters[code]), 1, 1, 3, kInk);
    }
    return c;
}

// The banner's plate: a scanned sheet of the robot, 256 x 256: a grid, the
// robot's outline and its name, read through the card's scanning band.
MenuCanvas Plate(const std::string& name) {
    MenuCanvas c(256, 256, kPlate);
    for (int i = 0; i < 256; i += 16) {
        c.Fill(i, 0, 1, 256, kGrid);
        c.Fill(0, i, 256, 1, kGrid);
    }
    const auto frame = [&c](int x, int y, int w, int h) {
        c.Fill(x, y, w, 2, kOutline);
        c.Fill(x, y + h - 2, w, 2, kOutline);
        c.Fill(x, y, 2, h, kOutline);
        c.Fill(x + w - 2, y, 2, h, kOutline);
    };
    frame(72, 40, 112, 56);   // body
    frame(88, 96, 20, 72);    // legs
    frame(148, 96, 20, 72);
    frame(184, 56, 36, 12);   // gun
    c.Centred(name, 128, 196, 5, kOutline);
    return c;
}

// A part of the name strip: the eight parts show the top 18 of 256 rows of
// their picture, an eighth each; so every part is the whole strip, 128 x 128
// (shown at twice its size), the name in its top nine rows.
MenuCanvas NameStrip(const std::string& name) {
    MenuCanvas c(128, 128);
    c.Centred(name, 64, 2, 1, kNameInk);
    return c;
}

bool WriteTitleList(const std::string& prs, const char* list, const char* prefix, const std::string& name,
                    std::int32_t firstId) {
    std::vector<ReplacementPicture> pictures;
    pictures.push_back(Picture(Plate(name), Numbered(prefix, 0), firstId));
    const MenuCanvas strip = NameStrip(name);
    for (int i = 1; i < kGroboTitlePictures; ++i) pictures.push_back(Picture(strip, Numbered(prefix, i), firstId + i));
    return WriteReplacementPak(prs, list, pictures);
}

} // namespace

bool WriteGroboLibLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    std::vector<ReplacementPicture> letters;
    for (int code = 0; code < kGroboLetterPictures; ++code)
        letters.push_back(Picture(Letter(code), Numbered("gmoji", code), kGroboLibFirstId + code));
    bool ok = WriteReplacementPak(prs, kGroboLetterList, letters);
    const char* const titles[3][3] = {{"zovozez_title_tex", "gtzov", "ZOVOZEZ"},
                                      {"blazer_title_tex", "gtblz", "BLAZER"},
                                      {"shound_title_tex", "gtshd", "SKYHOUND"}};
    for (int i = 0; i < 3; ++i)
        ok = ok && WriteTitleList(prs, titles[i][0], titles[i][1], titles[i][2],
                                  kGroboLibFirstId + 20 + kGroboTitlePictures * i);
    ok = ok && WritePlaceholderList(prs, "grobo_eff2_tex", std::vector<std::string>{"e210newbeam", "c6_ht16"},
                                    kGroboLibFirstId + 50);
    // The library's own sprite lists: the jet puff alone, and the puff with
    // the beam and spark.
    ok = ok && WritePlaceholderList(prs, "grobo_jet_tex", std::vector<std::string>{"jet1"}, kGroboLibFirstId + 52);
    ok = ok && WritePlaceholderList(prs, "grobo_beam_tex", std::vector<std::string>{"jet1", "e210newbeam", "c6_ht16"},
                                    kGroboLibFirstId + 53);
    return ok;
}

} // namespace demodata
