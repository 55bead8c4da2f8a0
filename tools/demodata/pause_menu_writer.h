// The pause menu's placeholder pictures: the menu panels for 4, 5 and 6 items
// in each of the three picture sets, and the message box, as loose PNG files
// under "QXV/PauseMenu/".
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>

namespace demodata {

// The colours a test can look for: the menu panels' ground and the box's.
inline constexpr std::uint32_t kPauseMenuGround = 0xE0183050u;
inline constexpr std::uint32_t kPauseBoxGround = 0xE0402818u;

// A framed panel: the ground colour with a one-texel white border.
Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground);
// Writes them under `root` (the "gd_PC/" folder). False on failure.
bool WritePauseMenuPictures(const std::string& root);

} // namespace demodata
