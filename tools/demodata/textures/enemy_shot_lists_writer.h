// Placeholder pictures of the enemy shots: the bullet's archive "E_BULTEX"
// and the bomb's archive "E_BOMTEX", as replacement archives
// "prs\<name>.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyBulletList = "E_BULTEX";
inline constexpr const char* kEnemyBombList = "E_BOMTEX";
inline constexpr int kEnemyBulletPictures = 2;
inline constexpr int kEnemyBombPictures = 3;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyShotLists(const std::string& dataFolder);

} // namespace demodata
