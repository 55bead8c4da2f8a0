// Placeholder picture lists of the stage screens, as replacement archives
// "prs\<list>.pak": the result pictures "RESULT" (written by
// result_pictures_writer.h), the boss-attack pictures "bossResult" (the
// two-player pictures "GAME2PTEX" are two_player_menus_writer.h's), the mission lists
// "MISSIONTEX_<code>" and "MISSIONTEX_<code>2" of every character code, and
// the title pictures "stg_title<nn>" of the stages with a title card, and the
// emerald hunt's radar lists "BGAMETEX", "BGAMETEXSH" and "BGAMETEXDZ".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

// Pictures in each list.
inline constexpr int kBossResultPictures = 17;
inline constexpr int kMissionPictures = 11;
inline constexpr int kMissionPictures2 = 2;
inline constexpr int kRadarPictures = 23;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteScreenLists(const std::string& dataFolder);

// One placeholder list "<prs>/<list>.pak": `count` framed squares named
// "<prefix>NN" with global ids from `firstId`.
bool WritePlaceholderList(const std::string& prs, const std::string& list, const std::string& prefix, int count,
                          std::int32_t firstId);
// The same with the pictures' own names.
bool WritePlaceholderList(const std::string& prs, const std::string& list,
                          const std::vector<std::string>& names, std::int32_t firstId);

} // namespace demodata
