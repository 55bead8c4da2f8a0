// Placeholder pictures of the jet fighter's archive ("E_SHOTEX"), as a
// replacement archive "prs\<name>.pak", with the pictures' own names.
#pragma once
#include <string>

namespace demodata {

inline constexpr const char* kEnemyShoukoList = "E_SHOTEX";

// Writes it under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyShoukoLists(const std::string& dataFolder);

} // namespace demodata
