// The render device over the GPU stand-in: state cache, draws, targets,
// shaders and constants, resource creation, and the lost/reset protocol.
#include "engine/RenderCore/RenderDeviceD3D9.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/RenderCore/D3DDeviceContext.h"
#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/IndexBuffer.h"
#include "engine/RenderCore/Mesh.h"
#include "engine/RenderCore/RenderTables.h"
#include "engine/RenderCore/RenderTargetStack.h"
#include "engine/RenderCore/SamplerParameter.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/Texture.h"
#include "engine/RenderCore/VertexBuffer.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "platform/gpu/constant_table.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/texture_tools.h"

namespace Magic::RenderCore {

namespace gpu = platform::gpu;

namespace {

constexpr std::uint32_t kFlagsCreated = kTextureFlagsCreated;

// Primitives drawn from n vertices or indices (0 for unknown types).
std::int32_t PrimitiveCount(PrimitiveType type, std::int32_t n) {
    // For 12 elements this gives 12 points, 6 lines, 11 strip lines, 4 list triangles or 10 strip
    // or fan triangles. Elements left over in a list, such as the 2 of 14 in a triangle list, are
    // dropped by the integer division.
    std::int32_t count = 0;
    switch (type) {
    case PrimitiveType::PointList:
        count = n;
        break;
    case PrimitiveType::LineList:
        count = n / 2;
        break;
    case PrimitiveType::LineStrip:
        count = n - 1;
        break;
    case PrimitiveType::TriangleList:
        count = n / 3;
        break;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        count = n - 2;
        break;
    }
    // Strips and fans with too few elements come out negative, for example 1 - 2 = -1 for a
    // triangle strip of one vertex. Cast to unsigned in a draw call that would be a huge count, so
    // it becomes 0.
    return count > 0 ? count : 0;
}

gpu::PrimitiveType GpuPrimitive(PrimitiveType type) {
    return static_cast<gpu::PrimitiveType>(Tables::kPrimitiveType.Forward(static_cast<std::int32_t>(type)));
}

// A kind that is neither cube nor volume falls through to 2D, so the creating methods check the
// range of the kind before they call this.
gpu::TextureType GpuTextureType(std::int32_t kind) {
    return kind == kTextureKindCube ? gpu::TextureType::Cube
           : kind == kTextureKindVolume ? gpu::TextureType::Volume
                                        : gpu::TextureType::Texture2D;
}

// The level-0 surface of a texture, or the surface a holder keeps (one
// reference added); null when it has neither.
gpu::Surface* TargetSurface(Texture* texture, std::int32_t level) {
    if (!texture || !texture->IsValid()) return nullptr;
    // A holder wraps a bare surface with no levels, so `level` has no meaning on this path. The
    // added reference makes both paths alike: the caller owns one reference to whatever comes back
    // and has to release it.
    if (gpu::Surface* surface = texture->GetGpuSurface()) {
        surface->AddRef();
        return surface;
    }
    gpu::Surface* surface = nullptr;
    if (gpu::Texture* t = texture->GetGpuTexture()) t->GetSurfaceLevel(static_cast<std::uint32_t>(level), &surface);
    return surface;
}

// The handle variable belongs to the caller and works as a cache: 0 means not looked up yet, and a
// later call with a nonzero value skips the name search. A name the table lacks leaves it 0, so
// that search is repeated on the next call.
bool ResolveHandle(gpu::ConstantTable* table, const char* name, std::uintptr_t* handle) {
    if (!table || !name || !handle) return false;
    if (*handle == 0) *handle = table->GetConstantByName(0, name);
    return *handle != 0;
}

} // namespace

// Takes ownership of the context. When the context is null or has no GPU device, construction
// stops early and the object remains usable as an inert device, since its operations check `gpu_`
// before they touch it.
RenderDeviceD3D9::RenderDeviceD3D9(D3DDeviceContext* context) : context_(context) {
    if (!context_) return;
    gpu_ = context_->GetDevice();
    videoMemory_ = context_->GetVideoMemory();
    shaderLevel_ = context_->GetShaderLevel();
    if (!gpu_) return;
    // The settings are read back from the parameters the device was really created with,
    // translated into engine codes, so GetDisplaySettings() reports those and not the request.
    const gpu::PresentParameters& p = context_->GetPresentParameters();
    settings_.windowed = p.windowed ? 1 : 0;
    settings_.width = static_cast<std::int32_t>(p.backBufferWidth);
    settings_.height = static_cast<std::int32_t>(p.backBufferHeight);
    settings_.colorFormat = Tables::FromGpu(p.backBufferFormat);
    settings_.depthFormat = Tables::FromGpu(p.autoDepthStencilFormat);
    settings_.multiSample =
        static_cast<MultiSample>(Tables::kMultiSample.Reverse(static_cast<std::uint32_t>(p.multiSampleType)));
    // Both the default interval and interval one wait for the vertical blank, so either counts as
    // vsync on; other intervals give 0.
    settings_.vsync = (p.presentationInterval == gpu::kPresentIntervalDefault ||
                       p.presentationInterval == gpu::kPresentIntervalOne)
                          ? 1
                          : 0;
}

// Release() empties the map, so this has work to do only for surfaces of textures still locked
// when the device is destroyed without it. Each map entry holds one reference.
RenderDeviceD3D9::~RenderDeviceD3D9() {
    for (auto& entry : locks_) entry.second->Release();
}

// The pair must exist before UnbindAll(), which blanks it. UnbindAll() also marks the render
// states for resending, so the defaults set afterwards reach the GPU device instead of being held
// back as already cached.
void RenderDeviceD3D9::Initialise() {
    shaderPair_ = std::make_unique<ShaderPair>();
    stack_ = std::make_unique<RenderTargetStack>(this);
    cacheEnabled_ = 1;
    UnbindAll();
    SetDefaultRenderStates();
}

// Takes things down from the top: callbacks, target stack, pending texture locks, then the GPU
// device and its context, and last the shared registry and declaration cache. Callers reach this
// through DestroyCurrentRenderDevice(), which keeps the device current until it returns.
void RenderDeviceD3D9::Release() {
    RunReleaseCallbacks(); // the upper layers' pointers go while the GPU objects still can
    caps_.reset();
    // Holders deleted with the stack must not find it while it goes.
    std::unique_ptr<RenderTargetStack> stack = std::move(stack_);
    // Destroyed while `gpu_` is still set. ReleaseTexture() tests `stack_`, which is null by now,
    // so a holder released on the way does not try to remove its record from a stack that is half
    // gone.
    stack.reset();
    shaderPair_.reset();
    {
        std::lock_guard<std::mutex> hold(locksMutex_);
        for (auto& entry : locks_) {
            // A lock is ended before its surface reference is dropped, in the same order as
            // UnlockTexture().
            entry.second->UnlockRect();
            entry.second->Release();
        }
        locks_.clear();
    }
    cache_ = StateCache{};
    // From here on operations that check `gpu_` return early. The base Release() can still free
    // the cached declarations, because ReleaseVertexDeclaration() does not need the GPU device.
    gpu_ = nullptr;
    if (context_) context_->ReleaseDevice();
    context_.reset();
    RenderDevice::Release();
}

void RenderDeviceD3D9::GetName(std::string* name) {
    if (name) *name = "directx_9";
}

// The limits are gathered on the first call and kept until Release(). Without a context the values
// come from a default DeviceCaps. Passing null is allowed and just fills the cache.
void RenderDeviceD3D9::GetCaps(RenderCaps* caps) {
    if (!caps_) {
        caps_ = std::make_unique<RenderCaps>();
        *caps_ = RenderCaps{};
        gpu::DeviceCaps c;
        if (context_) c = context_->GetCaps();
        caps_->maxTextureWidth = static_cast<std::int32_t>(c.maxTextureWidth);
        caps_->maxTextureHeight = static_cast<std::int32_t>(c.maxTextureHeight);
        caps_->constant8 = 8;
        caps_->constant64 = 64;
        caps_->constantMinusOne = -1;
        caps_->maxTextureWidth2 = caps_->maxTextureWidth3 = caps_->maxTextureWidth;
        caps_->maxTextureHeight2 = caps_->maxTextureHeight3 = caps_->maxTextureHeight;
        caps_->maxPrimitiveCount = static_cast<std::int32_t>(c.maxPrimitiveCount);
        caps_->maxVertexIndex = static_cast<std::int32_t>(c.maxVertexIndex);
        caps_->maxStreams = static_cast<std::int32_t>(c.maxStreams);
        caps_->maxVertexShaderConstants = caps_->maxVertexShaderConstants2 =
            static_cast<std::int32_t>(c.maxVertexShaderConst);
    }
    if (caps) *caps = *caps_;
}

void RenderDeviceD3D9::GetDisplaySettings(DisplaySettings* settings) {
    if (settings) *settings = settings_;
}

// The stored settings change only after a successful reset, so after a failure
// GetDisplaySettings() still returns the previous ones, and TestDevice() goes on resetting with
// those.
void RenderDeviceD3D9::SetDisplaySettings(const DisplaySettings* settings, OnDeviceLostFunc* lost,
                                          OnDeviceResetFunc* reset) {
    if (ResetDevice(settings, lost, reset) && settings) settings_ = *settings;
}

void RenderDeviceD3D9::BeginScene() {
    if (gpu_) gpu_->BeginScene();
}

void RenderDeviceD3D9::EndScene() {
    if (gpu_) gpu_->EndScene();
}

void RenderDeviceD3D9::PushRenderTargets(Texture* const targets[5]) {
    if (stack_ && targets) stack_->Push(targets);
}

void RenderDeviceD3D9::PopRenderTargets(bool resolve) {
    if (!stack_) return;
    // Resolving has to come before Pop(), while the pushed targets are still the ones bound.
    if (resolve) {
        for (std::int32_t i = 0; i < 4; ++i) ResolveRenderTarget(i, nullptr);
        ResolveDepthSurface(nullptr);
    }
    stack_->Pop();
}

// Without a GPU device the result is an invalid-call error, which differs from kDeviceLost, so
// callers do not take it for a lost device that may come back.
std::int32_t RenderDeviceD3D9::Present() { return gpu_ ? gpu_->Present() : gpu::kErrInvalidCall; }

// The engine's flag bits are translated one by one, not passed through, since the two sets are
// defined separately. A call that names none of the three buffers does nothing.
void RenderDeviceD3D9::Clear(std::uint8_t flags, std::uint32_t argb, float z, std::int32_t stencil) {
    std::uint32_t gpuFlags = 0;
    if (flags & kClearTarget) gpuFlags |= gpu::kClearTarget;
    if (flags & kClearDepth) gpuFlags |= gpu::kClearZBuffer;
    if (flags & kClearStencil) gpuFlags |= gpu::kClearStencil;
    if (gpuFlags == 0 || !gpu_) return;
    gpu_->Clear(gpuFlags, argb, z, static_cast<std::uint32_t>(stencil));
}

// ---- Bindings through the cache ----

void RenderDeviceD3D9::BindStream(std::uint32_t stream, gpu::VertexBuffer* buffer, std::uint32_t offset,
                                  std::uint32_t stride) {
    // Callers check `gpu_` first and pass a stream from 0 to 3. The call is skipped when buffer,
    // offset and stride all match a known entry; a null buffer is sent regardless. An entry with
    // `known` false, as DrawInstanced() leaves for stream 1, forces the next bind through even if
    // the values look equal.
    StreamBinding& c = cache_.streams[stream];
    if (!buffer || !cacheEnabled_ || !c.known || c.buffer != buffer || c.offset != offset || c.stride != stride)
        gpu_->SetStreamSource(stream, buffer, offset, stride);
    c = StreamBinding{buffer, offset, stride, true};
}

void RenderDeviceD3D9::BindDeclaration(VertexDeclaration* declaration) {
    // A missing engine declaration and one without a GPU object are treated alike: the GPU device
    // gets null, and null is sent every time without asking the cache.
    gpu::VertexDeclaration* d = declaration ? declaration->GetGpuDeclaration() : nullptr;
    if (!d || !cacheEnabled_ || cache_.declaration != d) gpu_->SetVertexDeclaration(d);
    cache_.declaration = d;
}

void RenderDeviceD3D9::BindIndices(gpu::IndexBuffer* indices) {
    // The cache compares GPU buffers and not engine buffers, so an engine buffer whose GPU object
    // was made anew is bound again.
    if (!indices || !cacheEnabled_ || cache_.indices != indices) gpu_->SetIndices(indices);
    cache_.indices = indices;
}

// Sampler numbers form two separate ranges: pixel samplers count from 0, vertex samplers from
// kVertexSampler0. Subtracting that base turns the latter into an array index. A number in neither
// range gives null, which makes BindSampler() ignore the call.
RenderDeviceD3D9::SamplerCache* RenderDeviceD3D9::SamplerEntry(std::uint32_t sampler) {
    if (sampler < gpu::kPixelSamplers) return &cache_.pixelSamplers[sampler];
    if (sampler >= gpu::kVertexSampler0 && sampler < gpu::kVertexSampler0 + gpu::kVertexSamplers)
        return &cache_.vertexSamplers[sampler - gpu::kVertexSampler0];
    return nullptr;
}

void RenderDeviceD3D9::BindSampler(std::uint32_t sampler, Texture* texture, const SamplerSettings* settings) {
    SamplerCache* c = SamplerEntry(sampler);
    if (!c || !gpu_) return;
    // Clearing touches the texture alone. The filter and address states remain on the GPU device,
    // so their cached values stay correct and are kept.
    if (!texture) {
        gpu_->SetTexture(sampler, nullptr);
        c->texture = nullptr;
        return;
    }
    // An engine texture without a GPU texture, a holder of a bare surface for example, gives null
    // here and unbinds the sampler, but its settings are still applied below.
    gpu::Texture* t = texture->GetGpuTexture();
    if (!t || !cacheEnabled_ || c->texture != t) gpu_->SetTexture(sampler, t);
    c->texture = t;
    // Null settings mean that the sampler keeps the filters and addressing it had.
    if (!settings) return;
    static constexpr gpu::SamplerStateType kTypes[7] = {
        gpu::SamplerStateType::MinFilter, gpu::SamplerStateType::MagFilter, gpu::SamplerStateType::MipFilter,
        gpu::SamplerStateType::AddressU,  gpu::SamplerStateType::AddressV,  gpu::SamplerStateType::AddressW,
        gpu::SamplerStateType::BorderColor};
    // The order must match `kTypes` entry for entry, since the loop below pairs them by index and
    // the cache stores them by the same index. The border colour needs no table because it is a
    // plain colour value.
    const std::uint32_t values[7] = {
        Tables::kTextureFilter.Forward(static_cast<std::int32_t>(settings->minFilter)),
        Tables::kTextureFilter.Forward(static_cast<std::int32_t>(settings->magFilter)),
        Tables::kTextureFilter.Forward(static_cast<std::int32_t>(settings->mipFilter)),
        Tables::kTextureAddress.Forward(static_cast<std::int32_t>(settings->addressU)),
        Tables::kTextureAddress.Forward(static_cast<std::int32_t>(settings->addressV)),
        Tables::kTextureAddress.Forward(static_cast<std::int32_t>(settings->addressW)),
        settings->borderColor};
    // Each state is compared on its own, so switching between two textures whose settings differ
    // in one filter costs one device call instead of seven.
    for (int i = 0; i < 7; ++i) {
        if (!cacheEnabled_ || c->states[i] != values[i]) gpu_->SetSamplerState(sampler, kTypes[i], values[i]);
        c->states[i] = values[i];
    }
}

// Brings the cache and the GPU device to the same known point: nothing bound, no render state
// trusted. It runs at initialisation and before each reset, where a bound object would still be
// referenced by the device.
void RenderDeviceD3D9::UnbindAll() {
    cache_ = StateCache{};
    // The blank cache holds default values that the device may not have. The marks make the next
    // SetRenderState() of each state go through even if its value equals the blank one.
    for (std::uint8_t& resend : cache_.resend) resend = 1;
    // The pair is cleared directly, without the bind methods, because those are ignored while a
    // shader override is active.
    if (shaderPair_) *shaderPair_ = ShaderPair{};
    if (!gpu_) return;
    gpu_->SetVertexDeclaration(nullptr);
    for (std::uint32_t i = 0; i < 4; ++i) gpu_->SetStreamSource(i, nullptr, 0, 0);
    gpu_->SetIndices(nullptr);
    for (std::uint32_t i = 0; i < gpu::kVertexSamplers; ++i) gpu_->SetTexture(gpu::kVertexSampler0 + i, nullptr);
    for (std::uint32_t i = 0; i < gpu::kPixelSamplers; ++i) gpu_->SetTexture(i, nullptr);
    gpu_->SetVertexShader(nullptr);
    gpu_->SetPixelShader(nullptr);
}

// ---- Draws ----

void RenderDeviceD3D9::Draw(PrimitiveType type, std::int32_t baseVertex, std::int32_t vertexCount,
                            IndexBuffer* indices, std::int32_t startIndex, std::int32_t elementCount) {
    // The count comes from the indices when there are any, else from the vertices. A triangle list
    // with 24 vertices and 36 indices gives 36 / 3 = 12 triangles; without indices (elementCount
    // 0) the same vertices give 24 / 3 = 8.
    const std::int32_t primitives = PrimitiveCount(type, elementCount > 0 ? elementCount : vertexCount);
    if (indices && elementCount > 0) {
        BindIndices(indices->GetGpuBuffer());
        // The 0 is the lowest index used, counted from the base vertex, and `vertexCount` is the
        // size of the range of vertices the indices may reach. The primitive count alone decides
        // how many indices are read.
        gpu_->DrawIndexedPrimitive(GpuPrimitive(type), baseVertex, 0, static_cast<std::uint32_t>(vertexCount),
                                   static_cast<std::uint32_t>(startIndex), static_cast<std::uint32_t>(primitives));
    } else {
        // With no index buffer to offset, the base vertex is simply the first vertex drawn.
        gpu_->DrawPrimitive(GpuPrimitive(type), static_cast<std::uint32_t>(baseVertex),
                            static_cast<std::uint32_t>(primitives));
    }
}

void RenderDeviceD3D9::DrawBuffers(VertexDeclaration* declaration, VertexBuffer* vertices, std::int32_t baseVertex,
                                   std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                                   std::int32_t elementCount) {
    if (!gpu_ || !vertices) return;
    // The primitive type belongs to the vertex buffer, not to the call, so the same buffer is
    // drawn the same way by each method that takes one.
    BindStream(0, vertices->GetGpuBuffer(), 0, static_cast<std::uint32_t>(vertices->GetStride()));
    BindDeclaration(declaration);
    Draw(vertices->GetPrimitiveType(), baseVertex, vertexCount, indices, startIndex, elementCount);
}

// Draws from stream 0 with the caller's declaration, not the one the mesh keeps; use DrawStreams()
// for several streams. The ranges must have been set with SetRanges() first, since a mesh starts
// with zero counts.
void RenderDeviceD3D9::DrawMesh(VertexDeclaration* declaration, Mesh* mesh) {
    if (!mesh) return;
    IndexBuffer* indices = mesh->GetIndexBuffer();
    // Without an index buffer the index range is passed as zeros even if the mesh has one stored.
    // Otherwise Draw() would count primitives from the stored index count instead of the vertices.
    DrawBuffers(declaration, mesh->GetVertexBuffer(0), mesh->GetBaseVertex(), mesh->GetVertexCount(), indices,
                indices ? mesh->GetStartIndex() : 0, indices ? mesh->GetIndexCount() : 0);
}

void RenderDeviceD3D9::DrawStreams(VertexDeclaration* declaration, std::int32_t streamCount,
                                   const std::int32_t* offsets, VertexBuffer* const* buffers, std::int32_t baseVertex,
                                   std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                                   std::int32_t elementCount) {
    // Stream 0 is required because the primitive type is read from its buffer; the others may be
    // null.
    if (!gpu_ || !buffers || streamCount <= 0 || !buffers[0]) return;
    // The stream cache and UnbindAll() both cover four streams, so BindStream() must not be given
    // a higher number.
    streamCount = std::min(streamCount, 4);
    for (std::int32_t i = 0; i < streamCount; ++i) {
        VertexBuffer* b = buffers[i];
        // A null entry unbinds its stream with zero offset and stride. Streams at or past
        // `streamCount` are not touched and keep what an earlier draw bound.
        BindStream(static_cast<std::uint32_t>(i), b ? b->GetGpuBuffer() : nullptr,
                   b && offsets ? static_cast<std::uint32_t>(offsets[i]) : 0,
                   b ? static_cast<std::uint32_t>(b->GetStride()) : 0);
    }
    BindDeclaration(declaration);
    Draw(buffers[0]->GetPrimitiveType(), baseVertex, vertexCount, indices, startIndex, elementCount);
}

void RenderDeviceD3D9::DrawInstanced(VertexDeclaration* declaration, VertexBuffer* vertices, std::int32_t baseVertex,
                                     std::int32_t vertexCount, IndexBuffer* indices, std::int32_t startIndex,
                                     std::int32_t elementCount, VertexBuffer* instances, std::int32_t instanceOffset,
                                     std::int32_t instanceStride, std::int32_t instanceCount) {
    // Draws one shape many times: stream 0 holds the shape, stream 1 one element of data per
    // instance. Both streams are bound, their frequencies set, the draw issued and the frequencies
    // put back.
    if (!gpu_ || !vertices || !instances) return;
    const PrimitiveType type = vertices->GetPrimitiveType();
    // Counts the primitives of one instance; the repetition comes from the stream frequency. With
    // 36 indices in a triangle list and 10 instances this is 12, and the GPU device draws those 12
    // triangles 10 times.
    const std::int32_t primitives = PrimitiveCount(type, elementCount > 0 ? elementCount : vertexCount);
    BindStream(0, vertices->GetGpuBuffer(), 0, static_cast<std::uint32_t>(vertices->GetStride()));
    // An instance count of 0 means all instances in the buffer, just as a stride of 0 below means
    // the buffer's own stride.
    const std::int32_t count = instanceCount ? instanceCount : instances->GetCount();
    // The flag and the count share one word: the flag tells the GPU device to repeat the indexed
    // geometry of this stream, the remaining bits say how often.
    gpu_->SetStreamSourceFreq(0, gpu::kStreamIndexedData | static_cast<std::uint32_t>(count));
    // Stream 1 is bound past the cache; the cache must not trust its entry afterwards.
    gpu_->SetStreamSource(1, instances->GetGpuBuffer(), static_cast<std::uint32_t>(instanceOffset),
                          static_cast<std::uint32_t>(instanceStride ? instanceStride : instances->GetStride()));
    cache_.streams[1].known = false;
    // Stream 1 moves on by one element per instance instead of one per vertex.
    gpu_->SetStreamSourceFreq(1, gpu::kStreamInstanceData | 1);
    BindDeclaration(declaration);
    if (indices) {
        BindIndices(indices->GetGpuBuffer());
        gpu_->DrawIndexedPrimitive(GpuPrimitive(type), 0, 0, static_cast<std::uint32_t>(vertices->GetCount()),
                                   static_cast<std::uint32_t>(startIndex), static_cast<std::uint32_t>(primitives));
    } else {
        gpu_->DrawPrimitive(GpuPrimitive(type), static_cast<std::uint32_t>(baseVertex),
                            static_cast<std::uint32_t>(primitives));
    }
    // Frequencies are device state that the cache does not track. Left as they are, the next
    // ordinary draw would still be instanced, so both streams return to the plain value 1.
    gpu_->SetStreamSourceFreq(0, 1);
    gpu_->SetStreamSourceFreq(1, 1);
}

// Draws the whole instance buffer from its start, using the index range of the mesh, or zeros when
// it has no index buffer.
void RenderDeviceD3D9::DrawMeshInstanced(VertexDeclaration* declaration, Mesh* mesh, VertexBuffer* instances) {
    if (!mesh || !instances) return;
    IndexBuffer* indices = mesh->GetIndexBuffer();
    DrawInstanced(declaration, mesh->GetVertexBuffer(0), mesh->GetBaseVertex(), mesh->GetVertexCount(), indices,
                  indices ? mesh->GetStartIndex() : 0, indices ? mesh->GetIndexCount() : 0, instances, 0,
                  instances->GetStride(), instances->GetCount());
}

void RenderDeviceD3D9::DrawUserPrimitives(VertexDeclaration* declaration, PrimitiveType type,
                                          std::int32_t primitiveCount, const void* data, std::int32_t stride) {
    // Here the caller counts primitives, not vertices or indices as in the other draws: two
    // triangles of a list are passed as 2 with six vertices in `data`. `stride` is the size of one
    // vertex in bytes.
    if (!gpu_) return;
    BindDeclaration(declaration);
    // The GPU device leaves stream 0 unbound after a draw from memory, so
    // only the cache entry needs clearing.
    gpu_->DrawPrimitiveUP(GpuPrimitive(type), static_cast<std::uint32_t>(primitiveCount), data,
                          static_cast<std::uint32_t>(stride));
    cache_.streams[0] = StreamBinding{};
}

// ---- Render states ----

void RenderDeviceD3D9::GetRenderState(RenderState state, std::uint32_t* value) {
    // The value is read from the GPU device, not from the cache, and translated back to an engine
    // code. An unknown state leaves `*value` untouched, so callers should set it beforehand.
    const auto i = static_cast<std::int32_t>(state);
    if (!value || !gpu_ || i < 0 || i >= kRenderStateCount) return;
    std::uint32_t raw = 0;
    gpu_->GetRenderState(Tables::kRenderStates[i].state, &raw);
    *value = Tables::FromGpuValue(Tables::kRenderStates[i].valueClass, raw);
}

void RenderDeviceD3D9::SetRenderState(RenderState state, std::uint32_t value) {
    const auto i = static_cast<std::int32_t>(state);
    if (!gpu_ || i < 0 || i >= kRenderStateCount) return;
    const Tables::RenderStateEntry& entry = Tables::kRenderStates[i];
    // The cache stores translated device values. Comparing them, not engine codes, means that two
    // engine values with the same device value do not cause a second call.
    const std::uint32_t gpuValue = Tables::ToGpuValue(entry.valueClass, value);
    // A code outside its table has no device value (the device's codes of
    // these classes start at 1): refused, the state keeps its value.
    using Tables::ValueClass;
    // For booleans, colour masks, point sizes and raw values 0 is an ordinary value, so a zero
    // result must not be taken as a failed table lookup for them.
    const bool coded = entry.valueClass != ValueClass::Boolean && entry.valueClass != ValueClass::ColorMask &&
                       entry.valueClass != ValueClass::PointSize && entry.valueClass != ValueClass::Raw;
    if (coded && gpuValue == 0) return;
    // A call is saved only when the cache is on, the state is not marked and the value is
    // unchanged. After SetRenderStateRaw() the mark is set, so even a repeat of the last cached
    // value is sent and the mark cleared.
    if (!cacheEnabled_ || cache_.resend[i] || cache_.renderStates[i] != gpuValue) {
        gpu_->SetRenderState(entry.state, gpuValue);
        cache_.resend[i] = 0;
    }
    cache_.renderStates[i] = gpuValue;
}

// Returns the device's own code without translating it, which makes it the partner of
// SetRenderStateRaw(): a value saved here can be written back there unchanged.
void RenderDeviceD3D9::GetRenderStateRaw(RenderState state, std::uint32_t* value) {
    const auto i = static_cast<std::int32_t>(state);
    if (!value || !gpu_ || i < 0 || i >= kRenderStateCount) return;
    gpu_->GetRenderState(Tables::kRenderStates[i].state, value);
}

void RenderDeviceD3D9::SetRenderStateRaw(RenderState state, std::uint32_t value) {
    const auto i = static_cast<std::int32_t>(state);
    if (!gpu_ || i < 0 || i >= kRenderStateCount) return;
    gpu_->SetRenderState(Tables::kRenderStates[i].state, value);
    // The cache no longer knows the value: the next cached set goes through.
    cache_.resend[i] = 1;
}

// ---- Viewport and scissor ----

void RenderDeviceD3D9::GetViewport(float viewport[4]) {
    // The rectangle goes out as x, y, width and height; the depth range of the viewport is not
    // reported.
    if (!viewport || !gpu_) return;
    gpu::Viewport v;
    gpu_->GetViewport(&v);
    viewport[0] = static_cast<float>(v.x);
    viewport[1] = static_cast<float>(v.y);
    viewport[2] = static_cast<float>(v.width);
    viewport[3] = static_cast<float>(v.height);
}

void RenderDeviceD3D9::SetViewport(const float viewport[4]) {
    if (!viewport || !gpu_) return;
    gpu::Viewport v;
    // The cast goes through a signed integer because converting a negative float straight to
    // unsigned is undefined in C++. Fractions are cut towards zero, so 10.9 becomes 10.
    v.x = static_cast<std::uint32_t>(static_cast<std::int32_t>(viewport[0]));
    v.y = static_cast<std::uint32_t>(static_cast<std::int32_t>(viewport[1]));
    v.width = static_cast<std::uint32_t>(static_cast<std::int32_t>(viewport[2]));
    v.height = static_cast<std::uint32_t>(static_cast<std::int32_t>(viewport[3]));
    // The depth range is reset to the full 0 to 1 with each viewport, whatever it was before.
    v.minZ = 0.0f;
    v.maxZ = 1.0f;
    gpu_->SetViewport(v);
}

void RenderDeviceD3D9::GetScissor(float scissor[4]) {
    if (!scissor || !gpu_) return;
    gpu::Rect r;
    gpu_->GetScissorRect(&r);
    // The GPU device keeps edges while the engine uses a size: left 10 and right 110 are returned
    // as x 10 and width 100. SetScissor() does the reverse.
    scissor[0] = static_cast<float>(r.left);
    scissor[1] = static_cast<float>(r.top);
    scissor[2] = static_cast<float>(r.right - r.left);
    scissor[3] = static_cast<float>(r.bottom - r.top);
}

void RenderDeviceD3D9::SetScissor(const float scissor[4]) {
    if (!scissor || !gpu_) return;
    const auto x = static_cast<std::int32_t>(scissor[0]);
    const auto y = static_cast<std::int32_t>(scissor[1]);
    const auto w = static_cast<std::int32_t>(scissor[2]);
    const auto h = static_cast<std::int32_t>(scissor[3]);
    // True only for a rectangle with positive width and height. With x 10 and w 0 the test 10 < 10
    // fails, so an empty rectangle switches the scissor test off, and drawing is then not clipped
    // rather than clipped away entirely.
    const bool enable = x < x + w && y < y + h;
    gpu_->SetRenderState(gpu::RenderStateType::ScissorTestEnable, enable ? 1 : 0);
    gpu_->SetScissorRect(gpu::Rect{x, y, x + w, y + h});
}

// ---- Targets ----

void RenderDeviceD3D9::GetDepthSurface(Texture* holder) {
    // The surface comes with a reference that the holder takes over. Hand the holder to
    // RestoreDepthSurface() or release it; while it keeps the surface, the depth buffer stays
    // referenced. When no depth surface is bound the holder ends up with null.
    if (!holder || !gpu_) return;
    gpu::Surface* surface = nullptr;
    gpu_->GetDepthStencilSurface(&surface);
    holder->AdoptGpuObject(surface);
}

// Binds and leaves the holder as it is, for a depth surface that will be used again.
void RenderDeviceD3D9::SetDepthSurface(Texture* holder) {
    if (!holder || !holder->IsValid() || !gpu_) return;
    gpu_->SetDepthStencilSurface(holder->GetGpuSurface());
}

// The second half of GetDepthSurface(): binds the saved surface and then empties the holder, so a
// saved surface can be restored once. A holder that has no surface changes nothing.
void RenderDeviceD3D9::RestoreDepthSurface(Texture* holder) {
    if (!holder || !holder->IsValid() || !gpu_) return;
    gpu_->SetDepthStencilSurface(holder->GetGpuSurface());
    holder->ReleaseGpuObject();
}

// Works like GetDepthSurface() for one colour target: the holder takes over the reference and
// gives it up in RestoreRenderTarget().
void RenderDeviceD3D9::GetRenderTarget(std::int32_t index, Texture* holder) {
    if (!holder || !gpu_) return;
    gpu::Surface* surface = nullptr;
    gpu_->GetRenderTarget(static_cast<std::uint32_t>(index), &surface);
    holder->AdoptGpuObject(surface);
}

// Consumes the caller's reference, which is why TargetSurface() adds one for holders as well.
// Callers check `gpu_` beforehand.
void RenderDeviceD3D9::SetSurfaceTarget(std::int32_t index, gpu::Surface* surface) {
    gpu_->SetRenderTarget(static_cast<std::uint32_t>(index), surface);
    if (surface) surface->Release();
}

void RenderDeviceD3D9::SetRenderTarget(std::int32_t index, Texture* texture) {
    // Textures without a GPU object are ignored, so the target in this slot stays.
    // SetRenderTargetLevel() differs: there a missing surface is passed on as null.
    if (!gpu_ || !texture || !texture->IsValid()) return;
    if (gpu::Surface* surface = TargetSurface(texture, 0)) SetSurfaceTarget(index, surface);
}

void RenderDeviceD3D9::SetRenderTargetLevel(std::int32_t index, Texture* texture, std::int32_t level) {
    if (!gpu_) return;
    // A null texture gives a null surface, which goes to the GPU device as a request for no target
    // in this slot.
    SetSurfaceTarget(index, TargetSurface(texture, level));
}

void RenderDeviceD3D9::RestoreRenderTarget(std::int32_t index, Texture* holder) {
    if (!gpu_ || !holder || !holder->IsValid()) return;
    // The surface is bound before the holder lets go of its reference; the other way round it
    // might be freed before it could be bound.
    gpu_->SetRenderTarget(static_cast<std::uint32_t>(index), holder->GetGpuSurface());
    holder->ReleaseGpuObject();
}

// ---- Shaders ----

VertexShader* RenderDeviceD3D9::GetVertexShader() { return shaderPair_ ? shaderPair_->vertex : nullptr; }
// The pair keeps engine shaders, so this returns the object the caller set, not the GPU shader the
// cache compares.
PixelShader* RenderDeviceD3D9::GetPixelShader() { return shaderPair_ ? shaderPair_->pixel : nullptr; }

// One body serves both stages: `slot` picks the member of the pair, `cached` the matching cache
// entry and `set` the device method. The two types are deduced from the arguments, so a new caller
// must pass a typed shader pointer.
template <class EngineShader, class GpuShader>
void RenderDeviceD3D9::BindShader(EngineShader* shader, EngineShader* ShaderPair::*slot, const GpuShader*& cached,
                                  gpu::Result (gpu::Device::*set)(GpuShader*)) {
    // Ignored while an override holds the pair; null clears the stage.
    if (IsShaderOverridden() || !gpu_) return;
    // The pair records the shader even when it has no GPU object yet; in that case the stage is
    // cleared on the device.
    if (shaderPair_) shaderPair_.get()->*slot = shader;
    GpuShader* made = shader ? shader->GetGpuShader() : nullptr;
    // Null is sent every time, while a shader that the cache says is already bound is skipped.
    if (!made || !cacheEnabled_ || cached != made) (gpu_->*set)(made);
    cached = made;
}

void RenderDeviceD3D9::SetVertexShader(VertexShader* shader) {
    // Null is ignored here, not treated as a request to clear; ClearVertexShader() does that.
    if (shader) BindShader(shader, &ShaderPair::vertex, cache_.vertexShader, &gpu::Device::SetVertexShader);
}

void RenderDeviceD3D9::ClearVertexShader() {
    // The cast gives null a type, without which the template could not deduce the engine shader
    // class.
    BindShader(static_cast<VertexShader*>(nullptr), &ShaderPair::vertex, cache_.vertexShader,
               &gpu::Device::SetVertexShader);
}

void RenderDeviceD3D9::SetPixelShader(PixelShader* shader) {
    if (shader) BindShader(shader, &ShaderPair::pixel, cache_.pixelShader, &gpu::Device::SetPixelShader);
}

void RenderDeviceD3D9::ClearPixelShader() {
    BindShader(static_cast<PixelShader*>(nullptr), &ShaderPair::pixel, cache_.pixelShader,
               &gpu::Device::SetPixelShader);
}

void RenderDeviceD3D9::GetShaderPair(ShaderPair* pair) {
    if (pair) *pair = shaderPair_ ? *shaderPair_ : ShaderPair{};
}

// Forwarding to SetShaders() makes PushShaderOverride() follow the same rule: a null half of the
// pair leaves that stage as it was.
void RenderDeviceD3D9::SetShaderPair(const ShaderPair& pair) { SetShaders(pair.vertex, pair.pixel); }

void RenderDeviceD3D9::SetShaders(VertexShader* vertex, PixelShader* pixel) {
    SetVertexShader(vertex);
    SetPixelShader(pixel);
}

// Does nothing while an override is active, which PopShaderOverride() relies on when an outer
// override remains.
void RenderDeviceD3D9::ClearShaders() {
    ClearVertexShader();
    ClearPixelShader();
}

// ---- Named constants ----

// A named constant of any type may sit in float registers and is written past
// the register cache, which therefore forgets that stage's floats.
void RenderDeviceD3D9::ForgetFloats(const Shader* shader) {
    const std::int32_t kind = shader->GetStage();
    if (kind == 0 || kind == 1) cache_.floatKnown[kind].reset();
}

void RenderDeviceD3D9::SetTextureByName(Shader* shader, const char* name, SamplerParameter* parameter,
                                        std::uintptr_t* handle, std::int32_t* samplerIndex) {
    if (!shader || !samplerIndex || !gpu_) return;
    gpu::ConstantTable* table = shader->GetConstantTable();
    // The register is searched for only while the caller's index is -1. After the first success
    // the index is used directly, so the pair of handle and index belongs to one name in one
    // shader and must be set back to 0 and -1 when the shader changes.
    if (*samplerIndex == -1 && ResolveHandle(table, name, handle)) {
        const gpu::ConstantDesc* desc = table->GetConstantDesc(*handle);
        if (desc && desc->registerSet == gpu::RegisterSet::Sampler)
            *samplerIndex = static_cast<std::int32_t>(desc->registerIndex);
    }
    if (*samplerIndex == -1) return;
    // The table numbers samplers from 0 in both stages, so a vertex shader's register 2 becomes
    // kVertexSampler0 + 2, which keeps it apart from pixel sampler 2.
    const std::uint32_t sampler =
        static_cast<std::uint32_t>(*samplerIndex) + (shader->GetStage() == kShaderKindVertex ? gpu::kVertexSampler0 : 0);
    // A parameter without a texture clears the sampler, so that the shader does not go on reading
    // the texture of an earlier draw.
    if (parameter && parameter->GetTexture())
        BindSampler(sampler, parameter->GetTexture(), &parameter->GetSettings());
    else
        BindSampler(sampler, nullptr, nullptr);
}

// This and the other setters by name share one pattern: resolve the handle, drop the stage's
// cached floats, write through the constant table. The floats are dropped only if the name was
// found, so a name the shader lacks costs neither a write nor the cache.
void RenderDeviceD3D9::SetMatrixByName(Shader* shader, const char* name, const float* matrix, std::uintptr_t* handle) {
    gpu::ConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
    if (gpu_ && ResolveHandle(table, name, handle)) {
        ForgetFloats(shader);
        table->SetMatrix(gpu_, *handle, matrix);
    }
}

void RenderDeviceD3D9::SetVectorByName(Shader* shader, const char* name, const float* vector, std::uintptr_t* handle) {
    gpu::ConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
    if (gpu_ && ResolveHandle(table, name, handle)) {
        ForgetFloats(shader);
        table->SetVector(gpu_, *handle, vector);
    }
}

void RenderDeviceD3D9::SetFloatByName(Shader* shader, const char* name, float value, std::uintptr_t* handle) {
    gpu::ConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
    if (gpu_ && ResolveHandle(table, name, handle)) {
        ForgetFloats(shader);
        table->SetFloat(gpu_, *handle, value);
    }
}

void RenderDeviceD3D9::SetIntByName(Shader* shader, const char* name, std::int32_t value, std::uintptr_t* handle) {
    gpu::ConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
    if (gpu_ && ResolveHandle(table, name, handle)) {
        ForgetFloats(shader);
        table->SetInt(gpu_, *handle, value);
    }
}

// The byte becomes a true boolean first, so any nonzero value sets the constant to true.
void RenderDeviceD3D9::SetBoolByName(Shader* shader, const char* name, std::uint8_t value, std::uintptr_t* handle) {
    gpu::ConstantTable* table = shader ? shader->GetConstantTable() : nullptr;
    if (gpu_ && ResolveHandle(table, name, handle)) {
        ForgetFloats(shader);
        table->SetBool(gpu_, *handle, value != 0);
    }
}

// ---- Textures and constant registers ----

void RenderDeviceD3D9::SetTexture(std::int32_t kind, std::int32_t sampler, Texture* texture,
                                  const SamplerSettings* settings) {
    // Vertex shaders have 4 samplers and pixel shaders 16. Any other kind gets a limit of 0, which
    // rejects every index.
    const std::int32_t limit = kind == kShaderKindVertex ? 4 : kind == kShaderKindPixel ? 16 : 0;
    if (sampler < 0 || sampler >= limit) return;
    BindSampler(static_cast<std::uint32_t>(sampler) + (kind == kShaderKindVertex ? gpu::kVertexSampler0 : 0), texture,
                settings);
}

void RenderDeviceD3D9::SetMatrixConstant(std::int32_t kind, std::int32_t reg, const float* data) {
    // Sixteen floats fill four registers, from `reg` to `reg` + 3.
    SetFloatConstants(kind, reg, data, 16);
}

void RenderDeviceD3D9::SetVectorConstant(std::int32_t kind, std::int32_t reg, const float* data) {
    SetFloatConstants(kind, reg, data, 4);
}

void RenderDeviceD3D9::SetFloatConstants(std::int32_t kind, std::int32_t reg, const float* data, std::int32_t n) {
    if (!ReadyForConstants(kind) || !data || n <= 0 || reg < 0) return;
    // Registers hold four floats, so the count is rounded up: 5 floats need (5 + 3) / 4 = 2
    // registers. Whole registers are read, so `data` must have 8 readable floats in that case.
    const auto registers = static_cast<std::uint32_t>((n + 3) / 4);
    const auto first = static_cast<std::uint32_t>(reg);
    // The glue writes the same matrices and colours over and over; a write
    // that repeats what the registers hold is not sent.
    const bool cached = first + registers <= kFloatRegisterSlots;
    // The shadow copy holds four floats per register, so register 10 starts at float 40 of its
    // stage.
    float* shadow = cached ? cache_.floats[kind] + static_cast<std::size_t>(first) * 4 : nullptr;
    if (cached && cacheEnabled_) {
        bool known = true;
        // One unknown register is enough to send the whole range, as the shadow says nothing about
        // what the device holds there.
        for (std::uint32_t r = first; r < first + registers && known; ++r) known = cache_.floatKnown[kind][r];
        // Compares bytes, not numbers: 0.0 and -0.0 count as different and are sent, while
        // identical NaN patterns count as equal.
        if (known && std::memcmp(shadow, data, sizeof(float) * 4 * registers) == 0) return;
    }
    const gpu::Result r = kind == kShaderKindVertex ? gpu_->SetVertexShaderConstantF(first, data, registers)
                                                    : gpu_->SetPixelShaderConstantF(first, data, registers);
    if (!cached) return;
    // After a failed write it is unclear what the registers hold, so the range is marked unknown
    // and the next write is sent even if it repeats the old values.
    if (gpu::Failed(r)) {
        for (std::uint32_t i = first; i < first + registers; ++i) cache_.floatKnown[kind][i] = false;
        return;
    }
    std::memcpy(shadow, data, sizeof(float) * 4 * registers);
    for (std::uint32_t i = first; i < first + registers; ++i) cache_.floatKnown[kind][i] = true;
}

void RenderDeviceD3D9::SetIntConstants(std::int32_t kind, std::int32_t reg, const std::int32_t* data,
                                       std::int32_t n) {
    if (!ReadyForConstants(kind) || !data || n <= 0 || reg < 0) return;
    // Integer registers have four components too, so the same rounding applies and `data` must
    // hold whole registers. These writes are not cached and go out each time.
    const auto registers = static_cast<std::uint32_t>((n + 3) / 4);
    if (kind == kShaderKindVertex)
        gpu_->SetVertexShaderConstantI(static_cast<std::uint32_t>(reg), data, registers);
    else
        gpu_->SetPixelShaderConstantI(static_cast<std::uint32_t>(reg), data, registers);
}

void RenderDeviceD3D9::SetBoolConstant(std::int32_t kind, std::int32_t reg, const std::uint8_t* data, std::int32_t) {
    if (!ReadyForConstants(kind) || !data || reg < 0) return;
    // The GPU device takes booleans as 32-bit integers, so the first byte is widened to 0 or 1
    // instead of being passed by address.
    const std::int32_t value = data[0] != 0 ? 1 : 0;
    if (kind == kShaderKindVertex)
        gpu_->SetVertexShaderConstantB(static_cast<std::uint32_t>(reg), &value, 1);
    else
        gpu_->SetPixelShaderConstantB(static_cast<std::uint32_t>(reg), &value, 1);
}

// ---- Lost device ----

bool RenderDeviceD3D9::TestDevice(OnDeviceLostFunc* lost, OnDeviceResetFunc* reset) {
    // Meant to be called repeatedly while the device is lost. True means that drawing can go on,
    // either because nothing was wrong or because the reset made here succeeded.
    if (!gpu_) return false;
    const gpu::Result r = gpu_->TestCooperativeLevel();
    if (gpu::Succeeded(r)) return true;
    // A lost device cannot be reset yet, so the caller has to wait and ask again.
    if (r == gpu::kErrDriverInternal || r == gpu::kErrDeviceLost) return false;
    // The device is ready to be reset, which is done at once with the settings last in force.
    if (r == gpu::kErrDeviceNotReset) return ResetDevice(&settings_, lost, reset);
    return true;
}

bool RenderDeviceD3D9::ResetDevice(const DisplaySettings* settings, OnDeviceLostFunc* lost, OnDeviceResetFunc* reset) {
    if (!context_ || !gpu_) return false;
    // Direct3D 9 requires default-pool objects to be gone before a reset, so bindings are dropped
    // first and the callback then frees the objects. In the other order the device's own
    // references would keep them alive.
    UnbindAll();
    if (lost) lost->Invoke();
    gpu::PresentParameters& params = context_->GetPresentParameters();
    if (settings) params.windowed = settings->windowed != 0;
    // On failure the second callback is not called and the default-pool objects stay released. A
    // later attempt calls `lost` again, so that callback has to cope with objects it has already
    // released.
    if (gpu::Failed(gpu_->Reset(&params))) return false;
    if (reset) reset->Invoke();
    return true;
}

void RenderDeviceD3D9::OnDeviceLost() {
    if (!stack_) return;
    // Only the GPU objects go; the records stay in the stack, as OnDeviceReset() needs their sizes
    // and formats. ReleaseTexture() would remove the records too, so it is not used here.
    stack_->ForEachRecord(this, [](RenderDevice*, DefaultPoolRecord& record) {
        if (record.resource) record.resource->ReleaseGpuObject();
    });
}

void RenderDeviceD3D9::OnDeviceReset() {
    // A reset puts the device's states back to its own defaults. UnbindAll() marked the cached
    // states before the reset, so the engine's defaults are all considered afresh here.
    SetDefaultRenderStates();
    if (!stack_) return;
    // Rebuilds each recorded object from its stored description. The creating methods of this
    // class add a record only when FindRecord() finds none, so rebuilding does not add to the
    // records being walked.
    stack_->ForEachRecord(this, [](RenderDevice*, DefaultPoolRecord& r) {
        if (!r.resource) return;
        switch (r.kind) {
        case kDefaultPoolTexture:
            r.resource->Create(r.textureKind, r.width, r.height, r.depth, r.format, r.levels, r.pool, r.flags);
            break;
        case kDefaultPoolRenderTarget:
            r.resource->CreateRenderTarget(r.width, r.height, r.format, ResourcePool::Managed, r.cube != 0);
            break;
        case kDefaultPoolDepthStencil:
            r.resource->CreateDepthStencil(r.width, r.height, r.format);
            break;
        default:
            break;
        }
    });
}

// ---- Pictures ----

void RenderDeviceD3D9::SaveBackBuffer(const char* fileName, ImageFileFormat format) {
    if (!gpu_ || !fileName) return;
    gpu::Surface* back = nullptr;
    // GetBackBuffer() hands over a reference, which is released after the file is written; a back
    // buffer still referenced would stand in the way of a later reset.
    if (gpu::Failed(gpu_->GetBackBuffer(0, &back))) return;
    gpu::SaveSurfaceToFile(
        gpu_, fileName,
        static_cast<gpu::ImageFileType>(Tables::kImageFileFormat.Forward(static_cast<std::int32_t>(format))), back);
    back->Release();
}

void RenderDeviceD3D9::SaveTexture(const char* fileName, Texture* texture, ImageFileFormat format) {
    if (!gpu_ || !fileName || !texture || !texture->GetGpuTexture()) return;
    gpu::SaveTextureToFile(
        gpu_, fileName,
        static_cast<gpu::ImageFileType>(Tables::kImageFileFormat.Forward(static_cast<std::int32_t>(format))),
        texture->GetGpuTexture());
}

void RenderDeviceD3D9::GenerateMipmaps(Texture* texture) {
    if (texture && texture->GetGpuTexture()) gpu::FilterTexture(texture->GetGpuTexture());
}

// ---- Declarations and buffers ----

bool RenderDeviceD3D9::CreateVertexDeclaration(VertexDeclaration* declaration, const VertexElement* elements) {
    if (!gpu_ || !declaration || !elements) return false;
    // The caller's list ends with an element whose stream is kVertexElementEnd. The loop stops one
    // short of the array's size to leave room for the GPU end mark.
    gpu::VertexElement list[gpu::kMaxDeclElements];
    std::uint32_t n = 0;
    for (; n < gpu::kMaxDeclElements - 1 && elements[n].stream != kVertexElementEnd; ++n) {
        const VertexElement& e = elements[n];
        const auto type = static_cast<std::int32_t>(e.type);
        const auto usage = static_cast<std::int32_t>(e.usage);
        // The limits come from the narrower GPU fields and the table sizes: 17 types and 13
        // usages. An offset of 65536 would wrap to 0 in 16 bits, so one bad element refuses the
        // whole declaration before anything is created.
        if (e.stream < 0 || e.offset < 0 || e.offset > 0xFFFF || type < 0 || type >= 17 || usage < 0 ||
            usage >= 13 || static_cast<std::int32_t>(e.method) != 0 || e.usageIndex < 0 || e.usageIndex > 255)
            return false;
        list[n] = gpu::VertexElement{static_cast<std::uint16_t>(e.stream), static_cast<std::uint16_t>(e.offset),
                                     static_cast<gpu::DeclType>(Tables::kDeclType.Forward(type)),
                                     static_cast<gpu::DeclMethod>(Tables::kDeclMethod.Forward(0)),
                                     static_cast<gpu::DeclUsage>(Tables::kDeclUsage.Forward(usage)),
                                     static_cast<std::uint8_t>(e.usageIndex)};
    }
    list[n] = gpu::kDeclEnd;
    gpu::VertexDeclaration* made = nullptr;
    if (gpu::Failed(gpu_->CreateVertexDeclaration(list, &made))) return false;
    // The declaration takes over the reference from the creation call, so none is released here.
    declaration->AdoptGpuDeclaration(made);
    return true;
}

void RenderDeviceD3D9::ReleaseVertexDeclaration(VertexDeclaration* declaration) {
    // Adopting null drops the GPU declaration and needs no GPU device, so this works during
    // shutdown as well.
    if (declaration) declaration->AdoptGpuDeclaration(nullptr);
}

namespace {

// Copies a new buffer's first contents in with one lock of the whole buffer.
void Fill(gpu::Buffer* buffer, const void* data, std::size_t length, bool isStatic) {
    // Offset 0 with size 0 locks the whole buffer. A dynamic buffer is locked with discard, since
    // nothing in a new buffer is worth keeping; that flag belongs to dynamic buffers, so a static
    // one gets none. Without data the contents stay undefined.
    void* bits = nullptr;
    if (!data || gpu::Failed(buffer->Lock(0, 0, &bits, isStatic ? 0 : gpu::kLockDiscard | gpu::kLockNoSysLock)))
        return;
    std::memcpy(bits, data, length);
    buffer->Unlock();
}

} // namespace

bool RenderDeviceD3D9::CreateVertexBuffer(VertexBuffer* buffer, const void* data, std::int32_t count,
                                          std::int32_t stride, std::uint8_t isStatic) {
    if (!gpu_ || !buffer || count <= 0 || stride <= 0) return false;
    // Multiplied in 64 bits because the product can pass 32: 70000 vertices of 70000 bytes would
    // be 4900000000. Lengths above 0x7FFFFFFF are refused, since the engine counts bytes in signed
    // 32-bit integers.
    const std::int64_t length = static_cast<std::int64_t>(count) * stride;
    if (length > 0x7FFFFFFF) return false;
    // Static buffers live in the managed pool, which survives a reset. Dynamic ones go to the
    // default pool and get no record in the stack, so their owners must release them before a
    // reset and create them again after it.
    const std::uint32_t usage = isStatic ? gpu::kUsageWriteOnly : gpu::kUsageDynamic | gpu::kUsageWriteOnly;
    gpu::VertexBuffer* made = nullptr;
    if (gpu::Failed(gpu_->CreateVertexBuffer(static_cast<std::uint32_t>(length), usage,
                                             isStatic ? gpu::Pool::Managed : gpu::Pool::Default, &made)))
        return false;
    Fill(made, data, static_cast<std::size_t>(length), isStatic != 0);
    buffer->AdoptGpuObject(made);
    return true;
}

void RenderDeviceD3D9::ReleaseVertexBuffer(VertexBuffer* buffer) {
    if (buffer) buffer->ReleaseGpuObject();
}

namespace {

// Offset and size are in bytes; 0 for both means the whole buffer. On success `*data` points to
// the memory until the matching unlock.
bool LockBuffer(gpu::Buffer* buffer, void** data, std::int32_t offset, std::int32_t size, LockMode mode) {
    if (!buffer || !data || offset < 0 || size < 0) return false;
    std::uint32_t flags = Tables::kLockMode.Forward(static_cast<std::int32_t>(mode));
    // Lets the system keep running normally during the lock. It is added for default-pool buffers,
    // which are the dynamic ones made above.
    if (buffer->GetPool() == gpu::Pool::Default) flags |= gpu::kLockNoSysLock;
    return gpu::Succeeded(
        buffer->Lock(static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size), data, flags));
}

} // namespace

