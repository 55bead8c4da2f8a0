// The story select's demo data: the menu messages its two screens draw (story
// captions, hints, episode captions, synopsis texts), the "storyMain" texture
// list's pictures, the synopsis pictures and the title bands of the
// languages with their own; all our own plain shapes and words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The messages of the story select and the synopsis in a menu table.
void StorySelectMessages(MessageTexts& texts);

// The messages the synopsis rolls (one per block of our synopsis table).
inline constexpr int kSynopsisFirstMessage = 690;
inline constexpr int kSynopsisMessages = 6;

// Writes "prs/storyMain.pak", the synopsis pictures under "QXV/arasuji/"
// and the title bands under "QXV/titlemenu/" of `root` (gd_PC/).
bool WriteStorySelectPictures(const std::string& root);

} // namespace demodata
