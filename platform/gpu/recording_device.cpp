// The recording backend: every call is logged with its arguments, checked and
// kept by the shared device core, and drawn nowhere.
#include "platform/gpu/recording_device.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace platform::gpu {

namespace {

// Also used on signed integers, which wrap to their two's complement bits: -1 is logged as
// 0xFFFFFFFF and comes back as -1 when cast to std::int32_t.
template <class E> std::uint32_t U(E value) { return static_cast<std::uint32_t>(value); }

// Copies `count` 32-bit values as raw words, so T must be four bytes wide. Null data gives an
// empty vector whatever `count` says.
template <class T> std::vector<std::uint32_t> Words(const T* data, std::size_t count) {
    std::vector<std::uint32_t> words(data ? count : 0);
    // Copying bytes keeps the bit pattern instead of converting the value: 1.0f is kept as
    // 0x3F800000, not as 1.
    if (data) std::memcpy(words.data(), data, count * sizeof(std::uint32_t));
    return words;
}

// Both switches are global and so shared by every recording device. They are atomic because their
// setters hold no device's lock while other threads may be making calls.
std::atomic<bool> keepCalls{false};
std::atomic<bool> recordCalls{true};

} // namespace

// Takes effect at the next Present, the place where the log is emptied; calls already dropped do
// not come back.
void SetKeepCallsAcrossFrames(bool keep) { keepCalls.store(keep); }
bool KeepCallsAcrossFrames() { return keepCalls.load(); }
// Turning recording off leaves existing entries in place and stops new ones. Queued failures are
// still handed out, because the unrecorded path asks TakeFailure too.
void SetRecordCalls(bool record) { recordCalls.store(record); }
// Relaxed order is enough, since the flag publishes no other data and the log itself is guarded by
// lock_.
bool RecordCalls() { return recordCalls.load(std::memory_order_relaxed); }

RecordingDevice::RecordingDevice(const PresentParameters& params)
    : DeviceCore(std::make_shared<ObjectTracker>(), params) {
    // Runs in this constructor's body, when the core and this class's own members are built. A
    // virtual call made from here reaches the overrides of this class, which it would not do from
    // the base constructor.
    Start();
}

// Appends an entry and hands it back so that the caller can fill in further fields at once.
// Callers must hold lock_. To store the result later they go back by index, which still finds the
// right entry if the call's body has appended others. The object is taken as a plain address, so
// logging it does not keep it alive.
RecordedCall& RecordingDevice::Record(Call call, std::initializer_list<std::uint32_t> args, const void* object) {
    RecordedCall& c = calls_.emplace_back();
    c.call = call;
    std::size_t i = 0;
    // The list must fit into `args`, as nothing here limits it. The longest lists passed in this
    // code have six values, for example those of SetViewport and DrawIndexedPrimitive.
    for (std::uint32_t a : args) c.args[i++] = a;
    c.object = object;
    return c;
}

// Hands out a failure queued for this kind of call and removes it, so one entry fails one call and
// the next goes through to the core. When nothing is queued it returns false and leaves *result
// unset, so callers must then fill it themselves. It changes failures_, so lock_ must be held.
bool RecordingDevice::TakeFailure(Call call, Result* result) {
    // Quick way out for the usual case, as this runs on each logged call.
    if (failures_.empty()) return false;
    auto it = failures_.find(call);
    if (it == failures_.end()) return false;
    *result = it->second;
    failures_.erase(it);
    return true;
}

// Returns copies in call order, made under the lock, so the caller can walk them while other
// threads add calls or Present empties the log.
std::vector<RecordedCall> RecordingDevice::CallsOf(Call call) const {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : calls_)
        if (c.call == call) out.push_back(c);
    return out;
}

std::size_t RecordingDevice::Count(Call call) const {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    std::size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const RecordedCall& c : calls_) n += c.call == call;
    return n;
}

// With recording off: runs `body` unless a failure was queued for the call,
// and records nothing.
#define UNRECORDED(call, body)                                                                                       \
    if (!RecordCalls()) {                                                                                            \
        Result r_;                                                                                                   \
        if (!TakeFailure(call, &r_)) r_ = (body);                                                                   \
        return r_;                                                                                                   \
    }

