// Prints how many pixels of the playable character's colour lie in the middle
// third of a saved picture, for the scripted program runs that check the
// character is in view: "figure_pixels PICTURE.png"; exit 2 when the picture
// cannot be read.
#include <cstdio>

#include "tools/testing/figure_pixels.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
        return 2;
    }
    const int count = testsupport::FigurePixelsInMiddleThird(testsupport::PngRead(argv[1]));
    if (count < 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::printf("%d\n", count);
    return 0;
}
