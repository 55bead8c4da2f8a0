// Texture creation, release, locking and copies through the render device.
#include "engine/RenderCore/Texture.h"

#include <memory>

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// Keeps a texture's description in step with the GPU object the render device makes for it. The
// four creation methods follow one path: refuse when an object already exists or the arguments are
// bad, let the device create, then record the description and compute its memory size. Lock and
// Unlock bracket access to a level's bits, and the locked_ flag they share makes Release do
// nothing while it is set. Release tells the device first, then lets go of the object and clears
// the description, after which the texture can be created again.
Texture::Texture() : Resource(kResourceTexture) {}

Texture::~Texture() {
    // A texture must not go with a lock open: the device would keep the locked
    // level in its lock map for a texture that no longer exists.
    if (locked_) Unlock();
    // Release returns at once while locked_ is set, so the unlock above has to come first or the
    // GPU object would be kept.
    Release();
}

platform::gpu::Texture* Texture::GetGpuTexture() const {
    // The one object slot can hold a texture or a surface, so the kind is tested before the
    // downcast.
    platform::gpu::Object* object = GetGpuObject();
    return object && object->Kind() == platform::gpu::ObjectKind::Texture ? static_cast<platform::gpu::Texture*>(object)
                                                                           : nullptr;
}

platform::gpu::Surface* Texture::GetGpuSurface() const {
    platform::gpu::Object* object = GetGpuObject();
    return object && object->Kind() == platform::gpu::ObjectKind::Surface ? static_cast<platform::gpu::Surface*>(object)
                                                                           : nullptr;
}

std::int32_t Texture::CalcMemorySize(std::int32_t width, std::int32_t height, std::int32_t depth,
                                     std::int32_t levels, PixelFormat format, bool cube) {
    // Sizes are summed in bits and in 64 bits: one 8192 x 8192 level at 32 bits per texel is
    // 2147483648 bits, one more than a 32-bit int holds, though only 268435456 bytes.
    const std::int64_t bits = PixelFormatBits(format);
    std::int64_t total = 0;
    std::int64_t w = width, h = height, d = depth;
    for (std::int32_t level = 0; level < levels; ++level) {
        total += w * h * d * bits;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
    }
    if (cube) total *= 6;
    // Dividing once at the end rounds only the sum. A flat 4 x 4 texture with 3 levels at 32 bits
    // has 16 + 4 + 1 = 21 texels, 672 bits, 84 bytes; as a cube it takes 504.
    return static_cast<std::int32_t>(total / 8);
}

void Texture::SetKind(std::int32_t kind) {
    if (kind < 4) kind_ = kind;
}
void Texture::SetWidth(std::int32_t width) {
    // A rejected value is dropped without a sign to the caller, and the old width stays.
    if (width > 0) width_ = width;
}
void Texture::SetHeight(std::int32_t height) {
    if (height > 0) height_ = height;
}
void Texture::SetFormat(PixelFormat format) {
    if (IsPixelFormatCode(static_cast<std::int32_t>(format))) format_ = format;
}
void Texture::SetUsage(std::int32_t usage) {
    if (usage < 5) usage_ = usage;
}
void Texture::SetLevels(std::int32_t levels) {
    if (levels >= 0) levels_ = levels;
}

// Writes the fields directly because SetWidth and SetHeight refuse 0 and would leave the old
// extents. Clearing flags_ also matters: a second Release then finds no creation bits and does not
// call the device.
void Texture::ClearDescription() {
    kind_ = 0;
    memorySize_ = 0;
    flags_ = 0;
    width_ = 0;
    height_ = 0;
    depth_ = 0;
    format_ = PixelFormat::None;
    usage_ = 0;
    levels_ = 0;
    locked_ = 0;
    SetPool(ResourcePool::Default);
}

bool Texture::Create(std::int32_t kind, std::int32_t width, std::int32_t height, std::int32_t depth,
                     PixelFormat format, std::int32_t levels, ResourcePool pool, std::uint32_t flags) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || kind < kTextureKind2D || kind > kTextureKindVolume || width <= 0) return false;
    // A cube's height is not tested here, since only flat and volume textures need one of their
    // own.
    if ((kind == kTextureKind2D || kind == kTextureKindVolume) && height <= 0) return false;
    if (kind == kTextureKindVolume && depth <= 0) return false;
    const auto poolCode = static_cast<std::int32_t>(pool);
    if (poolCode < 0 || poolCode > 2) return false;
    // The device gets copies it may change, and the description is filled from its answers instead
    // of the request. A failed creation therefore leaves the fields set below as they were.
    std::int32_t w = width, h = height, d = depth, l = levels;
    PixelFormat f = format;
    if (!device->CreateTexture(this, kind, &w, &h, &d, &f, &l, pool, &flags) || !IsValid()) return false;
    kind_ = kind;
    SetWidth(w);
    SetHeight(h);
    depth_ = d;
    SetFormat(f);
    SetLevels(l);
    SetPool(pool);
    flags_ = flags;
    // The device answers depth 0 for flat and cube textures; their levels
    // still hold one slice each, so the size counts a depth of 1.
    memorySize_ = CalcMemorySize(width_, height_, depth_ > 0 ? depth_ : 1, levels_, format_, IsCube());
    return true;
}

