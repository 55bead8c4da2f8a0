// The shared part of the GPU stand-in's devices: state keeping, argument
// checks, object creation and the lost/reset protocol.
#include "platform/gpu/device_core.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/gpu/format_info.h"

namespace platform::gpu {

namespace {

// Index formats have a size per element but hold no colours, so they are ruled out by name
// alongside depth formats and formats with no size.
bool IsColourFormat(Format format) {
    const FormatInfo& info = GetFormatInfo(format);
    return info.bitsPerPixel != 0 && !info.depth && format != Format::Index16 && format != Format::Index32;
}

// Both use four bytes per texel in the same order; they differ in whether the top byte carries
// alpha.
bool IsArgb32(Format format) { return format == Format::A8R8G8B8 || format == Format::X8R8G8B8; }

// The texel bytes of a surface that keeps its contents, or null.
const Texture* ContentsOf(const Surface* surface) {
    const Texture* texture = surface ? surface->GetContainer() : nullptr;
    return texture && texture->HasContents() ? texture : nullptr;
}

} // namespace

// The constructing thread is recorded as the render thread.
DeviceCore::DeviceCore(std::shared_ptr<ObjectTracker> tracker, const PresentParameters& params)
    : tracker_(std::move(tracker)), params_(params), renderThread_(std::this_thread::get_id()) {}

DeviceCore::~DeviceCore() = default;

Result DeviceCore::Start() {
    // Surfaces come first because ResetState binds backBuffer_ and autoDepthStencil_ as the
    // current targets.
    MakeImplicitSurfaces();
    ResetState();
    return kOk;
}

void DeviceCore::MakeImplicitSurfaces() {
    SurfaceDesc colour;
    colour.format = params_.backBufferFormat;
    colour.usage = kUsageRenderTarget;
    colour.pool = Pool::Default;
    colour.width = params_.backBufferWidth;
    colour.height = params_.backBufferHeight;
    colour.multiSample = params_.multiSampleType;
    backBuffer_.Reset(new Surface(tracker_, colour, true));
    // Dropped before the test, so a reset that turns automatic depth off leaves no old depth
    // surface behind.
    autoDepthStencil_.Reset();
    if (params_.enableAutoDepthStencil) {
        // Starting from the colour description gives both surfaces the same size, pool and sample
        // count.
        SurfaceDesc depth = colour;
        depth.format = params_.autoDepthStencilFormat;
        depth.usage = kUsageDepthStencil;
        autoDepthStencil_.Reset(new Surface(tracker_, depth, true));
    }
}

// States are stored as raw 32-bit words, so enums are cast and floats keep their bit pattern.
// ZEnable depends on params_, which must therefore be current before ResetState runs. A state
// without a case starts at 0.
std::uint32_t DeviceCore::DefaultRenderState(RenderStateType state) const {
    switch (state) {
    case RenderStateType::ZEnable:
        return params_.enableAutoDepthStencil ? 1 : 0;
    case RenderStateType::FillMode:
        return static_cast<std::uint32_t>(FillMode::Solid);
    case RenderStateType::ShadeMode:
        return static_cast<std::uint32_t>(ShadeMode::Gouraud);
    case RenderStateType::ZWriteEnable:
    case RenderStateType::MultiSampleAntialias:
        return 1;
    case RenderStateType::SrcBlend:
        return static_cast<std::uint32_t>(Blend::One);
    case RenderStateType::DestBlend:
        return static_cast<std::uint32_t>(Blend::Zero);
    case RenderStateType::CullMode:
        return static_cast<std::uint32_t>(CullMode::CCW);
    case RenderStateType::ZFunc:
        return static_cast<std::uint32_t>(CompareFunc::LessEqual);
    case RenderStateType::AlphaFunc:
    case RenderStateType::StencilFunc:
        return static_cast<std::uint32_t>(CompareFunc::Always);
    case RenderStateType::StencilFail:
    case RenderStateType::StencilZFail:
    case RenderStateType::StencilPass:
        return static_cast<std::uint32_t>(StencilOp::Keep);
    case RenderStateType::StencilMask:
    case RenderStateType::StencilWriteMask:
        return 0xFFFFFFFFu;
    case RenderStateType::PointSize:
        // The bits of 1.0f, 0x3F800000, not the integer 1.
        return std::bit_cast<std::uint32_t>(1.0f);
    case RenderStateType::ColorWriteEnable:
        return 0xF;
    default:
        return 0;
    }
}

// Puts all device state back to its starting values. It runs at Start and after a successful
// Reset, in both cases after the implicit surfaces have been made.
void DeviceCore::ResetState() {
    for (std::uint32_t s = 0; s < kRenderStateSlots; ++s)
        renderStates_[s] = DefaultRenderState(static_cast<RenderStateType>(s));
    for (Sampler& sampler : samplers_) {
        sampler.texture.Reset();
        // Sampler states not set below start at 0.
        sampler.states.fill(0);
        sampler.states[static_cast<std::uint32_t>(SamplerStateType::AddressU)] =
            static_cast<std::uint32_t>(TextureAddress::Wrap);
        sampler.states[static_cast<std::uint32_t>(SamplerStateType::AddressV)] =
            static_cast<std::uint32_t>(TextureAddress::Wrap);
        sampler.states[static_cast<std::uint32_t>(SamplerStateType::AddressW)] =
            static_cast<std::uint32_t>(TextureAddress::Wrap);
        sampler.states[static_cast<std::uint32_t>(SamplerStateType::MagFilter)] =
            static_cast<std::uint32_t>(TextureFilter::Point);
        sampler.states[static_cast<std::uint32_t>(SamplerStateType::MinFilter)] =
            static_cast<std::uint32_t>(TextureFilter::Point);
    }
    declaration_.Reset();
    // A fresh Stream lets go of the buffer and also restores the offset, stride and frequency
    // defaults.
    for (Stream& stream : streams_) stream = Stream{};
    indices_.Reset();
    vertexShader_.Reset();
    pixelShader_.Reset();
    vertexFloats_.fill(0.0f);
    pixelFloats_.fill(0.0f);
    vertexInts_.fill(0);
    pixelInts_.fill(0);
    vertexBools_.fill(0);
    pixelBools_.fill(0);
    // One new version stamps every register, and the float ranges are widened to the full files. A
    // backend that compares stamps or reads the ranges then sees everything as changed, including
    // registers that already held zero.
    ++constantsVersion_;
    vertexFloatChanged_.fill(constantsVersion_);
    pixelFloatChanged_.fill(constantsVersion_);
    smallFileChanged_.fill(constantsVersion_);
    vertexFloatDirty_.Add(0, kVertexFloatRegisters);
    pixelFloatDirty_.Add(0, kPixelFloatRegisters);
    for (auto& target : renderTargets_) target.Reset();
    // Slot 0 is filled again at once because SetViewport reads its size without a null check; the
    // other slots stay empty.
    renderTargets_[0] = backBuffer_;
    depthStencil_ = autoDepthStencil_;
    viewport_ = Viewport{0, 0, params_.backBufferWidth, params_.backBufferHeight, 0.0f, 1.0f};
    scissor_ = Rect{0, 0, static_cast<std::int32_t>(params_.backBufferWidth),
                    static_cast<std::int32_t>(params_.backBufferHeight)};
    inScene_ = false;
    // Called last, when all of the state above has its new values.
    StateReset();
}

// ---- Lifecycle ----

Result DeviceCore::TestCooperativeLevel() {
    // Loss is sticky: once the window has been lost, lost_ stays set after the window returns,
    // until a Reset succeeds. kErrDeviceLost tells the caller to wait, kErrDeviceNotReset that
    // Reset may be tried now.
    if (WindowLost()) lost_ = true;
    if (!lost_) return kOk;
    if (lostHeld_ || WindowLost()) return kErrDeviceLost;
    return kErrDeviceNotReset;
}

// While held, TestCooperativeLevel and Reset both answer kErrDeviceLost. Calling again with false
// lifts the hold but still leaves the device lost, so a Reset is needed before drawing resumes.
void DeviceCore::ForceDeviceLost(bool held) {
    BeforeStateChange();
    lost_ = true;
    lostHeld_ = held;
}

// Order matters: the checks, then the backend's change, then params_, the surfaces and the states
// built from it. lost_ is cleared only when all of that is done, so a reset that fails partway
// leaves draws suppressed.
Result DeviceCore::Reset(PresentParameters* params) {
    if (!params) return kErrInvalidCall;
    if (lostHeld_ || WindowLost()) return kErrDeviceLost;
    // As on the device the engine was written for: everything made in the
    // default pool must be gone first, so that the caller rebuilds it.
    if (tracker_->DefaultPoolObjects() > 0) {
        // The refusal also marks the device lost, even if it was working before the call.
        lost_ = true;
        return kErrInvalidCall;
    }
    BeforeStateChange();
    PresentParameters next = *params;
    // Zero or Unknown means "keep the current value". With a 1280x720 back buffer, a request for
    // 0x0 stays 1280x720, and the filled-in values are written back to the caller on success.
    if (next.backBufferWidth == 0) next.backBufferWidth = params_.backBufferWidth;
    if (next.backBufferHeight == 0) next.backBufferHeight = params_.backBufferHeight;
    if (next.backBufferFormat == Format::Unknown) next.backBufferFormat = params_.backBufferFormat;
    // params_ is still the old set here, so a failure keeps the parameters that last worked.
    const Result r = ApplyPresentParameters(next);
    if (Failed(r)) {
        lost_ = true;
        return r;
    }
    params_ = next;
    *params = next;
    MakeImplicitSurfaces();
    ResetState();
    lost_ = false;
    return kOk;
}

Result DeviceCore::Present() {
    // The window is asked on each call, so a loss can first show up here. The frame is then not
    // presented and the caller learns of it from the result.
    if (WindowLost()) lost_ = true;
    if (lost_) return kErrDeviceLost;
    BeforeStateChange();
    return PresentFrame();
}

Result DeviceCore::BeginScene() {
    if (inScene_) return kErrInvalidCall;
    inScene_ = true;
    return kOk;
}

Result DeviceCore::EndScene() {
    if (!inScene_) return kErrInvalidCall;
    // Comes before the flag changes, so the hook still runs inside the scene.
    BeforeStateChange();
    inScene_ = false;
    return kOk;
}

Result DeviceCore::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) {
    // At least one flag must be given, and no bits outside the three known ones.
    if ((flags & ~(kClearTarget | kClearZBuffer | kClearStencil)) != 0 || flags == 0) return kErrInvalidCall;
    // Clearing depth or stencil needs a bound depth surface, and stencil also a format that has
    // stencil bits. This test must stay ahead of the next one, which dereferences the surface.
    if ((flags & (kClearZBuffer | kClearStencil)) && !depthStencil_) return kErrInvalidCall;
    if ((flags & kClearStencil) && !GetFormatInfo(depthStencil_->GetDesc().format).stencil) return kErrInvalidCall;
    // On a lost device a valid clear is dropped and reported as done; the argument checks above
    // still report errors. The draws follow the same pattern.
    if (lost_) return kOk;
    BeforeStateChange();
    return ClearTargets(flags, argb, z, stencil);
}

