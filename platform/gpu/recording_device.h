// The null backend of the GPU stand-in: a device that keeps every state like
// the OpenGL one, draws nothing, and records each call it gets, so tests can
// see what the engine sent and the game can run with no OpenGL at all. Tests
// can make chosen calls fail and configure the system's adapters.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/device_core.h"

namespace platform::gpu {

enum class Call : std::uint8_t {
    TestCooperativeLevel, Reset, Present, BeginScene, EndScene, Clear,
    SetRenderState, SetSamplerState, SetTexture, SetViewport, SetScissorRect,
    CreateVertexDeclaration, SetVertexDeclaration, CreateVertexBuffer, CreateIndexBuffer,
    SetStreamSource, SetStreamSourceFreq, SetIndices,
    DrawPrimitive, DrawIndexedPrimitive, DrawPrimitiveUP,
    CreateTexture, CreateCubeTexture, CreateVolumeTexture, CreateDepthStencilSurface,
    SetRenderTarget, SetDepthStencilSurface, CopySurface, ReadSurface,
    CreateVertexShader, CreatePixelShader, SetVertexShader, SetPixelShader,
    SetVertexShaderConstantF, SetVertexShaderConstantI, SetVertexShaderConstantB,
    SetPixelShaderConstantF, SetPixelShaderConstantI, SetPixelShaderConstantB,
};

struct RecordedCall {
    Call call;
    // The call's numeric arguments in order (enumerations as their values).
    std::array<std::uint32_t, 6> args{};
    // The object argument (texture, surface, buffer, declaration, shader), or
    // for creations the object made.
    const void* object = nullptr;
    const void* object2 = nullptr;
    float value = 0.0f;
    // Constant-register writes: the words written.
    std::vector<std::uint32_t> data;
    Result result = kOk;
};

// Whether recording devices keep their calls from one frame to the next. Off
// (the default), a device starts its log anew at each Present, so a long run
// on the recording backend holds one frame's calls; the test programs switch
// it on, since a test reads what the engine sent over several frames.
void SetKeepCallsAcrossFrames(bool keep);
bool KeepCallsAcrossFrames();
// Whether recording devices log their calls at all. On (the default); a
// program that never reads the log (the end-to-end tests, which play
// thousands of frames) switches it off: every call still does what it does,
// and a failure queued with FailNext still happens.
void SetRecordCalls(bool record);
bool RecordCalls();

class RecordingDevice final : public DeviceCore {
public:
    explicit RecordingDevice(const PresentParameters& params);

    const std::vector<RecordedCall>& Calls() const { return calls_; }
    void ClearCalls() {
        const std::lock_guard<std::recursive_mutex> guard(lock_);
        calls_.clear();
    }
    std::vector<RecordedCall> CallsOf(Call call) const;
    std::size_t Count(Call call) const;
    // The next call of this kind fails with `result` (and does nothing).
    void FailNext(Call call, Result result = kErrOutOfVideoMemory) { failures_[call] = result; }
    // Answers TestCooperativeLevel with this result (kOk: the device's own answer).
    void SetCooperativeLevelOverride(Result result) { cooperativeOverride_ = result; }

    Result TestCooperativeLevel() override;
    Result Reset(PresentParameters* params) override;
    Result Present() override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    Result SetRenderState(RenderStateType state, std::uint32_t value) override;
    Result SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) override;
    Result SetTexture(std::uint32_t sampler, Texture* texture) override;
    Result SetViewport(const Viewport& viewport) override;
    Result SetScissorRect(const Rect& rect) override;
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
    Result SetRenderTarget(std::uint32_t index, Surface* surface) override;
    Result SetDepthStencilSurface(Surface* surface) override;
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

    // State as the device keeps it, for tests.
    Texture* BoundTexture(std::uint32_t sampler) const;
    VertexBuffer* BoundStream(std::uint32_t stream) const;
    Surface* BoundRenderTarget(std::uint32_t index) const { return renderTargets_[index].Get(); }
    Surface* BoundDepthStencil() const { return depthStencil_.Get(); }
    VertexShader* BoundVertexShader() const { return vertexShader_.Get(); }
    PixelShader* BoundPixelShader() const { return pixelShader_.Get(); }
    const float* VertexFloats() const { return vertexFloats_.data(); }
    const float* PixelFloats() const { return pixelFloats_.data(); }

protected:
    // Surfaces without contents read as the colour they were last cleared to.
    Result ClearTargets(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    Result ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch) override;
    Result CopySurfaceData(Surface* source, Surface* destination) override;

private:
    RecordedCall& Record(Call call, std::initializer_list<std::uint32_t> args, const void* object = nullptr);
    // True (and the result stored) when a failure was queued for this call.
    bool TakeFailure(Call call, Result* result);

    // Loading jobs create textures on their worker threads while the main
    // thread draws, so the log is appended under a lock.
    mutable std::recursive_mutex lock_;
    std::vector<RecordedCall> calls_;
    std::map<Call, Result> failures_;
    std::map<const Surface*, std::uint32_t> clearColours_;
    Result cooperativeOverride_ = kOk;
};

class RecordingSystem final : public System {
public:
    RecordingSystem();

    // Adapters by description; one "Recording adapter" at first.
    void AddAdapter(const std::string& description) { adapters_.push_back(description); }
    void SetDisplayMode(const DisplayMode& mode) { mode_ = mode; }
    void SetMultiSampleResult(Result result) { multiSampleResult_ = result; }
    void SetCreateDeviceResult(Result result) { createResult_ = result; }
    void SetLocalVideoMemory(std::uint64_t bytes) { videoMemory_ = bytes; }
    // What the last CreateDevice call asked for.
    std::uint32_t LastAdapter() const { return lastAdapter_; }
    DeviceType LastDeviceType() const { return lastType_; }
    const PresentParameters& LastPresentParameters() const { return lastParams_; }
    std::uint32_t MultiSampleChecks() const { return multiSampleChecks_; }

    std::uint32_t GetAdapterCount() override { return static_cast<std::uint32_t>(adapters_.size()); }
    Result GetAdapterIdentifier(std::uint32_t adapter, AdapterIdentifier* out) override;
    Result GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) override;
    Result CheckDeviceMultiSampleType(std::uint32_t adapter, DeviceType type, Format format, bool windowed,
                                      MultiSampleType multiSample, std::uint32_t* qualityLevels) override;
    Result CreateDevice(std::uint32_t adapter, DeviceType type, void* focusWindow, std::uint32_t flags,
                        PresentParameters* params, std::unique_ptr<Device>* out) override;
    std::uint64_t GetLocalVideoMemory(std::uint32_t adapter) override;

private:
    std::vector<std::string> adapters_;
    DisplayMode mode_;
    Result multiSampleResult_ = kOk;
    Result createResult_ = kOk;
    std::uint64_t videoMemory_ = 512ull << 20;
    std::uint32_t lastAdapter_ = 0;
    DeviceType lastType_ = DeviceType::Hal;
    PresentParameters lastParams_;
    std::uint32_t multiSampleChecks_ = 0;
};

} // namespace platform::gpu
