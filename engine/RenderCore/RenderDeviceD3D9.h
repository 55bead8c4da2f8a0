// The render device over the GPU stand-in ("directx_9"): engine codes go
// through fixed tables, a cache of the bound state keeps unchanged state from
// being sent again, resources get their GPU objects here, and the lost/reset
// protocol runs the shell's callbacks around the device reset.
#pragma once
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "engine/RenderCore/RenderDevice.h"

namespace platform::gpu {
class Device;
class Texture;
class Surface;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;
} // namespace platform::gpu

namespace Magic::RenderCore {

class D3DDeviceContext;
class RenderTargetStack;

// Two sets of types meet here under the same short names: a plain Texture, VertexBuffer or
// VertexShader is the engine's object, while the platform::gpu one is the GPU object behind it.
// Public calls take engine objects; the cache and several private helpers hold or take GPU
// objects. Keep the namespace written out, since dropping it silently picks the engine type.
class RenderDeviceD3D9 final : public RenderDevice {
public:
    // Takes over the context (with or without a GPU device in it).
    explicit RenderDeviceD3D9(D3DDeviceContext* context);
    // Declared here and defined elsewhere because D3DDeviceContext and RenderTargetStack are
    // incomplete types in this header. The unique_ptr members need the full types to delete their
    // objects, so a defaulted destructor in the header would not compile.
    ~RenderDeviceD3D9() override;

