// The guard robots' attack-library pictures in the demo set: the title
// letter sheet (one block letter a letter code), the three title pictures
// (the banner's plate then the eight parts of the name strip), and the energy gun's beam and
// spark pictures; the lists naming them are the data library's
// (dll/grobo_lib_dll.c).
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kGroboLetterList = "grobo_title_mojitex";
inline constexpr int kGroboLetterPictures = 20;
inline constexpr int kGroboTitlePictures = 9;
inline constexpr int kGroboLibFirstId = 13300;
// The letter each code of the sheet shows (code 19 is the space), so the
// cards type "SKI HIT SEEN", "HOT PEN OPEN" and "SKY SPRINT JET".
inline constexpr char kGroboSheetLetters[] = "KOKHJSTPIPNESONRITY ";

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteGroboLibLists(const std::string& dataFolder);

} // namespace demodata