bool RenderDeviceD3D9::LockVertexBuffer(VertexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                                        LockMode mode) {
    return buffer && LockBuffer(buffer->GetGpuBuffer(), data, offset, size, mode);
}

void RenderDeviceD3D9::UnlockVertexBuffer(VertexBuffer* buffer) {
    if (buffer && buffer->GetGpuBuffer()) buffer->GetGpuBuffer()->Unlock();
}

bool RenderDeviceD3D9::CreateIndexBuffer(IndexBuffer* buffer, const void* data, std::int32_t count,
                                         std::int32_t indexSize, std::uint8_t isStatic) {
    // Indices are 16 or 32 bits wide and nothing else. Any other size would
    // make a buffer of count x size bytes read as 32-bit indices: a size of 1
    // or 3 gives draws that read past its end, so such a request is refused.
    if (!gpu_ || !buffer || count <= 0 || (indexSize != 2 && indexSize != 4)) return false;
    // The same 64-bit check as for vertex buffers: 600 million indices of 4 bytes would be
    // 2400000000 bytes, past the signed 32-bit limit, and are refused.
    const std::int64_t length = static_cast<std::int64_t>(count) * indexSize;
    if (length > 0x7FFFFFFF) return false;
    const std::uint32_t usage = isStatic ? gpu::kUsageWriteOnly : gpu::kUsageDynamic | gpu::kUsageWriteOnly;
    gpu::IndexBuffer* made = nullptr;
    if (gpu::Failed(gpu_->CreateIndexBuffer(static_cast<std::uint32_t>(length), usage,
                                            indexSize == 2 ? gpu::Format::Index16 : gpu::Format::Index32,
                                            isStatic ? gpu::Pool::Managed : gpu::Pool::Default, &made)))
        return false;
    Fill(made, data, static_cast<std::size_t>(length), isStatic != 0);
    buffer->AdoptGpuObject(made);
    return true;
}

