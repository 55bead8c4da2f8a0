// The front end's demo data: the menu message tables ("advmsg", pad and
// keyboard sets of the six languages) and the menu pictures (the shared
// digits, the main and column menu label strips, the title's pictures), all
// plain shapes and our own words.
#pragma once
#include "tools/demodata/demo_files.h"
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

inline constexpr int kMenuMessageEntries = 714;

// The table of a language letter ("jefsgi") and input kind (pad true).
MessageTexts MenuMessages(char letter, bool pad);

// The labels of the main menu's item pictures by picture index (normal
// pictures 0 to 24, highlighted 25 to 49); empty for the others.
std::string NewMenuLabel(int picture);

// Writes the message files under "Message/" and "MessageK/" and the picture
// archives under "prs/" of `root` (gd_PC/). False on failure.
bool WriteMenuData(const std::string& root);

} // namespace demodata
