// Where the playable character shows in a picture: the demo data draws its
// placeholder figure unlit in one colour that nothing else uses
// (demodata::kFigureColour, pure magenta), so the pixels near that colour
// tell whether the camera has the character in view.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "tools/testing/png_picture.h"

namespace testsupport {

// Near the figure's colour: red and blue both strong and alike, green weak,
// which fog or a scene tint leaves so while no other colour of the demo data
// comes near it.
bool IsFigurePixel(std::uint32_t rgb);

// The figure's pixels inside the middle third of the picture (both ways);
// -1 for a picture that could not be read.
int FigurePixelsInMiddleThird(const PngPicture& picture);

// The figure's pixels anywhere in the picture; -1 for a picture that could
// not be read.
int FigurePixels(const PngPicture& picture);

// The pixels within `tolerance` in each channel of one of `colours`
// (0xRRGGBB): the demo data's placeholder models are drawn in flat colours of
// their own, so this counts what of a model shows. -1 for a picture that could
// not be read.
int PixelsNear(const PngPicture& picture, std::initializer_list<std::uint32_t> colours, int tolerance = 8);

// Fewer than this many figure pixels in the middle third: the character is
// not in view near the centre (the figure covers a few hundred pixels of a
// 160 x 120 picture at the tracking camera's distance).
inline constexpr int kFigurePixelsInView = 20;

// The separate patches of figure pixels (touching, diagonals included) of at
// least `minPixels` each: two characters standing apart make two; -1 for a
// picture that could not be read.
int FigureBlobs(const PngPicture& picture, int minPixels);

} // namespace testsupport
