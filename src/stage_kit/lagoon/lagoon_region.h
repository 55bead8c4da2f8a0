// The lagoon's regions and water levels, which stage 18 and its two-player
// twin share: the region of a camera is one of seven single-bit codes that
// are also land view-mask bits, and each region has its water height.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t kStage18RegionBeach = 0x2;
inline constexpr std::uint32_t kStage18RegionPier = 0x400;
inline constexpr std::uint32_t kStage18RegionWest = 0x800;
inline constexpr std::uint32_t kStage18RegionEast = 0x1000;
inline constexpr std::uint32_t kStage18RegionShore = 0x100000;
inline constexpr std::uint32_t kStage18RegionLagoon = 0x200000;
inline constexpr std::uint32_t kStage18RegionPool = 0x400000;

// The region of a position (the first rule that holds gives the code).
std::uint32_t Stage18RegionAt(float x, float y, float z);
// The region of camera `camera` (0 when the camera does not exist).
std::uint32_t Stage18RegionOfCamera(int camera);
// The water height of a region; 0.0 for a code outside the seven.
float Stage18RegionWaterLevel(std::uint32_t region);
float Stage18WaterLevel(int camera);
// Writes the camera's region into camera 0's view mask (index 0), camera
// 1's (index 1) or `mask` (any other index; nothing when null).
void Stage18ViewMaskUpdate(int camera, std::uint32_t* mask);
