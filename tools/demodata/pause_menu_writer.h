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

// A panel's frame inside its picture, in texels (right and bottom exclusive);
// the rest of the picture is clear.
struct PanelFrame {
    int left, top, right, bottom;
};
// Every picture is 128 x 64 texels. The game draws them 512 x 256 in the
// Western languages, so a texel covers 4 x 4 pixels, and places them so that
// only part of each picture lies under its texts: the menu pictures' left edge
// at x 168 with the labels centred on 320, the box's at x 118 with its
// questions a little right of 320. The frames stand where the texts fall.
inline constexpr int kPausePictureWidth = 128;
inline constexpr int kPausePictureHeight = 64;
inline constexpr PanelFrame kPauseBoxFrame = {0, 0, 108, 50};
// The menu panels of 6, 5 and 4 items (pictures 1, 2 and 3 of a set), drawn
// from y 101, 127 and 145.
inline constexpr PanelFrame kPauseMenuFrames[3] = {{0, 4, 76, 61}, {0, 4, 76, 53}, {0, 3, 76, 44}};

// A framed panel in a clear picture: the ground colour inside a one-texel
// white border.
Bytes PauseMenuPanelPng(const PanelFrame& frame, std::uint32_t ground);
// Writes them under `root` (the "gd_PC/" folder). False on failure.
bool WritePauseMenuPictures(const std::string& root);

} // namespace demodata