// Records the call, then runs `body` unless a failure was queued for it.
#define RECORDED(call, object, body, ...)                                                                            \
    do {                                                                                                             \
        const std::lock_guard<std::recursive_mutex> guard_(lock_);                                                   \
        UNRECORDED(call, body)                                                                                       \
        const std::size_t index_ = calls_.size();                                                                   \
        Record(call, {__VA_ARGS__}, object);                                                                         \
        Result r_;                                                                                                   \
        if (!TakeFailure(call, &r_)) r_ = (body);                                                                   \
        calls_[index_].result = r_;                                                                                  \
        return r_;                                                                                                   \
    } while (0)

// As RECORDED for creations: the object made is recorded, a failure leaves *out null.
#define RECORDED_CREATE(call, out, body, ...)                                                                        \
    do {                                                                                                             \
        const std::lock_guard<std::recursive_mutex> guard_(lock_);                                                   \
        if (out) *(out) = nullptr;                                                                                   \
        UNRECORDED(call, body)                                                                                       \
        const std::size_t index_ = calls_.size();                                                                   \
        Record(call, {__VA_ARGS__});                                                                                 \
        Result r_;                                                                                                   \
        if (!TakeFailure(call, &r_)) r_ = (body);                                                                   \
        calls_[index_].result = r_;                                                                                  \
        if (out && Succeeded(r_)) calls_[index_].object = *(out);                                                   \
        return r_;                                                                                                   \
    } while (0)

Result RecordingDevice::TestCooperativeLevel() {
    // Three sources are asked in turn: a failure queued for this call, then cooperativeOverride_
    // if it holds a failure, then the core. An override of kOk therefore does not force success;
    // it only lets the core answer.
    RECORDED(Call::TestCooperativeLevel, nullptr,
             Failed(cooperativeOverride_) ? cooperativeOverride_ : DeviceCore::TestCooperativeLevel());
}

Result RecordingDevice::Reset(PresentParameters* params) {
    // The arguments are logged before the core runs, so the entry shows the size asked for even if
    // the core writes to *params. Null params are logged as three zeros and still passed on to the
    // core.
    RECORDED(Call::Reset, nullptr, DeviceCore::Reset(params), params ? params->backBufferWidth : 0,
             params ? params->backBufferHeight : 0, params ? U(params->windowed) : 0);
}

Result RecordingDevice::Present() {
    // Held over both the clearing and the recording, so no call from another thread lands between
    // them. RECORDED locks again, which works only because the mutex is recursive.
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    // The frame just drawn ends here; the log keeps it only when asked to.
    if (!KeepCallsAcrossFrames()) calls_.clear();
    // Must come after the clearing: the macro notes the entry's index from the log's size, and
    // clearing later would leave that index pointing past the end. After a frame of three draws,
    // the log thus starts again with this Present as its first entry.
    RECORDED(Call::Present, nullptr, DeviceCore::Present());
}
Result RecordingDevice::BeginScene() { RECORDED(Call::BeginScene, nullptr, DeviceCore::BeginScene()); }
Result RecordingDevice::EndScene() { RECORDED(Call::EndScene, nullptr, DeviceCore::EndScene()); }

// Written out instead of using RECORDED because the depth is a float and goes into the entry's own
// `value` field, which the macro does not fill.
Result RecordingDevice::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    // Leaves the method here when recording is off. It may touch failures_, so the guard above has
    // to come first.
    UNRECORDED(Call::Clear, DeviceCore::Clear(flags, argb, z, stencil))
    const std::size_t index = calls_.size();
    // The stencil value is args[2], directly after the colour, because z is not among the args.
    Record(Call::Clear, {flags, argb, stencil}).value = z;
    Result r;
    if (!TakeFailure(Call::Clear, &r)) r = DeviceCore::Clear(flags, argb, z, stencil);
    calls_[index].result = r;
    return r;
}

// Nothing is painted: the colour is noted for each bound render target, replacing the one noted
// before, and ReadSurfaceData later produces pixels from it. The colour stands for the whole
// surface, and depth and stencil values are ignored. Without kClearTarget nothing changes.
Result RecordingDevice::ClearTargets(std::uint32_t flags, std::uint32_t argb, float, std::uint32_t) {
    if (flags & kClearTarget)
        for (const auto& target : renderTargets_)
            if (target) clearColours_[target.Get()] = argb;
    return kOk;
}

