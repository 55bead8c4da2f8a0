// Placeholder effect picture lists: the speed family's effect archives
// "V_EFFTEX", "UM_EFFTEX" and "YUZ_EFFTEX", the common effect archive
// "efftex_common" with the common effects' pictures, the water's splash
// pictures "BSPLASH" and the ripple's picture "watercolumn01" (an archive of
// its own, loaded by the picture's name), as replacement archives
// "prs\<list>.pak".
#pragma once
#include <string>

namespace demodata {

// Pictures in each speed family effect list (the family draws up to entry 35).
inline constexpr int kSpeedEffectPictures = 40;
inline constexpr const char* kSpeedEffectLists[3] = {"V_EFFTEX", "UM_EFFTEX", "YUZ_EFFTEX"};
inline constexpr const char* kCommonEffectList = "efftex_common";
// Global ids of the common effect pictures, clear of the other lists a stage
// loads with them.
inline constexpr int kCommonEffectFirstId = 10000;
inline constexpr const char* kSplashList = "BSPLASH";
inline constexpr const char* kWaterRipplePicture = "watercolumn01";

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEffectLists(const std::string& dataFolder);

} // namespace demodata
