// What every backend of the GPU stand-in shares: the device's state (render
// and sampler states, bindings, constant registers, targets, viewport), the
// checks of every call, object creation, and the lost/reset protocol. A
// backend derives from it and turns the kept state into its own calls.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu {

class DeviceCore : public Device {
public:
    ~DeviceCore() override;

    Result TestCooperativeLevel() override;
    Result Reset(PresentParameters* params) override;
    Result Present() override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    Result GetDeviceCaps(DeviceCaps* out) override;
    const PresentParameters& GetPresentParameters() const override { return params_; }

    Result SetRenderState(RenderStateType state, std::uint32_t value) override;
    Result GetRenderState(RenderStateType state, std::uint32_t* value) override;
    Result SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) override;
    Result GetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t* value) override;
    Result SetTexture(std::uint32_t sampler, Texture* texture) override;
    Result SetViewport(const Viewport& viewport) override;
    Result GetViewport(Viewport* out) override;
    Result SetScissorRect(const Rect& rect) override;
    Result GetScissorRect(Rect* out) override;

    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override;
    Result SetVertexDeclaration(VertexDeclaration* declaration) override;
    Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool, VertexBuffer** out) override;
    Result CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool,
                             IndexBuffer** out) override;
    Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                           std::uint32_t stride) override;
    Result SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) override;
    Result SetIndices(IndexBuffer* buffer) override;

    Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
    Result DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                std::uint32_t numVertices, std::uint32_t startIndex,
                                std::uint32_t primitiveCount) override;
    Result DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* data,
                           std::uint32_t stride) override;

    Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                         Format format, Pool pool, Texture** out) override;
    Result CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                             Texture** out) override;
    Result CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                               std::uint32_t usage, Format format, Pool pool, Texture** out) override;
    Result CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                     MultiSampleType multiSample, std::uint32_t quality, bool discard,
                                     Surface** out) override;
    Result GetRenderTarget(std::uint32_t index, Surface** out) override;
    Result SetRenderTarget(std::uint32_t index, Surface* surface) override;
    Result GetDepthStencilSurface(Surface** out) override;
    Result SetDepthStencilSurface(Surface* surface) override;
    Result GetBackBuffer(std::uint32_t index, Surface** out) override;
    Result CopySurface(Surface* source, Surface* destination) override;
    Result ReadSurface(Surface* source, void* destination, std::uint32_t pitch) override;

    Result CreateVertexShader(const void* function, std::size_t size, VertexShader** out) override;
    Result CreatePixelShader(const void* function, std::size_t size, PixelShader** out) override;
    Result SetVertexShader(VertexShader* shader) override;
    Result SetPixelShader(PixelShader* shader) override;
    Result SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override;
    Result SetVertexShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override;
    Result SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override;
    Result SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override;
    Result SetPixelShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override;
    Result SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) override;

    void ForceDeviceLost(bool held) override;
    void SetDrawBatching(bool on) override {
        BeforeStateChange();
        batching_ = on;
    }
    bool IsRenderThread() const override { return std::this_thread::get_id() == renderThread_; }

    // Sampler slots: pixel samplers 0 to 15, then the four vertex samplers.
    static constexpr std::uint32_t kSamplerSlots = kPixelSamplers + kVertexSamplers;
    // The slot of a sampler number, or -1.
    static int SamplerSlot(std::uint32_t sampler);
    // The default value of a render state after creation and reset.
    std::uint32_t DefaultRenderState(RenderStateType state) const;
    bool IsLost() const { return lost_; }