Result RecordingDevice::SetRenderState(RenderStateType state, std::uint32_t value) {
    RECORDED(Call::SetRenderState, nullptr, DeviceCore::SetRenderState(state, value), U(state), value);
}

Result RecordingDevice::SetSamplerState(std::uint32_t sampler, SamplerStateType type, std::uint32_t value) {
    RECORDED(Call::SetSamplerState, nullptr, DeviceCore::SetSamplerState(sampler, type, value), sampler, U(type),
             value);
}

// The texture goes into the entry's `object`, so args holds the sampler number alone. Unbinding
// with null is logged with a null object.
Result RecordingDevice::SetTexture(std::uint32_t sampler, Texture* texture) {
    RECORDED(Call::SetTexture, texture, DeviceCore::SetTexture(sampler, texture), sampler);
}

Result RecordingDevice::SetViewport(const Viewport& v) {
    // The depth range is logged as float bits: a maxZ of 1.0f appears in args[5] as 0x3F800000 and
    // needs a bit_cast to be read back.
    RECORDED(Call::SetViewport, nullptr, DeviceCore::SetViewport(v), v.x, v.y, v.width, v.height,
             std::bit_cast<std::uint32_t>(v.minZ), std::bit_cast<std::uint32_t>(v.maxZ));
}

Result RecordingDevice::SetScissorRect(const Rect& r) {
    // Edges are signed, so a left edge of -8 is logged as 0xFFFFFFF8.
    RECORDED(Call::SetScissorRect, nullptr, DeviceCore::SetScissorRect(r), U(r.left), U(r.top), U(r.right),
             U(r.bottom));
}

Result RecordingDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
    // The elements themselves are not logged. The entry gets the new declaration as its object,
    // and only on success; after a failure the object stays null. *out is cleared before anything
    // else, so the caller never sees a stale pointer when a queued failure skips the core.
    RECORDED_CREATE(Call::CreateVertexDeclaration, out, DeviceCore::CreateVertexDeclaration(elements, out));
}

Result RecordingDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
    RECORDED(Call::SetVertexDeclaration, declaration, DeviceCore::SetVertexDeclaration(declaration));
}

Result RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, Pool pool, VertexBuffer** out) {
    // The new buffer becomes the entry's object, so a later SetStreamSource entry can be matched
    // to this creation by comparing addresses.
    RECORDED_CREATE(Call::CreateVertexBuffer, out, DeviceCore::CreateVertexBuffer(length, usage, pool, out), length,
                    usage, U(pool));
}

Result RecordingDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, Format format, Pool pool,
                                          IndexBuffer** out) {
    RECORDED_CREATE(Call::CreateIndexBuffer, out, DeviceCore::CreateIndexBuffer(length, usage, format, pool, out),
                    length, usage, U(format), U(pool));
}

Result RecordingDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t offset,
                                        std::uint32_t stride) {
    // The buffer is logged as the object, which moves the offset to args[1] and the stride to
    // args[2].
    RECORDED(Call::SetStreamSource, buffer, DeviceCore::SetStreamSource(stream, buffer, offset, stride), stream,
             offset, stride);
}

Result RecordingDevice::SetStreamSourceFreq(std::uint32_t stream, std::uint32_t setting) {
    RECORDED(Call::SetStreamSourceFreq, nullptr, DeviceCore::SetStreamSourceFreq(stream, setting), stream, setting);
}

Result RecordingDevice::SetIndices(IndexBuffer* buffer) {
    RECORDED(Call::SetIndices, buffer, DeviceCore::SetIndices(buffer));
}

Result RecordingDevice::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    RECORDED(Call::DrawPrimitive, nullptr, DeviceCore::DrawPrimitive(type, startVertex, primitiveCount), U(type),
             startVertex, primitiveCount);
}

