// The pause menu's placeholder pictures: the menu panels for 4, 5 and 6 items
// in each of the three picture sets, and the message box, as loose PNG files
// under "QXV/PauseMenu/".
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>

namespace demodata {

// The colours a test can look for: the menu panels' ground and the box's.
// Both let the stage show through, dimmed.
inline constexpr std::uint32_t kPauseMenuGround = 0xA0183050u;
inline constexpr std::uint32_t kPauseBoxGround = 0xC0402818u;
// The pictures' size in texels (the game draws them 512 x 256).
inline constexpr std::uint32_t kPauseMenuWidth = 128;
inline constexpr std::uint32_t kPauseMenuHeight = 64;

// A panel's texels within its picture: left and top inclusive, right and
// bottom exclusive.
struct PanelRect {
    std::uint32_t left, top, right, bottom;
};

// A framed panel filling the picture: the ground colour with a one-texel
// white border.
Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground);
// The same panel over `panel` only; the rest of the picture is clear.
Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground, PanelRect panel);
// Where the panel of menu picture 1, 2 or 3 (6, 5 or 4 items) lies.
PanelRect PauseMenuPanelRect(int picture);
// Writes them under `root` (the "gd_PC/" folder). False on failure.
bool WritePauseMenuPictures(const std::string& root);

} // namespace demodata