Result DeviceCore::GetDeviceCaps(DeviceCaps* out) {
    if (!out) return kErrInvalidCall;
    *out = DeviceCaps{};
    // The same limit MakeTexture enforces, so a size taken from the caps is accepted there.
    out->maxTextureWidth = MaxTextureSize();
    out->maxTextureHeight = MaxTextureSize();
    out->maxVolumeExtent = 2048;
    out->maxPrimitiveCount = 0xFFFFFF;
    out->maxVertexIndex = 0xFFFFFF;
    out->maxStreams = kMaxStreams;
    out->maxVertexShaderConst = kVertexFloatRegisters;
    out->maxAnisotropy = 16;
    out->vertexShaderVersion = 0x300;
    out->pixelShaderVersion = 0x300;
    return kOk;
}

// ---- States ----

Result DeviceCore::SetRenderState(RenderStateType state, std::uint32_t value) {
    const auto index = static_cast<std::uint32_t>(state);
    if (index >= kRenderStateSlots) return kErrInvalidCall;
    // Setting the value already held returns before BeforeStateChange, so repeated settings cost
    // the backend nothing. The other setters use the same shortcut, except SetRenderTarget.
    if (renderStates_[index] == value) return kOk;
    // The hook has to run while the old value is still in place, so it stands before the write
    // here and in every other setter.
    BeforeStateChange();
    renderStates_[index] = value;
    return kOk;
}