void RenderDeviceD3D9::ReleaseIndexBuffer(IndexBuffer* buffer) {
    if (buffer) buffer->ReleaseGpuObject();
}

bool RenderDeviceD3D9::LockIndexBuffer(IndexBuffer* buffer, void** data, std::int32_t offset, std::int32_t size,
                                       LockMode mode) {
    return buffer && LockBuffer(buffer->GetGpuBuffer(), data, offset, size, mode);
}

void RenderDeviceD3D9::UnlockIndexBuffer(IndexBuffer* buffer) {
    if (buffer && buffer->GetGpuBuffer()) buffer->GetGpuBuffer()->Unlock();
}

// ---- Textures ----

bool RenderDeviceD3D9::CreateTexture(Texture* texture, std::int32_t kind, std::int32_t* width, std::int32_t* height,
                                     std::int32_t* depth, PixelFormat* format, std::int32_t* levels, ResourcePool pool,
                                     std::uint32_t* flags) {
    // The flag is set before the arguments are checked, so it is no sign of success; use the
    // return value.
    if (flags) *flags |= kFlagsCreated;
    if (!gpu_ || !texture || !width || !height || !depth || !format || !levels) return false;
    // Zero levels is allowed and asks for a full mip chain; negative counts are refused before the
    // cast to unsigned would turn them into huge ones.
    if (kind < kTextureKind2D || kind > kTextureKindVolume || *levels < 0) return false;
    gpu::Texture* made = nullptr;
    // Size, level count and format may be adjusted to what the GPU device supports, so the request
    // and the result can differ.
    if (gpu::Failed(gpu::CreateTextureAdjusted(
            gpu_, GpuTextureType(kind), static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height),
            static_cast<std::uint32_t>(*depth), static_cast<std::uint32_t>(*levels), 0, Tables::ToGpu(*format),
            static_cast<gpu::Pool>(Tables::kResourcePool.Forward(static_cast<std::int32_t>(pool))), &made)))
        return false;
    // The real values are written back through the caller's pointers, since locking and copying
    // depend on them. Depth is reported as 0 for anything but a volume, even though the GPU
    // description may say 1.
    const gpu::Texture::Desc& desc = made->GetDesc();
    *width = static_cast<std::int32_t>(desc.width);
    *height = static_cast<std::int32_t>(desc.height);
    *depth = kind == kTextureKindVolume ? static_cast<std::int32_t>(desc.depth) : 0;
    *levels = static_cast<std::int32_t>(made->GetLevelCount());
    *format = Tables::FromGpu(desc.format);
    texture->AdoptGpuObject(made);
    // Default-pool textures are lost in a reset, so what is needed to rebuild them is recorded,
    // using the adjusted values. An existing record is kept, which is the case when
    // OnDeviceReset() makes the texture again.
    if (pool == ResourcePool::Default && stack_ && !stack_->FindRecord(texture)) {
        DefaultPoolRecord record;
        record.kind = kDefaultPoolTexture;
        record.textureKind = kind;
        record.width = *width;
        record.height = *height;
        record.format = *format;
        record.depth = *depth;
        record.levels = *levels;
        record.pool = pool;
        record.flags = flags ? *flags : kFlagsCreated;
        stack_->AddRecord(texture, record);
    }
    return true;
}

