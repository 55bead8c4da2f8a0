// The emblem-get screen's demo data: the list "eGet" (the digit sheet, four
// emblem faces and the body), the emblem model's list, the ribbons of
// "congratulations" and the reward texts of the menu message tables, all
// plain shapes and our own words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// Puts the reward texts (164 to 170, 679 to 699) into a menu message table.
void EmblemGetMessages(MessageTexts& texts);
// "<root>prs/eGet.pak", "<root>prs/emblem_get_model.pak" and
// "<root>prs/congratulations.pak". False on failure.
bool WriteEmblemGetPictures(const std::string& root);

} // namespace demodata
