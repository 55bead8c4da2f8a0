// The hover robots' and the golden robot's placeholder archives: framed
// squares under the names the archives hold, each list with its own global
// texture ids (10100 to 10124).
#include "tools/demodata/textures/enemy_kumi_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <cstdio>
#include <vector>

namespace demodata {

bool WriteEnemyKumiLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    std::vector<std::string> pika;
    for (int i = 1; i <= 9; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "pika%02d", i);
        pika.push_back(name);
    }
    return WritePlaceholderList(prs, "E_KUMITEX", {"enemy_01", "gun_logo001", "gun_num01"}, 10100) &&
           WritePlaceholderList(prs, "E_G_KUMITEX", {"enemy_01", "gun01", "gun_logo001", "gun_num01"},
                                10104) &&
           WritePlaceholderList(prs, "E_B_KUMITEX", {"enemy_01", "gun01", "gun_logo001", "gun_num01"},
                                10108) &&
           WritePlaceholderList(prs, "E_S_KUMITEX", {"enemy_01", "sikake_01_128"}, 10112) &&
           WritePlaceholderList(prs, "E_E_KUMITEX", pika, 10114) &&
           WritePlaceholderList(prs, "E_GOLDTEX", {"enemy_gold01"}, 10124);
}

} // namespace demodata