Result DeviceCore::GetRenderState(RenderStateType state, std::uint32_t* value) {
    const auto index = static_cast<std::uint32_t>(state);
    if (!value || index >= kRenderStateSlots) return kErrInvalidCall;
    *value = renderStates_[index];
    return kOk;
}

// Packs two separate number ranges into one array: pixel samplers first, vertex samplers after
// them. kVertexSampler0 + 1 becomes slot kPixelSamplers + 1, and numbers outside both ranges give
// -1.
int DeviceCore::SamplerSlot(std::uint32_t sampler) {
    if (sampler < kPixelSamplers) return static_cast<int>(sampler);
    if (sampler >= kVertexSampler0 && sampler < kVertexSampler0 + kVertexSamplers)
        return static_cast<int>(kPixelSamplers + sampler - kVertexSampler0);
    return -1;
}

Result DeviceCore::SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) {
    const int slot = SamplerSlot(sampler);
    const auto index = static_cast<std::uint32_t>(type);
    // State number 0 is refused as well as those past the end; the array keeps an unused slot 0 so
    // that states index it directly.
    if (slot < 0 || index == 0 || index >= kSamplerStateSlots) return kErrInvalidCall;
    if (samplers_[slot].states[index] == value) return kOk;
    BeforeStateChange();
    samplers_[slot].states[index] = value;
    return kOk;
}

Result DeviceCore::GetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t* value) {
    const int slot = SamplerSlot(sampler);
    const auto index = static_cast<std::uint32_t>(type);
    if (!value || slot < 0 || index == 0 || index >= kSamplerStateSlots) return kErrInvalidCall;
    *value = samplers_[slot].states[index];
    return kOk;
}

