// The pause menu's placeholder pictures: plain framed panels made here.
#include "tools/demodata/pause_menu_writer.h"

#include "tools/demodata/picture_writer.h"

namespace demodata {

Bytes PauseMenuPanelPng(std::uint32_t width, std::uint32_t height, std::uint32_t ground) {
    Pixels p(static_cast<std::size_t>(width) * height, ground);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) p[y * width + x] = 0xFFFFFFFFu;
    return PngFile(p, width, height);
}

bool WritePauseMenuPictures(const std::string& root) {
    const std::string folder = root + "QXV/PauseMenu/";
    bool ok = WriteFile(folder + "pausemenu_message_box.png", PauseMenuPanelPng(128, 64, kPauseBoxGround));
    for (int set = 1; set <= 3; ++set)
        for (int n = 1; n <= 3; ++n)
            ok = ok && WriteFile(folder + "pausemenu_" + std::to_string(set) + "_" + std::to_string(n) + ".png",
                                 PauseMenuPanelPng(128, 64, kPauseMenuGround));
    return ok;
}

} // namespace demodata
