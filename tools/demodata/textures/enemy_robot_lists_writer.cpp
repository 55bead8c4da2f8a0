// The robots' archives: framed squares, one colour per picture.
#include "tools/demodata/textures/enemy_robot_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

// Writes three archives of four pictures, pairing list and prefix by index. Ids start at 12460,
// 12480 and 12500, so lists stay apart up to 20 pictures; a failure skips the rest.
bool WriteEnemyRobotLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    const char* const prefixes[3] = {"eemi", "etemi", "eai"};
    for (int i = 0; i < 3; ++i)
        if (!WritePlaceholderList(prs, kEnemyRobotLists[i], prefixes[i], kEnemyRobotPictures,
                                  kEnemyRobotFirstId + 20 * i))
            return false;
    return true;
}

} // namespace demodata
