// Placeholder pictures of the creature enemy's archive ("E_MURAKTEX") as a
// replacement archive "prs\<name>.pak": the eleven body frames the creature
// and its small creatures cycle through (frames 4 to 10 are drawn).
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyMurakList = "E_MURAKTEX";

// Writes it under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyMurakLists(const std::string& dataFolder);

} // namespace demodata
