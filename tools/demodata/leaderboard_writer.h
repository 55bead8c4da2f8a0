// The leaderboard screen's placeholder pictures: background, font, and the
// column-text and message pictures of each text language, as loose PNG files
// under "QXV/leaderboards/".
#pragma once
#include <string>

namespace demodata {

// The font sheet's cells in the 512 x 128 texels the screens address (the
// sheet is 1024 x 1024: twice as wide, eight times as tall): a 24 x 24 cell
// at 26-texel steps, 19 to a row from the space in character order, except
// '#' (row 0, place 11), '@' and '{' (row 4, places 15 and 16); '+' and '|'
// have none. The corner of character `code`'s cell, or false.
bool LeaderboardFontCell(int code, int* x, int* y);

// The name the column-text picture shows for board `board` (0 to 36): the
// stage whose best it ranks ("STAGE 11"), or the kart race, course or boss
// attack; empty for any other number.
std::string LeaderboardBoardLabel(int board);

// Writes them under `root` (the "gd_PC/" folder). False on failure.
bool WriteLeaderboardPictures(const std::string& root);

} // namespace demodata