    void Initialise() override;
    void Release() override;
    void GetName(std::string* name) override;
    // Hands out a borrowed pointer that is null when the context came without a GPU device, so the
    // caller has to test it before use.
    platform::gpu::Device* GetD3DDevice() override { return gpu_; }
    void GetCaps(RenderCaps* caps) override;
    // Returns a stored number without asking the GPU, so it also works when there is no device;
    // the value is 0 until it has been filled in.
    std::int32_t GetVideoMemory() override { return videoMemory_; }
    std::int32_t GetShaderLevel() override { return shaderLevel_; }
    void GetDisplaySettings(DisplaySettings* settings) override;
    void SetDisplaySettings(const DisplaySettings* settings, OnDeviceLostFunc* lost, OnDeviceResetFunc* reset) override;
    void BeginScene() override;
    void EndScene() override;
    // The 5 in the parameter does not bind the compiler, which sees a plain pointer; the caller
    // must really supply five entries.
    void PushRenderTargets(Texture* const targets[5]) override;
    void PopRenderTargets(bool resolve) override;
    std::int32_t Present() override;
    void Clear(std::uint8_t flags, std::uint32_t argb, float z, std::int32_t stencil) override;
    void DrawBuffers(VertexDeclaration* declaration, VertexBuffer* vertices, std::int32_t baseVertex,
                     std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                     std::int32_t elementCount) override;
    void DrawMesh(VertexDeclaration* declaration, Mesh* mesh) override;
    // The offsets and buffers arrays run in parallel, one entry per stream, so both need at least
    // streamCount entries.
    void DrawStreams(VertexDeclaration* declaration, std::int32_t streamCount, const std::int32_t* offsets,
                     VertexBuffer* const* buffers, std::int32_t baseVertex, std::int32_t vertexCount,
                     IndexBuffer* indices, std::int32_t startIndex, std::int32_t elementCount) override;
    void DrawInstanced(VertexDeclaration* declaration, VertexBuffer* vertices, std::int32_t baseVertex,
                       std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                       std::int32_t elementCount, VertexBuffer* instances, std::int32_t instanceOffset,
                       std::int32_t instanceStride, std::int32_t instanceCount) override;
    void DrawMeshInstanced(VertexDeclaration* declaration, Mesh* mesh, VertexBuffer* instances) override;
    // Counts primitives, unlike the other draw calls, which take an elementCount. In Direct3D 9 a
    // draw from user memory leaves stream 0 unbound, so whatever was cached for that stream no
    // longer holds afterwards.
    void DrawUserPrimitives(VertexDeclaration* declaration, PrimitiveType type, std::int32_t primitiveCount,
                            const void* data, std::int32_t stride) override;
    void GetRenderState(RenderState state, std::uint32_t* value) override;
    void SetRenderState(RenderState state, std::uint32_t value) override;
    void GetRenderStateRaw(RenderState state, std::uint32_t* value) override;
    void SetRenderStateRaw(RenderState state, std::uint32_t value) override;
    void GetViewport(float viewport[4]) override;
    void SetViewport(const float viewport[4]) override;
    void GetScissor(float scissor[4]) override;
    void SetScissor(const float scissor[4]) override;
    void GetDepthSurface(Texture* holder) override;
    void SetDepthSurface(Texture* holder) override;
    // Does nothing on this device, as do ResolveRenderTarget and Reserved70; the overrides are
    // still needed so that callers can go through the base interface.
    void ResolveDepthSurface(Texture*) override {}
    void RestoreDepthSurface(Texture* holder) override;
    void GetRenderTarget(std::int32_t index, Texture* holder) override;
    void SetRenderTarget(std::int32_t index, Texture* texture) override;
    void SetRenderTargetLevel(std::int32_t index, Texture* texture, std::int32_t level) override;
    void ResolveRenderTarget(std::int32_t, Texture*) override {}
    void RestoreRenderTarget(std::int32_t index, Texture* holder) override;
    VertexShader* GetVertexShader() override;
    void SetVertexShader(VertexShader* shader) override;
    void ClearVertexShader() override;
    PixelShader* GetPixelShader() override;
    void SetPixelShader(PixelShader* shader) override;
    void ClearPixelShader() override;
    void GetShaderPair(ShaderPair* pair) override;
    void SetShaderPair(const ShaderPair& pair) override;
    void SetShaders(VertexShader* vertex, PixelShader* pixel) override;
    void ClearShaders() override;
    void SetTextureByName(Shader* shader, const char* name, SamplerParameter* parameter, std::uintptr_t* handle,
                          std::int32_t* samplerIndex) override;
    void SetMatrixByName(Shader* shader, const char* name, const float* matrix, std::uintptr_t* handle) override;
    void SetVectorByName(Shader* shader, const char* name, const float* vector, std::uintptr_t* handle) override;
    void SetFloatByName(Shader* shader, const char* name, float value, std::uintptr_t* handle) override;
    void SetIntByName(Shader* shader, const char* name, std::int32_t value, std::uintptr_t* handle) override;
    void SetBoolByName(Shader* shader, const char* name, std::uint8_t value, std::uintptr_t* handle) override;
    void SetTexture(std::int32_t kind, std::int32_t sampler, Texture* texture,
                    const SamplerSettings* settings) override;
    void SetMatrixConstant(std::int32_t kind, std::int32_t reg, const float* data) override;
    void SetVectorConstant(std::int32_t kind, std::int32_t reg, const float* data) override;
    void SetFloatConstants(std::int32_t kind, std::int32_t reg, const float* data, std::int32_t n) override;
    void SetIntConstants(std::int32_t kind, std::int32_t reg, const std::int32_t* data, std::int32_t n) override;
    void SetBoolConstant(std::int32_t kind, std::int32_t reg, const std::uint8_t* data, std::int32_t n) override;
    bool TestDevice(OnDeviceLostFunc* lost, OnDeviceResetFunc* reset) override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    void SaveBackBuffer(const char* fileName, ImageFileFormat format) override;
    void GenerateMipmaps(Texture* texture) override;
    void Reserved70() override {}
    bool CreateVertexDeclaration(VertexDeclaration* declaration, const VertexElement* elements) override;
    void ReleaseVertexDeclaration(VertexDeclaration* declaration) override;
    bool CreateVertexBuffer(VertexBuffer* buffer, const void* data, std::int32_t count, std::int32_t stride,
                            std::uint8_t isStatic) override;
    void ReleaseVertexBuffer(VertexBuffer* buffer) override;
    bool LockVertexBuffer(VertexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                          LockMode mode) override;
    void UnlockVertexBuffer(VertexBuffer* buffer) override;
    bool CreateIndexBuffer(IndexBuffer* buffer, const void* data, std::int32_t count, std::int32_t indexSize,
                           std::uint8_t isStatic) override;
    void ReleaseIndexBuffer(IndexBuffer* buffer) override;
    bool LockIndexBuffer(IndexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                         LockMode mode) override;
    void UnlockIndexBuffer(IndexBuffer* buffer) override;
    // Size, format, level count and flags come in by pointer to non-const, so the call can change
    // them; callers should read them back and not rely on what they asked for.
    bool CreateTexture(Texture* texture, std::int32_t kind, std::int32_t* width, std::int32_t* height,
                       std::int32_t* depth, PixelFormat* format, std::int32_t* levels, ResourcePool pool,
                       std::uint32_t* flags) override;
    bool CreateTextureFromMemory(Texture* texture, std::int32_t kind, const void* data, std::int32_t byteSize,
                                 std::int32_t* width, std::int32_t* height, std::int32_t* depth, PixelFormat* format,
                                 std::int32_t* levels, std::uint32_t* flags) override;
    void ReleaseTexture(Texture* texture) override;
    bool LockTexture(Texture* texture, std::int32_t level, void** bits, std::int32_t* pitch, const float* rect,
                     LockMode mode) override;
    // No level is passed, so the surface to unlock has to come from the entry in locks_. With one
    // entry per texture, a lock on level 2 must be ended before level 0 of the same texture is
    // locked.
    void UnlockTexture(Texture* texture) override;
    std::int32_t GetTexelOffset(Texture* texture, std::int32_t x, std::int32_t y, std::int32_t pitch,
                                std::int32_t level) override;
    bool CreateVertexShader(VertexShader* shader, const void* code, std::int32_t size) override;
    void ReleaseVertexShader(Shader* shader) override;
    bool CreatePixelShader(PixelShader* shader, const void* code, std::int32_t size) override;
    void ReleasePixelShader(Shader* shader) override;
    bool CopyBackBufferToTexture(Texture* texture) override;
    bool CopyDepthToTexture(Texture* texture) override;
    bool CopyTexture(Texture* destination, Texture* source) override;
    bool CopyTextureLevels(Texture* destination, Texture* source) override;
    bool CreateDepthStencil(Texture* holder, std::int32_t width, std::int32_t height, PixelFormat format,
                            std::int32_t* levels, std::uint32_t* flags) override;
    bool CreateRenderTargetTexture(Texture* texture, std::int32_t width, std::int32_t height, PixelFormat format,
                                   std::int32_t* levels, std::uint32_t* flags, std::uint8_t cube) override;
    void SaveTexture(const char* fileName, Texture* texture, ImageFileFormat format) override;