Result RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex,
                                             std::uint32_t numVertices, std::uint32_t startIndex,
                                             std::uint32_t primitiveCount) {
    // baseVertex may be negative and is logged as its unsigned bits: -4 becomes 0xFFFFFFFC in
    // args[1].
    RECORDED(Call::DrawIndexedPrimitive, nullptr,
             DeviceCore::DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex, primitiveCount),
             U(type), U(baseVertex), minIndex, numVertices, startIndex, primitiveCount);
}

// Only the address of the vertex data is logged, not the vertices. The caller may free or reuse
// that memory after the call, so the logged pointer should be compared, not read through.
Result RecordingDevice::DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* data,
                                        std::uint32_t stride) {
    RECORDED(Call::DrawPrimitiveUP, data, DeviceCore::DrawPrimitiveUP(type, primitiveCount, data, stride), U(type),
             primitiveCount, stride);
}

Result RecordingDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                      std::uint32_t usage, Format format, Pool pool, Texture** out) {
    RECORDED_CREATE(Call::CreateTexture, out, DeviceCore::CreateTexture(width, height, levels, usage, format, pool, out),
                    width, height, levels, usage, U(format), U(pool));
}

Result RecordingDevice::CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                                          Format format, Pool pool, Texture** out) {
    // There is one edge length instead of a width and height, so each later argument sits one
    // place earlier than for CreateTexture: the format is args[3], not args[4].
    RECORDED_CREATE(Call::CreateCubeTexture, out, DeviceCore::CreateCubeTexture(edge, levels, usage, format, pool, out),
                    edge, levels, usage, U(format), U(pool));
}

Result RecordingDevice::CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                            std::uint32_t levels, std::uint32_t usage, Format format, Pool pool,
                                            Texture** out) {
    // The usage goes to the core but is not logged. args[3] is therefore the level count here,
    // while for CreateTexture it is the usage.
    RECORDED_CREATE(Call::CreateVolumeTexture, out,
                    DeviceCore::CreateVolumeTexture(width, height, depth, levels, usage, format, pool, out), width,
                    height, depth, levels, U(format), U(pool));
}

Result RecordingDevice::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, Format format,
                                                  MultiSampleType multiSample, std::uint32_t quality, bool discard,
                                                  Surface** out) {
    RECORDED_CREATE(Call::CreateDepthStencilSurface, out,
                    DeviceCore::CreateDepthStencilSurface(width, height, format, multiSample, quality, discard, out),
                    width, height, U(format), U(multiSample), quality, U(discard));
}

Result RecordingDevice::SetRenderTarget(std::uint32_t index, Surface* surface) {
    RECORDED(Call::SetRenderTarget, surface, DeviceCore::SetRenderTarget(index, surface), index);
}

Result RecordingDevice::SetDepthStencilSurface(Surface* surface) {
    RECORDED(Call::SetDepthStencilSurface, surface, DeviceCore::SetDepthStencilSurface(surface));
}

// Written out because a copy involves two surfaces: the source is logged as `object` and the
// destination as `object2`. The order is that of RECORDED: log, then a queued failure or the core,
// then the result.
Result RecordingDevice::CopySurface(Surface* source, Surface* destination) {
    const std::lock_guard<std::recursive_mutex> guard(lock_);
    UNRECORDED(Call::CopySurface, DeviceCore::CopySurface(source, destination))
    const std::size_t index = calls_.size();
    Record(Call::CopySurface, {}, source).object2 = destination;
    Result r;
    if (!TakeFailure(Call::CopySurface, &r)) r = DeviceCore::CopySurface(source, destination);
    calls_[index].result = r;
    return r;
}

Result RecordingDevice::ReadSurface(Surface* source, void* destination, std::uint32_t pitch) {
    // The log gets the source and the pitch, but not the destination address.
    RECORDED(Call::ReadSurface, source, DeviceCore::ReadSurface(source, destination, pitch), pitch);
}