bool RenderDeviceD3D9::CreateTextureFromMemory(Texture* texture, std::int32_t kind, const void* data,
                                               std::int32_t byteSize, std::int32_t* width, std::int32_t* height,
                                               std::int32_t* depth, PixelFormat* format, std::int32_t* levels,
                                               std::uint32_t* flags) {
    if (flags) *flags |= kFlagsCreated;
    // Width, height and depth are results only, while format and levels are also read as requests.
    if (!gpu_ || !texture || !data || byteSize <= 0 || !width || !height || !depth || !format || !levels) return false;
    if (kind < kTextureKind2D || kind > kTextureKindVolume || *levels < 0) return false;
    gpu::Texture* made = nullptr;
    // The managed pool keeps its own copy and survives a reset, so unlike CreateTexture() this
    // adds no record to the stack.
    if (gpu::Failed(gpu::CreateTextureFromFileInMemory(gpu_, GpuTextureType(kind), data,
                                                       static_cast<std::size_t>(byteSize),
                                                       static_cast<std::uint32_t>(*levels), Tables::ToGpu(*format),
                                                       gpu::Pool::Managed, &made)))
        return false;
    const gpu::Texture::Desc& desc = made->GetDesc();
    *width = static_cast<std::int32_t>(desc.width);
    *height = static_cast<std::int32_t>(desc.height);
    *depth = kind == kTextureKindVolume ? static_cast<std::int32_t>(desc.depth) : 0;
    *levels = static_cast<std::int32_t>(made->GetLevelCount());
    *format = Tables::FromGpu(desc.format);
    texture->AdoptGpuObject(made);
    return true;
}

