// The walker robot's archive: framed squares, one colour per picture.
#include "tools/demodata/textures/enemy_kyoko_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

bool WriteEnemyKyokoLists(const std::string& dataFolder) {
    return WritePlaceholderList(dataFolder + "prs", kEnemyKyokoList, "ekyoko", kEnemyKyokoPictures,
                                kEnemyKyokoFirstId);
}

} // namespace demodata
