// The file select's demo data: the label strips of the texture lists
// "fileSelect" and "fileSelect_e", the label pictures of text languages 2 to
// 5 ("QXV/filesave_0N/filesave_0N.dds"), and the menu messages the flow
// shows. Plain shapes and our own words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// The words of file select sprite `sprite`; empty for a plain block.
std::string FileSelectLabel(int sprite);
// True for the sprites that are words (labels), false for icons and plain
// blocks.
bool FileSelectIsLabel(int sprite);
// The texels left and right of a label's words in its block, and an icon's
// block width.
inline constexpr int kFileLabelPad = 3;
inline constexpr int kFileIconBlock = 44;
// Strip picture t of the two lists as ARGB texels (256 x 512): strip s, 16
// rows, shows sprite 32 t + s, its words centred on texel 128.
std::vector<std::uint32_t> FileSelectStripTexels(int t);
// Puts the file select's entries into a menu message table.
void FileSelectMessagesAdd(MessageTexts& texts);
// Writes the two picture archives under "prs/" and the language pictures
// under "QXV/" of `root` (gd_PC/). False on failure.
bool WriteFileSelectPictures(const std::string& root);

} // namespace demodata
