// The flyers' archives: framed squares, one colour per picture.
#include "tools/demodata/textures/enemy_flyer_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

// Writes one archive per flyer, pairing list and picture prefix by index, with ids from 12900 and
// 12910. The first failure ends the run, leaving an earlier archive in place.
bool WriteEnemyFlyerLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    const char* const prefixes[2] = {"ebata", "ebeeton"};
    for (int i = 0; i < 2; ++i)
        if (!WritePlaceholderList(prs, kEnemyFlyerLists[i], prefixes[i], kEnemyFlyerPictures,
                                  kEnemyFlyerFirstId + 10 * i))
            return false;
    return true;
}

} // namespace demodata