// Makes up pixels for a surface that the core cannot read. The core is asked first, and its answer
// is returned unchanged unless it is kErrNotAvailable; only then is the destination filled with
// the colour last noted for the surface. This method adds nothing to the log.
Result RecordingDevice::ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch) {
    const Result r = DeviceCore::ReadSurfaceData(source, destination, pitch);
    if (r != kErrNotAvailable) return r;
    auto it = clearColours_.find(source);
    // A surface with no noted colour reads as 0, which is black with zero alpha.
    const std::uint32_t colour = it == clearColours_.end() ? 0 : it->second;
    const SurfaceDesc& desc = source->GetDesc();
    // Writes four bytes a pixel and leaves any padding alone. With a width of 2 and a pitch of 16,
    // row 1 starts at byte 16 and fills bytes 16 to 23. The destination needs room for pitch *
    // (height - 1) + width * 4 bytes.
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        // Widened before multiplying, so that large surfaces do not overflow 32 bits.
        auto* row = static_cast<std::uint8_t*>(destination) + static_cast<std::size_t>(y) * pitch;
        // memcpy puts no alignment demand on the caller's buffer or pitch. On a little-endian
        // machine 0xFF102030 is stored as 30 20 10 FF, the B, G, R, A order of A8R8G8B8.
        for (std::uint32_t x = 0; x < desc.width; ++x) std::memcpy(row + x * 4, &colour, 4);
    }
    return kOk;
}

// Copies real pixels through the core only if the destination belongs to a container that has
// contents. Otherwise just the noted colour is passed on, so that reading the destination later
// gives what the source was cleared to. The destination must not be null.
Result RecordingDevice::CopySurfaceData(Surface* source, Surface* destination) {
    if (destination->GetContainer() && destination->GetContainer()->HasContents())
        return DeviceCore::CopySurfaceData(source, destination);
    // A target without contents takes the source's colour, as far as this device knows it.
    auto it = clearColours_.find(source);
    // The lookup uses find so that asking about an unknown source does not create an entry for it.
    if (it != clearColours_.end()) clearColours_[destination] = it->second;
    return kOk;
}

Result RecordingDevice::CreateVertexShader(const void* function, std::size_t size, VertexShader** out) {
    // Of the shader code only the length in bytes is logged, cut to 32 bits; the code itself goes
    // to the core alone.
    RECORDED_CREATE(Call::CreateVertexShader, out, DeviceCore::CreateVertexShader(function, size, out),
                    static_cast<std::uint32_t>(size));
}

Result RecordingDevice::CreatePixelShader(const void* function, std::size_t size, PixelShader** out) {
    RECORDED_CREATE(Call::CreatePixelShader, out, DeviceCore::CreatePixelShader(function, size, out),
                    static_cast<std::uint32_t>(size));
}

Result RecordingDevice::SetVertexShader(VertexShader* shader) {
    RECORDED(Call::SetVertexShader, shader, DeviceCore::SetVertexShader(shader));
}

Result RecordingDevice::SetPixelShader(PixelShader* shader) {
    RECORDED(Call::SetPixelShader, shader, DeviceCore::SetPixelShader(shader));
}

// Shared body of the constant setters; it relies on their parameters being named start, data and
// count. `width` is the number of 32-bit words per register, so two float registers log 2 * 4 = 8
// words. The values are copied into the entry, so the caller may reuse its array afterwards. The
// copy is made before the core checks the range, so non-null data must hold count * width words
// even for a call that the core refuses.
#define RECORDED_CONSTANTS(call, method, width)                                                                      \
    do {                                                                                                             \
        const std::lock_guard<std::recursive_mutex> guard_(lock_);                                                   \
        UNRECORDED(call, DeviceCore::method(start, data, count))                                                     \
        const std::size_t index_ = calls_.size();                                                                   \
        Record(call, {start, count}).data = Words(data, static_cast<std::size_t>(count) * (width));                 \
        Result r_;                                                                                                   \
        if (!TakeFailure(call, &r_)) r_ = DeviceCore::method(start, data, count);                                   \
        calls_[index_].result = r_;                                                                                  \
        return r_;                                                                                                   \
    } while (0)

Result RecordingDevice::SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetVertexShaderConstantF, SetVertexShaderConstantF, 4);
}
Result RecordingDevice::SetVertexShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetVertexShaderConstantI, SetVertexShaderConstantI, 4);
}
// A boolean register is a single word, hence the width of 1: three registers log three words,
// where three integer registers log twelve.
Result RecordingDevice::SetVertexShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetVertexShaderConstantB, SetVertexShaderConstantB, 1);
}
Result RecordingDevice::SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetPixelShaderConstantF, SetPixelShaderConstantF, 4);
}
Result RecordingDevice::SetPixelShaderConstantI(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetPixelShaderConstantI, SetPixelShaderConstantI, 4);
}
Result RecordingDevice::SetPixelShaderConstantB(std::uint32_t start, const std::int32_t* data, std::uint32_t count) {
    RECORDED_CONSTANTS(Call::SetPixelShaderConstantB, SetPixelShaderConstantB, 1);
}

