// The jet fighter's placeholder archive: framed squares under the names the
// archive holds, with its own global texture ids (10620, 10621).
#include "tools/demodata/textures/enemy_shouko_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

bool WriteEnemyShoukoLists(const std::string& dataFolder) {
    return WritePlaceholderList(dataFolder + "prs", kEnemyShoukoList, {"shouko01", "shouko02"}, 10620);
}

} // namespace demodata
