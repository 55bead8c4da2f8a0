// Demo data of the sound test, the boss attack menu and the tutorial: their
// texture lists ("soundTest_DLC" and "soundTest_e_DLC", "bossAttack",
// "tutorial" and the five move lists) as replacement archives of placeholder
// label strips and plain pictures, the hint pet's message file "mh0068", and
// the menu messages their screens draw.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The menu messages of these screens: the sound test's hint line (48), one
// caption per track row (from 500), our own line for a boss run that this
// program cannot start (712) and for one that the file's story has not yet
// opened (715).
void ExtrasMenuMessages(MessageTexts& texts);
inline constexpr int kExtrasTrackCaptionBase = 500;
inline constexpr int kExtrasTrackRows = 110;
inline constexpr int kExtrasNotBuiltMessage = 712;
inline constexpr int kExtrasLockedMessage = 715;

// The hint pet's lines of the tutorial pages, in a language letter ("jefsgi").
inline constexpr int kExtrasTutorialLines = 16;
MessageTexts TutorialHintMessages(char letter);

// The labels of the part tables by part index: the sound test's, the boss
// attack menu's and the tutorial's; empty for a part without one.
std::string SoundTestLabel(int part);
std::string BossAttackLabel(int part);
std::string TutorialLabel(int part);

// Writes the lists under "prs/" and the message files under "Message/" and
// "MessageK/" of `root` (gd_PC/). False on failure.
bool WriteExtrasMenuData(const std::string& root);

} // namespace demodata
