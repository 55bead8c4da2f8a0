// The GPU stand-in's device and system interfaces. The engine's render device
// is written against these: a device of states, samplers, streams, textures,
// surfaces, shaders and constant registers that draws, presents, gets lost and
// is reset, and a system that lists adapters and creates devices. Two
// backends implement them: OpenGL 3.3 core (gl_device.cpp) and a recording
// device that draws nothing (recording_device.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gpu/gpu_objects.h"
#include "platform/gpu/gpu_types.h"

namespace platform::gpu {

class Device {
public:
    virtual ~Device() = default;

    // ---- Lifecycle ----
    // kOk, kErrDeviceLost while the device cannot be used, kErrDeviceNotReset
    // once it can be reset.
    virtual Result TestCooperativeLevel() = 0;
    // Refused (kErrInvalidCall) while default-pool textures or surfaces live;
    // kErrDeviceLost while the device is still lost. Every state goes back to
    // its default and every binding is dropped.
    virtual Result Reset(PresentParameters* params) = 0;
    virtual Result Present() = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Clears the viewport of the bound targets, whatever the write masks.
    virtual Result Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) = 0;
    virtual Result GetDeviceCaps(DeviceCaps* out) = 0;
    virtual const PresentParameters& GetPresentParameters() const = 0;

    // ---- States ----
    virtual Result SetRenderState(RenderStateType state, std::uint32_t value) = 0;
    virtual Result GetRenderState(RenderStateType state, std::uint32_t* value) = 0;
    virtual Result SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) = 0;
    virtual Result GetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t* value) = 0;
    virtual Result SetTexture(std::uint32_t sampler, Texture* texture) = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual Result GetViewport(Viewport* out) = 0;
    virtual Result SetScissorRect(const Rect& rect) = 0;
    virtual Result GetScissorRect(Rect* out) = 0;

    // ---- Vertex input ----
    virtual Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) = 0;
    virtual Result SetVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool, VertexBuffer** out) = 0;
    virtual Result CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool,
                                     IndexBuffer** out) = 0;
    virtual Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                                   std::uint32_t stride) = 0;
    // 1 by default; kStreamIndexedData | n on the geometry stream and
    // kStreamInstanceData | 1 on the instance stream draw n instances.
    virtual Result SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) = 0;
    virtual Result SetIndices(IndexBuffer* buffer) = 0;

    // ---- Draws ----
    virtual Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                        std::uint32_t numVertices, std::uint32_t startIndex,
                                        std::uint32_t primitiveCount) = 0;
    // Draws from memory through stream 0, which is left unbound afterwards.
    virtual Result DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* data,
                                   std::uint32_t stride) = 0;

    // ---- Textures and surfaces ----
    virtual Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, Format format, Pool pool, Texture** out) = 0;
    virtual Result CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, Format format,
                                     Pool pool, Texture** out) = 0;
    virtual Result CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                       Texture** out) = 0;
    virtual Result CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                             MultiSampleType multiSample, std::uint32_t quality, bool discard,
                                             Surface** out) = 0;
    // Bound targets (one reference added); kErrNotFound when none is bound.
    virtual Result GetRenderTarget(std::uint32_t index, Surface** out) = 0;
    // Binds a render-target surface; binding target 0 also sets the viewport
    // and the scissor rectangle to the whole surface. Target 0 cannot be unbound.
    virtual Result SetRenderTarget(std::uint32_t index, Surface* surface) = 0;
    virtual Result GetDepthStencilSurface(Surface** out) = 0;
    virtual Result SetDepthStencilSurface(Surface* surface) = 0;
    virtual Result GetBackBuffer(std::uint32_t index, Surface** out) = 0;
    // Copies a colour surface (back buffer, render target or texture level) to
    // another of the same size and a compatible format, converting 32-bit
    // colour layouts as needed.
    virtual Result CopySurface(Surface* source, Surface* destination) = 0;
    // Reads a colour surface into memory as A8R8G8B8 rows (top row first).
    virtual Result ReadSurface(Surface* source, void* destination, std::uint32_t pitch) = 0;

    // ---- Shaders and constant registers ----
    // The function is the program's text (see README.md).
    virtual Result CreateVertexShader(const void* function, std::size_t size, VertexShader** out) = 0;
    virtual Result CreatePixelShader(const void* function, std::size_t size, PixelShader** out) = 0;
    virtual Result SetVertexShader(VertexShader* shader) = 0;
    virtual Result SetPixelShader(PixelShader* shader) = 0;
    // Counts are in registers (four floats, four ints or one bool each).
    virtual Result SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual Result SetVertexShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;
    virtual Result SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) = 0;

    // ---- Stand-in hooks ----
    // Makes the device lost as if its full-screen window had been minimised.
    // While `held`, TestCooperativeLevel answers kErrDeviceLost; after a call
    // with held false it answers kErrDeviceNotReset until a Reset.
    virtual void ForceDeviceLost(bool held) = 0;
    // On (the default): consecutive draws from memory with unchanged state
    // are held and sent as one. Off: each is sent as it comes (tests compare
    // the two).
    virtual void SetDrawBatching(bool on) = 0;
    // True on the thread that may make backend objects (the one that created
    // the device); objects made elsewhere get their backend object there later.
    virtual bool IsRenderThread() const = 0;
};

class System {
public:
    virtual ~System() = default;
    virtual std::uint32_t GetAdapterCount() = 0;
    virtual Result GetAdapterIdentifier(std::uint32_t adapter, AdapterIdentifier* out) = 0;
    virtual Result GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) = 0;
    virtual Result CheckDeviceMultiSampleType(std::uint32_t adapter, DeviceType type, Format format, bool windowed,
                                              MultiSampleType multiSample, std::uint32_t* qualityLevels) = 0;
    // `focusWindow` is the SDL window for the OpenGL backend (it must have
    // been created with SDL_WINDOW_OPENGL); the recording backend takes any.
    virtual Result CreateDevice(std::uint32_t adapter, DeviceType type, void* focusWindow, std::uint32_t flags,
                                PresentParameters* params, std::unique_ptr<Device>* out) = 0;
    // Local video memory of an adapter in bytes; 0 when it cannot be told.
    virtual std::uint64_t GetLocalVideoMemory(std::uint32_t adapter) = 0;
};

enum class Backend { OpenGL, Recording };
// The backend CreateSystem() makes: OpenGL unless set otherwise or the
// environment variable ZENTHRA_GPU is "null" or "recording".
void SetDefaultBackend(Backend backend);
Backend DefaultBackend();
std::unique_ptr<System> CreateSystem(Backend backend);
inline std::unique_ptr<System> CreateSystem() { return CreateSystem(DefaultBackend()); }

// SDL window attributes for an OpenGL 3.3 core context; the window's owner
// calls this before it creates the window.
void PrepareGlWindowAttributes();

} // namespace platform::gpu
