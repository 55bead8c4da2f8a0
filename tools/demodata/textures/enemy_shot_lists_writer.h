// Placeholder picture archives of the enemies' shots: the bullet's
// "E_BULTEX", the capturing bullet's "E_CAPTEX" and the bomb's "E_BOMTEX",
// as replacement archives "prs\<list>.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyShotLists[3] = {"E_BULTEX", "E_CAPTEX", "E_BOMTEX"};
inline constexpr int kEnemyShotPictures = 4;
inline constexpr int kEnemyBulletPictures = kEnemyShotPictures;
inline constexpr int kEnemyBombPictures = kEnemyShotPictures;
// Global ids of the pictures, list i from kEnemyShotFirstId + 20 i.
inline constexpr int kEnemyShotFirstId = 12000;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyShotLists(const std::string& dataFolder);

} // namespace demodata
