// Looks at the pictures the scripted program runs save:
//   figure_pixels PICTURE.png
//       pixels of the playable character's colour in the middle third
//   figure_pixels --figure PICTURE.png X0 Y0 X1 Y1
//       pixels of the playable characters' colour in the box [X0, X1) x
//       [Y0, Y1) (one view of a split screen, say)
//   figure_pixels --lit PICTURE.png X0 Y0 X1 Y1
//       pixels of the box that are not near black
//   figure_pixels --bright PICTURE.png X0 Y0 X1 Y1
//       pixels of the box with a channel of at least 160 (plates, letters
//       and digits; not a dim backdrop such as a night sky)
//   figure_pixels --gold PICTURE.png X0 Y0 X1 Y1
//       pixels of the box in the gold of rings and the pet key (red strong,
//       green middling, blue weak), which neither grey nor white reaches
//   figure_pixels --ripple PICTURE.png X0 Y0 X1 Y1
//       pixels of the box in the light blue of the demo water's ripples
//       (blue strong, green above red, red middling), which neither a flat
//       pond nor grass reaches
//   figure_pixels --differ A.png B.png X0 Y0 X1 Y1
//       pixels of that box that differ between two pictures of one size
// Box corners are fractions of the picture's width and height in percent, and
// every count is given in pixels of a picture of the default window's 853 x
// 480 (a smaller picture's count is scaled up, and a count above 0 stays above
// 0), so a check holds whatever the window's size. Prints the count; exit 2
// when a picture cannot be read or the arguments are wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/testing/figure_pixels.h"

namespace {

struct Box {
    int x0, y0, x1, y1;
};

// The count of `picture` as pixels of an 853 x 480 picture, rounded to the
// nearest; a count above 0 never becomes 0.
long long Scaled(long long count, const testsupport::PngPicture& picture) {
    const long long area = static_cast<long long>(picture.width) * picture.height;
    if (count <= 0 || area <= 0) return count;
    const long long scaled = (count * 853 * 480 + area / 2) / area;
    return scaled > 0 ? scaled : 1;
}

bool ReadBox(char** args, const testsupport::PngPicture& picture, Box* box) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = static_cast<int>(std::strtol(args[i], &end, 10));
        if (*end || v[i] < 0 || v[i] > 100) return false;
    }
    if (v[0] >= v[2] || v[1] >= v[3]) return false;
    *box = {picture.width * v[0] / 100, picture.height * v[1] / 100, picture.width * v[2] / 100,
            picture.height * v[3] / 100};
    return true;
}

bool Gold(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return r >= 160 && g >= 90 && g <= r - 20 && b <= 90;
}

bool Ripple(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return b >= 200 && g > r + 20 && b > g + 20 && r >= 80;
}

bool NearBlack(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) <= 24 && (rgb >> 8 & 0xFF) <= 24 && (rgb & 0xFF) <= 24; }

bool Bright(std::uint32_t rgb) { return (rgb >> 16 & 0xFF) >= 160 || (rgb >> 8 & 0xFF) >= 160 || (rgb & 0xFF) >= 160; }

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s PICTURE.png\n       %s --figure PICTURE.png X0 Y0 X1 Y1\n"
                 "       %s --lit PICTURE.png X0 Y0 X1 Y1\n"
                 "       %s --bright PICTURE.png X0 Y0 X1 Y1\n"
                 "       %s --gold PICTURE.png X0 Y0 X1 Y1\n"
                 "       %s --ripple PICTURE.png X0 Y0 X1 Y1\n"
                 "       %s --differ A.png B.png X0 Y0 X1 Y1   (corners in percent)\n",
                 self, self, self, self, self, self, self);
    return 2;
}

int Unreadable(const char* path) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2) {
        const testsupport::PngPicture picture = testsupport::PngRead(argv[1]);
        const int count = testsupport::FigurePixelsInMiddleThird(picture);
        if (count < 0) return Unreadable(argv[1]);
        std::printf("%lld\n", Scaled(count, picture));
        return 0;
    }
    if (argc == 7 && std::strcmp(argv[1], "--figure") == 0) {
        const testsupport::PngPicture picture = testsupport::PngRead(argv[2]);
        if (!picture.ok) return Unreadable(argv[2]);
        Box box;
        if (!ReadBox(argv + 3, picture, &box)) return Usage(argv[0]);
        int count = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (testsupport::IsFigurePixel(picture.At(x, y))) ++count;
        std::printf("%lld\n", Scaled(count, picture));
        return 0;
    }
    const bool lit = argc == 7 && std::strcmp(argv[1], "--lit") == 0;
    const bool bright = argc == 7 && std::strcmp(argv[1], "--bright") == 0;
    const bool ripple = argc == 7 && std::strcmp(argv[1], "--ripple") == 0;
    if (lit || bright || ripple || (argc == 7 && std::strcmp(argv[1], "--gold") == 0)) {
        const testsupport::PngPicture picture = testsupport::PngRead(argv[2]);
        if (!picture.ok) return Unreadable(argv[2]);
        Box box;
        if (!ReadBox(argv + 3, picture, &box)) return Usage(argv[0]);
        int count = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (lit      ? !NearBlack(picture.At(x, y))
                    : bright ? Bright(picture.At(x, y))
                    : ripple ? Ripple(picture.At(x, y))
                             : Gold(picture.At(x, y)))
                    ++count;
        std::printf("%lld\n", Scaled(count, picture));
        return 0;
    }
    if (argc == 8 && std::strcmp(argv[1], "--differ") == 0) {
        const testsupport::PngPicture a = testsupport::PngRead(argv[2]);
        const testsupport::PngPicture b = testsupport::PngRead(argv[3]);
        if (!a.ok) return Unreadable(argv[2]);
        if (!b.ok || b.width != a.width || b.height != a.height) return Unreadable(argv[3]);
        Box box;
        if (!ReadBox(argv + 4, a, &box)) return Usage(argv[0]);
        int count = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (a.At(x, y) != b.At(x, y)) ++count;
        std::printf("%lld\n", Scaled(count, a));
        return 0;
    }
    return Usage(argv[0]);
}
