// The placeholder effect lists: framed squares, one colour per picture, so
// each effect's picture can be told apart on screen.
#include "tools/demodata/textures/effect_lists_writer.h"

#include "src/effect/ef_particle.h"
#include "tools/demodata/textures/screen_lists_writer.h"

#include <iterator>

namespace demodata {

bool WriteEffectLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    const char* const prefixes[3] = {"veff", "umeff", "yuzeff"};
    for (int i = 0; i < 3; ++i)
        if (!WritePlaceholderList(prs, kSpeedEffectLists[i], prefixes[i], kSpeedEffectPictures, 9700 + 40 * i))
            return false;
    const std::vector<std::string> common(std::begin(kEffCommonTexNames), std::end(kEffCommonTexNames));
    return WritePlaceholderList(prs, kCommonEffectList, common, kCommonEffectFirstId) &&
           WritePlaceholderList(prs, kSplashList,
                                {"pasha01", "pasha03", "water01", "water02", "water03", "water04", "water05",
                                 "water06", "water07", "water08"},
                                9910) &&
           WritePlaceholderList(prs, kWaterRipplePicture, {kWaterRipplePicture}, 9920);
}

} // namespace demodata
