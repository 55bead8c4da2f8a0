// The pause menu's placeholder pictures: plain framed panels made here.
#include "tools/demodata/pause_menu_writer.h"

#include "tools/demodata/picture_writer.h"

namespace demodata {

Bytes PauseMenuPanelPng(const PanelFrame& frame, std::uint32_t ground) {
    constexpr int w = kPausePictureWidth, h = kPausePictureHeight;
    Pixels p(static_cast<std::size_t>(w) * h, 0u);
    for (int y = frame.top; y < frame.bottom; ++y)
        for (int x = frame.left; x < frame.right; ++x) {
            const bool edge = x == frame.left || y == frame.top || x + 1 == frame.right || y + 1 == frame.bottom;
            p[static_cast<std::size_t>(y) * w + x] = edge ? 0xFFFFFFFFu : ground;
        }
    return PngFile(p, w, h);
}

bool WritePauseMenuPictures(const std::string& root) {
    const std::string folder = root + "QXV/PauseMenu/";
    bool ok = WriteFile(folder + "pausemenu_message_box.png", PauseMenuPanelPng(kPauseBoxFrame, kPauseBoxGround));
    for (int set = 1; set <= 3; ++set)
        for (int n = 1; n <= 3; ++n)
            ok = ok && WriteFile(folder + "pausemenu_" + std::to_string(set) + "_" + std::to_string(n) + ".png",
                                 PauseMenuPanelPng(kPauseMenuFrames[n - 1], kPauseMenuGround));
    return ok;
}

} // namespace demodata
