// The message files of the kindergarten's shop, principal's room and health
// room, and the shop's item names and descriptions, in every language with
// our own short texts (the rooms fill in their numbers and names; a "%d" or
// "%s" marks the place).
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// "MsgAlKinderBl": the shop's lines 0 to 29.
MessageTexts KinderShopMessages(char letter);
// "MsgAlItem": item names (1 to 60) and descriptions (61 to 98).
MessageTexts KinderItemMessages(char letter);
// "MsgAlKinderPr": 28 topics' titles and bodies, the question and greeting
// (0 to 189).
MessageTexts KinderPrincipalMessages(char letter);
// "MsgAlKinderHe": the doctor's lines and the chart's (0 to 134).
MessageTexts KinderHealthMessages(char letter);
bool WriteKinderShopRoomFiles(const std::string& gdRoot);

} // namespace demodata
