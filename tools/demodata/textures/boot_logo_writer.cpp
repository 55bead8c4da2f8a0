// Placeholder boot logos: "ZENTHRA" on a bar (the Japanese maker picture),
// between two rules (the Western one), "ZENTHRA TEAM" on a block, and small
// framed squares for the pictures the sequence does not show.
#include "tools/demodata/textures/boot_logo_writer.h"

#include "tools/demodata/textures/picture_pak_writer.h"

#include <vector>

namespace demodata {

const char* const kBootLogoPictureFiles[kBootLogoPictureCount] = {
    "beta_qelalogo_l", "beta_qelalogo_us_l", "beta_teamlogo_l", "tento_alert00",
    "tento_alert01",   "tento_alert02",      "tento_alert03",   "tento_alert04",
    "tento_alert05",   "tento_alert06",      "tento_alert07",   "title_licensed",
};

bool WriteBootLogoPictures(const std::string& dataFolder) {
    const auto record = [](int i, std::uint32_t side) {
        InfRecord r;
        r.picture = kBootLogoPictureFiles[i];
        r.id = 9200 + i;
        r.words[2] = 6;
        r.words[3] = r.words[4] = side;
        r.words[5] = side * side * 4;
        return r;
    };
    std::vector<ReplacementPicture> pictures;
    pictures.push_back({record(0, 512), LogoPicture(512, "ZENTHRA", 0xFF101820u, 0), {}});
    pictures.push_back({record(1, 512), LogoPicture(512, "ZENTHRA", 0xFF101820u, 1), {}});
    pictures.push_back({record(2, 512), LogoPicture(512, "ZENTHRA TEAM", 0xFF000000u, 2), {}});
    for (int i = 3; i < kBootLogoPictureCount; ++i)
        pictures.push_back({record(i, 32), FramedPicture(32, 0xFF404040u), {}});
    return WriteReplacementPak(dataFolder + "prs", "qelalogo", pictures);
}

} // namespace demodata