Result DeviceCore::SetTexture(std::uint32_t sampler, Texture* texture) {
    const int slot = SamplerSlot(sampler);
    if (slot < 0 || !Mine(texture)) return kErrInvalidCall;
    if (samplers_[slot].texture.Get() == texture) return kOk;
    BeforeStateChange();
    // Assign replaces the smart pointer's target, so the slot no longer refers to the earlier
    // texture.
    samplers_[slot].texture.Assign(texture);
    return kOk;
}

Result DeviceCore::SetViewport(const Viewport& viewport) {
    // Target 0 can be read without a null check because SetRenderTarget refuses to empty it and
    // ResetState fills it. The rectangle must fit inside that target, so bind the target before
    // setting the viewport.
    const SurfaceDesc& target = renderTargets_[0]->GetDesc();
    if (viewport.width == 0 || viewport.height == 0 || viewport.x + viewport.width > target.width ||
        viewport.y + viewport.height > target.height || viewport.minZ > viewport.maxZ)
        return kErrInvalidCall;
    if (std::memcmp(&viewport_, &viewport, sizeof viewport) == 0) return kOk;
    BeforeStateChange();
    viewport_ = viewport;
    return kOk;
}

Result DeviceCore::GetViewport(Viewport* out) {
    if (!out) return kErrInvalidCall;
    *out = viewport_;
    return kOk;
}

Result DeviceCore::SetScissorRect(const Rect& rect) {
    // Only the order of the edges is checked: an empty rectangle is allowed, and the target's size
    // plays no part.
    if (rect.left > rect.right || rect.top > rect.bottom) return kErrInvalidCall;
    if (std::memcmp(&scissor_, &rect, sizeof rect) == 0) return kOk;
    BeforeStateChange();
    scissor_ = rect;
    return kOk;
}

Result DeviceCore::GetScissorRect(Rect* out) {
    if (!out) return kErrInvalidCall;
    *out = scissor_;
    return kOk;
}

// ---- Vertex input ----

Result DeviceCore::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
    if (!elements || !out) return kErrInvalidCall;
    *out = nullptr;
    // Counts elements up to the end marker, checking each on the way. The count is not passed on:
    // the declaration gets the bare array, so the marker must be known to exist before it is
    // built.
    std::uint32_t count = 0;
    while (count < kMaxDeclElements && elements[count].stream != kEndStream) {
        const VertexElement& e = elements[count];
        if (e.stream >= kMaxStreams || e.type >= DeclType::Unused || e.usage > DeclUsage::Sample) return kErrInvalidCall;
        ++count;
    }
    if (count == kMaxDeclElements) return kErrInvalidCall; // no end element
    *out = new VertexDeclaration(tracker_, elements);
    return kOk;
}

Result DeviceCore::SetVertexDeclaration(VertexDeclaration* declaration) {
    if (!Mine(declaration)) return kErrInvalidCall;
    if (declaration_.Get() == declaration) return kOk;
    BeforeStateChange();
    declaration_.Assign(declaration);
    return kOk;
}

Result DeviceCore::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool, VertexBuffer** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    // Pool values are compared by order; anything past SystemMem is not a pool buffers can live
    // in.
    if (length == 0 || pool > Pool::SystemMem) return kErrInvalidCall;
    *out = new VertexBuffer(tracker_, length, usage, pool);
    return kOk;
}

Result DeviceCore::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool,
                                     IndexBuffer** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (length == 0 || pool > Pool::SystemMem || (format != Format::Index16 && format != Format::Index32))
        return kErrInvalidCall;
    *out = new IndexBuffer(tracker_, length, usage, format, pool);
    return kOk;
}

Result DeviceCore::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                                   std::uint32_t stride) {
    if (stream >= kMaxStreams || !Mine(buffer)) return kErrInvalidCall;
    const Stream& was = streams_[stream];
    // Compares with the values that would be stored, where a null buffer has offset and stride 0.
    // Unbinding an empty stream twice is therefore no change, whatever offset the caller passes.
    if (was.buffer.Get() == buffer && was.offset == (buffer ? offset : 0) && was.stride == (buffer ? stride : 0))
        return kOk;
    BeforeStateChange();
    streams_[stream].buffer.Assign(buffer);
    streams_[stream].offset = buffer ? offset : 0;
    streams_[stream].stride = buffer ? stride : 0;
    return kOk;
}

Result DeviceCore::SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) {
    // Something besides the two flag bits must be set: kStreamInstanceData alone is refused,
    // kStreamInstanceData | 1 is accepted.
    if (stream >= kMaxStreams || (setting & ~(kStreamIndexedData | kStreamInstanceData)) == 0) return kErrInvalidCall;
    if (streams_[stream].frequency == setting) return kOk;
    BeforeStateChange();
    streams_[stream].frequency = setting;
    return kOk;
}