    // The companion stack (null before Initialise and after Release).
    RenderTargetStack* GetRenderTargetStack() const { return stack_.get(); }
    // Turns the stored byte into a bool; a nonzero value of any kind counts as on.
    bool IsCacheEnabled() const { return cacheEnabled_ != 0; }

private:
    // Float constant registers a shader kind can have (the vertex kind's 256).
    static constexpr std::uint32_t kFloatRegisterSlots = 256;
    // Two bindings are the same when buffer, offset and stride all agree: one buffer at offset 0
    // and then at offset 64 is a change. A default entry is known with a null buffer, so it claims
    // that the stream is empty, which must be true of the device whenever entries are put back to
    // defaults.
    struct StreamBinding {
        const platform::gpu::VertexBuffer* buffer = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t stride = 0;
        bool known = true; // false after a binding made past the cache
    };
    struct SamplerCache {
        // Kept for comparing identity, not for ownership. An entry has to be dropped before its
        // texture is freed, because a new texture at the same address would look as if it were
        // already bound.
        const platform::gpu::Texture* texture = nullptr;
        std::uint32_t states[7] = {};
    };
    // What the device was last told, by GPU object or raw value. Each field has a default, so
    // assigning a fresh StateCache clears everything at once. The float copies alone take 2 * 256
    // * 4 * 4 = 8192 bytes, which matters for a temporary on the stack.
    struct StateCache {
        const platform::gpu::VertexDeclaration* declaration = nullptr;
        // Valid stream numbers for the cache are 0 to 3; a higher one has no entry here.
        StreamBinding streams[4];
        const platform::gpu::IndexBuffer* indices = nullptr;
        SamplerCache vertexSamplers[4];
        SamplerCache pixelSamplers[16];
        const platform::gpu::VertexShader* vertexShader = nullptr;
        const platform::gpu::PixelShader* pixelShader = nullptr;
        // Values are held as 32 raw bits, so a comparison is on the bits even for a state that
        // carries a float.
        std::uint32_t renderStates[kRenderStateCount] = {};
        // Runs in step with renderStates: the same index means the same state in both arrays, and
        // kRenderStateCount sizes them together.
        std::uint8_t resend[kRenderStateCount] = {};
        // Float constant registers as last sent, per shader kind; a register
        // is known once sent through SetFloatConstants and forgotten when a
        // named constant (which goes past this cache) is set.
        float floats[2][kFloatRegisterSlots * 4] = {};
        // One bit per register, not per float: the bit for register 10 covers floats 40 to 43. The
        // first index is the shader kind, 0 or 1. The bits are needed because floats starts out as
        // zeros; without them a first send of 0,0,0,0 would match the untouched array and be
        // dropped, leaving the device with whatever it had.
        std::bitset<kFloatRegisterSlots> floatKnown[2];
    };

