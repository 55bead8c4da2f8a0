// Picture files in memory that the device does not read itself: PNG (through
// libpng), BMP and TGA, decoded into A8R8G8B8 rows. DDS files go to the device
// as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PictureKind { Unknown, Dds, Png, Bmp, Tga };

// The kind by the file's signature (TGA, which has none, by a plausible header).
PictureKind PictureKindOf(const void* data, std::size_t size);

struct PictureImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb; // top row first, 0xAARRGGBB
};

// Largest side accepted; a header claiming more is taken as damaged.
inline constexpr std::uint32_t kPictureMaxSide = 8192;

// Decodes a PNG, BMP or TGA file; false with the reason in *error for other
// kinds and for files that are damaged or cut short.
bool PictureDecode(const void* data, std::size_t size, PictureImage* out, std::string* error);
