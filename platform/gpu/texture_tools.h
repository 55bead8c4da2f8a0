// Texture helpers above the device: creation with the level count worked out,
// textures from picture files in memory (DDS), the box filter that fills the
// lower mip levels, and saving surfaces and textures to picture files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu {

enum class ImageFileType : std::uint32_t { Bmp = 0, Jpg, Tga, Png, Dds, Ppm, Dib, Hdr, Pfm };

// Creates a texture of `type`: `levels` 0 makes a full chain and a count above
// the full chain is cut to it; a cube uses `width` as its edge.
Result CreateTextureAdjusted(Device* device, TextureType type, std::uint32_t width, std::uint32_t height,
                             std::uint32_t depth, std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                             Texture** out);

// Creates a texture from a picture file held in memory (DDS). The picture
// decides the size and format; `format` other than Unknown must match it.
// `levels` 0 makes a full chain, the levels the file lacks being filtered from
// the ones it has where the format allows. The picture's own kind (2D, cube,
// volume) must be `type`.
Result CreateTextureFromFileInMemory(Device* device, TextureType type, const void* data, std::size_t size,
                                     std::uint32_t levels, Format format, Pool pool, Texture** out);

// Fills every level below `fromLevel` of every face by a 2 x 2 box filter of
// the level above it. kErrNotAvailable for formats it cannot filter
// (compressed, float, depth) and textures without contents.
Result FilterTexture(Texture* texture, std::uint32_t fromLevel = 0);

// Saves a colour surface (read through the device) or a whole texture.
// BMP and DIB files are 24-bit; DDS files keep the texture's format and levels
// (a surface is saved as A8R8G8B8). Other types answer kErrNotAvailable.
Result SaveSurfaceToFile(Device* device, const char* path, ImageFileType type, Surface* surface);
Result SaveTextureToFile(Device* device, const char* path, ImageFileType type, Texture* texture);

} // namespace platform::gpu