// Ends a pending lock, frees the GPU object, then forgets the record. If the record stayed, the
// next OnDeviceReset() would create the texture again after its owner had given it up.
void RenderDeviceD3D9::ReleaseTexture(Texture* texture) {
    if (!texture) return;
    {
        // The inner block limits the mutex to the map, so it is no longer held when the texture is
        // released.
        std::lock_guard<std::mutex> hold(locksMutex_);
        auto it = locks_.find(texture);
        if (it != locks_.end()) {
            it->second->UnlockRect();
            it->second->Release();
            locks_.erase(it);
        }
    }
    texture->ReleaseGpuObject();
    if (stack_) stack_->RemoveRecord(texture);
}

bool RenderDeviceD3D9::LockTexture(Texture* texture, std::int32_t level, void** bits, std::int32_t* pitch,
                                   const float* rect, LockMode mode) {
    if (!texture || !bits || !pitch || level < 0) return false;
    gpu::Texture* t = texture->GetGpuTexture();
    if (!t) return false;
    std::lock_guard<std::mutex> hold(locksMutex_);
    // The map has room for one surface per texture, so a second lock is refused even for another
    // level. The mutex is held from this test to the insertion, so two threads cannot both get
    // through.
    if (locks_.count(texture)) return false;
    gpu::Surface* surface = nullptr;
    if (gpu::Failed(t->GetSurfaceLevel(static_cast<std::uint32_t>(level), &surface))) return false;
    gpu::Rect area;
    if (rect)
        area = gpu::Rect{static_cast<std::int32_t>(rect[0]), static_cast<std::int32_t>(rect[1]),
                         static_cast<std::int32_t>(rect[2]), static_cast<std::int32_t>(rect[3])};
    gpu::LockedRect locked;
    // A null rectangle locks the whole level. Given coordinates are edges, not a size, and their
    // fractions were cut off by the casts.
    if (gpu::Failed(surface->LockRect(rect ? &area : nullptr,
                                      Tables::kLockMode.Forward(static_cast<std::int32_t>(mode)), &locked))) {
        // Without an entry in the map UnlockTexture() would not find this surface, so its
        // reference has to be dropped here.
        surface->Release();
        return false;
    }
    *bits = locked.bits;
    *pitch = locked.pitch;
    // The map takes over the surface's reference and returns it in UnlockTexture(),
    // ReleaseTexture() or Release().
    locks_[texture] = surface;
    return true;
}

