// The creature enemy's placeholder archive: eleven framed squares "murakNN"
// with their own global texture ids (10740 to 10750).
#include "tools/demodata/textures/enemy_murak_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

bool WriteEnemyMurakLists(const std::string& dataFolder) {
    return WritePlaceholderList(dataFolder + "prs", kEnemyMurakList, "murak", 11, 10740);
}

} // namespace demodata