protected:
    DeviceCore(std::shared_ptr<ObjectTracker> tracker, const PresentParameters& params);
    // Makes the back buffer and the automatic depth surface and puts every
    // state to its default. The backend calls it once it is ready.
    Result Start();

    // ---- Backend hooks ----
    // True while the window makes the device lost (minimised in full screen).
    virtual bool WindowLost() { return false; }
    virtual Result PresentFrame() { return kOk; }
    // The work of a call whose checks passed (never called while lost).
    virtual Result ClearTargets(std::uint32_t, std::uint32_t, float, std::uint32_t) { return kOk; }
    virtual Result DrawVertices(PrimitiveType, std::uint32_t, std::uint32_t) { return kOk; }
    virtual Result DrawIndexed(PrimitiveType, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                               std::uint32_t) {
        return kOk;
    }
    virtual Result DrawUser(PrimitiveType, std::uint32_t, const void*, std::uint32_t) { return kOk; }
    // Copies into a destination that keeps its contents in memory, reading the
    // source through ReadSurfaceData when it keeps none.
    virtual Result CopySurfaceData(Surface* source, Surface* destination);
    // Reads a surface that keeps its contents in memory.
    virtual Result ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch);
    // Called by Reset once the checks passed, before the new back buffer is
    // made; a failure leaves the device waiting for another reset.
    virtual Result ApplyPresentParameters(const PresentParameters&) { return kOk; }
    // Every state was put back to its default (creation and reset).
    virtual void StateReset() {}
    // Something a draw reads is about to change (a state, a binding, a
    // constant, a target) or to be read back; a backend that holds draws
    // back sends them now. Setters call it only when the value differs.
    virtual void BeforeStateChange() {}
    // Whether a texture of this description keeps its levels in memory.
    virtual bool KeepsContents(const Texture::Desc& desc) const;
    virtual std::uint32_t MaxTextureSize() const { return 8192; }

    // Primitive count to vertex or index count.
    static std::uint32_t VertexCountOf(PrimitiveType type, std::uint32_t primitiveCount);
    // True for null and for objects this device made.
    bool Mine(const Object* object) const { return !object || object->Maker() == tracker_.get(); }

    struct Stream {
        Ref<VertexBuffer> buffer;
        std::uint32_t offset = 0;
        std::uint32_t stride = 0;
        std::uint32_t frequency = 1;
    };
    struct Sampler {
        Ref<Texture> texture;
        std::array<std::uint32_t, kSamplerStateSlots> states{};
    };

    std::shared_ptr<ObjectTracker> tracker_;
    PresentParameters params_;
    std::array<std::uint32_t, kRenderStateSlots> renderStates_{};
    std::array<Sampler, kSamplerSlots> samplers_;
    Ref<VertexDeclaration> declaration_;
    std::array<Stream, kMaxStreams> streams_;
    Ref<IndexBuffer> indices_;
    Ref<VertexShader> vertexShader_;
    Ref<PixelShader> pixelShader_;
    std::array<float, kVertexFloatRegisters * 4> vertexFloats_{};
    std::array<float, kPixelFloatRegisters * 4> pixelFloats_{};
    std::array<std::int32_t, kIntRegisters * 4> vertexInts_{};
    std::array<std::int32_t, kIntRegisters * 4> pixelInts_{};
    std::array<std::int32_t, kBoolRegisters> vertexBools_{};
    std::array<std::int32_t, kBoolRegisters> pixelBools_{};
    // Raised by every constant write that changes a value, so a backend knows
    // when to upload. Each register file keeps the version at which its
    // registers last changed (float files per register, the small files as a
    // whole) and the range changed since the backend last took it, so an
    // upload sends only what changed.
    std::uint64_t constantsVersion_ = 1;
    struct RegisterRange {
        std::uint32_t begin = ~0u;
        std::uint32_t end = 0;
        bool Empty() const { return begin >= end; }
        void Add(std::uint32_t first, std::uint32_t count) {
            begin = first < begin ? first : begin;
            end = first + count > end ? first + count : end;
        }
    };
    std::array<std::uint64_t, kVertexFloatRegisters> vertexFloatChanged_{};
    std::array<std::uint64_t, kPixelFloatRegisters> pixelFloatChanged_{};
    // Vertex ints, vertex bools, pixel ints, pixel bools.
    std::array<std::uint64_t, 4> smallFileChanged_{};
    RegisterRange vertexFloatDirty_;
    RegisterRange pixelFloatDirty_;
    std::array<Ref<Surface>, kMaxRenderTargets> renderTargets_;
    Ref<Surface> depthStencil_;
    Ref<Surface> backBuffer_;
    Ref<Surface> autoDepthStencil_;
    Viewport viewport_;
    Rect scissor_;
    bool inScene_ = false;
    bool batching_ = true;

private:
    void MakeImplicitSurfaces();
    void ResetState();
    Result CheckDraw(PrimitiveType type, std::uint32_t primitiveCount) const;
    // True when stream 0 holds vertices first to first + count - 1.
    bool StreamHolds(std::int64_t first, std::uint32_t count) const;
    Result MakeTexture(const Texture::Desc& desc, Texture** out);
    template <class T, std::size_t N>
    Result WriteRegisters(std::array<T, N>& file, std::uint32_t width, std::uint32_t start, const T* data,
                          std::uint32_t count, std::uint64_t* changed, std::size_t changedSlots,
                          RegisterRange* dirty);

    bool lost_ = false;
    bool lostHeld_ = false;
    std::thread::id renderThread_;
};

} // namespace platform::gpu
