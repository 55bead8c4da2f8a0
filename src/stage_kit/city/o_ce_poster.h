// The city chase's posters "POSTER", "POSTERM" and "POSTER3": flat textured
// quads; picture 8 (and every POSTER3) is translucent and drawn in the
// depth-sorted pass.
#pragma once
#include <cstdint>

struct Task;

inline constexpr int kCePosterPictures = 10;
inline constexpr int kCePosterTranslucent = 8;
// The picture of a placement's parameter 3.
int CePosterPicture(float parameter3);
// POSTERM's vertex colour from the low byte of its rotation z: a grey.
std::uint32_t CePosterGrey(std::int32_t rotationZ);

void CePosterDisplay(Task* task);
void CePoster3Display(Task* task);
