// The PC help screens' demo data, all plain shapes and our own words: the
// control maps for the pad and the keyboard ("QXV\controlmap.pak" and
// "QXV\controlmapK.pak", a map per language and the title), the how-to-play
// pages (23 a language in "QXV\howtoplay_jp<n>.pak"), and the credits' notice
// picture ("prs\alphaTitle\ZQ7B_copylight_jp.dds", a loose file; the logo and
// the font are the boot logos' and the leaderboards').
#pragma once
#include <string>

namespace demodata {

// Under `root` (gd_PC/). False on failure.
bool WriteHelpScreenPictures(const std::string& root);

} // namespace demodata
