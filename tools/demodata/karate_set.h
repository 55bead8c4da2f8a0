// The karate stage's demo files: its message file, the opponents' name files
// and its music and jingles.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>
#include <vector>

namespace demodata {

// "msgVobiKarate": the menus' and the ticker's texts, 0 to 32.
inline constexpr int kKarateMessages = 33;
MessageTexts KarateMessages(char letter);
// The opponents' names in plain letters, one a name index (27).
inline constexpr int kKarateNames = 27;
std::vector<std::string> KarateOpponentNames();
// A name file: a table of high-byte-first offsets from the start of the
// file, one a name, then each name zero-terminated (already in the pet name
// alphabet).
Bytes KarateNameFile(const std::vector<std::string>& names);
bool WriteKarateFiles(const std::string& gdRoot);

} // namespace demodata