Result DeviceCore::SetIndices(IndexBuffer* buffer) {
    if (!Mine(buffer)) return kErrInvalidCall;
    if (indices_.Get() == buffer) return kOk;
    BeforeStateChange();
    indices_.Assign(buffer);
    return kOk;
}

// ---- Draws ----

std::uint32_t DeviceCore::VertexCountOf(PrimitiveType type, std::uint32_t primitiveCount) {
    // Lists use fresh vertices for each primitive, while strips and fans share them. Four
    // triangles take 12 vertices as a list but 6 as a strip or fan; four lines take 8 as a list
    // and 5 as a strip.
    switch (type) {
    case PrimitiveType::PointList:
        return primitiveCount;
    case PrimitiveType::LineList:
        return primitiveCount * 2;
    case PrimitiveType::LineStrip:
        return primitiveCount + 1;
    case PrimitiveType::TriangleList:
        return primitiveCount * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return primitiveCount + 2;
    }
    return 0;
}

Result DeviceCore::CheckDraw(PrimitiveType type, std::uint32_t primitiveCount) const {
    if (type < PrimitiveType::PointList || type > PrimitiveType::TriangleFan) return kErrInvalidCall;
    // StreamHolds dereferences the declaration, so every draw must pass this check before calling
    // it.
    if (primitiveCount == 0 || !declaration_) return kErrInvalidCall;
    return kOk;
}

// Tells whether stream 0 holds `count` vertices from `first` on. The caller must have made sure
// that a buffer is bound, since it is read without a check.
bool DeviceCore::StreamHolds(std::int64_t first, std::uint32_t count) const {
    const Stream& stream = streams_[0];
    const std::uint32_t used = declaration_->StreamStride(0);
    // A declaration that takes nothing from stream 0 needs no bytes from it.
    if (used == 0 || count == 0) return true;
    // A stride of 0 is read as tightly packed vertices.
    const std::uint32_t stride = stream.stride ? stream.stride : used;
    // An indexed draw with a negative base vertex can start before the buffer.
    if (first < 0) return false;
    // The last vertex needs only the bytes the declaration uses, not a full stride. With offset 0,
    // stride 32, 24 used bytes, first 10 and count 3, the end is 12 * 32 + 24 = 408.
    const std::uint64_t end = stream.offset + static_cast<std::uint64_t>(first + count - 1) * stride + used;
    return end <= stream.buffer->Length();
}

Result DeviceCore::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    Result r = CheckDraw(type, primitiveCount);
    if (Failed(r)) return r;
    // Reading past a buffer is undefined on the GPU: such a draw is refused.
    if (!streams_[0].buffer || !StreamHolds(startVertex, VertexCountOf(type, primitiveCount))) return kErrInvalidCall;
    if (lost_) return kOk;
    BeforeStateChange();
    return DrawVertices(type, startVertex, primitiveCount);
}

Result DeviceCore::DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                        std::uint32_t numVertices, std::uint32_t startIndex,
                                        std::uint32_t primitiveCount) {
    Result r = CheckDraw(type, primitiveCount);
    if (Failed(r)) return r;
    if (!streams_[0].buffer || !indices_) return kErrInvalidCall;
    const std::uint32_t indexSize = indices_->GetFormat() == Format::Index16 ? 2 : 4;
    // End of the index range in bytes, summed in 64 bits. Two listed triangles from index 6 with
    // 16-bit indices end at (6 + 6) * 2 = 24.
    const std::uint64_t end = (static_cast<std::uint64_t>(startIndex) + VertexCountOf(type, primitiveCount)) * indexSize;
    // The vertex range comes from the caller's minIndex and numVertices, which must therefore span
    // the vertices the indices refer to.
    if (end > indices_->Length() || !StreamHolds(static_cast<std::int64_t>(baseVertex) + minIndex, numVertices))
        return kErrInvalidCall;
    if (lost_) return kOk;
    BeforeStateChange();
    return DrawIndexed(type, baseVertex, minIndex, numVertices, startIndex, primitiveCount);
}

Result DeviceCore::DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* data,
                                   std::uint32_t stride) {
    Result r = CheckDraw(type, primitiveCount);
    if (Failed(r)) return r;
    if (!data || stride == 0) return kErrInvalidCall;
    // The vertices come straight from the caller's memory, so no stream or buffer length is
    // checked.
    if (!lost_) r = DrawUser(type, primitiveCount, data, stride);
    // Stream 0 is unbound afterwards, even when the device is lost or the draw failed. The next
    // buffered draw must call SetStreamSource again.
    streams_[0] = Stream{};
    return r;
}

// ---- Textures and surfaces ----

bool DeviceCore::KeepsContents(const Texture::Desc& desc) const {
    // Render targets and depth surfaces are created without bytes on this side, so ContentsOf
    // gives null for them and the shared copy and read code answers kErrNotAvailable.
    return (desc.usage & (kUsageRenderTarget | kUsageDepthStencil)) == 0;
}

