// The pause menu's placeholder pictures: framed translucent panels made here.
// The stage stays in sight through a panel, dimmed, and beside it unchanged.
#include "tools/demodata/pause_menu_writer.h"

#include "tools/demodata/picture_writer.h"

namespace demodata {

Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground) {
    return PauseMenuPanelPng(width, height, ground, {0, 0, width, height});
}

Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground, PanelRect panel) {
    Pixels p(static_cast<std::size_t>(width) * height, 0u);
    for (std::uint32_t y = panel.top; y < panel.bottom && y < height; ++y)
        for (std::uint32_t x = panel.left; x < panel.right && x < width; ++x) {
            const bool edge = x == panel.left || y == panel.top || x + 1 == panel.right || y + 1 == panel.bottom;
            p[y * width + x] = edge ? 0xFFFFFFFFu : ground;
        }
    return PngFile(p, width, height);
}

PanelRect PauseMenuPanelRect(int picture) {
    // The menu pictures are drawn 512 x 256 from x 168 and their labels are
    // centred on x 320: the panel takes the picture's left 304 of 512, and
    // rows to hold the picture's 6, 5 or 4 labels (from y 101, 127 or 145).
    constexpr std::uint32_t kRight = kPauseMenuWidth * 304 / 512;
    switch (picture) {
    case 1: return {0, 4, kRight, 58};
    case 2: return {0, 4, kRight, 52};
    default: return {0, 4, kRight, 44};
    }
}

bool WritePauseMenuPictures(const std::string& root) {
    const std::string folder = root + "QXV/PauseMenu/";
    bool ok = WriteFile(folder + "pausemenu_message_box.png",
                        PauseMenuPanelPng(kPauseMenuWidth, kPauseMenuHeight, kPauseBoxGround));
    for (int set = 1; set <= 3; ++set)
        for (int n = 1; n <= 3; ++n)
            ok = ok && WriteFile(folder + "pausemenu_" + std::to_string(set) + "_" + std::to_string(n) + ".png",
                                 PauseMenuPanelPng(kPauseMenuWidth, kPauseMenuHeight, kPauseMenuGround,
                                                   PauseMenuPanelRect(n)));
    return ok;
}

} // namespace demodata
