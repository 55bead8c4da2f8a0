// The demo files of the kindergarten's classroom and fortune teller: the
// classroom's lines in the common message file, the fortune teller's own
// message file and name list, and the classroom songs.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The classroom's texts of the common file (its bar, panel, board and
// lesson-name messages), written over the file's numbered lines.
void KinderClassroomTexts(MessageTexts& texts, const std::string& tag);
// "MsgAlKinderFo": the fortune teller's 33 messages; those that show the
// name hold one "%s".
inline constexpr int kKinderFortuneMessages = 33;
MessageTexts KinderFortuneMessages(char letter);
// "MsgAlKinderFoName": names in the pet name alphabet (one byte a
// character, at most 7).
MessageTexts KinderFortuneNames();
// A text in the pet name alphabet from plain letters, digits and spaces.
std::string KinderNameBytes(const std::string& plain);
bool WriteKinderRoomFiles(const std::string& gdRoot);

} // namespace demodata
