// Placeholder picture archives of the ground charger and trooper robots:
// "E_EMITEX", the spiked charger's "E_T_EMITEX" and the trooper's
// "E_AITEX", as replacement archives "prs\<list>.pak".
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyRobotLists[3] = {"E_EMITEX", "E_T_EMITEX", "E_AITEX"};
inline constexpr int kEnemyRobotPictures = 4;
// Global ids of the pictures, list i from kEnemyRobotFirstId + 20 i.
inline constexpr int kEnemyRobotFirstId = 12460;

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyRobotLists(const std::string& dataFolder);

} // namespace demodata
