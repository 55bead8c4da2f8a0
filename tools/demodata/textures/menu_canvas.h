// A picture the menu writers draw into: filled rectangles and words in the
// 3 x 5 pixel font (each font pixel a block of `block`, four blocks a
// letter), written out as an A8R8G8B8 DDS.
#pragma once
#include "tools/demodata/demo_files.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

struct MenuCanvas {
    int width, height;
    std::vector<std::uint32_t> pixels;
    MenuCanvas(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    void Fill(int x0, int y0, int w, int h, std::uint32_t colour) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
    void Text(const std::string& text, int x, int y, int block, std::uint32_t colour) {
        for (char c : text) {
            if (c != ' ') {
                const char* rows = PixelFontRows(static_cast<unsigned char>(c));
                for (int r = 0; r < 5; ++r)
                    for (int col = 0; col < 3; ++col)
                        if (rows[r * 3 + col] == '1') Fill(x + col * block, y + r * block, block, block, colour);
            }
            x += 4 * block;
        }
    }
    static int TextWidth(const std::string& text, int block) { return static_cast<int>(text.size()) * 4 * block - block; }
    void Centred(const std::string& text, int cx, int y, int block, std::uint32_t colour) {
        Text(text, cx - TextWidth(text, block) / 2, y, block, colour);
    }
    Bytes Dds() const { return DdsArgb(pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)); }
};

} // namespace demodata
