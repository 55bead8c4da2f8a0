// The engine's render device: the one object every draw goes through. An
// interface of 99 operations in a fixed order (states, samplers, shaders and
// constants, targets, draws, resources, the lost/reset protocol), with the
// parts every implementation shares: the per-kind resource registry, the
// vertex-declaration cache and the shader override. RenderDeviceD3D9 is the
// implementation over the GPU stand-in.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/RenderCore/RenderTypes.h"

namespace platform::gpu {
class Device;
}

namespace Magic::Base {
class ResourceRegistry;
}

namespace Magic::RenderCore {

class IndexBuffer;
class Mesh;
class PixelShader;
class Resource;
class SamplerParameter;
class Shader;
class Texture;
class VertexBuffer;
class VertexDeclaration;
class VertexDeclarationCache;
class VertexShader;

// The vertex and pixel shader bound together.
struct ShaderPair {
    VertexShader* vertex = nullptr;
    PixelShader* pixel = nullptr;
};

class RenderDevice {
public:
    // Called by the reset procedure before the reset (release default-pool
    // objects) and after it (rebuild them); the shell derives its own.
    class OnDeviceLostFunc {
    public:
        virtual ~OnDeviceLostFunc() = default;
        virtual int Invoke() = 0;
    };
    class OnDeviceResetFunc {
    public:
        virtual ~OnDeviceResetFunc() = default;
        virtual int Invoke() = 0;
    };

    RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    /* 0 */ virtual ~RenderDevice();
    /* 1 */ virtual void Initialise() = 0;
    // Deletes the resource registry and the declaration cache.
    /* 2 */ virtual void Release();
    /* 3 */ virtual void GetName(std::string* name) = 0;
    /* 4 */ virtual platform::gpu::Device* GetD3DDevice() = 0;
    /* 5 */ virtual void GetCaps(RenderCaps* caps) = 0;
    /* 6 */ virtual std::int32_t GetVideoMemory() = 0;
    /* 7 */ virtual std::int32_t GetShaderLevel() = 0;
    /* 8 */ virtual void GetDisplaySettings(DisplaySettings* settings) = 0;
    /* 9 */ virtual void SetDisplaySettings(const DisplaySettings* settings, OnDeviceLostFunc* lost,
                                            OnDeviceResetFunc* reset) = 0;
    /* 10 */ virtual void BeginScene() = 0;
    /* 11 */ virtual void EndScene() = 0;
    // targets: render targets 0 to 3, then the depth surface holder.
    /* 12 */ virtual void PushRenderTargets(Texture* const targets[5]) = 0;
    /* 13 */ virtual void PopRenderTargets(bool resolve) = 0;
    // The presentation result; kDeviceLost when the device was lost.
    /* 14 */ virtual std::int32_t Present() = 0;
    /* 15 */ virtual void Clear(std::uint8_t flags, std::uint32_t argb, float z, std::int32_t stencil) = 0;
    /* 16 */ virtual void DrawBuffers(VertexDeclaration* declaration, VertexBuffer* vertices, std::int32_t baseVertex,
                                      std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                                      std::int32_t elementCount) = 0;
    /* 17 */ virtual void DrawMesh(VertexDeclaration* declaration, Mesh* mesh) = 0;
    /* 18 */ virtual void DrawStreams(VertexDeclaration* declaration, std::int32_t streamCount,
                                      const std::int32_t* offsets, VertexBuffer* const* buffers,
                                      std::int32_t baseVertex, std::int32_t vertexCount, IndexBuffer* indices,
                                      std::int32_t startIndex, std::int32_t elementCount) = 0;
    /* 19 */ virtual void DrawInstanced(VertexDeclaration* declaration, VertexBuffer* vertices,
                                        std::int32_t baseVertex, std::int32_t vertexCount, IndexBuffer* indices,
                                        std::int32_t startIndex, std::int32_t elementCount, VertexBuffer* instances,
                                        std::int32_t instanceOffset, std::int32_t instanceStride,
                                        std::int32_t instanceCount) = 0;
    /* 20 */ virtual void DrawMeshInstanced(VertexDeclaration* declaration, Mesh* mesh, VertexBuffer* instances) = 0;
    /* 21 */ virtual void DrawUserPrimitives(VertexDeclaration* declaration, PrimitiveType type,
                                             std::int32_t primitiveCount, const void* data, std::int32_t stride) = 0;
    /* 22 */ virtual void GetRenderState(RenderState state, std::uint32_t* value) = 0;
    /* 23 */ virtual void SetRenderState(RenderState state, std::uint32_t value) = 0;
    /* 24 */ virtual void GetRenderStateRaw(RenderState state, std::uint32_t* value) = 0;
    /* 25 */ virtual void SetRenderStateRaw(RenderState state, std::uint32_t value) = 0;
    // Rectangles are x, y, width, height.
    /* 26 */ virtual void GetViewport(float viewport[4]) = 0;
    /* 27 */ virtual void SetViewport(const float viewport[4]) = 0;
    /* 28 */ virtual void GetScissor(float scissor[4]) = 0;
    /* 29 */ virtual void SetScissor(const float scissor[4]) = 0;
    /* 30 */ virtual void GetDepthSurface(Texture* holder) = 0;
    /* 31 */ virtual void SetDepthSurface(Texture* holder) = 0;
    /* 32 */ virtual void ResolveDepthSurface(Texture* holder) = 0;
    /* 33 */ virtual void RestoreDepthSurface(Texture* holder) = 0;
    /* 34 */ virtual void GetRenderTarget(std::int32_t index, Texture* holder) = 0;
    /* 35 */ virtual void SetRenderTarget(std::int32_t index, Texture* texture) = 0;
    /* 36 */ virtual void SetRenderTargetLevel(std::int32_t index, Texture* texture, std::int32_t level) = 0;
    /* 37 */ virtual void ResolveRenderTarget(std::int32_t index, Texture* texture) = 0;
    /* 38 */ virtual void RestoreRenderTarget(std::int32_t index, Texture* holder) = 0;
    /* 39 */ virtual VertexDeclaration* GetVertexDeclaration(const VertexElement* elements, std::int32_t count);
    /* 40 */ virtual void PushShaderOverride(const ShaderPair& pair);
    /* 41 */ virtual void PopShaderOverride();
    /* 42 */ virtual bool IsShaderOverridden();
    /* 43 */ virtual VertexShader* GetVertexShader() = 0;
    /* 44 */ virtual void SetVertexShader(VertexShader* shader) = 0;
    /* 45 */ virtual void ClearVertexShader() = 0;
    /* 46 */ virtual PixelShader* GetPixelShader() = 0;
    /* 47 */ virtual void SetPixelShader(PixelShader* shader) = 0;
    /* 48 */ virtual void ClearPixelShader() = 0;
    /* 49 */ virtual void GetShaderPair(ShaderPair* pair) = 0;
    /* 50 */ virtual void SetShaderPair(const ShaderPair& pair) = 0;
    /* 51 */ virtual void SetShaders(VertexShader* vertex, PixelShader* pixel) = 0;
    /* 52 */ virtual void ClearShaders() = 0;
    // Named constants: `handle` caches the constant's handle (0 until found),
    // `samplerIndex` the sampler's register (-1 until found).
    /* 53 */ virtual void SetTextureByName(Shader* shader, const char* name, SamplerParameter* parameter,
                                           std::uintptr_t* handle, std::int32_t* samplerIndex) = 0;
    /* 54 */ virtual void SetMatrixByName(Shader* shader, const char* name, const float* matrix,
                                          std::uintptr_t* handle) = 0;
    /* 55 */ virtual void SetVectorByName(Shader* shader, const char* name, const float* vector,
                                          std::uintptr_t* handle) = 0;
    /* 56 */ virtual void SetFloatByName(Shader* shader, const char* name, float value, std::uintptr_t* handle) = 0;
    /* 57 */ virtual void SetIntByName(Shader* shader, const char* name, std::int32_t value,
                                       std::uintptr_t* handle) = 0;
    /* 58 */ virtual void SetBoolByName(Shader* shader, const char* name, std::uint8_t value,
                                        std::uintptr_t* handle) = 0;
    // kind: 0 vertex stage, 1 pixel stage.
    /* 59 */ virtual void SetTexture(std::int32_t kind, std::int32_t sampler, Texture* texture,
                                     const SamplerSettings* settings) = 0;
    /* 60 */ virtual void SetMatrixConstant(std::int32_t kind, std::int32_t reg, const float* data) = 0;
    /* 61 */ virtual void SetVectorConstant(std::int32_t kind, std::int32_t reg, const float* data) = 0;
    /* 62 */ virtual void SetFloatConstants(std::int32_t kind, std::int32_t reg, const float* data, std::int32_t n) = 0;
    /* 63 */ virtual void SetIntConstants(std::int32_t kind, std::int32_t reg, const std::int32_t* data,
                                          std::int32_t n) = 0;
    /* 64 */ virtual void SetBoolConstant(std::int32_t kind, std::int32_t reg, const std::uint8_t* data,
                                          std::int32_t n) = 0;
    /* 65 */ virtual bool TestDevice(OnDeviceLostFunc* lost, OnDeviceResetFunc* reset) = 0;
    /* 66 */ virtual void OnDeviceLost() = 0;
    /* 67 */ virtual void OnDeviceReset() = 0;
    /* 68 */ virtual void SaveBackBuffer(const char* fileName, ImageFileFormat format) = 0;
    /* 69 */ virtual void GenerateMipmaps(Texture* texture) = 0;
    /* 70 */ virtual void Reserved70() = 0;
    /* 71 */ virtual bool CreateVertexDeclaration(VertexDeclaration* declaration, const VertexElement* elements) = 0;
    /* 72 */ virtual void ReleaseVertexDeclaration(VertexDeclaration* declaration) = 0;
    /* 73 */ virtual bool CreateVertexBuffer(VertexBuffer* buffer, const void* data, std::int32_t count,
                                             std::int32_t stride, std::uint8_t isStatic) = 0;
    /* 74 */ virtual void ReleaseVertexBuffer(VertexBuffer* buffer) = 0;
    /* 75 */ virtual bool LockVertexBuffer(VertexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                                           LockMode mode) = 0;
    /* 76 */ virtual void UnlockVertexBuffer(VertexBuffer* buffer) = 0;
    /* 77 */ virtual bool CreateIndexBuffer(IndexBuffer* buffer, const void* data, std::int32_t count,
                                            std::int32_t indexSize, std::uint8_t isStatic) = 0;
    /* 78 */ virtual void ReleaseIndexBuffer(IndexBuffer* buffer) = 0;
    /* 79 */ virtual bool LockIndexBuffer(IndexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                                          LockMode mode) = 0;
    /* 80 */ virtual void UnlockIndexBuffer(IndexBuffer* buffer) = 0;
    /* 81 */ virtual bool CreateTexture(Texture* texture, std::int32_t kind, std::int32_t* width,
                                        std::int32_t* height, std::int32_t* depth, PixelFormat* format,
                                        std::int32_t* levels, ResourcePool pool, std::uint32_t* flags) = 0;
    /* 82 */ virtual bool CreateTextureFromMemory(Texture* texture, std::int32_t kind, const void* data,
                                                  std::int32_t byteSize, std::int32_t* width, std::int32_t* height,
                                                  std::int32_t* depth, PixelFormat* format, std::int32_t* levels,
                                                  std::uint32_t* flags) = 0;
    /* 83 */ virtual void ReleaseTexture(Texture* texture) = 0;
    // rect: left, top, right, bottom, or null for the whole level.
    /* 84 */ virtual bool LockTexture(Texture* texture, std::int32_t level, void** bits, std::int32_t* pitch,
                                      const float* rect, LockMode mode) = 0;
    /* 85 */ virtual void UnlockTexture(Texture* texture) = 0;
    /* 86 */ virtual std::int32_t GetTexelOffset(Texture* texture, std::int32_t x, std::int32_t y, std::int32_t pitch,
                                                 std::int32_t level) = 0;
    // The code of the stand-in's shaders is program text (platform/gpu/README.md).
    /* 87 */ virtual bool CreateVertexShader(VertexShader* shader, const void* code, std::int32_t size) = 0;
    /* 88 */ virtual void ReleaseVertexShader(Shader* shader) = 0;
    /* 89 */ virtual bool CreatePixelShader(PixelShader* shader, const void* code, std::int32_t size) = 0;
    /* 90 */ virtual void ReleasePixelShader(Shader* shader) = 0;
    /* 91 */ virtual bool CopyBackBufferToTexture(Texture* texture) = 0;
    /* 92 */ virtual bool CopyDepthToTexture(Texture* texture) = 0;
    /* 93 */ virtual bool CopyTexture(Texture* destination, Texture* source) = 0;
    /* 94 */ virtual bool CopyTextureLevels(Texture* destination, Texture* source) = 0;
    /* 95 */ virtual bool CreateDepthStencil(Texture* holder, std::int32_t width, std::int32_t height,
                                             PixelFormat format, std::int32_t* levels, std::uint32_t* flags) = 0;
    /* 96 */ virtual bool CreateRenderTargetTexture(Texture* texture, std::int32_t width, std::int32_t height,
                                                    PixelFormat format, std::int32_t* levels, std::uint32_t* flags,
                                                    std::uint8_t cube) = 0;
    /* 97 */ virtual void SaveTexture(const char* fileName, Texture* texture, ImageFileFormat format) = 0;
    // Sets the 23 render states to their defaults through SetRenderState.
    /* 98 */ virtual void SetDefaultRenderStates();