void RenderDeviceD3D9::UnlockTexture(Texture* texture) {
    std::lock_guard<std::mutex> hold(locksMutex_);
    auto it = locks_.find(texture);
    // Unlocking a texture that is not locked does nothing, so an unmatched call does no harm.
    if (it == locks_.end()) return;
    it->second->UnlockRect();
    it->second->Release();
    locks_.erase(it);
}

std::int32_t RenderDeviceD3D9::GetTexelOffset(Texture* texture, std::int32_t x, std::int32_t y, std::int32_t pitch,
                                              std::int32_t) {
    if (!texture) return 0;
    const PixelFormat format = texture->GetFormat();
    if (IsBlockCompressed(format)) return x * PixelFormatBits(format) / 8 + y * pitch;
    // For a 4-byte format with a pitch of 256, texel (3, 2) lies at 3 * 4 + 2 * 256 = 524. The
    // pitch must be the one LockTexture() returned for that level, as rows can be padded beyond
    // width times texel size.
    return x * PixelFormatBytes(format) + y * pitch;
}

// ---- Shaders ----

namespace {

gpu::ConstantTable* TableOf(const gpu::Shader* shader) {
    std::uint32_t size = 0;
    // Asked with a null pointer, GetFunction() reports just the size; the second call fills a
    // buffer of that size.
    shader->GetFunction(nullptr, &size);
    std::vector<std::uint8_t> function(size);
    shader->GetFunction(function.data(), &size);
    // Stays null if no table can be made. The shader is then still created, but ResolveHandle()
    // fails for it and constants set by name are ignored.
    gpu::ConstantTable* table = nullptr;
    gpu::CreateConstantTable(shader->Stage(), function.data(), function.size(), &table);
    return table;
}

} // namespace