#undef UNRECORDED
#undef RECORDED
#undef RECORDED_CREATE
#undef RECORDED_CONSTANTS

// A sampler number is not an index into samplers_, since vertex samplers start at 257; SamplerSlot
// translates it. A negative slot means there is no such sampler and gives null, the same answer as
// for an empty slot.
Texture* RecordingDevice::BoundTexture(std::uint32_t sampler) const {
    const int slot = SamplerSlot(sampler);
    return slot < 0 ? nullptr : samplers_[slot].texture.Get();
}

VertexBuffer* RecordingDevice::BoundStream(std::uint32_t stream) const {
    // Valid streams are 0 to 3; a higher number gives null instead of reading past the array.
    return stream < kMaxStreams ? streams_[stream].buffer.Get() : nullptr;
}

// ---- System ----

RecordingSystem::RecordingSystem() : adapters_{"Recording adapter"} {
    // One mode serves all adapters; GetAdapterDisplayMode returns it for every valid adapter
    // number.
    mode_.width = 1280;
    mode_.height = 720;
    mode_.refreshRate = 60;
    mode_.format = Format::X8R8G8B8;
}

Result RecordingSystem::GetAdapterIdentifier(std::uint32_t adapter, AdapterIdentifier* out) {
    if (!out || adapter >= adapters_.size()) return kErrInvalidCall;
    *out = AdapterIdentifier{};
    // Copies at most 511 characters. The record was zeroed just before, so the last byte stays 0
    // and a longer name is cut but still terminated.
    std::strncpy(out->description, adapters_[adapter].c_str(), sizeof out->description - 1);
    return kOk;
}

Result RecordingSystem::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) {
    if (!out || adapter >= adapters_.size()) return kErrInvalidCall;
    *out = mode_;
    return kOk;
}

Result RecordingSystem::CheckDeviceMultiSampleType(std::uint32_t adapter, DeviceType, Format, bool, MultiSampleType,
                                                   std::uint32_t* qualityLevels) {
    // Counted before the adapter is checked, so refused queries count as well.
    ++multiSampleChecks_;
    if (adapter >= adapters_.size()) return kErrInvalidCall;
    // Written whatever multiSampleResult_ is, so a caller must go by the returned result and not
    // by the quality level.
    if (qualityLevels) *qualityLevels = 1;
    return multiSampleResult_;
}

// Makes a recording device, or fails as configured. The request is remembered before it is judged,
// so the adapter, type and parameters of a refused creation can still be looked up. Only a null
// params or out leaves the remembered request untouched.
Result RecordingSystem::CreateDevice(std::uint32_t adapter, DeviceType type, void*, std::uint32_t,
                                     PresentParameters* params, std::unique_ptr<Device>* out) {
    if (!params || !out) return kErrInvalidCall;
    // Destroys a device still held in *out before a new one is made, and leaves *out empty on each
    // failure below.
    out->reset();
    lastAdapter_ = adapter;
    lastType_ = type;
    lastParams_ = *params;
    if (adapter >= adapters_.size()) return kErrInvalidCall;
    // A configured failure comes before the size check, so it is returned even for parameters that
    // would be refused anyway.
    if (Failed(createResult_)) return createResult_;
    // The window argument is ignored, so a zero size cannot be filled in from it and is refused.
    if (params->backBufferWidth == 0 || params->backBufferHeight == 0) return kErrInvalidCall;
    *out = std::make_unique<RecordingDevice>(*params);
    return kOk;
}

std::uint64_t RecordingSystem::GetLocalVideoMemory(std::uint32_t adapter) {
    // An unknown adapter reports 0 bytes, as this method has no result code to return.
    return adapter < adapters_.size() ? videoMemory_ : 0;
}

} // namespace platform::gpu