// The one place where 2D, cube and volume textures are checked and made. *out is nulled first, so
// it holds null after any failure past that point.
Result DeviceCore::MakeTexture(const Texture::Desc& desc, Texture** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    const FormatInfo& info = GetFormatInfo(desc.format);
    if (desc.width == 0 || desc.height == 0 || desc.depth == 0 || desc.width > MaxTextureSize() ||
        desc.height > MaxTextureSize() || desc.depth > MaxTextureSize())
        return kErrInvalidCall;
    if (info.bitsPerPixel == 0 || desc.format == Format::Index16 || desc.format == Format::Index32 ||
        desc.pool > Pool::SystemMem)
        return kErrInvalidCall;
    const bool renderTarget = (desc.usage & kUsageRenderTarget) != 0;
    const bool depth = (desc.usage & kUsageDepthStencil) != 0;
    // Depth formats and depth usage must come together, neither without the other. A render target
    // can be neither a depth texture nor block compressed.
    if (info.depth != depth || (renderTarget && (depth || info.blockBytes != 0)))
        return kErrInvalidCall;
    // Targets live in the default pool, which Reset requires to be empty, so callers must release
    // them before a reset.
    if ((renderTarget || depth) && desc.pool != Pool::Default) return kErrInvalidCall;
    Texture::Desc made = desc;
    const std::uint32_t full = FullMipChain(desc.width, desc.height, desc.depth);
    // Zero levels asks for the full chain: a 256x256 texture gets 9, from 256 down to 1. The
    // resolved number is what the texture is created with.
    if (made.levels == 0) made.levels = full;
    if (made.levels > full) return kErrInvalidCall;
    Texture* texture = new Texture(tracker_, made, KeepsContents(made));
    *out = texture;
    if (!IsRenderThread()) tracker_->ContentsChanged(texture);
    return kOk;
}

Result DeviceCore::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, Format format, Pool pool, Texture** out) {
    return MakeTexture({TextureType::Texture2D, format, usage, pool, width, height, 1, levels}, out);
}

Result DeviceCore::CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, Format format,
                                     Pool pool, Texture** out) {
    // One edge length serves as both width and height, so the faces are square.
    return MakeTexture({TextureType::Cube, format, usage, pool, edge, edge, 1, levels}, out);
}

Result DeviceCore::CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                       std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                       Texture** out) {
    if (usage & (kUsageRenderTarget | kUsageDepthStencil)) {
        // This early refusal never reaches MakeTexture, so it nulls *out itself to keep the same
        // promise.
        if (out) *out = nullptr;
        return kErrInvalidCall;
    }
    return MakeTexture({TextureType::Volume, format, usage, pool, width, height, depth, levels}, out);
}

Result DeviceCore::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                             MultiSampleType multiSample, std::uint32_t, bool, Surface** out) {
    // The two unnamed parameters are accepted and have no effect.
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (width == 0 || height == 0 || width > MaxTextureSize() || height > MaxTextureSize() || !IsDepthFormat(format))
        return kErrInvalidCall;
    SurfaceDesc desc;
    desc.format = format;
    desc.usage = kUsageDepthStencil;
    desc.pool = Pool::Default;
    desc.width = width;
    desc.height = height;
    desc.multiSample = multiSample;
    *out = new Surface(tracker_, desc, false);
    return kOk;
}

// The surface is handed out with a reference added, which the caller must release. An empty slot
// gives kErrNotFound, distinct from an index out of range. GetDepthStencilSurface and
// GetBackBuffer add a reference too.
Result DeviceCore::GetRenderTarget(std::uint32_t index, Surface** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (index >= kMaxRenderTargets) return kErrInvalidCall;
    if (!renderTargets_[index]) return kErrNotFound;
    *out = renderTargets_[index].Get();
    (*out)->AddRef();
    return kOk;
}

