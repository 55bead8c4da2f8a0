// The guard robots' attack-library pictures: placeholder archives for the
// title card's letter sheet and title pictures, and the energy gun's beam and
// spark pictures beside the shared jet puff.
#include "tools/demodata/textures/grobo_lib_set.h"

#include "tools/demodata/textures/screen_lists_writer.h"

#include <string>
#include <vector>

namespace demodata {

bool WriteGroboLibLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    bool ok = WritePlaceholderList(prs, kGroboLetterList, "gmoji", kGroboLetterPictures, kGroboLibFirstId);
    const char* const titles[3][2] = {
        {"zovozez_title_tex", "gtzov"}, {"blazer_title_tex", "gtblz"}, {"shound_title_tex", "gtshd"}};
    for (int i = 0; i < 3; ++i)
        ok = ok && WritePlaceholderList(prs, titles[i][0], titles[i][1], kGroboTitlePictures,
                                        kGroboLibFirstId + 20 + kGroboTitlePictures * i);
    ok = ok && WritePlaceholderList(prs, "grobo_eff2_tex", std::vector<std::string>{"e210newbeam", "c6_ht16"},
                                    kGroboLibFirstId + 50);
    // The library's own sprite lists: the jet puff alone, and the puff with
    // the beam and spark.
    ok = ok && WritePlaceholderList(prs, "grobo_jet_tex", std::vector<std::string>{"jet1"}, kGroboLibFirstId + 52);
    ok = ok && WritePlaceholderList(prs, "grobo_beam_tex", std::vector<std::string>{"jet1", "e210newbeam", "c6_ht16"},
                                    kGroboLibFirstId + 53);
    return ok;
}

} // namespace demodata
