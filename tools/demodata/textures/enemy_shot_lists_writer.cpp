// The enemies' shot archives: framed squares, one colour per picture.
#include "tools/demodata/textures/enemy_shot_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

bool WriteEnemyShotLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    const char* const prefixes[3] = {"ebul", "ecapt", "ebom"};
    for (int i = 0; i < 3; ++i)
        if (!WritePlaceholderList(prs, kEnemyShotLists[i], prefixes[i], kEnemyShotPictures, kEnemyShotFirstId + 20 * i))
            return false;
    return true;
}

} // namespace demodata
