// The path-flying robots' and the cameo's placeholder archives: framed squares
// under the names the archives hold, each list with its own global texture
// ids (10600 to 10605).
#include "tools/demodata/textures/enemy_path_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <vector>

namespace demodata {

bool WriteEnemyPathLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    return WritePlaceholderList(prs, kEnemyPathLists[0], {"enemy_01", "gun01"}, 10600) &&
           WritePlaceholderList(prs, kEnemyPathLists[1], {"enemy_kyoko01", "jet01"}, 10602) &&
           WritePlaceholderList(prs, kEnemyPathLists[2], {"plok01", "plok02"}, 10604);
}

} // namespace demodata