bool RenderDeviceD3D9::CreateVertexShader(VertexShader* shader, const void* code, std::int32_t size) {
    if (!gpu_ || !shader || !code || size <= 0) return false;
    gpu::VertexShader* made = nullptr;
    if (gpu::Failed(gpu_->CreateVertexShader(code, static_cast<std::size_t>(size), &made))) return false;
    shader->AdoptGpuObject(made);
    // The table is built from the code the GPU shader reports, so it comes after creation. The
    // engine shader takes over both objects.
    shader->AdoptConstantTable(TableOf(made));
    return true;
}

bool RenderDeviceD3D9::CreatePixelShader(PixelShader* shader, const void* code, std::int32_t size) {
    if (!gpu_ || !shader || !code || size <= 0) return false;
    gpu::PixelShader* made = nullptr;
    if (gpu::Failed(gpu_->CreatePixelShader(code, static_cast<std::size_t>(size), &made))) return false;
    shader->AdoptGpuObject(made);
    shader->AdoptConstantTable(TableOf(made));
    return true;
}

// Also serves pixel shaders, as both steps work on the common Shader class. Afterwards the shader
// has no table, so setting its constants by name does nothing.
void RenderDeviceD3D9::ReleaseVertexShader(Shader* shader) {
    if (!shader) return;
    shader->AdoptConstantTable(nullptr);
    shader->ReleaseGpuObject();
}

