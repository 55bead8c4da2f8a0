// DDS picture files: reading the header into a texture description, checked
// against the bytes at hand, and writing one for saved textures.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/gpu_types.h"

namespace platform::gpu {

struct DdsInfo {
    Format format = Format::Unknown;
    TextureType type = TextureType::Texture2D;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t levels = 1;
    std::uint32_t faces = 1;
    // Where the surfaces start: faces in order, each with its levels largest first.
    std::size_t dataOffset = 0;
};

// True when `data` is a DDS file whose every surface lies inside `size`
// bytes; otherwise false with the reason in *error.
bool ParseDds(const void* data, std::size_t size, DdsInfo* out, std::string* error);
// The 128-byte header of a file holding surfaces of this description.
std::vector<std::uint8_t> DdsHeaderFor(const DdsInfo& info);

} // namespace platform::gpu
