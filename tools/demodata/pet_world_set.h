// The pet world's demo set: the module image "VOBIMAIN.prs", the stage
// message files in every language with our own short texts, and the stages'
// music as short tones. Its texture lists are written by
// textures/pet_world_lists_writer.cpp, its lands are in the data library
// (dll/pet_world_dll.c).
#pragma once
#include "tools/demodata/demo_files.h"
#include "tools/demodata/message_writer.h"
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The texts of a pet stage's message file in a language letter ("jefsgi");
// the entrance's has kEntranceMessages, with its message bar's texts.
MessageTexts PetStageMessages(const std::string& stage, char letter);
inline constexpr std::size_t kEntranceMessages = 56;
// The texts of the warning file "MsgAlWarn" in a language letter: numbered
// notices, as many as the saves and the lobby exit ask for.
MessageTexts PetWarnMessages(char letter);
inline constexpr int kPetWarnMessages = 64;
// A garden's placements (garden 1 to 3) in its "_s" (first) or "_u" file:
// only objects that are built, the invisible collision boxes and cylinders.
std::vector<SetRow> PetGardenSetRows(int garden, bool first);
// The stem of garden 1 to 3's placement files ("set_vobi_neut" ...).
std::string PetGardenSetStem(int garden);
// The race's placement files: a land's (0 neutral, 1 hero, 2 dark) and a
// course kind's (0-9) names, and the files themselves, valid and empty.
std::string RaceLandSetName(int land);
std::string RaceCourseSetName(int kind);
bool WriteRaceSetFiles(const std::string& gdRoot);
bool WritePetWorldFiles(const std::string& gdRoot);

} // namespace demodata
