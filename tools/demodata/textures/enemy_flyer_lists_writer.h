// Placeholder picture archives of the swooping enemy ("E_BATATEX") and the
// gunner flyer ("E_BEETONTEX"), as replacement archives "prs\<list>.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyFlyerLists[2] = {"E_BATATEX", "E_BEETONTEX"};
inline constexpr int kEnemyFlyerPictures = 2;
// Global ids of the pictures, list i from kEnemyFlyerFirstId + 10 i.
inline constexpr int kEnemyFlyerFirstId = 12900;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyFlyerLists(const std::string& dataFolder);

} // namespace demodata
