// The leaderboard screen's placeholder pictures: background, font, and the
// column-text and message pictures of each text language, as loose PNG files
// under "QXV/leaderboards/".
#pragma once
#include <string>

namespace demodata {

// Writes them under `root` (the "gd_PC/" folder). False on failure.
bool WriteLeaderboardPictures(const std::string& root);

} // namespace demodata
