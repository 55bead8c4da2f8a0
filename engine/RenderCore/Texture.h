// The engine's texture resource: 2D, cube and volume textures, render-target
// textures, and the holders the render device keeps depth-stencil and saved
// target surfaces in. The description (kind, size, format, levels, usage) is
// the engine's; the render device makes and releases the GPU texture.
#pragma once
#include <cstdint>

#include "engine/RenderCore/Resource.h"

namespace platform::gpu {
class Texture;
class Surface;
} // namespace platform::gpu

namespace Magic::RenderCore {

class Texture;

// A locked level, as Texture::Lock fills it.
struct TextureLock {
    void* bits = nullptr;
    std::int32_t pitch = 0;
    Texture* texture = nullptr;
    std::int32_t level = 0;
};

// Texture usage codes.
constexpr std::int32_t kTextureUsagePlain = 0;
constexpr std::int32_t kTextureUsageRenderTarget = 3;
constexpr std::int32_t kTextureUsageDepthStencil = 4;
// The bits the device ORs into a texture's flags when it makes its object.
constexpr std::uint32_t kTextureFlagsCreated = 3;

class Texture : public Resource {
public:
    Texture();
    ~Texture() override;

    std::int32_t GetMemorySize() const override { return memorySize_; }
    bool IsValid() const override { return GetGpuObject() != nullptr; }

    // Each creation needs a texture without a GPU object and answers IsValid().
    bool Create(std::int32_t kind, std::int32_t width, std::int32_t height, std::int32_t depth, PixelFormat format,
                std::int32_t levels, ResourcePool pool, std::uint32_t flags);
    // From a picture file in memory; `levels` 0 makes a full chain.
    bool CreateFromMemory(const void* data, std::int32_t byteSize, std::int32_t levels, std::uint32_t flags);
    bool CreateRenderTarget(std::int32_t width, std::int32_t height, PixelFormat format, ResourcePool pool,
                            bool cube);
    bool CreateDepthStencil(std::int32_t width, std::int32_t height, PixelFormat format);
    // Releases the GPU object through the device and clears the description;
    // a locked texture is left as it is.
    void Release();

    bool Lock(std::int32_t level, LockMode mode, TextureLock* lock);
    void Unlock();
    // Address of texel (x, y) in a locked level, and its offset from the bits.
    std::uint8_t* TexelAddress(const TextureLock& lock, std::int32_t x, std::int32_t y) const;
    std::int32_t TexelOffset(const TextureLock& lock, std::int32_t x, std::int32_t y) const;
    // Copies every level of `source` into this texture (true at once for itself).
    bool CopyFrom(Texture* source);
    // Copies the back buffer into the engine's screen-capture texture.
    static bool CaptureBackBuffer();

    // Bytes of a texture of this description: every level's texels (each
    // extent halved per level, never below 1), six times for a cube.
    static std::int32_t CalcMemorySize(std::int32_t width, std::int32_t height, std::int32_t depth,
                                       std::int32_t levels, PixelFormat format, bool cube);

    std::int32_t GetKind() const { return kind_; }
    bool IsCube() const { return kind_ == kTextureKindCube; }
    bool IsVolume() const { return kind_ == kTextureKindVolume; }
    std::uint32_t GetFlags() const { return flags_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetDepth() const { return depth_; }
    PixelFormat GetFormat() const { return format_; }
    std::int32_t GetUsage() const { return usage_; }
    std::int32_t GetLevels() const { return levels_; }
    bool IsLocked() const { return locked_ != 0; }

    // Setters keep only values the description allows.
    void SetKind(std::int32_t kind);
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    void SetDepth(std::int32_t depth) { depth_ = depth; }
    void SetFormat(PixelFormat format);
    void SetUsage(std::int32_t usage);
    void SetLevels(std::int32_t levels);

    // The GPU texture, or the surface a holder keeps; null when the object is
    // of the other kind or absent.
    platform::gpu::Texture* GetGpuTexture() const;
    platform::gpu::Surface* GetGpuSurface() const;

private:
    void ClearDescription();

    std::int32_t kind_ = kTextureKind2D;
    std::int32_t memorySize_ = 0;
    std::uint32_t flags_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t depth_ = 1;
    PixelFormat format_ = PixelFormat::None;
    std::int32_t usage_ = kTextureUsagePlain;
    std::int32_t levels_ = 0;
    std::uint8_t locked_ = 0;
};

// The engine's one screen-capture texture (made empty on first use).
Texture* GetScreenCaptureTexture();

} // namespace Magic::RenderCore
