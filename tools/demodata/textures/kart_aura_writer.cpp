// The kart race's invincibility aura pictures (kart_aura_writer.h).
#include "tools/demodata/textures/kart_aura_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <vector>

namespace demodata {

// Puts mutekiball ahead of muteki01 to muteki08, nine names in all, and returns what
// WritePlaceholderList reports for the cartMuteki list.
bool WriteKartAuraList(const std::string& dataFolder) {
    std::vector<std::string> names = {"mutekiball"};
    for (int n = 1; n <= 8; ++n) names.push_back("muteki0" + std::to_string(n));
    return WritePlaceholderList(dataFolder + "prs", "cartMuteki", names, 15380);
}

} // namespace demodata