    void UnbindAll();
    // In Direct3D 9 a reset fails while default-pool resources are still alive, so the lost
    // callback has to come before it and the reset callback after it, when they can be made again.
    // A successful reset also returns device state to its defaults, so cached values from before
    // it no longer describe the device.
    bool ResetDevice(const DisplaySettings* settings, OnDeviceLostFunc* lost, OnDeviceResetFunc* reset);
    void BindStream(std::uint32_t stream, platform::gpu::VertexBuffer* buffer, std::uint32_t offset,
                    std::uint32_t stride);
    void BindDeclaration(VertexDeclaration* declaration);
    void BindIndices(platform::gpu::IndexBuffer* indices);
    // Binds a texture and its sampler settings on a GPU sampler number.
    void BindSampler(std::uint32_t sampler, Texture* texture, const SamplerSettings* settings);
    // Callers have one GPU sampler number, while the cache keeps separate arrays of 4 vertex and
    // 16 pixel entries; this lookup joins the two.
    SamplerCache* SamplerEntry(std::uint32_t sampler);
    void Draw(PrimitiveType type, std::int32_t baseVertex, std::int32_t vertexCount, IndexBuffer* indices,
              std::int32_t startIndex, std::int32_t elementCount);
    void SetSurfaceTarget(std::int32_t index, platform::gpu::Surface* surface);
    // One body for both shader kinds. The slot is a pointer to a member of ShaderPair, the cached
    // pointer is passed by reference so that it can be updated in place, and the setter is a
    // pointer to a Device method. For the vertex kind these go with cache_.vertexShader and a
    // setter taking a platform::gpu::VertexShader.
    template <class EngineShader, class GpuShader>
    void BindShader(EngineShader* shader, EngineShader* ShaderPair::*slot, const GpuShader*& cached,
                    std::int32_t (platform::gpu::Device::*set)(GpuShader*));
    // Needed because a named constant may land in registers the cache thinks it knows. Say
    // register 10 was sent as 1,1,1,1 and a named constant then makes it 2,2,2,2: if the bit
    // stayed set, sending 1,1,1,1 again would look unchanged and be skipped.
    void ForgetFloats(const Shader* shader);
    // Checks for a GPU device and for a kind that fits the two-entry float arrays; kind 2 would
    // index past them. The register range is not part of this test.
    bool ReadyForConstants(std::int32_t kind) const { return gpu_ && (kind == 0 || kind == 1); }

    std::int32_t videoMemory_ = 0;
    std::int32_t shaderLevel_ = 0;
    DisplaySettings settings_;
    // Owns the context given to the constructor, so the caller must not delete it.
    std::unique_ptr<D3DDeviceContext> context_;
    // Plain pointer that this class does not delete through a smart pointer. It may be null for
    // the whole life of the object, so code that reaches the GPU tests it first.
    platform::gpu::Device* gpu_ = nullptr;
    // Texture -> the level surface it has locked (one lock per texture).
    std::map<Texture*, platform::gpu::Surface*> locks_;
    // Goes with locks_, which changes on each texture lock and unlock. The state cache has no
    // mutex of its own beside it.
    std::mutex locksMutex_;
    // Holds engine shaders, while cache_ holds the GPU shaders; BindShader takes both, so a change
    // to one side has to keep the other in step.
    std::unique_ptr<ShaderPair> shaderPair_;
    StateCache cache_;
    std::uint8_t cacheEnabled_ = 0;
    // Declared after context_, and members are destroyed in reverse order, so a stack still
    // present at destruction goes before the context. GetRenderTargetStack lends out this pointer,
    // which must not be kept past Release.
    std::unique_ptr<RenderTargetStack> stack_;
    std::unique_ptr<RenderCaps> caps_;
};

// Makes the device on the graphics system (D3DSystem::GetInstance()); a device
// object is returned even when no GPU device could be made.
RenderDevice* CreateRenderDevice(const RenderDeviceDesc& desc);

} // namespace Magic::RenderCore
