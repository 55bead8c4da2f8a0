// The options and TV setting screens' demo data: the "options" list (label
// strips of 256 x 16, 32 to a picture, one per part of "optionsPvr"), the
// "tvSetting" list (eight background tiles and a sheet of buttons and
// digits for "tvSettingPvr"), and the menu messages both screens draw. Plain
// shapes and our own words.
#pragma once
#include "tools/demodata/message_writer.h"

#include <string>

namespace demodata {

// The label of options part `part` (empty for a part without words).
std::string OptionsPartLabel(int part);
// The options' and TV setting's entries of a menu message table.
void OptionsMenuMessages(MessageTexts& texts);
// "prs/options.pak" and "prs/tvSetting.pak" under `root` (gd_PC/), and the
// title and label pictures of the languages above 1 under "QXV/".
bool WriteOptionsPictures(const std::string& root);

} // namespace demodata
