// Demo data of the kart race menu: its texture list ("kartRace") as a
// replacement archive of placeholder label strips and a picture of the
// drivers' icons, the icon frame and the statistics' label.
#pragma once
#include <string>

namespace demodata {

// The label of a strip part of "kartRacePvr"; empty for a part without one.
std::string KartMenuLabel(int part);

// Writes the list under "prs/" of `root` (gd_PC/). False on failure.
bool WriteKartMenuData(const std::string& root);

} // namespace demodata
