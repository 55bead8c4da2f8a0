// The figure's pixels in a picture (see figure_pixels.h).
#include "tools/testing/figure_pixels.h"

#include <cstdlib>

namespace testsupport {

bool IsFigurePixel(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return r >= 150 && b >= 150 && g <= 90 && std::abs(r - b) <= 70;
}

int FigurePixelsInMiddleThird(const PngPicture& picture) {
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return -1;
    int count = 0;
    for (int y = picture.height / 3; y < 2 * picture.height / 3; ++y)
        for (int x = picture.width / 3; x < 2 * picture.width / 3; ++x)
            if (IsFigurePixel(picture.At(x, y))) ++count;
    return count;
}

int FigurePixels(const PngPicture& picture) {
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return -1;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (IsFigurePixel(picture.At(x, y))) ++count;
    return count;
}

int PixelsNear(const PngPicture& picture, std::initializer_list<std::uint32_t> colours, int tolerance) {
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return -1;
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            for (const std::uint32_t c : colours) {
                bool near = true;
                for (int shift = 0; shift <= 16 && near; shift += 8)
                    near = std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(c >> shift & 0xFF)) <= tolerance;
                if (near) {
                    ++count;
                    break;
                }
            }
        }
    return count;
}

} // namespace testsupport
