// The loading screen's tips archives of the demo set: "QXV\tips<n>.pak" for
// a pad and "QXV\tipsK<n>.pak" for the keyboard, one for each of the six
// languages, each holding the guide pet's frames ("tutvob.dds", a grid of 9
// columns and 76-texel rows in 256) and the tips picture ("tips.dds", 30
// lines in the rows the loading screen cuts its thirteen tips from). Our own
// small creature and our own words, in English for every language.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>

namespace demodata {

// The two pictures of one variant (pad or keyboard).
Bytes LoadingTipsPetPicture();
Bytes LoadingTipsPicture(bool pad);
// Under `root` (gd_PC/). False on failure.
bool WriteLoadingTipsPictures(const std::string& root);

} // namespace demodata
