// The menu background of the demo data: theme 0's eight-tile texture lists
// "BG_default" and "BG_default_e" as picture archives, and its wide pictures
// "QXV/screenEffect_DLC_<L>/DLC_menu_<L>_0.dds" for both text-language
// groups. Placeholder art: soft bands of colour.
#pragma once
#include <string>

namespace demodata {

// A wide background picture (A8R8G8B8 DDS, 512 x 256).
std::string MenuBackgroundWidePath(int languageGroup);
bool WriteMenuBackgrounds(const std::string& dataFolder);

} // namespace demodata