Result DeviceCore::SetRenderTarget(std::uint32_t index, Surface* surface) {
    if (index >= kMaxRenderTargets || (index == 0 && !surface) || !Mine(surface)) return kErrInvalidCall;
    if (surface && (surface->GetDesc().usage & kUsageRenderTarget) == 0) return kErrInvalidCall;
    // There is no shortcut for an unchanged surface, because setting target 0 again must still
    // reset the viewport and scissor below.
    BeforeStateChange();
    renderTargets_[index].Assign(surface);
    if (index == 0) {
        const SurfaceDesc& desc = surface->GetDesc();
        // Binding target 0 discards the caller's viewport and scissor in favour of the whole
        // surface, so both have to be set after the target.
        viewport_ = Viewport{0, 0, desc.width, desc.height, 0.0f, 1.0f};
        scissor_ = Rect{0, 0, static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
    }
    return kOk;
}

Result DeviceCore::GetDepthStencilSurface(Surface** out) {
    if (!out) return kErrInvalidCall;
    *out = depthStencil_.Get();
    if (!*out) return kErrNotFound;
    (*out)->AddRef();
    return kOk;
}

Result DeviceCore::SetDepthStencilSurface(Surface* surface) {
    if (!Mine(surface) || (surface && (surface->GetDesc().usage & kUsageDepthStencil) == 0)) return kErrInvalidCall;
    if (depthStencil_.Get() == surface) return kOk;
    BeforeStateChange();
    depthStencil_.Assign(surface);
    return kOk;
}

Result DeviceCore::GetBackBuffer(std::uint32_t index, Surface** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (index != 0 || !backBuffer_) return kErrInvalidCall;
    *out = backBuffer_.Get();
    (*out)->AddRef();
    return kOk;
}

Result DeviceCore::CopySurface(Surface* source, Surface* destination) {
    if (!source || !destination || source == destination || !Mine(source) || !Mine(destination))
        return kErrInvalidCall;
    const SurfaceDesc& s = source->GetDesc();
    const SurfaceDesc& d = destination->GetDesc();
    // Copies do not scale: both surfaces must have equal size, and both must be colour formats.
    // The formats themselves may differ; CopySurfaceData decides which pairs it can handle.
    if (s.width != d.width || s.height != d.height || !IsColourFormat(s.format) || !IsColourFormat(d.format))
        return kErrInvalidCall;
    if (lost_) return kOk;
    BeforeStateChange();
    return CopySurfaceData(source, destination);
}

// Copies in one of two ways. When both formats are equal the stored rows are taken directly;
// otherwise the source is first read as 32-bit rows into a staging buffer, which works only for a
// 32-bit destination.
Result DeviceCore::CopySurfaceData(Surface* source, Surface* destination) {
    const SurfaceDesc& d = destination->GetDesc();
    if (!ContentsOf(destination)) return kErrNotAvailable;
    const Texture* from = ContentsOf(source);
    const bool sameLayout = from && from->GetDesc().format == d.format;
    if (!sameLayout && !IsArgb32(d.format)) return kErrNotAvailable;
    std::vector<std::uint8_t> staged;
    const std::uint8_t* rows;
    std::uint32_t pitch;
    // A format match also proves that `from` is not null, so it can be used freely in this branch.
    if (sameLayout) {
        rows = from->LevelBits(source->Face(), source->Level());
        pitch = from->LevelPitch(source->Level());
    } else {
        pitch = d.width * 4;
        staged.resize(static_cast<std::size_t>(pitch) * d.height);
        const Result r = ReadSurfaceData(source, staged.data(), pitch);
        if (Failed(r)) return r;
        rows = staged.data();
    }
    LockedRect locked;
    // The whole surface is about to be overwritten, so its old contents can be discarded.
    Result r = destination->LockRect(nullptr, kLockDiscard, &locked);
    if (Failed(r)) return r;
    const std::uint32_t rowBytes = RowPitch(d.format, d.width);
    // For block-compressed formats a row is a row of 4x4 blocks: an 8x8 DXT1 surface is copied as
    // two rows of 16 bytes. Source and destination pitches may differ, hence the row-by-row copy.
    for (std::uint32_t y = 0; y < RowCount(d.format, d.height); ++y) {
        std::uint8_t* out = static_cast<std::uint8_t*>(locked.bits) + static_cast<std::size_t>(y) * locked.pitch;
        std::memcpy(out, rows + static_cast<std::size_t>(y) * pitch, rowBytes);
        // A staged copy into X8R8G8B8 sets byte 3 of each texel to 0xFF, making it opaque. A copy
        // between equal formats keeps that byte as it was.
        if (!sameLayout && d.format == Format::X8R8G8B8)
            for (std::uint32_t x = 0; x < d.width; ++x) out[x * 4 + 3] = 0xFF;
    }
    return destination->UnlockRect();
}

Result DeviceCore::ReadSurface(Surface* source, void* destination, std::uint32_t pitch) {
    // The caller's rows must have room for four bytes per texel; a larger pitch is fine and its
    // padding is left untouched.
    if (!source || !destination || !Mine(source) || pitch < source->GetDesc().width * 4 || !IsColourFormat(source->GetDesc().format))
        return kErrInvalidCall;
    BeforeStateChange();
    return ReadSurfaceData(source, destination, pitch);
}

Result DeviceCore::ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch) {
    const Texture* from = ContentsOf(source);
    // Only the two 32-bit formats are handled, because their bytes can be handed over without
    // conversion.
    if (!from || !IsArgb32(from->GetDesc().format)) return kErrNotAvailable;
    const SurfaceDesc& desc = source->GetDesc();
    const std::uint8_t* rows = from->LevelBits(source->Face(), source->Level());
    const std::uint32_t rowPitch = from->LevelPitch(source->Level());
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        auto* out = static_cast<std::uint8_t*>(destination) + static_cast<std::size_t>(y) * pitch;
        std::memcpy(out, rows + static_cast<std::size_t>(y) * rowPitch, desc.width * 4);
        // The unused byte of X8R8G8B8 may hold anything, so it is replaced with full alpha for
        // readers that treat the rows as BGRA.
        if (desc.format == Format::X8R8G8B8)
            for (std::uint32_t x = 0; x < desc.width; ++x) out[x * 4 + 3] = 0xFF;
    }
    return kOk;
}

