// The front end's demo data: the menu message tables ("advmsg", pad and
// keyboard sets of the six languages) and the menu pictures (the shared
// digits, the main and column menu label strips, the title's pictures), all
// plain shapes and our own words.
#pragma once
#include "tools/demodata/demo_files.h"
#include "tools/demodata/message_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

inline constexpr int kMenuMessageEntries = 716;

// The table of a language letter ("jefsgi") and input kind (pad true).
MessageTexts MenuMessages(char letter, bool pad);

// The labels of the main menu's item pictures by picture index (normal
// pictures 0 to 24, highlighted 25 to 49); empty for the others.
std::string NewMenuLabel(int picture);
// The width of the bar under a main-menu label (at most 240 of its 256-texel
// strip): the sub-menus' items (8 to 18) stand 160 pixels apart side by side,
// so theirs leave a gap between neighbours.
inline constexpr int kNewMenuColumnBar = 144;
int NewMenuBarWidth(int picture);

// The pictures the menu archives hold, as ARGB texels 256 wide: the main
// menu's strip picture t (512 high, strip s of picture t shows picture index
// 32 t + s) and the title's logo (256 high).
std::vector<std::uint32_t> NewMenuStripTexels(int t);
std::vector<std::uint32_t> TitleLogoTexels();

// Writes the message files under "Message/" and "MessageK/" and the picture
// archives under "prs/" of `root` (gd_PC/). False on failure.
bool WriteMenuData(const std::string& root);

} // namespace demodata
