// The emblem result screen's demo data: its texture list "emblemResult" (nine
// pictures of 32 label strips each, matching the data library's
// "emblemResultPvr" part table) and the menu messages it shows for the
// selected row, all plain shapes and our own words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

inline constexpr int kEmblemResultSprites = 259;

// The words on sprite n of the list; empty for a plain shape.
std::string EmblemResultLabel(int sprite);
// Puts the screen's row messages (640 to 659) into a menu message table.
void EmblemResultMessages(MessageTexts& texts);
// "<root>prs/emblemResult.pak". False on failure.
bool WriteEmblemResultPictures(const std::string& root);

} // namespace demodata