// ---- Shaders and constants ----

Result DeviceCore::CreateVertexShader(const void* function, std::size_t size, VertexShader** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    // The program text is not checked here beyond being present and non-empty.
    if (!function || size == 0) return kErrInvalidCall;
    *out = new VertexShader(tracker_, function, size);
    return kOk;
}

Result DeviceCore::CreatePixelShader(const void* function, std::size_t size, PixelShader** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (!function || size == 0) return kErrInvalidCall;
    *out = new PixelShader(tracker_, function, size);
    return kOk;
}

Result DeviceCore::SetVertexShader(VertexShader* shader) {
    if (!Mine(shader)) return kErrInvalidCall;
    if (vertexShader_.Get() == shader) return kOk;
    BeforeStateChange();
    vertexShader_.Assign(shader);
    return kOk;
}

Result DeviceCore::SetPixelShader(PixelShader* shader) {
    if (!Mine(shader)) return kErrInvalidCall;
    if (pixelShader_.Get() == shader) return kOk;
    BeforeStateChange();
    pixelShader_.Assign(shader);
    return kOk;
}

// Writes registers when their values differ, stamping the file's change
// record (`changed`: one stamp per register, or one for the whole file) and
// widening its dirty range. Equal values change nothing, so a backend
// uploads nothing for them.
template <class T, std::size_t N>
Result DeviceCore::WriteRegisters(std::array<T, N>& file, std::uint32_t width, std::uint32_t start, const T* data,
                                  std::uint32_t count, std::uint64_t* changed, std::size_t changedSlots,
                                  RegisterRange* dirty) {
    // `width` is the number of values per register, 4 for floats and ints and 1 for bools, so N /
    // width is the register count. A file of 1024 floats has 256 registers: start 250 with count 7
    // ends at 257 and is refused whole, with nothing written.
    if (!data || count == 0 || static_cast<std::uint64_t>(start) + count > N / width) return kErrInvalidCall;
    T* at = file.data() + static_cast<std::size_t>(start) * width;
    const std::size_t bytes = sizeof(T) * width * count;
    // The comparison is by bytes, so 0.0 and -0.0 count as different, while a NaN with the same
    // bits counts as equal.
    if (std::memcmp(at, data, bytes) == 0) return kOk;
    BeforeStateChange();
    std::memcpy(at, data, bytes);
    // The version goes up once per write, not once per register, so all registers of one call
    // share a stamp.
    ++constantsVersion_;
    if (changedSlots == 1) {
        changed[0] = constantsVersion_;
    } else {
        for (std::uint32_t r = start; r < start + count; ++r) changed[r] = constantsVersion_;
    }
    // The integer and boolean files pass null: their single stamp covers the whole file and no
    // range is kept.
    if (dirty) dirty->Add(start, count);
    return kOk;
}

Result DeviceCore::SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    // Float files are the large ones, so they get a stamp per register and a dirty range.
    return WriteRegisters(vertexFloats_, 4, start, data, count, vertexFloatChanged_.data(), kVertexFloatRegisters,
                          &vertexFloatDirty_);
}
Result DeviceCore::SetVertexShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    // The four small files each own one slot of smallFileChanged_: 0 vertex ints, 1 vertex bools,
    // 2 pixel ints, 3 pixel bools. Sharing a slot would make a write to one file look like a
    // change to another.
    return WriteRegisters(vertexInts_, 4, start, data, count, &smallFileChanged_[0], 1, nullptr);
}
Result DeviceCore::SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    return WriteRegisters(vertexBools_, 1, start, data, count, &smallFileChanged_[1], 1, nullptr);
}
Result DeviceCore::SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    return WriteRegisters(pixelFloats_, 4, start, data, count, pixelFloatChanged_.data(), kPixelFloatRegisters,
                          &pixelFloatDirty_);
}
Result DeviceCore::SetPixelShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    return WriteRegisters(pixelInts_, 4, start, data, count, &smallFileChanged_[2], 1, nullptr);
}
Result DeviceCore::SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    // Boolean registers are one value wide, so `count` here is also the number of integers read
    // from `data`.
    return WriteRegisters(pixelBools_, 1, start, data, count, &smallFileChanged_[3], 1, nullptr);
}

} // namespace platform::gpu
