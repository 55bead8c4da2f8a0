// Placeholder pictures of the path-flying robots' archives ("E_PATHKUMITEX",
// "E_PATHKYOKOTEX") and of the cameo's ("E_PLOKTEX"), as replacement
// archives "prs\<name>.pak", with the pictures' own names.
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyPathLists[3] = {"E_PATHKUMITEX", "E_PATHKYOKOTEX", "E_PLOKTEX"};

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyPathLists(const std::string& dataFolder);

} // namespace demodata
