// The boot logos of the demo data: the list "qelalogo" as the picture archive
// "prs\qelalogo.pak", twelve pictures in the list's order, of which the first
// three (two maker logos and the team logo) are shown. Placeholder art made
// here: the project's name over plain shapes.
#pragma once
#include <string>

namespace demodata {

inline constexpr int kBootLogoPictureCount = 12;
// The pictures' names in the list's order.
extern const char* const kBootLogoPictureFiles[kBootLogoPictureCount];
// Writes "prs/qelalogo.pak" under `dataFolder` (gd_PC/). False on failure.
bool WriteBootLogoPictures(const std::string& dataFolder);

} // namespace demodata
