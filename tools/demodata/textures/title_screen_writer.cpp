// Placeholder title pictures: "ZENTHRA" in block letters for the logos and
// framed squares of plain colour for the tiles, strips and choices.
#include "tools/demodata/textures/title_screen_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdio>
#include <vector>

namespace demodata {

namespace {

struct TitleList {
    const char* name;
    int count;
    int logoFrom; // pictures from here on are logos; the rest framed squares
    int logoTo;
    std::uint32_t colour;
};
constexpr TitleList kLists[] = {
    {"LOGOVPZTEX", 17, 16, 16, 0xFF203060u},    {"LOGOVPZTEXE", 17, 16, 16, 0xFF206030u},
    {"SHOWTITLEATEX", 8, 0, 0, 0xFF602020u},    {"SHOWTITLEBTEX", 15, 11, 14, 0xFF204060u},
    {"SHOWSELECTTEX", 4, 4, -1, 0xFF404040u},
};

bool WriteList(const std::string& prsFolder, const TitleList& list, int firstId) {
    std::vector<ReplacementPicture> pictures;
    for (int i = 0; i < list.count; ++i) {
        const bool logo = i >= list.logoFrom && i <= list.logoTo;
        const std::uint32_t side = logo ? 256 : 32;
        char name[32];
        std::snprintf(name, sizeof name, "%s_%02d", list.name, i);
        InfRecord r;
        r.picture = name;
        r.id = firstId + i;
        r.words[2] = 6;
        r.words[3] = r.words[4] = side;
        r.words[5] = side * side * 4;
        pictures.push_back({r, logo ? LogoPicture(side, "ZENTHRA", list.colour, i % 3) : FramedPicture(side, list.colour), {}});
    }
    return WriteReplacementPak(prsFolder, list.name, pictures);
}

} // namespace

bool WriteTitleScreenPictures(const std::string& dataFolder) {
    int id = 9300;
    for (const TitleList& list : kLists) {
        if (!WriteList(dataFolder + "prs", list, id)) return false;
        id += list.count;
    }
    return true;
}

} // namespace demodata
