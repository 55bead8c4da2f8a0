// Placeholder menu backgrounds: horizontal bands on dark blue, small pictures
// that the drawers stretch over their tiles.
#include "tools/demodata/textures/menu_background_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"

#include <vector>

namespace demodata {

namespace {

// Bands computes one shaded picture in memory, and WriteMenuBackgrounds calls it for the tiles of
// two archive lists and for the two wide pictures, which are written as loose DDS files. Size and
// tint are all that vary between pictures, and the first failed write stops the rest.
Bytes Bands(std::uint32_t width, std::uint32_t height, std::uint32_t tint) {
    std::vector<std::uint32_t> colours(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rises from 32 to at most 95 down the picture, so blue, at level + 0x30, peaks at 143 and
        // never spills into green.
        const std::uint32_t level = 0x20 + (y * 0x40 / height);
        // Odd eighths of the height get the tint: rows 8 to 15 of 64, for example.
        const std::uint32_t band = ((y * 8 / height) & 1) ? tint : 0;
        for (std::uint32_t x = 0; x < width; ++x)
            colours[std::size_t{y} * width + x] = 0xFF000000u | (level / 2) << 16 | (level / 2) << 8 | (level + 0x30) | band;
    }
    return DdsArgb(colours, width, height);
}

} // namespace

std::string MenuBackgroundWidePath(int languageGroup) {
    const std::string l = std::to_string(languageGroup);
    return "QXV/screenEffect_DLC_" + l + "/DLC_menu_" + l + "_0.dds";
}

bool WriteMenuBackgrounds(const std::string& dataFolder) {
    for (const char* list : {"BG_default", "BG_default_e"}) {
        std::vector<ReplacementPicture> pictures;
        for (int i = 0; i < 8; ++i) {
            const std::uint32_t side = i < 4 ? 64 : 32;
            InfRecord r;
            r.picture = std::string(list) + "_" + std::to_string(i);
            // Both lists use the same ids, 9300 to 9307.
            r.id = 9300 + i;
            r.words[2] = 6;
            r.words[3] = r.words[4] = side;
            r.words[5] = side * side * 4;
            pictures.push_back({r, Bands(side, side, 0x00100000u * static_cast<std::uint32_t>(i)), {}});
        }
        if (!WriteReplacementPak(dataFolder + "prs", list, pictures)) return false;
    }
    for (int group = 0; group < 2; ++group)
        if (!WriteFile(dataFolder + MenuBackgroundWidePath(group), Bands(512, 256, 0x00002000u))) return false;
    return true;
}

} // namespace demodata
