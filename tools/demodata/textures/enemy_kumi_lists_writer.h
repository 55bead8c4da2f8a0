// Placeholder pictures of the hover robot's archives ("E_KUMITEX" and its
// gunner, bomber, bumper and discharge lists) and of the golden robot's
// ("E_GOLDTEX"), as replacement archives "prs\<name>.pak", with the pictures'
// own names.
#pragma once
#include <string>

namespace demodata {

// Writes them under `dataFolder` (gd_PC/). False on failure.
bool WriteEnemyKumiLists(const std::string& dataFolder);

} // namespace demodata