bool Texture::CreateFromMemory(const void* data, std::int32_t byteSize, std::int32_t levels, std::uint32_t flags) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || !data || byteSize <= 0) return false;
    // Extents and format start empty because they come from the picture data; only the level count
    // is the caller's request.
    std::int32_t w = 0, h = 0, d = 0, l = levels;
    PixelFormat f = PixelFormat::None;
    if (!device->CreateTextureFromMemory(this, kTextureKind2D, data, byteSize, &w, &h, &d, &f, &l, &flags) ||
        !IsValid())
        return false;
    kind_ = kTextureKind2D;
    SetPool(ResourcePool::Managed);
    SetWidth(w);
    SetHeight(h);
    depth_ = d;
    SetFormat(f);
    SetLevels(l);
    flags_ = flags;
    memorySize_ = CalcMemorySize(width_, height_, depth_ > 0 ? depth_ : 1, levels_, format_, false);
    return true;
}

bool Texture::CreateRenderTarget(std::int32_t width, std::int32_t height, PixelFormat format, ResourcePool pool,
                                 bool cube) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || width <= 0 || height <= 0 || static_cast<std::int32_t>(pool) < 0) return false;
    std::int32_t l = 0;
    // There is no flags parameter, so bits stored earlier with SetFlags are what the device starts
    // from.
    std::uint32_t flags = flags_;
    if (!device->CreateRenderTargetTexture(this, width, height, format, &l, &flags, cube ? 1 : 0) || !IsValid())
        return false;
    kind_ = cube ? kTextureKindCube : kTextureKind2D;
    usage_ = kTextureUsageRenderTarget;
    SetWidth(width);
    SetHeight(height);
    depth_ = 1;
    SetFormat(format);
    // The level count the device writes to l is not used: a render target is described, and its
    // size counted, as a single level.
    levels_ = 1;
    SetPool(pool);
    flags_ = flags;
    memorySize_ = CalcMemorySize(width_, height_, 1, 1, format_, cube);
    return true;
}

bool Texture::CreateDepthStencil(std::int32_t width, std::int32_t height, PixelFormat format) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || width <= 0 || height <= 0) return false;
    std::int32_t l = 0;
    std::uint32_t flags = flags_;
    if (!device->CreateDepthStencil(this, width, height, format, &l, &flags) || !IsValid()) return false;
    kind_ = kTextureKind2D;
    usage_ = kTextureUsageDepthStencil;
    SetWidth(width);
    SetHeight(height);
    depth_ = 1;
    SetFormat(format);
    levels_ = 1;
    flags_ = flags;
    memorySize_ = CalcMemorySize(width_, height_, 1, 1, format_, false);
    return true;
}

void Texture::Release() {
    if (locked_) return;
    // A texture the device made (its creation flags are set) goes through the
    // device even when its object is already gone with a lost device or a
    // failed rebuild: the device also drops its default-pool record, and a
    // record left behind would be rebuilt at the next reset into a texture that
    // no longer exists. Plain surface holders never reach the device here.
    const bool made = IsValid() || (flags_ & kTextureFlagsCreated) != 0;
    if (made)
        if (RenderDevice* device = GetCurrentRenderDevice()) device->ReleaseTexture(this);
    // Also covers the case without a current device, where nothing above has let go of the object.
    ReleaseGpuObject();
    ClearDescription();
}

// Fills *lock even when the device refuses, so callers must test the result before using the bits.
// The early return leaves *lock untouched.
bool Texture::Lock(std::int32_t level, LockMode mode, TextureLock* lock) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || !IsValid() || !lock) return false;
    void* bits = nullptr;
    std::int32_t pitch = 0;
    const bool ok = device->LockTexture(this, level, &bits, &pitch, nullptr, mode);
    // A refused second lock leaves the first one open: the texture stays locked.
    if (ok) locked_ = 1;
    *lock = TextureLock{bits, pitch, this, level};
    return ok;
}

void Texture::Unlock() {
    RenderDevice* device = GetCurrentRenderDevice();
    if (device && IsValid()) device->UnlockTexture(this);
    // Cleared even without a device or object; otherwise Release would go on refusing.
    locked_ = 0;
}

std::int32_t Texture::TexelOffset(const TextureLock& lock, std::int32_t x, std::int32_t y) const {
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device the offset is 0, so TexelAddress answers the start of the level for any x
    // and y.
    return device ? device->GetTexelOffset(const_cast<Texture*>(this), x, y, lock.pitch, lock.level) : 0;
}

std::uint8_t* Texture::TexelAddress(const TextureLock& lock, std::int32_t x, std::int32_t y) const {
    return static_cast<std::uint8_t*>(lock.bits) + TexelOffset(lock, x, y);
}

bool Texture::CopyFrom(Texture* source) {
    // Copying onto itself succeeds without a device.
    if (source == this) return true;
    RenderDevice* device = GetCurrentRenderDevice();
    return device && device->CopyTextureLevels(this, source);
}

bool Texture::CaptureBackBuffer() {
    RenderDevice* device = GetCurrentRenderDevice();
    return device && device->CopyBackBufferToTexture(GetScreenCaptureTexture());
}

Texture* GetScreenCaptureTexture() {
    // Made once and not deleted here, so the pointer stays good for every later caller.
    static Texture* capture = new Texture();
    return capture;
}

} // namespace Magic::RenderCore
