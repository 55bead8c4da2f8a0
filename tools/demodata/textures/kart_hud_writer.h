// Demo data of the kart race's picture lists: "course", plain course pictures
// (the demo course shows its models' colours) and, at its HUD entry, the
// HUD sheet: the race's labels, the time-extension banner's two bars, the
// digits, the lap counter's slash, the place numerals and suffixes, and
// simple shapes for the other parts, on a clear ground; and "cartObjModels",
// the story race's cars and road objects, two plain pictures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

inline constexpr int kKartHudSheetSide = 256;
inline constexpr int kKartHudSheetParts = 34;

// Where part `part` of the race's HUD lies on the sheet, in pixels (right
// and bottom exclusive); all zero for a part number out of range.
struct KartHudRect {
    int left, top, right, bottom;
};
KartHudRect KartHudSheetRect(int part);

// The words a part shows; empty for a part drawn as a shape.
std::string KartHudLabel(int part);

// The sheet's pixels, 0xAARRGGBB, top row first.
std::vector<std::uint32_t> KartHudSheet();

// Writes "prs/course.pak" under `root` (gd_PC/). False on failure.
bool WriteKartHudData(const std::string& root);

// Writes "prs/cartObjModels.pak" under `root`: the story race's list of its
// obstacle cars and road objects, two plain white pictures. False on failure.
bool WriteKartObjectPictures(const std::string& root);

} // namespace demodata
