// The stage screens' placeholder lists: framed squares in a colour per
// picture, so each picture of a list can be told apart on screen.
#include "tools/demodata/textures/screen_lists_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/demodata/textures/result_pictures_writer.h"

#include <cstdio>
#include <vector>

namespace demodata {

namespace {

// Turns lists of names into archives of single-colour framed squares, and writes the stage
// screens' whole set that way. The prefix form of WritePlaceholderList only generates names and
// passes them to the form taking a name list, where Square builds each member and the archive is
// written. WriteScreenLists gives each list its own id range and stops at the first failure.
constexpr std::uint32_t kSide = 32;

ReplacementPicture Square(const std::string& name, std::int32_t id, std::uint32_t colour) {
    ReplacementPicture p;
    p.record.picture = name;
    p.record.id = id;
    // Description words: format code, 0, kind, width, height, size, flags.
    p.record.words[2] = 6;
    p.record.words[3] = p.record.words[4] = kSide;
    p.record.words[5] = kSide * kSide * 4;
    p.dds = FramedPicture(kSide, colour);
    return p;
}

} // namespace

// `count` pictures "<prefix>NN" with global ids from `firstId`.
bool WritePlaceholderList(const std::string& prs, const std::string& list, const std::string& prefix, int count,
               std::int32_t firstId) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        // At least two digits, counting from 0: prefix "boss" gives boss00 to boss16. A name is
        // cut at 31 characters, so a long prefix would lose its number.
        std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), i);
        names.push_back(name);
    }
    return WritePlaceholderList(prs, list, names, firstId);
}

bool WritePlaceholderList(const std::string& prs, const std::string& list,
                          const std::vector<std::string>& names, std::int32_t firstId) {
    std::vector<ReplacementPicture> pictures;
    for (std::size_t n = 0; n < names.size(); ++n) {
        const auto i = static_cast<std::uint32_t>(n);
        // Red steps with the index in eights, green with each full eight. Entry 10 gives red 0x40
        // + 48 = 0x70 and green 0x30 + 40 = 0x58. The largest values, 0xE8 and 0xA8, stay within
        // their bytes, and the colours repeat from entry 32.
        const std::uint32_t colour =
            0xFF000000u | ((0x40u + 24u * (i % 8)) << 16) | ((0x30u + 40u * (i / 8 % 4)) << 8) | 0x60u;
        pictures.push_back(Square(names[n], firstId + static_cast<std::int32_t>(n), colour));
    }
    return WriteReplacementPak(prs, list, pictures);
}

bool WriteScreenLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    // The id ranges must stay apart: 17 boss pictures end at 9256, and 23 radar pictures fit in
    // each step of 30.
    bool ok = WriteResultPictures(prs) &&
              WritePlaceholderList(prs, "bossResult", "boss", kBossResultPictures, 9240) &&
              WritePlaceholderList(prs, "BGAMETEX", "radar", kRadarPictures, 9600) &&
              WritePlaceholderList(prs, "BGAMETEXSH", "radarsh", kRadarPictures, 9630) &&
              WritePlaceholderList(prs, "BGAMETEXDZ", "radardz", kRadarPictures, 9660);
    const char* const codes[] = {"VX", "UB", "KT", "GV", "BK", "SL"};
    // The bound must match the number of codes. Mission lists step by 16 for 11 pictures, ending
    // at 9390; emblem lists step by 4 for 2, ending at 9421.
    for (int c = 0; c < 6 && ok; ++c) {
        const std::string code = codes[c];
        ok = WritePlaceholderList(prs, "MISSIONTEX_" + code, "mission" + code, kMissionPictures, 9300 + 16 * c) &&
             WritePlaceholderList(prs, "MISSIONTEX_" + code + "2", "emblem" + code, kMissionPictures2, 9400 + 4 * c);
    }
    const int stages[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 21, 22, 23, 24,
                          25, 26, 27, 28, 30, 31, 32, 36, 40, 43, 44, 47, 49, 50, 51, 52, 54, 70, 71, 90};
    for (int stage : stages) {
        if (!ok) break;
        char list[32];
        // Stage 3 gives "stg_title03" with id 9503. The last, stage 90, takes 9590, below the
        // radar lists at 9600.
        std::snprintf(list, sizeof list, "stg_title%02d", stage);
        ok = WritePlaceholderList(prs, list, "title", 1, 9500 + stage);
    }
    return ok;
}

} // namespace demodata
