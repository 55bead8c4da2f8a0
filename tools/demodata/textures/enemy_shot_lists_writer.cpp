// The enemy shots' placeholder pictures: framed squares for the bullet's and
// the bomb's archives.
#include "tools/demodata/textures/enemy_shot_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

bool WriteEnemyShotLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    return WritePlaceholderList(prs, kEnemyBulletList, "ebul", kEnemyBulletPictures, 9950) &&
           WritePlaceholderList(prs, kEnemyBombList, "ebom", kEnemyBombPictures, 9955);
}

} // namespace demodata
