// Stage 33's placeholder texture lists (rival_stage_lists_writer.h).
#include "tools/demodata/textures/rival_stage_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <cstdio>

namespace demodata {

namespace {
// Builds two ordered name lists and hands each to WritePlaceholderList, which numbers the pictures
// upward from the list's first id. The order of the names thus fixes the ids. The 32 object names
// take 15300 to 15331, which leaves eight ids free before the background's 15340 to 15372.
constexpr int kObjectFirstId = 15300;
constexpr int kBackgroundFirstId = 15340;
} // namespace

std::vector<std::string> Stage33ObjectPictureNames() {
    std::vector<std::string> names;
    // Three padded digits, BvsS001 to BvsS020, on the first twenty ids.
    for (int n = 1; n <= 20; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "BvsS%03d", n);
        names.push_back(name);
    }
    for (const char* name : {"meteo128_10", "meteo128_11", "meteo64_1", "meteo64_3", "miu128_meh004", "miu128_meh009",
                             "miu64_cg020", "miu64_meh004", "miu64_meh009", "miu64_meh011", "miu64_meh012",
                             "miu64_meh013"})
        names.push_back(name);
    return names;
}

std::vector<std::string> Stage33BackgroundPictureNames() {
    std::vector<std::string> names = {"et64_3",      "meteo128_3",  "space128_17", "space128_2", "space128_3",
                                      "space128_4",  "space128_7",  "space128_9",  "space256_1", "space256_7",
                                      "space32_4",   "space32_7",   "space512_1",  "space512_2", "space64_18",
                                      "space64_19",  "space64_20",  "space64_9",   "spacenbg128", "spacenbg64"};
    // These follow twenty scenery names, so tx_danger001 gets id 15360 and tx_danger013 gets
    // 15372.
    for (int n = 1; n <= 13; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "tx_danger%03d", n);
        names.push_back(name);
    }
    return names;
}

bool WriteRivalStageLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    // The background list is written only if the object list succeeded.
    return WritePlaceholderList(prs, "stg33_objtex", Stage33ObjectPictureNames(), kObjectFirstId) &&
           WritePlaceholderList(prs, "bgtex33", Stage33BackgroundPictureNames(), kBackgroundFirstId);
}

} // namespace demodata
