// The file select's demo data: the label strips of the texture lists
// "fileSelect" and "fileSelect_e", the label pictures of text languages 2 to
// 5 ("QXV/filesave_0N/filesave_0N.dds"), and the menu messages the flow
// shows. Plain shapes and our own words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The words of file select sprite `sprite`; empty for a plain block.
std::string FileSelectLabel(int sprite);
// Puts the file select's entries into a menu message table.
void FileSelectMessagesAdd(MessageTexts& texts);
// Writes the two picture archives under "prs/" and the language pictures
// under "QXV/" of `root` (gd_PC/). False on failure.
bool WriteFileSelectPictures(const std::string& root);

} // namespace demodata