    // The presentation result of a lost device.
    static constexpr std::int32_t kDeviceLost = static_cast<std::int32_t>(0x88760868u);

    // The resource registry; resources register themselves at construction
    // (also from loading threads, hence the lock).
    void RegisterResource(Resource* resource);
    void UnregisterResource(Resource* resource);
    // How many resources of a type are registered, and whether one is.
    std::size_t CountResources(std::int32_t type) const;
    bool IsRegistered(const Resource* resource) const;
    std::int32_t GetShaderOverrideDepth() const { return shaderOverrideDepth_; }

    // An upper layer that keeps pointers to this device or to objects it owns
    // (its vertex declarations) registers a callback here, since this layer
    // cannot call up to it. Release() (or the destructor, when the device goes
    // unreleased) calls each callback once, first, while those objects still
    // exist, and then forgets it. Registering the same pair twice keeps one.
    using ReleaseCallback = void (*)(RenderDevice* device, void* user);
    void AddReleaseCallback(ReleaseCallback callback, void* user);

protected:
    // Calls and forgets the release callbacks; the releases of derived devices
    // call it before they take anything down.
    void RunReleaseCallbacks();

    std::int32_t shaderOverrideDepth_ = 0;
    std::unique_ptr<Base::ResourceRegistry> registry_;
    std::unique_ptr<VertexDeclarationCache> declarationCache_;
    mutable std::mutex registryMutex_;
    std::vector<std::pair<ReleaseCallback, void*>> releaseCallbacks_;
};

// The current device: SetCurrentRenderDevice stores a device and runs its
// Initialise when none is current (true), else does nothing (false).
bool SetCurrentRenderDevice(RenderDevice* device);
RenderDevice* GetCurrentRenderDevice();
// Releases the current device and forgets it (the object is not deleted).
void DestroyCurrentRenderDevice();

} // namespace Magic::RenderCore
