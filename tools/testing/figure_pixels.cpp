// The figure's pixels in a picture (see figure_pixels.h).
#include "tools/testing/figure_pixels.h"

#include <cstdlib>
#include <vector>

namespace testsupport {

// Works on the low 24 bits as 0xRRGGBB. 0xC85096 (200, 80, 150) passes, its red and blue being 50
// apart, while 0xFF00A0 fails because 255 and 160 are 95 apart.
bool IsFigurePixel(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return r >= 150 && b >= 150 && g <= 90 && std::abs(r - b) <= 70;
}

int FigurePixelsInMiddleThird(const PngPicture& picture) {
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return -1;
    int count = 0;
    // Integer thirds, the end left out: a 160 x 120 picture gives rows 40 to 79 and columns 53 to
    // 105. A side of one pixel gives an empty range and so a count of 0, not -1.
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
                // Blue, green, then red, ending at the first channel out of tolerance. The casts
                // to int come before the subtraction, which would wrap round in unsigned
                // arithmetic.
                for (int shift = 0; shift <= 16 && near; shift += 8)
                    near = std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(c >> shift & 0xFF)) <= tolerance;
                if (near) {
                    ++count;
                    // A pixel near several of the colours still counts once.
                    break;
                }
            }
        }
    return count;
}

// Scans for a figure pixel not yet seen and floods its whole patch from there, with a stack of its
// own instead of recursion, so a large patch cannot exhaust the call stack.
int FigureBlobs(const PngPicture& picture, int minPixels) {
    if (!picture.ok || picture.width <= 0 || picture.height <= 0) return -1;
    const int w = picture.width, h = picture.height;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> stack;
    int blobs = 0;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start] || !IsFigurePixel(picture.At(start % w, start / w))) continue;
        int size = 0;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++size;
            const int x = i % w, y = i / w;
            // Eight neighbours: a thin limb still joins its body.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Must come before the index is formed: x = -1 would otherwise land on the
                    // last pixel of the row above.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int n = ny * w + nx;
                    if (seen[n] || !IsFigurePixel(picture.At(nx, ny))) continue;
                    // Marked when pushed, not when popped, so a pixel with several neighbours in
                    // the patch enters the stack and the size once.
                    seen[n] = 1;
                    stack.push_back(n);
                }
        }
        if (size >= minPixels) ++blobs;
    }
    return blobs;
}

} // namespace testsupport
