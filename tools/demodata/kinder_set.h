// The kindergarten's demo files: its common message file "msgVobiKinWhole"
// and the corridor's "MsgAlKinderCo" in every language with our own short
// texts, and its music. Its lands are in the data library
// (dll/pet_world_dll.c), its texture lists in
// textures/pet_world_lists_writer.cpp.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// As many messages as the common entry table reaches (0 to 282).
inline constexpr int kKinderWholeMessages = 283;
MessageTexts KinderWholeMessages(char letter);
// The corridor's: the six door names, the notice board, its title and its
// two body pages.
MessageTexts KinderCorridorMessages(char letter);
bool WriteKinderFiles(const std::string& gdRoot);

} // namespace demodata
