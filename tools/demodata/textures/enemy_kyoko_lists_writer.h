// The placeholder picture archive of the walker robot, "E_KYOKOTEX", as the
// replacement archive "prs\E_KYOKOTEX.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyKyokoList = "E_KYOKOTEX";
inline constexpr int kEnemyKyokoPictures = 4;
inline constexpr int kEnemyKyokoFirstId = 12640;

// Writes it under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyKyokoLists(const std::string& dataFolder);

} // namespace demodata