void RenderDeviceD3D9::ReleasePixelShader(Shader* shader) { ReleaseVertexShader(shader); }

// ---- Surface copies ----

namespace {

// The level-0 surface of a texture whose size matches `source` and whose
// format is not block-compressed; null otherwise.
gpu::Surface* MatchingLevel0(Texture* texture, gpu::Surface* source) {
    gpu::Texture* t = texture ? texture->GetGpuTexture() : nullptr;
    if (!t || !source) return nullptr;
    gpu::SurfaceDesc level;
    // Size must match exactly because the copy does not scale, and block-compressed formats are
    // refused as copy targets.
    t->GetLevelDesc(0, &level);
    const gpu::SurfaceDesc& from = source->GetDesc();
    if (level.width != from.width || level.height != from.height || IsBlockCompressed(Tables::FromGpu(level.format)))
        return nullptr;
    gpu::Surface* surface = nullptr;
    // The reference that comes with the surface passes to the caller, who puts it in a Ref that
    // releases it.
    t->GetSurfaceLevel(0, &surface);
    return surface;
}

} // namespace

bool RenderDeviceD3D9::CopyBackBufferToTexture(Texture* texture) {
    if (!gpu_ || !texture) return false;
    gpu::Ref<gpu::Surface> back;
    // The Ref objects release both surfaces on each way out, so no reference to the back buffer
    // outlives the call and blocks a reset.
    if (gpu::Failed(gpu_->GetBackBuffer(0, back.Out()))) return false;
    gpu::Ref<gpu::Surface> level(MatchingLevel0(texture, back.Get()));
    return level && gpu::Succeeded(gpu_->CopySurface(back.Get(), level.Get()));
}

bool RenderDeviceD3D9::CopyDepthToTexture(Texture* texture) {
    if (!gpu_ || !texture) return false;
    gpu::Ref<gpu::Surface> depth;
    // When no depth surface is bound, the failed call or the null check in MatchingLevel0() makes
    // this return false.
    if (gpu::Failed(gpu_->GetDepthStencilSurface(depth.Out()))) return false;
    gpu::Ref<gpu::Surface> level(MatchingLevel0(texture, depth.Get()));
    return level && gpu::Succeeded(gpu_->CopySurface(depth.Get(), level.Get()));
}

bool RenderDeviceD3D9::CopyTexture(Texture* destination, Texture* source) {
    if (!gpu_ || !destination || !source || !destination->GetGpuTexture() || !source->GetGpuTexture()) return false;
    gpu::Ref<gpu::Surface> from;
    gpu::Ref<gpu::Surface> to;
    // Copies level 0 only, and makes no size or format check of its own: whether the two surfaces
    // fit is left to CopySurface(), whose result is returned.
    if (gpu::Failed(source->GetGpuTexture()->GetSurfaceLevel(0, from.Out())) ||
        gpu::Failed(destination->GetGpuTexture()->GetSurfaceLevel(0, to.Out())))
        return false;
    return gpu::Succeeded(gpu_->CopySurface(from.Get(), to.Get()));
}

bool RenderDeviceD3D9::CopyTextureLevels(Texture* destination, Texture* source) {
    if (!destination || !source || !destination->GetGpuTexture() || !source->GetGpuTexture()) return false;
    // The rows are copied as plain bytes, so size, level count and format must be equal.
    // Block-compressed formats are refused because their rows of memory do not correspond to rows
    // of texels.
    if (destination->GetLevels() != source->GetLevels() || destination->GetWidth() != source->GetWidth() ||
        destination->GetHeight() != source->GetHeight() || destination->GetFormat() != source->GetFormat() ||
        IsBlockCompressed(source->GetFormat()))
        return false;
    const std::int32_t bytes = PixelFormatBytes(source->GetFormat());
    std::int32_t w = source->GetWidth();
    std::int32_t h = source->GetHeight();
    for (std::int32_t level = 0; level < source->GetLevels(); ++level) {
        void* from = nullptr;
        void* to = nullptr;
        std::int32_t fromPitch = 0;
        std::int32_t toPitch = 0;
        if (!LockTexture(source, level, &from, &fromPitch, nullptr, LockMode::ReadOnly)) return false;
        // Discard is right for the target since each row of the level is overwritten. Passing one
        // texture as both source and destination fails here, because a texture can be locked once.
        if (!LockTexture(destination, level, &to, &toPitch, nullptr, LockMode::Discard)) {
            // The source is already locked at this point; left so, later attempts to lock it would
            // be refused.
            UnlockTexture(source);
            return false;
        }
        // Rows are copied one at a time because the two pitches may differ. Only the texels are
        // copied, not the padding after them.
        for (std::int32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<std::uint8_t*>(to) + GetTexelOffset(destination, 0, y, toPitch, level),
                        static_cast<const std::uint8_t*>(from) + GetTexelOffset(source, 0, y, fromPitch, level),
                        static_cast<std::size_t>(w) * bytes);
        UnlockTexture(destination);
        UnlockTexture(source);
        // Each level halves the size, rounding down but not below 1: 8 x 2 is followed by 4 x 1, 2
        // x 1 and 1 x 1. Without the limit the height would reach 0 and nothing would be copied.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return true;
}

bool RenderDeviceD3D9::CreateDepthStencil(Texture* holder, std::int32_t width, std::int32_t height, PixelFormat format,
                                          std::int32_t* levels, std::uint32_t* flags) {
    if (!gpu_ || !holder || width <= 0 || height <= 0 || !context_) return false;
    gpu::Surface* made = nullptr;
    // The multisample type is that of the back buffer, because Direct3D 9 requires a depth surface
    // and the colour target used with it to have the same one.
    if (gpu::Failed(gpu_->CreateDepthStencilSurface(static_cast<std::uint32_t>(width),
                                                    static_cast<std::uint32_t>(height), Tables::ToGpu(format),
                                                    context_->GetPresentParameters().multiSampleType, 0, true, &made)))
        return false;
    holder->AdoptGpuObject(made);
    if (levels) *levels = 0;
    if (flags) *flags |= kFlagsCreated;
    // Depth surfaces live in the default pool and are lost in a reset, so the description is
    // recorded. It has no texture kind, hence -1; the record's own kind tells OnDeviceReset() how
    // to rebuild it.
    if (stack_ && !stack_->FindRecord(holder)) {
        DefaultPoolRecord record;
        record.kind = kDefaultPoolDepthStencil;
        record.textureKind = -1;
        record.width = width;
        record.height = height;
        record.format = format;
        record.flags = flags ? *flags : kFlagsCreated;
        stack_->AddRecord(holder, record);
    }
    return true;
}

bool RenderDeviceD3D9::CreateRenderTargetTexture(Texture* texture, std::int32_t width, std::int32_t height,
                                                 PixelFormat format, std::int32_t* levels, std::uint32_t* flags,
                                                 std::uint8_t cube) {
    if (!gpu_ || !texture || width <= 0 || height <= 0) return false;
    gpu::Texture* made = nullptr;
    // A cube takes its edge length from `width` alone. Both forms have a single level and sit in
    // the default pool, as render targets must in Direct3D 9.
    const gpu::Result r =
        cube ? gpu_->CreateCubeTexture(static_cast<std::uint32_t>(width), 1, gpu::kUsageRenderTarget,
                                       Tables::ToGpu(format), gpu::Pool::Default, &made)
             : gpu_->CreateTexture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 1,
                                   gpu::kUsageRenderTarget, Tables::ToGpu(format), gpu::Pool::Default, &made);
    if (gpu::Failed(r)) return false;
    texture->AdoptGpuObject(made);
    if (levels) *levels = 0;
    if (flags) *flags |= kFlagsCreated;
    // Recorded for OnDeviceReset() with the cube flag, so that the same form is rebuilt. As
    // elsewhere, a record that already exists is left alone.
    if (stack_ && !stack_->FindRecord(texture)) {
        DefaultPoolRecord record;
        record.kind = kDefaultPoolRenderTarget;
        record.textureKind = -1;
        record.width = width;
        record.height = height;
        record.format = format;
        record.cube = cube ? 1 : 0;
        record.flags = flags ? *flags : kFlagsCreated;
        stack_->AddRecord(texture, record);
    }
    return true;
}

// The caller owns the result and passes it to SetCurrentRenderDevice(), which runs Initialise().
// Create the graphics system first: without one the context gets no GPU device, yet the returned
// pointer is not null, so test GetD3DDevice() to learn whether creation worked.
RenderDevice* CreateRenderDevice(const RenderDeviceDesc& desc) {
    D3DSystem* system = D3DSystem::GetInstance();
    auto* context = new D3DDeviceContext(system ? system->GetSystem() : nullptr, desc.window);
    if (system) context->CreateDevice(desc);
    return new RenderDeviceD3D9(context);
}

} // namespace Magic::RenderCore
