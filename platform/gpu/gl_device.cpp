// The OpenGL 3.3 core device. The shared core keeps the state; this backend
// turns it into OpenGL calls when something is drawn, cleared, copied or
// presented, comparing with what it last sent so unchanged state is not sent
// again. All rendering goes to the device's own framebuffer (back buffer and
// render targets alike, stored top row first); Present copies the back
// buffer to the window turned the right way up. OpenGL objects are made and
// used on the thread that created the device only: objects made or filled on
// other threads are queued and realised here (Service).
#include "platform/gpu/gl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/gpu/device_core.h"
#include "platform/gpu/format_info.h"
#include "platform/gpu/gl_formats.h"
#include "platform/gpu/gl_functions.h"
#include "platform/gpu/gl_programs.h"

namespace platform::gpu {

namespace {

// Unit used to fill textures, apart from the samplers' units.
constexpr GLuint kUploadUnit = DeviceCore::kSamplerSlots;
// Blocks of the upload rings.
constexpr std::uint32_t kVertexRingBlock = 4u << 20;
// Both block sizes are starting values: RingPut doubles a ring's capacity until a range that is
// larger than a block fits.
constexpr std::uint32_t kIndexRingBlock = 1u << 20;
// A held batch is sent before it outgrows a quarter of a ring block, so a
// frame's batches go round the rings instead of growing them.
constexpr std::size_t kBatchVertexBytes = kVertexRingBlock / 4;
// A quarter of 1 MiB is 262144 bytes, which is 65536 indices of four bytes each.
constexpr std::size_t kBatchIndices = kIndexRingBlock / 4 / sizeof(std::uint32_t);

// Queues what other threads ask of the render thread: backend names to
// delete and objects whose contents changed.
class GlTracker final : public ObjectTracker {
public:
    // The thread id is fixed for the tracker's life; ContentsChanged and ContentsChanging compare
    // the calling thread with it to decide what to do.
    explicit GlTracker(std::thread::id renderThread) : renderThread_(renderThread) {}

    // Keeps the kind and the bare OpenGL name, so the queue does not depend on the object itself.
    // A call on the render thread is queued as well; the name is deleted at the next Service.
    void Dispose(ObjectKind kind, std::uint32_t nativeName) override {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!alive_) return;
        disposals_.emplace_back(kind, nativeName);
        // The mutex guards the lists; this flag lets Service find out without locking that there
        // is nothing to do. It is set after the entry is in the list and while the mutex is still
        // held, so Take cannot clear it for an entry it has not seen.
        work_.store(true, std::memory_order_release);
    }

    void ContentsChanged(Object* object) override {
        if (std::this_thread::get_id() == renderThread_) return; // realised when next used
        std::lock_guard<std::mutex> hold(mutex_);
        if (!alive_) return;
        // The reference keeps the object alive until Service has realised it or Detach gives it
        // up. An object changed twice is queued twice, with one reference for each entry.
        object->AddRef();
        pending_.push_back(object);
        work_.store(true, std::memory_order_release);
    }

    // The callback is the device's FlushBatch, installed by Init. Changes announced from other
    // threads do not touch the batch, which belongs to the render thread.
    void ContentsChanging(Object*) override {
        // Draws held back must be sent while the old contents are still there.
        if (std::this_thread::get_id() == renderThread_ && onRenderThreadChange_) onRenderThreadChange_();
    }

    // May miss an entry that another thread is just adding; it is then found by the next Service.
    bool HasWork() const { return work_.load(std::memory_order_acquire); }
    // The function is stored and read without the mutex, so it has to be set on the render thread,
    // where ContentsChanging calls it.
    void OnRenderThreadChange(std::function<void()> call) { onRenderThreadChange_ = std::move(call); }

    // Swaps the lists out in one step, so the caller can make its OpenGL calls and release objects
    // without holding the mutex. The vectors passed in must be empty, since their contents become
    // the new queues.
    void Take(std::vector<std::pair<ObjectKind, std::uint32_t>>* disposals, std::vector<Object*>* pending) {
        std::lock_guard<std::mutex> hold(mutex_);
        disposals->swap(disposals_);
        pending->swap(pending_);
        // Cleared under the same lock as the swap: an entry added afterwards sets the flag again
        // and is not lost.
        work_.store(false, std::memory_order_release);
    }

    // The context is going: later disposals are dropped with it.
    void Detach() {
        // The objects are moved to a local list and released after the lock is dropped, because a
        // last release may lead back to Dispose, which takes the same mutex.
        std::vector<Object*> pending;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            // From here on Dispose and ContentsChanged return without queueing, so objects that
            // outlive the device can still hold the tracker and call it.
            alive_ = false;
            pending.swap(pending_);
            disposals_.clear();
        }
        for (Object* object : pending) object->Release();
    }

private:
    std::thread::id renderThread_;
    std::mutex mutex_;
    bool alive_ = true;
    std::vector<std::pair<ObjectKind, std::uint32_t>> disposals_;
    std::vector<Object*> pending_;
    std::atomic<bool> work_{false};
    std::function<void()> onRenderThreadChange_;
};

// Gives the primitive as it is, strips and fans included, for draws sent straight from their
// vertices. BatchMode is the counterpart for draws merged into an indexed list.
GLenum PrimitiveMode(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
        return GL_LINES;
    case PrimitiveType::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// For example 2 becomes GL_NEVER + 1, which is GL_LESS. Values outside the range, zero among them,
// let everything pass.
GLenum CompareOf(std::uint32_t func) {
    // Never (1) to Always (8) lie in the same order as OpenGL's functions.
    return func >= 1 && func <= 8 ? GL_NEVER + (func - 1) : GL_ALWAYS;
}

GLenum BlendOf(std::uint32_t blend) {
    switch (static_cast<Blend>(blend)) {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::One:
        return GL_ONE;
    case Blend::SrcColor:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    }
    // Reached for a value that is none of the listed factors, so BlendFunc still gets a valid one.
    return GL_ONE;
}

// The names cross over: OpenGL's plain GL_INCR and GL_DECR stop at the ends of the range, so they
// serve the saturating operations, while Incr and Decr need the WRAP forms. An unlisted value
// keeps the stencil.
GLenum StencilOpOf(std::uint32_t op) {
    switch (static_cast<StencilOp>(op)) {
    case StencilOp::Keep:
        return GL_KEEP;
    case StencilOp::Zero:
        return GL_ZERO;
    case StencilOp::Replace:
        return GL_REPLACE;
    case StencilOp::IncrSat:
        return GL_INCR;
    case StencilOp::DecrSat:
        return GL_DECR;
    case StencilOp::Invert:
        return GL_INVERT;
    case StencilOp::Incr:
        return GL_INCR_WRAP;
    case StencilOp::Decr:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// The arguments VertexAttribPointer needs for one element. The size is a component count, or
// GL_BGRA, which OpenGL accepts in its place; a size of 0 marks an element SyncAttributes skips.
struct AttribFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

// Normalised types reach the vertex program scaled to 0..1 or -1..1, the others as their plain
// values turned into floats: a byte of 255 reads as 1.0 from UByte4N and as 255.0 from UByte4. The
// packed 10-bit types are declared with four components because OpenGL demands that for them.
AttribFormat AttribFormatOf(DeclType type) {
    switch (type) {
    case DeclType::Float1:
        return {1, GL_FLOAT, GL_FALSE};
    case DeclType::Float2:
        return {2, GL_FLOAT, GL_FALSE};
    case DeclType::Float3:
        return {3, GL_FLOAT, GL_FALSE};
    case DeclType::Float4:
        return {4, GL_FLOAT, GL_FALSE};
    case DeclType::Color: // bytes B, G, R, A read as red, green, blue, alpha
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case DeclType::UByte4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case DeclType::Short2:
        return {2, GL_SHORT, GL_FALSE};
    case DeclType::Short4:
        return {4, GL_SHORT, GL_FALSE};
    case DeclType::UByte4N:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case DeclType::Short2N:
        return {2, GL_SHORT, GL_TRUE};
    case DeclType::Short4N:
        return {4, GL_SHORT, GL_TRUE};
    case DeclType::UShort2N:
        return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case DeclType::UShort4N:
        return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case DeclType::UDec3:
        return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case DeclType::Dec3N:
        return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case DeclType::Float16x2:
        return {2, GL_HALF_FLOAT, GL_FALSE};
    case DeclType::Float16x4:
        return {4, GL_HALF_FLOAT, GL_FALSE};
    case DeclType::Unused:
        break;
    }
    return {0, 0, GL_FALSE};
}

// Splits a packed colour into the red, green, blue, alpha order OpenGL takes: 0x80FF0000 gives
// 1.0, 0.0, 0.0 and about 0.502.
void ColourOf(std::uint32_t argb, GLfloat out[4]) {
    out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<GLfloat>(argb >> 24) / 255.0f;
}

// Draws either go straight to OpenGL through PrepareDraw or wait in the batch until FlushBatch
// sends them the same way. The applied and attached members mirror what the context holds, so code
// that changes such a state directly must restore it or mark its record invalid, or a later sync
// will wrongly skip it.
class GlDevice final : public DeviceCore {
public:
    // The base class is initialised before the members, so it is built from the tracker pointer
    // before glTracker_ moves from it.
    GlDevice(SDL_Window* window, SDL_GLContext context, const gl::Functions& functions,
             std::shared_ptr<GlTracker> tracker, const PresentParameters& params)
        : DeviceCore(tracker, params), window_(window), context_(context), gl_(functions),
          glTracker_(std::move(tracker)) {}

    ~GlDevice() override;
    Result Init();

    // The core fills in the capabilities; the anisotropy limit is then replaced by the one the
    // driver reported.
    Result GetDeviceCaps(DeviceCaps* out) override {
        const Result r = DeviceCore::GetDeviceCaps(out);
        if (Succeeded(r)) out->maxAnisotropy = static_cast<std::uint32_t>(gl_.maxAnisotropy);
        return r;
    }

    // Picks up deletions and uploads queued by other threads before the scene's first draw.
    Result BeginScene() override {
        Service();
        return DeviceCore::BeginScene();
    }

    // Compiling at creation reports a broken program to its creator at once instead of at the
    // first draw. On other threads no compile is possible, and the check passes until the shader
    // is first used.
    Result CreateVertexShader(const void* function, std::size_t size, VertexShader** out) override {
        const Result r = DeviceCore::CreateVertexShader(function, size, out);
        return Succeeded(r) ? CheckCompiles(*out, out) : r;
    }

    // This compiles the form with the alpha test. The form without it waits for the first draw
    // that needs it, in UntestedPixelName.
    Result CreatePixelShader(const void* function, std::size_t size, PixelShader** out) override {
        const Result r = DeviceCore::CreatePixelShader(function, size, out);
        return Succeeded(r) ? CheckCompiles(*out, out) : r;
    }

protected:
    // Both flags are needed: a minimised window that is not full screen does not count as lost.
    bool WindowLost() override {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        return (flags & SDL_WINDOW_FULLSCREEN) && (flags & SDL_WINDOW_MINIMIZED);
    }
    Result PresentFrame() override;
    Result ApplyPresentParameters(const PresentParameters& params) override;
    void StateReset() override;
    // The driver's limit is capped at 16384, so a driver that allows 32768 still reports 16384. If
    // no limit was read, 8192 is assumed.
    std::uint32_t MaxTextureSize() const override {
        return gl_.maxTextureSize > 0 ? std::min<std::uint32_t>(gl_.maxTextureSize, 16384) : 8192;
    }
    Result ClearTargets(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    Result DrawVertices(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
    Result DrawIndexed(PrimitiveType type, std::int32_t baseVertex, std::uint32_t minIndex, std::uint32_t numVertices,
                       std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    Result DrawUser(PrimitiveType type, std::uint32_t primitiveCount, const void* data, std::uint32_t stride) override;
    Result CopySurfaceData(Surface* source, Surface* destination) override;
    Result ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch) override;
    // A batch records vertices but no state, and FlushBatch draws with whatever state is current.
    // The held draws must therefore go out before a state they depend on changes.
    void BeforeStateChange() override { FlushBatch(); }

public:
    // Sends the draws held in the open batch.
    void FlushBatch();

private:
    // Buffers written front to back, a fresh range at a time, in turn: when
    // one is full a fence is set behind its draws and the next is taken once
    // its own fence has passed (long since, with a few blocks), so nothing is
    // ever written where the GPU may still be reading, and no storage is
    // made anew each time round. A range larger than a block grows them all.
    struct Ring {
        // With four blocks, a block is written again only after the three others have been filled,
        // which gives the GPU time to finish with it.
        static constexpr int kBlocks = 4;
        std::array<GLuint, kBlocks> names{};
        // Set when the ring leaves a block and cleared by RingWait; null means there is nothing to
        // wait for.
        std::array<GLsync, kBlocks> fences{};
        int block = 0;
        GLuint name = 0;  // the block being written
        GLenum target = 0;
        std::uint32_t capacity = 0;
        // First free byte of the current block. RingPut rounds it up to the alignment asked for.
        std::uint32_t offset = 0;
    };
    void RingCreate(Ring& ring, GLenum target, std::uint32_t capacity);
    void RingDestroy(Ring& ring);
    // Waits for the fence of block `i`, if any, and drops it.
    void RingWait(Ring& ring, int i);
    // Copies `bytes` into the ring at a multiple of `align`; the offset used.
    std::uint32_t RingPut(Ring& ring, const void* data, std::uint32_t bytes, std::uint32_t align);
    // Consecutive user-memory draws of one kind of primitive (triangles,
    // lines or points), one stride and unchanged state, held as one indexed
    // draw: strips and fans become their triangles, in the order and
    // winding OpenGL gives them.
    struct Batch {
        // While false, the other counters are left over from the last batch; DrawUser resets them
        // when it opens a new one.
        bool open = false;
        GLenum mode = 0;
        std::uint32_t stride = 0;
        std::uint32_t vertexCount = 0;
        // The first draw's primitive, how many draws were taken, and whether
        // every one was a list (then the vertices need no indices).
        PrimitiveType firstType = PrimitiveType::TriangleList;
        std::uint32_t draws = 0;
        bool lists = true;
        // Whether a strip's repeated vertices were kept once (then the
        // vertices no longer stand for the first draw on their own).
        bool packed = false;
        // Grown, never shrunk or cleared, so appending writes no filler.
        std::vector<std::uint8_t> vertices;
        // Bytes in use; the size of the vector is just the room available. The same holds for
        // indexCount and the indices.
        std::size_t vertexBytes = 0;
        std::vector<std::uint32_t> indices;
        std::size_t indexCount = 0;
        // Where each vertex of the strip being taken went.
        std::vector<std::uint32_t> stripSlots;
        // Room for `bytes` more vertex bytes and `count` more indices.
        void Reserve(std::size_t bytes, std::size_t count) {
            // Grows to at least double, so many small draws cause few reallocations: with room for
            // 1000 bytes, 900 used and 300 more wanted, the new size is 2000. Pointers into either
            // vector are invalid after this call.
            if (vertexBytes + bytes > vertices.size()) vertices.resize(std::max(vertices.size() * 2, vertexBytes + bytes));
            if (indexCount + count > indices.size()) indices.resize(std::max(indices.size() * 2, indexCount + count));
        }
    };
    static GLenum BatchMode(PrimitiveType type);
    void DrawUserNow(PrimitiveType type, std::uint32_t count, const void* data, std::uint32_t stride);
    // Takes a strip filled solid into the batch, its repeated vertices kept
    // once and its triangles without area left out; the batch's new index count.
    std::size_t TakeSolidStrip(const std::uint8_t* data, std::uint32_t count, std::uint32_t stride);

    template <class T> Result CheckCompiles(T* shader, T** out);
    void Service();
    void RealiseTexture(Texture* texture);
    void RealiseBuffer(Buffer* buffer, GLenum target);
    GLuint RenderbufferOf(Surface* surface);
    GLuint ShaderName(Shader* shader);
    // The pixel program's form without the alpha test (see gl_programs.h),
    // compiled the first time it is drawn with; its tested form when it
    // cannot be had.
    GLuint UntestedPixelName(Shader* shader);
    void Attach(GLenum target, GLenum attachment, Surface* surface);
    void SyncFramebuffer();
    void SyncRenderStates();
    void SyncViewport();
    void SyncSamplers();
    gl::LinkedProgram* SyncProgram();
    // Everything a draw needs; false when nothing can be drawn.
    bool PrepareDraw(GLsizei* instances);
    // Turns the rasteriser's discard on or off as SetPixelsDiscarded asks.
    void SyncDiscard();
    // True while pixels are discarded: a draw or clear then has nothing to
    // send, after the batch held from before is sent (under the discard).
    bool SkipWhileDiscarded();
    // Points the attributes at the bound streams, or at `userBuffer` with
    // `userStride` for user-memory draws; unchanged set-ups are not sent again.
    void SyncAttributes(bool fromUserBuffer, std::uint32_t userStride, GLuint userBuffer = 0);
    void UploadConstants(gl::LinkedProgram& program);
    void ForgetTextureName(GLuint name);
    void ForgetShaderName(GLuint name);
    void InvalidateApplied();

    SDL_Window* window_;
    SDL_GLContext context_;
    gl::Functions gl_;
    std::shared_ptr<GlTracker> glTracker_;

    GLuint vao_ = 0;
    // This one carries the current render targets and keeps its attachments from draw to draw. The
    // read and copy framebuffers get an attachment for one operation and lose it again when that
    // ends.
    GLuint drawFbo_ = 0;
    GLuint readFbo_ = 0;
    GLuint copyFbo_ = 0;
    Ring vertexRing_;
    Ring indexRing_;
    Batch batch_;
    // The program that took the last constant upload, and at what version:
    // the dirty ranges the core keeps are relative to that upload.
    const gl::LinkedProgram* constantsProgram_ = nullptr;
    std::uint64_t constantsProgramVersion_ = 0;
    // The attribute set-up last sent (declaration, per stream buffer, offset,
    // stride and frequency, user stride); valid while attributesKnown_.
    struct AttributeKey {
        // Serials identify the declaration and the buffers, because OpenGL may hand out a deleted
        // buffer's name again and a comparison by name would then take the new buffer for the old.
        std::uint64_t declaration = 0;
        std::array<std::uint64_t, kMaxStreams> buffer{};
        std::array<std::uint32_t, kMaxStreams> offset{};
        std::array<std::uint32_t, kMaxStreams> stride{};
        std::array<std::uint32_t, kMaxStreams> frequency{};
        GLuint userBuffer = 0;
        // Compares every member. Anything else that SyncAttributes comes to depend on has to be
        // added to the key, or a stale set-up would be kept.
        bool operator==(const AttributeKey&) const = default;
    };
    AttributeKey attributes_;
    bool attributesKnown_ = false;
    // One sampler object for each slot, bound once in Init; afterwards just its parameters change.
    std::array<GLuint, kSamplerSlots> samplerObjects_{};
    // Keyed by the vertex and pixel shader names. A map's nodes stay where they are when others
    // are added, which keeps constantsProgram_ and the pointers SyncProgram returns usable until
    // the entry itself is erased. Pairs that failed to link stay as entries with name 0.
    std::map<std::pair<GLuint, GLuint>, gl::LinkedProgram> programs_;
    GLuint currentProgram_ = 0;
    // Pixel programs' forms without the alpha test, by the name of their
    // tested form.
    std::map<GLuint, GLuint> untestedPixel_;

    // What OpenGL was last given.
    std::array<std::uint32_t, kRenderStateSlots> applied_{};
    // False forces the state to be sent at the next draw, whatever value the record holds.
    std::array<bool, kRenderStateSlots> appliedValid_{};
    int appliedDiscard_ = -1;  // GL_RASTERIZER_DISCARD as last given, -1 unknown
    std::array<std::array<std::uint32_t, kSamplerStateSlots>, kSamplerSlots> appliedSampler_{};
    std::array<bool, kSamplerSlots> appliedSamplerValid_{};
    // This and unitTarget_ are indexed by sampler slot, not by the texture unit the slot maps to.
    std::array<GLuint, kSamplerSlots> unitTexture_{};
    std::array<GLenum, kSamplerSlots> unitTarget_{};
    // Serial of the surface on each colour attachment, 0 for none.
    std::array<std::uint64_t, kMaxRenderTargets> attachedColour_{};
    std::uint64_t attachedDepth_ = 0;
    // Where the depth surface is attached. It must be remembered because the point depends on the
    // surface's format, and the old one is detached after that surface has already been replaced.
    GLenum attachedDepthPoint_ = 0;
    bool viewportValid_ = false;
    Viewport appliedViewport_;
    bool scissorValid_ = false;
    Rect appliedScissor_;
    // One bit for each attribute location that is switched on in the vertex array.
    std::uint32_t enabledAttributes_ = 0;
};

// The context is made current first because each OpenGL deletion below needs it, and it is deleted
// last. The tracker may be kept by objects that outlive the device, so it is detached rather than
// destroyed here.
GlDevice::~GlDevice() {
    SDL_GL_MakeCurrent(window_, context_);
    // The callback holds a pointer to this device and must not be called once destruction has
    // begun.
    glTracker_->OnRenderThreadChange(nullptr);
    // Draws still held are dropped, not sent.
    batch_ = Batch{};
    // Names queued for deletion are deleted while the context still exists. This also removes the
    // programs linked from them, before the loop below deletes the rest.
    Service();
    for (auto& entry : programs_)
        if (entry.second.name) gl_.DeleteProgram(entry.second.name);
    for (const auto& entry : untestedPixel_)
        if (entry.second) gl_.DeleteShader(entry.second);
    gl_.DeleteSamplers(static_cast<GLsizei>(samplerObjects_.size()), samplerObjects_.data());
    RingDestroy(vertexRing_);
    RingDestroy(indexRing_);
    gl_.DeleteFramebuffers(1, &drawFbo_);
    gl_.DeleteFramebuffers(1, &readFbo_);
    gl_.DeleteFramebuffers(1, &copyFbo_);
    gl_.DeleteVertexArrays(1, &vao_);
    // Objects still bound or held elsewhere go with the context.
    glTracker_->Detach();
    SDL_GL_DeleteContext(context_);
}

Result GlDevice::Init() {
    gl_.GenVertexArrays(1, &vao_);
    // A core profile context draws only with a vertex array object bound. This one stays bound for
    // the device's life, so the attribute set-up and the index buffer binding persist in it from
    // draw to draw.
    gl_.BindVertexArray(vao_);
    gl_.GenFramebuffers(1, &drawFbo_);
    gl_.GenFramebuffers(1, &readFbo_);
    gl_.GenFramebuffers(1, &copyFbo_);
    RingCreate(vertexRing_, GL_ARRAY_BUFFER, kVertexRingBlock);
    RingCreate(indexRing_, GL_ELEMENT_ARRAY_BUFFER, kIndexRingBlock);
    // Rewriting an object on this thread first sends the draws that may still read its old
    // contents.
    glTracker_->OnRenderThreadChange([this] { FlushBatch(); });
    gl_.GenSamplers(static_cast<GLsizei>(samplerObjects_.size()), samplerObjects_.data());
    for (std::uint32_t slot = 0; slot < kSamplerSlots; ++slot)
        gl_.BindSampler(gl::TextureUnitOfSlot(static_cast<int>(slot)), samplerObjects_[slot]);
    // Rows are packed to the byte: three R5G6B5 texels take 6 bytes, where OpenGL's default
    // alignment of 4 would step 8 bytes to the next row.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // The culling choice in SyncRenderStates depends on this winding.
    gl_.FrontFace(GL_CCW);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    // The core starts after every OpenGL object exists, since starting may already use them.
    return Start();
}

// Passes without a test when called on another thread. If the compile fails, the new shader is
// released and the caller's pointer cleared, so the caller has nothing to release.
template <class T> Result GlDevice::CheckCompiles(T* shader, T** out) {
    if (!IsRenderThread() || ShaderName(shader) != 0) return kOk;
    shader->Release();
    *out = nullptr;
    return kErrInvalidCall;
}

// Makes the next draw send its states, sampler parameters, viewport, scissor and attributes in
// full. The records of attachments, bound textures and the current program are kept, as they still
// describe the context. With constantsProgram_ cleared, UploadConstants falls back on the version
// of each register.
void GlDevice::InvalidateApplied() {
    appliedValid_.fill(false);
    appliedSamplerValid_.fill(false);
    viewportValid_ = false;
    scissorValid_ = false;
    attributesKnown_ = false;
    constantsProgram_ = nullptr;
    appliedDiscard_ = -1;
}

void GlDevice::StateReset() { InvalidateApplied(); }

// ---- Realising objects on the render thread ----

void GlDevice::Service() {
    // Every draw comes through here, so the common case of no queued work must cost no lock.
    if (!glTracker_->HasWork()) return;
    std::vector<std::pair<ObjectKind, std::uint32_t>> disposals;
    std::vector<Object*> pending;
    glTracker_->Take(&disposals, &pending);
    for (const auto& [kind, name] : disposals) {
        GLuint n = name;
        switch (kind) {
        case ObjectKind::Texture:
            // OpenGL unbinds a deleted texture and may reuse its name. Without this, a new texture
            // with the same name would look as if it were already bound.
            ForgetTextureName(n);
            gl_.DeleteTextures(1, &n);
            break;
        case ObjectKind::Surface:
            gl_.DeleteRenderbuffers(1, &n);
            break;
        case ObjectKind::VertexBuffer:
        case ObjectKind::IndexBuffer:
            gl_.DeleteBuffers(1, &n);
            break;
        case ObjectKind::VertexShader:
        case ObjectKind::PixelShader:
            // Linked programs and the untested form hang on this shader's name, so they go before
            // the name can be handed out again.
            ForgetShaderName(n);
            gl_.DeleteShader(n);
            break;
        default:
            break;
        }
    }
    for (Object* object : pending) {
        switch (object->Kind()) {
        case ObjectKind::Texture:
            RealiseTexture(static_cast<Texture*>(object));
            break;
        case ObjectKind::VertexBuffer:
            RealiseBuffer(static_cast<Buffer*>(object), GL_ARRAY_BUFFER);
            break;
        case ObjectKind::IndexBuffer:
            RealiseBuffer(static_cast<Buffer*>(object), GL_ELEMENT_ARRAY_BUFFER);
            break;
        default:
            break;
        }
        // Gives back the reference taken in ContentsChanged. If it was the last one, the object's
        // own name is queued for a later Service.
        object->Release();
    }
}

// The unit's target is left recorded, so SyncSamplers still knows which binding point was last
// used.
void GlDevice::ForgetTextureName(GLuint name) {
    for (GLuint& unit : unitTexture_)
        if (unit == name) unit = 0;
}

// Removes everything derived from a shader name. A pixel shader may have an untested form with
// programs of its own, so the function calls itself once for that form; the entry is erased first,
// and the form's name is not a key in untestedPixel_.
void GlDevice::ForgetShaderName(GLuint name) {
    if (const auto untested = untestedPixel_.find(name); untested != untestedPixel_.end()) {
        const GLuint form = untested->second;
        untestedPixel_.erase(untested);
        if (form) {
            ForgetShaderName(form);
            gl_.DeleteShader(form);
        }
    }
    // The name may be either half of a key, so the whole map is scanned.
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->first.first == name || it->first.second == name) {
            // A new program could receive the same name; clearing the record makes SyncProgram
            // call UseProgram for it.
            if (it->second.name == currentProgram_) currentProgram_ = 0;
            // The pointer would otherwise refer to an erased map entry.
            if (&it->second == constantsProgram_) constantsProgram_ = nullptr;
            if (it->second.name) gl_.DeleteProgram(it->second.name);
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

// Works in two stages: storage for each face and level is made on first use, then levels with new
// contents are sent. A format without an OpenGL layout leaves nativeName at 0. SyncSamplers and
// Attach call this before using the name, so it returns early when nothing changed.
void GlDevice::RealiseTexture(Texture* texture) {
    const Texture::Desc& desc = texture->GetDesc();
    gl::PixelLayout layout;
    if (!gl::LayoutOf(desc.format, &layout)) return;
    const GLenum target = desc.type == TextureType::Cube     ? GL_TEXTURE_CUBE_MAP
                          : desc.type == TextureType::Volume ? GL_TEXTURE_3D
                                                             : GL_TEXTURE_2D;
    const auto faceTarget = [&](std::uint32_t face) {
        return desc.type == TextureType::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target;
    };
    bool fresh = false;
    if (texture->nativeName == 0) {
        GLuint name = 0;
        gl_.GenTextures(1, &name);
        // The upload unit lies apart from the samplers' units, so this binding does not upset what
        // unitTexture_ records.
        gl_.ActiveTexture(GL_TEXTURE0 + kUploadUnit);
        gl_.BindTexture(target, name);
        gl_.TexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // OpenGL expects a chain down to 1 x 1 unless told otherwise, and a shorter one would
        // count as incomplete when mipmaps are sampled. Four levels give a last level of 3.
        gl_.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(desc.levels) - 1);
        gl_.TexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, layout.swizzle);
        // Storage is made with no pixels, so a texture that is just rendered to gets its levels as
        // well and can be attached to a framebuffer.
        for (std::uint32_t face = 0; face < texture->FaceCount(); ++face) {
            for (std::uint32_t level = 0; level < desc.levels; ++level) {
                const auto w = static_cast<GLsizei>(texture->LevelWidth(level));
                const auto h = static_cast<GLsizei>(texture->LevelHeight(level));
                const auto d = static_cast<GLsizei>(texture->LevelDepth(level));
                const auto bytes = static_cast<GLsizei>(texture->LevelBytes(level));
                const auto l = static_cast<GLint>(level);
                if (target == GL_TEXTURE_3D) {
                    if (layout.compressed)
                        gl_.CompressedTexImage3D(target, l, layout.internalFormat, w, h, d, 0, bytes, nullptr);
                    else
                        gl_.TexImage3D(target, l, static_cast<GLint>(layout.internalFormat), w, h, d, 0, layout.format,
                                       layout.type, nullptr);
                } else if (layout.compressed) {
                    gl_.CompressedTexImage2D(faceTarget(face), l, layout.internalFormat, w, h, 0, bytes, nullptr);
                } else {
                    gl_.TexImage2D(faceTarget(face), l, static_cast<GLint>(layout.internalFormat), w, h, 0,
                                   layout.format, layout.type, nullptr);
                }
            }
        }
        texture->nativeName = name;
        fresh = true;
    }
    // A texture without contents in memory needs storage alone. A fresh one sends all its levels,
    // since none has reached OpenGL yet.
    if (!texture->HasContents() || (!fresh && !texture->HasDirtyLevels())) return;
    gl_.ActiveTexture(GL_TEXTURE0 + kUploadUnit);
    gl_.BindTexture(target, texture->nativeName);
    // Held during the upload so that no other thread changes the level data or the dirty flags
    // under it.
    std::lock_guard<std::mutex> hold(texture->Mutex());
    for (std::uint32_t face = 0; face < texture->FaceCount(); ++face) {
        for (std::uint32_t level = 0; level < desc.levels; ++level) {
            // A level still being written is sent after its unlock.
            if ((!fresh && !texture->IsDirty(face, level)) || texture->IsLocked(face, level)) continue;
            const auto w = static_cast<GLsizei>(texture->LevelWidth(level));
            const auto h = static_cast<GLsizei>(texture->LevelHeight(level));
            const auto d = static_cast<GLsizei>(texture->LevelDepth(level));
            const auto bytes = static_cast<GLsizei>(texture->LevelBytes(level));
            const auto l = static_cast<GLint>(level);
            const std::uint8_t* bits = texture->LevelBits(face, level);
            if (target == GL_TEXTURE_3D) {
                if (layout.compressed)
                    gl_.CompressedTexSubImage3D(target, l, 0, 0, 0, w, h, d, layout.internalFormat, bytes, bits);
                else
                    gl_.TexSubImage3D(target, l, 0, 0, 0, w, h, d, layout.format, layout.type, bits);
            } else if (layout.compressed) {
                gl_.CompressedTexSubImage2D(faceTarget(face), l, 0, 0, w, h, layout.internalFormat, bytes, bits);
            } else {
                gl_.TexSubImage2D(faceTarget(face), l, 0, 0, w, h, layout.format, layout.type, bits);
            }
            // Cleared level by level, so a level skipped because it is locked keeps its flag.
            texture->ClearDirty(face, level);
        }
    }
}

// The caller must not count on the buffer being bound afterwards: with nothing to send, the
// function returns before any binding.
void GlDevice::RealiseBuffer(Buffer* buffer, GLenum target) {
    if (buffer->nativeName != 0 && !buffer->HasDirtyRange()) return;
    std::lock_guard<std::mutex> hold(buffer->Mutex());
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    if (buffer->nativeName == 0) {
        GLuint name = 0;
        gl_.GenBuffers(1, &name);
        gl_.BindBuffer(target, name);
        gl_.BufferData(target, buffer->Length(), buffer->Data(),
                       (buffer->Usage() & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        // The whole buffer has just been sent, so the pending range is taken merely to empty it;
        // otherwise the same bytes would go again at the next use.
        buffer->TakeDirtyRange(&begin, &end);
        buffer->nativeName = name;
        return;
    }
    if (buffer->TakeDirtyRange(&begin, &end)) {
        gl_.BindBuffer(target, buffer->nativeName);
        // Sends just the changed bytes: a range from 256 to 320 uploads 64 bytes from offset 256.
        gl_.BufferSubData(target, begin, end - begin, buffer->Data() + begin);
    }
}

// Makes the storage of a surface that belongs to no texture, the first time it is attached. A
// format that is unknown to OpenGL or compressed gives 0, and attaching 0 leaves the attachment
// point empty.
GLuint GlDevice::RenderbufferOf(Surface* surface) {
    if (surface->nativeName != 0) return surface->nativeName;
    gl::PixelLayout layout;
    if (!gl::LayoutOf(surface->GetDesc().format, &layout) || layout.compressed) return 0;
    GLuint name = 0;
    gl_.GenRenderbuffers(1, &name);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, name);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, layout.internalFormat, static_cast<GLsizei>(surface->GetDesc().width),
                            static_cast<GLsizei>(surface->GetDesc().height));
    surface->nativeName = name;
    return name;
}

// Compiles on first use and remembers the outcome either way. A failed shader returns 0 from then
// on, so it is neither compiled nor reported again at each draw.
GLuint GlDevice::ShaderName(Shader* shader) {
    if (shader->nativeName != 0) return shader->nativeName;
    if (shader->compileState == Shader::CompileState::Failed) return 0;
    std::string log;
    const GLuint name = gl::CompileStage(gl_, shader->Stage(), shader->Source(), &log);
    if (name == 0) {
        shader->compileState = Shader::CompileState::Failed;
        std::fprintf(stderr, "gpu: %s program does not compile:\n%s\n",
                     shader->Stage() == ShaderStage::Vertex ? "vertex" : "pixel", log.c_str());
        return 0;
    }
    shader->compileState = Shader::CompileState::Compiled;
    shader->nativeName = name;
    return name;
}

// The result is stored under the tested form's name, which ties its life to that shader through
// ForgetShaderName.
GLuint GlDevice::UntestedPixelName(Shader* shader) {
    const GLuint tested = ShaderName(shader);
    if (!tested) return 0;
    // A failed compile leaves 0 in the entry, so it is tried once. The tested form can stand in
    // because SyncProgram gives it the function Always when the alpha test is off.
    auto [it, made] = untestedPixel_.try_emplace(tested, 0);
    if (made) {
        std::string log;
        it->second = gl::CompileStage(gl_, ShaderStage::Pixel, shader->Source(), &log, false);
        if (!it->second)
            std::fprintf(stderr, "gpu: pixel program without its alpha test does not compile:\n%s\n", log.c_str());
    }
    return it->second ? it->second : tested;
}

// ---- Framebuffers ----

void GlDevice::Attach(GLenum target, GLenum attachment, Surface* surface) {
    // Attaching renderbuffer 0 removes whatever is at the point, a texture level included.
    if (!surface) {
        gl_.FramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
        return;
    }
    if (Texture* texture = surface->GetContainer()) {
        // The texture may not have been used yet, and its name is needed below.
        RealiseTexture(texture);
        const GLenum face = texture->GetType() == TextureType::Cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + surface->Face()
                                                                     : GL_TEXTURE_2D;
        gl_.FramebufferTexture2D(target, attachment, face, texture->nativeName, static_cast<GLint>(surface->Level()));
        return;
    }
    gl_.FramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, RenderbufferOf(surface));
}

// GL_FRAMEBUFFER stays bound to drawFbo_: every path that binds another
// framebuffer binds it back before it returns.
void GlDevice::SyncFramebuffer() {
    bool changed = false;
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) {
        Surface* target = renderTargets_[i].Get();
        // A serial of 0 stands for an empty slot, which is also the initial record, so unused
        // slots cost no call.
        const std::uint64_t serial = target ? target->Serial() : 0;
        if (serial == attachedColour_[i]) continue;
        Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, target);
        attachedColour_[i] = serial;
        changed = true;
    }
    Surface* depth = depthStencil_.Get();
    const std::uint64_t depthSerial = depth ? depth->Serial() : 0;
    if (depthSerial != attachedDepth_) {
        // The new surface may belong at another attachment point, for example when a format with
        // stencil gives way to one without. The old one must be removed from its own point, or it
        // would stay attached.
        if (attachedDepthPoint_ != 0) Attach(GL_FRAMEBUFFER, attachedDepthPoint_, nullptr);
        attachedDepthPoint_ = depth ? gl::DepthAttachmentOf(depth->GetDesc().format) : 0;
        if (depth) Attach(GL_FRAMEBUFFER, attachedDepthPoint_, depth);
        attachedDepth_ = depthSerial;
    }
    // The list of draw buffers depends on which colour slots are filled, not on the depth surface.
    // An empty slot gets GL_NONE while later ones keep their number, so output 2 still goes to
    // attachment 2.
    if (changed) {
        GLenum buffers[kMaxRenderTargets];
        for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i)
            buffers[i] = renderTargets_[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        gl_.DrawBuffers(kMaxRenderTargets, buffers);
    }
}

// ---- State ----

void GlDevice::SyncRenderStates() {
    // Asks and records in one step: it stores the new value before returning true, so the caller
    // must send the state when it does, or OpenGL and the record would differ.
    const auto changed = [&](RenderStateType state) {
        const auto i = static_cast<std::uint32_t>(state);
        if (appliedValid_[i] && applied_[i] == renderStates_[i]) return false;
        applied_[i] = renderStates_[i];
        appliedValid_[i] = true;
        return true;
    };
    const auto value = [&](RenderStateType state) { return renderStates_[static_cast<std::uint32_t>(state)]; };
    const auto enable = [&](GLenum cap, bool on) { on ? gl_.Enable(cap) : gl_.Disable(cap); };

    if (changed(RenderStateType::FillMode)) {
        const std::uint32_t fill = value(RenderStateType::FillMode);
        // Fill value 1 draws points and 2 lines; any other value fills solid.
        gl_.PolygonMode(GL_FRONT_AND_BACK, fill == 1 ? GL_POINT : fill == 2 ? GL_LINE : GL_FILL);
    }
    if (changed(RenderStateType::CullMode)) {
        // Images are stored top row first, so a triangle the engine sees as
        // clockwise reaches OpenGL counter-clockwise.
        const auto cull = static_cast<CullMode>(value(RenderStateType::CullMode));
        // Any value other than the two windings switches culling off.
        enable(GL_CULL_FACE, cull == CullMode::CW || cull == CullMode::CCW);
        gl_.CullFace(cull == CullMode::CW ? GL_FRONT : GL_BACK);
    }
    if (changed(RenderStateType::ZEnable)) enable(GL_DEPTH_TEST, value(RenderStateType::ZEnable) != 0);
    if (changed(RenderStateType::ZFunc)) gl_.DepthFunc(CompareOf(value(RenderStateType::ZFunc)));
    if (changed(RenderStateType::ZWriteEnable)) gl_.DepthMask(value(RenderStateType::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    if (changed(RenderStateType::AlphaBlendEnable)) enable(GL_BLEND, value(RenderStateType::AlphaBlendEnable) != 0);
    // Each state is asked in a statement of its own, not inside the condition, where || would skip
    // the second after a change in the first and leave it unrecorded. The stencil groups below do
    // the same.
    const bool src = changed(RenderStateType::SrcBlend);
    const bool dst = changed(RenderStateType::DestBlend);
    if (src || dst) gl_.BlendFunc(BlendOf(value(RenderStateType::SrcBlend)), BlendOf(value(RenderStateType::DestBlend)));
    if (changed(RenderStateType::StencilEnable)) enable(GL_STENCIL_TEST, value(RenderStateType::StencilEnable) != 0);
    const bool func = changed(RenderStateType::StencilFunc);
    const bool ref = changed(RenderStateType::StencilRef);
    const bool mask = changed(RenderStateType::StencilMask);
    if (func || ref || mask)
        gl_.StencilFunc(CompareOf(value(RenderStateType::StencilFunc)),
                        static_cast<GLint>(value(RenderStateType::StencilRef)), value(RenderStateType::StencilMask));
    const bool fail = changed(RenderStateType::StencilFail);
    const bool zfail = changed(RenderStateType::StencilZFail);
    const bool pass = changed(RenderStateType::StencilPass);
    if (fail || zfail || pass)
        gl_.StencilOp(StencilOpOf(value(RenderStateType::StencilFail)), StencilOpOf(value(RenderStateType::StencilZFail)),
                      StencilOpOf(value(RenderStateType::StencilPass)));
    if (changed(RenderStateType::StencilWriteMask)) gl_.StencilMask(value(RenderStateType::StencilWriteMask));
    if (changed(RenderStateType::ColorWriteEnable)) {
        const std::uint32_t bits = value(RenderStateType::ColorWriteEnable);
        gl_.ColorMask((bits & kColorWriteRed) != 0, (bits & kColorWriteGreen) != 0, (bits & kColorWriteBlue) != 0,
                      (bits & kColorWriteAlpha) != 0);
    }
    if (changed(RenderStateType::PointSize)) {
        const float size = std::bit_cast<float>(value(RenderStateType::PointSize));
        // The state holds the bits of a float, so 0x3F800000 means 1.0. OpenGL rejects sizes of
        // zero or less; those, and a value that is not a number, become 1.
        gl_.PointSize(size > 0.0f ? size : 1.0f);
    }
    if (changed(RenderStateType::ScissorTestEnable))
        enable(GL_SCISSOR_TEST, value(RenderStateType::ScissorTestEnable) != 0);
}

void GlDevice::SyncViewport() {
    if (!viewportValid_ || std::memcmp(&appliedViewport_, &viewport_, sizeof viewport_) != 0) {
        // The y value needs no turning over: row 0 is the top row in the device's images, and it
        // is also where OpenGL starts counting.
        gl_.Viewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
                     static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
        gl_.DepthRange(viewport_.minZ, viewport_.maxZ);
        appliedViewport_ = viewport_;
        viewportValid_ = true;
    }
    if (!scissorValid_ || std::memcmp(&appliedScissor_, &scissor_, sizeof scissor_) != 0) {
        // The rectangle holds edges, while OpenGL wants an origin and a size: left 10 and right
        // 110 become a width of 100. It is kept up to date even while the scissor test is off, as
        // the test is a separate render state.
        gl_.Scissor(scissor_.left, scissor_.top, scissor_.right - scissor_.left, scissor_.bottom - scissor_.top);
        appliedScissor_ = scissor_;
        scissorValid_ = true;
    }
}

// For each slot first the texture binding, then the sampler parameters are brought up to date. The
// two have separate records, so changing a texture does not resend the filters.
void GlDevice::SyncSamplers() {
    for (std::uint32_t slot = 0; slot < kSamplerSlots; ++slot) {
        const Sampler& sampler = samplers_[slot];
        const GLuint unit = gl::TextureUnitOfSlot(static_cast<int>(slot));
        Texture* texture = sampler.texture.Get();
        GLuint name = 0;
        // An empty slot is unbound at the target it last used; a slot not used yet falls back on
        // the 2D target.
        GLenum target = unitTarget_[slot] ? unitTarget_[slot] : GL_TEXTURE_2D;
        if (texture) {
            // Runs even when the binding stays the same, because the texture may have new contents
            // to send.
            RealiseTexture(texture);
            name = texture->nativeName;
            target = texture->GetType() == TextureType::Cube     ? GL_TEXTURE_CUBE_MAP
                     : texture->GetType() == TextureType::Volume ? GL_TEXTURE_3D
                                                                 : GL_TEXTURE_2D;
        }
        if (unitTexture_[slot] != name || (name && unitTarget_[slot] != target)) {
            gl_.ActiveTexture(GL_TEXTURE0 + unit);
            // A texture unit has a separate binding for each target. Clearing the old one keeps a
            // unit from holding, say, a cube and a 2D texture at once.
            if (unitTarget_[slot] && unitTarget_[slot] != target) gl_.BindTexture(unitTarget_[slot], 0);
            gl_.BindTexture(target, name);
            unitTexture_[slot] = name;
            unitTarget_[slot] = target;
        }
        // Parameters of a slot without a texture are not sent. Its record stays as it was, so the
        // difference is noticed once a texture is set.
        if (!texture || (appliedSamplerValid_[slot] && appliedSampler_[slot] == sampler.states)) continue;
        const auto state = [&](SamplerStateType type) { return sampler.states[static_cast<std::uint32_t>(type)]; };
        const GLuint object = samplerObjects_[slot];
        const auto address = [&](SamplerStateType type) -> GLint {
            switch (static_cast<TextureAddress>(state(type))) {
            case TextureAddress::Wrap:
                return GL_REPEAT;
            case TextureAddress::Mirror:
                return GL_MIRRORED_REPEAT;
            case TextureAddress::Clamp:
                return GL_CLAMP_TO_EDGE;
            case TextureAddress::Border:
                return GL_CLAMP_TO_BORDER;
            case TextureAddress::MirrorOnce:
                // Mirroring once needs driver support; without it the closest mode is repeated
                // mirroring, which differs beyond the first mirrored copy.
                return gl_.mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
            }
            return GL_REPEAT;
        };
        gl_.SamplerParameteri(object, GL_TEXTURE_WRAP_S, address(SamplerStateType::AddressU));
        gl_.SamplerParameteri(object, GL_TEXTURE_WRAP_T, address(SamplerStateType::AddressV));
        gl_.SamplerParameteri(object, GL_TEXTURE_WRAP_R, address(SamplerStateType::AddressW));
        GLfloat border[4];
        ColourOf(state(SamplerStateType::BorderColor), border);
        gl_.SamplerParameterfv(object, GL_TEXTURE_BORDER_COLOR, border);
        const auto minFilter = static_cast<TextureFilter>(state(SamplerStateType::MinFilter));
        const auto magFilter = static_cast<TextureFilter>(state(SamplerStateType::MagFilter));
        const auto mipFilter = static_cast<TextureFilter>(state(SamplerStateType::MipFilter));
        const bool minLinear = minFilter == TextureFilter::Linear || minFilter == TextureFilter::Anisotropic;
        GLint min;
        // OpenGL joins the minify and mip filters in one value. A linear minify filter with a
        // point mip filter gives GL_LINEAR_MIPMAP_NEAREST; a mip filter of None picks a form that
        // reads the base level alone.
        switch (mipFilter) {
        case TextureFilter::None:
            min = minLinear ? GL_LINEAR : GL_NEAREST;
            break;
        case TextureFilter::Point:
            min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
            break;
        default:
            min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
            break;
        }
        gl_.SamplerParameteri(object, GL_TEXTURE_MIN_FILTER, min);
        gl_.SamplerParameteri(object, GL_TEXTURE_MAG_FILTER,
                              magFilter == TextureFilter::Point || magFilter == TextureFilter::None ? GL_NEAREST
                                                                                                    : GL_LINEAR);
        // Set back to 1 when the filter is not anisotropic, since the sampler object keeps its
        // last value.
        if (gl_.anisotropic)
            gl_.SamplerParameterf(object, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                  minFilter == TextureFilter::Anisotropic ? gl_.maxAnisotropy : 1.0f);
        appliedSampler_[slot] = sampler.states;
        appliedSamplerValid_[slot] = true;
    }
}

// Finds or links the program for the current shader pair, makes it current and brings its uniforms
// up to date. Returns null when a shader is missing, does not compile or does not link, and the
// draw is then left out.
gl::LinkedProgram* GlDevice::SyncProgram() {
    if (!vertexShader_ || !pixelShader_) return nullptr;
    const bool alphaTest = renderStates_[static_cast<std::uint32_t>(RenderStateType::AlphaTestEnable)] != 0;
    // With the test off the function counts as 8, Always, whatever AlphaFunc holds.
    const GLint alphaFunc =
        alphaTest ? static_cast<GLint>(renderStates_[static_cast<std::uint32_t>(RenderStateType::AlphaFunc)]) : 8;
    // Just the low eight bits count, so the reference stays within 0 to 255: 0x180 becomes 0x80,
    // or 128.
    const GLint alphaRef = static_cast<GLint>(renderStates_[static_cast<std::uint32_t>(RenderStateType::AlphaRef)] & 0xFF);
    // Functions Never (1) to NotEqual (7) can discard; Always and values
    // outside the functions pass every fragment, so the test is left out.
    const bool tested = alphaFunc >= 1 && alphaFunc <= 7;
    const GLuint vs = ShaderName(vertexShader_.Get());
    const GLuint ps = tested ? ShaderName(pixelShader_.Get()) : UntestedPixelName(pixelShader_.Get());
    if (!vs || !ps) return nullptr;
    auto [it, made] = programs_.try_emplace({vs, ps});
    gl::LinkedProgram& program = it->second;
    if (made) {
        std::string log;
        if (!gl::LinkStages(gl_, vs, ps, &program, &log)) {
            std::fprintf(stderr, "gpu: programs do not link:\n%s\n", log.c_str());
            // The emptied entry stays under the pair, so a failed link is reported once and later
            // draws stop at the name check below.
            program = gl::LinkedProgram{};
        } else {
            // A newly linked program is recorded as current without a UseProgram call, which
            // relies on LinkStages leaving it in use.
            currentProgram_ = program.name;
        }
    }
    if (!program.name) return nullptr;
    if (currentProgram_ != program.name) {
        gl_.UseProgram(program.name);
        currentProgram_ = program.name;
    }
    // Has to follow UseProgram, since the uniform calls write to the program in use.
    if (program.constantsVersion != constantsVersion_) UploadConstants(program);
    // Uniform values live in the program, so the last value sent is remembered with it. A negative
    // location means the program has no such uniform, as in the form without the alpha test.
    if (program.alphaFunc >= 0 && program.alphaFuncValue != alphaFunc) {
        gl_.Uniform1i(program.alphaFunc, alphaFunc);
        program.alphaFuncValue = alphaFunc;
    }
    if (program.alphaRef >= 0 && program.alphaRefValue != alphaRef) {
        gl_.Uniform1i(program.alphaRef, alphaRef);
        program.alphaRefValue = alphaRef;
    }
    return &program;
}

namespace {

// The registers of a float file changed after `since`.
template <std::size_t N>
void ChangedSince(const std::array<std::uint64_t, N>& changed, std::uint64_t since, std::uint32_t* begin,
                  std::uint32_t* end) {
    // Gives one range that covers every changed register, unchanged ones in between included:
    // changes in 3 and 7 give begin 3 and end 8. With no change begin is N and end is 0, which the
    // caller treats as empty.
    std::uint32_t b = N;
    std::uint32_t e = 0;
    for (std::uint32_t r = 0; r < N; ++r) {
        if (changed[r] > since) {
            if (b == N) b = r;
            e = r + 1;
        }
    }
    *begin = b;
    *end = e;
}

} // namespace

// Sends the registers that changed since this particular program was last brought up to date. Each
// program keeps its own uniform values, so a change has to reach every program in turn when it is
// next used.
void GlDevice::UploadConstants(gl::LinkedProgram& program) {
    const std::uint64_t since = program.constantsVersion;
    std::uint32_t vb, ve, pb, pe;
    // The same program took the last upload, so the core's dirty ranges cover exactly what it
    // lacks and no register needs to be looked at.
    if (&program == constantsProgram_ && since == constantsProgramVersion_) {
        vb = vertexFloatDirty_.begin;
        ve = vertexFloatDirty_.end;
        pb = pixelFloatDirty_.begin;
        pe = pixelFloatDirty_.end;
    } else {
        // Another program was used in between and the dirty ranges were reset for it, so this
        // one's gaps are found from the version stored with each register.
        ChangedSince(vertexFloatChanged_, since, &vb, &ve);
        ChangedSince(pixelFloatChanged_, since, &pb, &pe);
    }
    // Elements of a uniform array have consecutive locations, so a range starts at base plus
    // begin. A span of 0 sends the whole file; otherwise the range is cut to the span. Registers 3
    // to 7 with a span of 6 send 3, 4 and 5, read from float 12 of the file on.
    const auto floats = [&](GLint base, std::uint32_t span, std::uint32_t total, const float* file,
                            std::uint32_t begin, std::uint32_t end) {
        if (base < 0 || begin >= end) return;
        if (span == 0) {
            gl_.Uniform4fv(base, static_cast<GLsizei>(total), file);
            return;
        }
        end = std::min(end, span);
        if (begin < end)
            gl_.Uniform4fv(base + static_cast<GLint>(begin), static_cast<GLsizei>(end - begin), file + begin * 4);
    };
    floats(program.vertexFloats, program.vertexFloatSpan, kVertexFloatRegisters, vertexFloats_.data(), vb, ve);
    floats(program.pixelFloats, program.pixelFloatSpan, kPixelFloatRegisters, pixelFloats_.data(), pb, pe);
    if (program.vertexInts >= 0 && smallFileChanged_[0] > since)
        gl_.Uniform4iv(program.vertexInts, kIntRegisters, vertexInts_.data());
    if (program.vertexBools >= 0 && smallFileChanged_[1] > since)
        gl_.Uniform1iv(program.vertexBools, kBoolRegisters, vertexBools_.data());
    if (program.pixelInts >= 0 && smallFileChanged_[2] > since)
        gl_.Uniform4iv(program.pixelInts, kIntRegisters, pixelInts_.data());
    if (program.pixelBools >= 0 && smallFileChanged_[3] > since)
        gl_.Uniform1iv(program.pixelBools, kBoolRegisters, pixelBools_.data());
    // These records and the emptied dirty ranges belong together: the next call may use the ranges
    // only if they start at the version noted here.
    program.constantsVersion = constantsVersion_;
    constantsProgram_ = &program;
    constantsProgramVersion_ = constantsVersion_;
    vertexFloatDirty_ = RegisterRange{};
    pixelFloatDirty_ = RegisterRange{};
}

// Builds a key of everything the attribute pointers depend on and returns early if it equals the
// last one. RingPut must have run before a user-memory call, because it decides which buffer holds
// the vertices.
void GlDevice::SyncAttributes(bool fromUserBuffer, std::uint32_t userStride, GLuint userBuffer) {
    AttributeKey key;
    key.declaration = declaration_->Serial();
    for (std::uint32_t i = 0; i < kMaxStreams; ++i) {
        const Stream& stream = streams_[i];
        // User-memory draws take nothing from the streams, so those parts of the key stay zero and
        // stream changes do not cause a new set-up.
        if (fromUserBuffer) break;
        if (stream.buffer) {
            // Contents written since the last draw still have to reach OpenGL.
            RealiseBuffer(stream.buffer.Get(), GL_ARRAY_BUFFER);
            key.buffer[i] = stream.buffer->Serial();
        }
        key.offset[i] = stream.offset;
        key.stride[i] = stream.stride;
        key.frequency[i] = stream.frequency;
    }
    if (fromUserBuffer) {
        // The place of the vertices within the ring is left out of the key on purpose. It is
        // passed as the first vertex of the draw, so successive draws from one block share a
        // set-up.
        key.stride[0] = userStride;
        key.userBuffer = userBuffer;
    }
    if (attributesKnown_ && key == attributes_) return;
    attributes_ = key;
    attributesKnown_ = true;
    std::uint32_t enabled = 0;
    for (const VertexElement& e : declaration_->Elements()) {
        const int location = gl::AttributeLocation(e.usage, e.usageIndex);
        const AttribFormat format = AttribFormatOf(e.type);
        // Skips elements with no attribute location and those of an unused type.
        if (location < 0 || format.size == 0) continue;
        const Stream& stream = streams_[e.stream];
        // With a buffer bound, OpenGL takes the pointer argument as a byte offset into it, hence
        // the cast further down.
        std::uintptr_t offset = e.offset;
        GLsizei stride;
        if (fromUserBuffer) {
            // User memory supplies a single stream, so elements of other streams have no data.
            if (e.stream != 0) continue;
            gl_.BindBuffer(GL_ARRAY_BUFFER, userBuffer);
            stride = static_cast<GLsizei>(userStride);
        } else {
            if (!stream.buffer) continue;
            // VertexAttribPointer remembers the buffer bound at this moment, so each element binds
            // its own stream's buffer first.
            gl_.BindBuffer(GL_ARRAY_BUFFER, stream.buffer->nativeName);
            offset += stream.offset;
            // A stream set without a stride uses the size its elements take in the declaration.
            stride = static_cast<GLsizei>(stream.stride ? stream.stride : declaration_->StreamStride(e.stream));
        }
        const auto loc = static_cast<GLuint>(location);
        gl_.VertexAttribPointer(loc, format.size, format.type, format.normalized, stride,
                                reinterpret_cast<const void*>(offset));
        const bool instanced = !fromUserBuffer && (stream.frequency & kStreamInstanceData) != 0;
        // With the flag bits removed, the frequency is the number of instances drawn before the
        // attribute moves on. A divisor of 0 moves it on with each vertex, and is sent as well to
        // undo an earlier instanced set-up.
        gl_.VertexAttribDivisor(loc, instanced ? (stream.frequency & ~(kStreamIndexedData | kStreamInstanceData)) : 0);
        enabled |= 1u << loc;
    }
    // The exclusive or leaves the locations whose state differs: 0101 before and 0111 now leaves
    // 0010, so one array is enabled.
    const std::uint32_t toggled = enabled ^ enabledAttributes_;
    for (GLuint loc = 0; loc < 32; ++loc) {
        if (!(toggled & (1u << loc))) continue;
        if (enabled & (1u << loc))
            gl_.EnableVertexAttribArray(loc);
        else
            gl_.DisableVertexAttribArray(loc);
    }
    enabledAttributes_ = enabled;
}

// One switch for all devices. Setting it makes no OpenGL call; a device takes it over at its next
// draw or clear.
bool g_pixelsDiscarded = false;

// The initial or invalidated record of -1 equals neither setting, so the next call sends the
// state.
void GlDevice::SyncDiscard() {
    if (appliedDiscard_ == static_cast<int>(g_pixelsDiscarded)) return;
    appliedDiscard_ = static_cast<int>(g_pixelsDiscarded);
    if (g_pixelsDiscarded)
        gl_.Enable(GL_RASTERIZER_DISCARD);
    else
        gl_.Disable(GL_RASTERIZER_DISCARD);
}

// The rasteriser would throw every pixel away, so the work of getting them
// there (vertex uploads, state, the draw itself) is not done at all; the
// device's own record of its states is kept as always, and the next draw
// with pixels syncs whatever changed.
bool GlDevice::SkipWhileDiscarded() {
    if (!g_pixelsDiscarded) return false;
    // Closes the batch now, so draws from before the switch cannot turn up in a later frame with
    // pixels.
    FlushBatch();
    return true;
}

// Service runs first because it may delete names and clear records the later steps compare with. A
// missing program ends the work before other state is sent. Vertex attributes are left to the
// caller, since they depend on where the vertices come from.
bool GlDevice::PrepareDraw(GLsizei* instances) {
    Service();
    SyncDiscard();
    gl::LinkedProgram* program = SyncProgram();
    if (!program) return false;
    SyncFramebuffer();
    SyncRenderStates();
    SyncViewport();
    SyncSamplers();
    *instances = 1;
    // Stream 0 carries the instance count next to its flag, so the flag with 5 draws five
    // instances. A count of 0 makes the function return false.
    if (streams_[0].frequency & kStreamIndexedData)
        *instances = static_cast<GLsizei>(streams_[0].frequency & ~(kStreamIndexedData | kStreamInstanceData));
    return *instances > 0;
}

// ---- Work ----

Result GlDevice::ClearTargets(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) {
    Service();
    if (SkipWhileDiscarded()) return kOk;
    SyncFramebuffer();
    // The viewport is cleared, whatever the masks; the scissor rectangle
    // narrows it while the scissor test is on.
    Rect area{static_cast<std::int32_t>(viewport_.x), static_cast<std::int32_t>(viewport_.y),
              static_cast<std::int32_t>(viewport_.x + viewport_.width),
              static_cast<std::int32_t>(viewport_.y + viewport_.height)};
    if (renderStates_[static_cast<std::uint32_t>(RenderStateType::ScissorTestEnable)]) {
        area.left = std::max(area.left, scissor_.left);
        area.top = std::max(area.top, scissor_.top);
        area.right = std::min(area.right, scissor_.right);
        area.bottom = std::min(area.bottom, scissor_.bottom);
        // Nothing of the viewport lies inside the scissor rectangle, so the clear succeeds without
        // touching anything. A viewport from 0 to 640 and a scissor from 700 on end here.
        if (area.left >= area.right || area.top >= area.bottom) return kOk;
    }
    SyncDiscard();  // a clear is discarded with the draws
    // OpenGL's clear ignores the viewport but obeys the scissor rectangle and the write masks. The
    // area is therefore set as a scissor, and the masks of the parts being cleared are opened.
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(area.left, area.top, area.right - area.left, area.bottom - area.top);
    GLbitfield bits = 0;
    if (flags & kClearTarget) {
        GLfloat colour[4];
        ColourOf(argb, colour);
        gl_.ClearColor(colour[0], colour[1], colour[2], colour[3]);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
        gl_.ClearDepth(std::clamp(z, 0.0f, 1.0f));
        gl_.DepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        gl_.ClearStencil(static_cast<GLint>(stencil));
        gl_.StencilMask(0xFFFFFFFFu);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    gl_.Clear(bits);
    // The calls above went past the records. Marking these states invalid lets the next draw put
    // back the engine's own masks and scissor setting.
    for (RenderStateType state : {RenderStateType::ColorWriteEnable, RenderStateType::ZWriteEnable,
                                  RenderStateType::StencilWriteMask, RenderStateType::ScissorTestEnable})
        appliedValid_[static_cast<std::uint32_t>(state)] = false;
    scissorValid_ = false;
    return kOk;
}

// Returns success when the draw is left out, for want of a program or with zero instances.
Result GlDevice::DrawVertices(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    if (SkipWhileDiscarded()) return kOk;
    GLsizei instances;
    if (!PrepareDraw(&instances)) return kOk;
    SyncAttributes(false, 0);
    const auto count = static_cast<GLsizei>(VertexCountOf(type, primitiveCount));
    if (instances > 1)
        gl_.DrawArraysInstanced(PrimitiveMode(type), static_cast<GLint>(startVertex), count, instances);
    else
        gl_.DrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), count);
    return kOk;
}

// OpenGL does not need the range of vertices used, so those two parameters are not named. The base
// vertex is signed and is added to each index.
Result GlDevice::DrawIndexed(PrimitiveType type, std::int32_t baseVertex, std::uint32_t, std::uint32_t,
                             std::uint32_t startIndex, std::uint32_t primitiveCount) {
    if (SkipWhileDiscarded()) return kOk;
    GLsizei instances;
    if (!PrepareDraw(&instances)) return kOk;
    SyncAttributes(false, 0);
    // The binding below is made on every call, since RealiseBuffer may return without one and the
    // index ring binds its own buffer to the same point.
    RealiseBuffer(indices_.Get(), GL_ELEMENT_ARRAY_BUFFER);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->nativeName);
    const bool wide = indices_->GetFormat() == Format::Index32;
    const GLenum indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // OpenGL wants the start as a byte offset: index 100 lies at byte 200 with 16-bit indices and
    // at byte 400 with 32-bit ones.
    const auto* first = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * (wide ? 4 : 2));
    const auto count = static_cast<GLsizei>(VertexCountOf(type, primitiveCount));
    if (instances > 1)
        gl_.DrawElementsInstancedBaseVertex(PrimitiveMode(type), count, indexType, first, instances, baseVertex);
    else
        gl_.DrawElementsBaseVertex(PrimitiveMode(type), count, indexType, first, baseVertex);
    return kOk;
}

void GlDevice::RingCreate(Ring& ring, GLenum target, std::uint32_t capacity) {
    ring.target = target;
    ring.capacity = capacity;
    gl_.GenBuffers(Ring::kBlocks, ring.names.data());
    for (GLuint name : ring.names) {
        gl_.BindBuffer(target, name);
        // Reserves the storage without filling it; RingPut writes each part before a draw reads
        // it.
        gl_.BufferData(target, capacity, nullptr, GL_STREAM_DRAW);
    }
    ring.block = 0;
    ring.name = ring.names[0];
    ring.offset = 0;
}

void GlDevice::RingDestroy(Ring& ring) {
    for (GLsync& fence : ring.fences) {
        if (fence) gl_.DeleteSync(fence);
        fence = nullptr;
    }
    // Deleting is possible while draws are still under way, as OpenGL keeps the storage until they
    // have finished.
    gl_.DeleteBuffers(Ring::kBlocks, ring.names.data());
    ring.names = {};
    ring.name = 0;
}

void GlDevice::RingWait(Ring& ring, int i) {
    GLsync& fence = ring.fences[static_cast<std::size_t>(i)];
    if (!fence) return;
    // Flushed on the first wait, so the fence is sure to be reached.
    GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
    // Each wait lasts at most 100 million nanoseconds, a tenth of a second, and is repeated until
    // the fence passes. An error status also ends the loop.
    for (;;) {
        const GLenum status = gl_.ClientWaitSync(fence, flags, 100'000'000);
        if (status != GL_TIMEOUT_EXPIRED) break;
        // One flush is enough to get the fence to the GPU.
        flags = 0;
    }
    gl_.DeleteSync(fence);
    fence = nullptr;
}

std::uint32_t GlDevice::RingPut(Ring& ring, const void* data, std::uint32_t bytes, std::uint32_t align) {
    // Divides instead of masking because vertex strides are often not powers of two: offset 100
    // with a stride of 24 moves up to 120.
    std::uint32_t offset = (ring.offset + align - 1) / align * align;
    if (bytes > ring.capacity) {
        // Every block regrown: their old storage stays with the draws reading it.
        while (ring.capacity < bytes) ring.capacity *= 2;
        for (int i = 0; i < Ring::kBlocks; ++i) {
            RingWait(ring, i);
            gl_.BindBuffer(ring.target, ring.names[static_cast<std::size_t>(i)]);
            gl_.BufferData(ring.target, ring.capacity, nullptr, GL_STREAM_DRAW);
        }
        ring.block = 0;
        ring.name = ring.names[0];
        offset = 0;
        attributesKnown_ = false;
    } else if (offset > ring.capacity - bytes) {
        // The fence stands behind every command issued so far, so once it passes, the GPU has
        // finished reading this block. The slot is free, as RingWait emptied it when the block was
        // entered.
        ring.fences[static_cast<std::size_t>(ring.block)] = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        ring.block = (ring.block + 1) % Ring::kBlocks;
        ring.name = ring.names[static_cast<std::size_t>(ring.block)];
        RingWait(ring, ring.block);
        offset = 0;
        // The vertices now come from another buffer, so the attributes must be set up again. For
        // the index ring this costs one extra set-up.
        attributesKnown_ = false;
    }
    // The mapping asks OpenGL not to wait for the GPU. That holds because the range is either
    // unused since the block was entered or lies in a block whose fence has passed. The buffer
    // also stays bound, which the indexed draw in FlushBatch relies on.
    gl_.BindBuffer(ring.target, ring.name);
    void* at = gl_.MapBufferRange(ring.target, offset, bytes,
                                  GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (at) {
        std::memcpy(at, data, bytes);
        gl_.UnmapBuffer(ring.target);
    } else {
        // No mapping to be had: fresh storage filled whole, never a write
        // into storage in use.
        gl_.BufferData(ring.target, ring.capacity, nullptr, GL_STREAM_DRAW);
        gl_.BufferSubData(ring.target, 0, bytes, data);
        offset = 0;
    }
    ring.offset = offset + bytes;
    return offset;
}

// The list form that draws are merged into: strips and fans both end up as triangles, so they can
// share a batch with triangle lists.
GLenum GlDevice::BatchMode(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList:
        return GL_POINTS;
    case PrimitiveType::LineList:
    case PrimitiveType::LineStrip:
        return GL_LINES;
    default:
        return GL_TRIANGLES;
    }
}

void GlDevice::DrawUserNow(PrimitiveType type, std::uint32_t count, const void* data, std::uint32_t stride) {
    GLsizei instances;
    if (!PrepareDraw(&instances)) return;
    // Aligning to the stride makes the division below exact: offset 120 with a stride of 24 is
    // vertex 5.
    const std::uint32_t offset = RingPut(vertexRing_, data, count * stride, stride);
    SyncAttributes(true, stride, vertexRing_.name);
    gl_.DrawArrays(PrimitiveMode(type), static_cast<GLint>(offset / stride), static_cast<GLsizei>(count));
}

// Collects the draw in the batch if it can join, and otherwise sends the batch first. Success
// means the data was copied, so the caller may reuse its memory although the draw may come later.
Result GlDevice::DrawUser(PrimitiveType type, std::uint32_t primitiveCount, const void* data, std::uint32_t stride) {
    if (SkipWhileDiscarded()) return kOk;
    const std::uint32_t count = VertexCountOf(type, primitiveCount);
    // Instanced draws and draws with batching off are sent at once. The batch goes out before them
    // to keep the order of drawing.
    if (!batching_ || streams_[0].frequency != 1) {
        FlushBatch();
        DrawUserNow(type, count, data, stride);
        return kOk;
    }
    const GLenum mode = BatchMode(type);
    Batch& b = batch_;
    const std::size_t bytes = static_cast<std::size_t>(count) * stride;
    // The index limit uses the worst case of three for each vertex, so 1000 vertices count as 3000
    // indices. A single draw beyond the limits is still taken into an empty batch, and RingPut
    // then grows the ring for it.
    if (b.open && (b.mode != mode || b.stride != stride || b.vertexBytes + bytes > kBatchVertexBytes ||
                   b.indexCount + static_cast<std::size_t>(count) * 3 > kBatchIndices))
        FlushBatch();
    if (!b.open) {
        b.open = true;
        b.mode = mode;
        b.stride = stride;
        b.vertexCount = 0;
        b.vertexBytes = 0;
        b.indexCount = 0;
        b.firstType = type;
        b.draws = 0;
        b.lists = true;
        b.packed = false;
    }
    ++b.draws;
    // One strip or fan clears this for good: from then on the batch needs its indices.
    b.lists = b.lists && (type == PrimitiveType::TriangleList || type == PrimitiveType::LineList ||
                          type == PrimitiveType::PointList);
    // Indices count from the start of the batch, so each draw's own numbers are shifted by the
    // vertices already held.
    const std::uint32_t first = b.vertexCount;
    // At most three indices a vertex (strips and fans; lists take one).
    b.Reserve(bytes, static_cast<std::size_t>(count) * 3);
    std::size_t n = b.indexCount;
    // Strips filled solid can drop repeated vertices and empty triangles. In other fill modes
    // those triangles would show as lines or points, so the plain path below keeps them.
    if (type == PrimitiveType::TriangleStrip &&
        renderStates_[static_cast<std::uint32_t>(RenderStateType::FillMode)] ==
            static_cast<std::uint32_t>(FillMode::Solid)) {
        b.indexCount = TakeSolidStrip(static_cast<const std::uint8_t*>(data), count, stride);
        return kOk;
    }
    std::memcpy(b.vertices.data() + b.vertexBytes, data, bytes);
    b.vertexBytes += bytes;
    b.vertexCount += count;
    switch (type) {
    case PrimitiveType::TriangleStrip:
        // Every second triangle of a strip has the opposite winding, so its first two vertices are
        // swapped: vertices 0 to 3 give 0, 1, 2 and then 2, 1, 3. Without the swap, culling would
        // remove half of the strip.
        for (std::uint32_t i = 0; i < primitiveCount; ++i, n += 3) {
            const std::uint32_t v = first + i;
            const bool odd = (i & 1) != 0;
            b.indices[n] = odd ? v + 1 : v;
            b.indices[n + 1] = odd ? v : v + 1;
            b.indices[n + 2] = v + 2;
        }
        break;
    case PrimitiveType::TriangleFan:
        // Each triangle of a fan shares the first vertex: 0, 1, 2, then 0, 2, 3.
        for (std::uint32_t i = 0; i < primitiveCount; ++i, n += 3) {
            b.indices[n] = first;
            b.indices[n + 1] = first + i + 1;
            b.indices[n + 2] = first + i + 2;
        }
        break;
    case PrimitiveType::LineStrip:
        // Each inner vertex ends one line and starts the next, so three lines over four vertices
        // take six indices.
        for (std::uint32_t i = 0; i < primitiveCount; ++i, n += 2) {
            b.indices[n] = first + i;
            b.indices[n + 1] = first + i + 1;
        }
        break;
    default:
        // Lists get plain running indices, needed in case a strip or fan joins the batch later.
        for (std::uint32_t i = 0; i < count; ++i) b.indices[n + i] = first + i;
        n += count;
        break;
    }
    b.indexCount = n;
    return kOk;
}

// DrawUser must have called Reserve for this draw first, because both vectors are written without
// a check. Vertices A B C C D E are kept as five with slots 0 1 2 2 3 4; the two triangles that
// hold C twice are dropped, which leaves 0, 1, 2 and 3, 2, 4.
std::size_t GlDevice::TakeSolidStrip(const std::uint8_t* data, std::uint32_t count, std::uint32_t stride) {
    Batch& b = batch_;
    // A vertex equal to the one before it (the joins between strips repeat
    // vertices) is kept once: the vertex program runs once for it.
    if (b.stripSlots.size() < count) b.stripSlots.resize(count);
    std::uint32_t* slot = b.stripSlots.data();
    std::uint8_t* out = b.vertices.data() + b.vertexBytes;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* v = data + static_cast<std::size_t>(i) * stride;
        // Compares whole vertices byte by byte with the direct neighbour. Equal vertices further
        // apart are both kept.
        if (i > 0 && std::memcmp(v, v - stride, stride) == 0) {
            slot[i] = slot[i - 1];
            continue;
        }
        std::memcpy(out + static_cast<std::size_t>(kept) * stride, v, stride);
        slot[i] = b.vertexCount + kept++;
    }
    // Once set for a batch it stays set, and FlushBatch then does not draw the vertices as a plain
    // strip.
    b.packed = b.packed || kept != count;
    b.vertexBytes += static_cast<std::size_t>(kept) * stride;
    b.vertexCount += kept;
    // A triangle with two equal vertices has no area and fills nothing
    // (only a solid fill may leave it out: lines and points would show it).
    std::size_t n = b.indexCount;
    // Written as i + 2 < count so that fewer than three vertices give no triangle, where count - 2
    // would wrap round.
    for (std::uint32_t i = 0; i + 2 < count; ++i) {
        const std::uint32_t v0 = slot[i], v1 = slot[i + 1], v2 = slot[i + 2];
        if (v0 == v1 || v1 == v2 || v0 == v2) continue;
        // The winding follows the position in the original strip, so dropping triangles does not
        // turn the later ones over.
        const bool odd = (i & 1) != 0;
        b.indices[n] = odd ? v1 : v0;
        b.indices[n + 1] = odd ? v0 : v1;
        b.indices[n + 2] = v2;
        n += 3;
    }
    return n;
}

void GlDevice::FlushBatch() {
    Batch& b = batch_;
    if (!b.open) return;
    // Closed before any work, so a batch that cannot be drawn is dropped, and a further FlushBatch
    // reached on the way finds nothing open.
    b.open = false;
    GLsizei instances;
    // There are no indices if, for example, every triangle of the strips taken was empty.
    if (b.indexCount == 0 || !PrepareDraw(&instances)) return;
    const std::uint32_t offset =
        RingPut(vertexRing_, b.vertices.data(), static_cast<std::uint32_t>(b.vertexBytes), b.stride);
    // Comes after RingPut, which may have moved on to another block and so changed the ring's
    // buffer name.
    SyncAttributes(true, b.stride, vertexRing_.name);
    // One draw, or lists only: the vertices as they are, with no indices to
    // send or to walk.
    if ((b.draws == 1 && !b.packed) || b.lists) {
        // A single draw keeps its own primitive, so a lone strip goes out as a strip. Several
        // lists of one mode simply follow one another in the vertex data.
        gl_.DrawArrays(b.draws == 1 ? PrimitiveMode(b.firstType) : b.mode, static_cast<GLint>(offset / b.stride),
                       static_cast<GLsizei>(b.vertexCount));
        return;
    }
    const std::uint32_t indexOffset =
        RingPut(indexRing_, b.indices.data(), static_cast<std::uint32_t>(b.indexCount * sizeof(std::uint32_t)), 4);
    // The indices count from the batch's first vertex, and the base vertex moves them to where the
    // ring placed the data.
    gl_.DrawElementsBaseVertex(b.mode, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(indexOffset)),
                               static_cast<GLint>(offset / b.stride));
}

Result GlDevice::CopySurfaceData(Surface* source, Surface* destination) {
    // A texture with contents in memory needs those updated too, which a copy inside OpenGL would
    // not do, so the core handles this case.
    if (destination->GetContainer() && destination->GetContainer()->HasContents())
        return DeviceCore::CopySurfaceData(source, destination);
    Service();
    const SurfaceDesc& desc = source->GetDesc();
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
    gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, destination);
    const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    gl_.DrawBuffers(1, &drawBuffer);
    Result result = kOk;
    // A surface whose format cannot be attached leaves its framebuffer incomplete, and the copy is
    // then reported as an invalid call.
    if (gl_.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        gl_.CheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        result = kErrInvalidCall;
    } else {
        // A blit obeys the scissor test and would copy just a part. The record is marked invalid
        // below so that the next draw sets the test again.
        gl_.Disable(GL_SCISSOR_TEST);
        const auto w = static_cast<GLint>(desc.width);
        const auto h = static_cast<GLint>(desc.height);
        // Source and destination rectangles both have the source's size, so nothing is scaled.
        gl_.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        appliedValid_[static_cast<std::uint32_t>(RenderStateType::ScissorTestEnable)] = false;
    }
    // Unhook both so the objects can go without lingering attachments.
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    return result;
}

Result GlDevice::ReadSurfaceData(Surface* source, void* destination, std::uint32_t pitch) {
    // If the texture keeps its contents in memory, the core can read them there without waiting
    // for the GPU.
    if (source->GetContainer() && source->GetContainer()->HasContents())
        return DeviceCore::ReadSurfaceData(source, destination, pitch);
    Service();
    const SurfaceDesc& desc = source->GetDesc();
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
    gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
    Result result = kOk;
    if (gl_.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        result = kErrInvalidCall;
    } else {
        // The row length is given in pixels of four bytes, so a pitch of 1024 becomes 256. It goes
        // back to 0 afterwards, because it would apply to every later read.
        gl_.PixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
        // This format and type pack each pixel into a 32-bit word with alpha in the top byte and
        // blue in the lowest, the order of A8R8G8B8.
        gl_.ReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_BGRA,
                       GL_UNSIGNED_INT_8_8_8_8_REV, destination);
        gl_.PixelStorei(GL_PACK_ROW_LENGTH, 0);
        // The format has no alpha, so whatever was read into the fourth byte of each pixel is
        // replaced by full opacity.
        if (desc.format == Format::X8R8G8B8) {
            for (std::uint32_t y = 0; y < desc.height; ++y) {
                auto* row = static_cast<std::uint8_t*>(destination) + static_cast<std::size_t>(y) * pitch;
                for (std::uint32_t x = 0; x < desc.width; ++x) row[x * 4 + 3] = 0xFF;
            }
        }
    }
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    return result;
}

Result GlDevice::PresentFrame() {
    Service();
    // A frame nobody sees is neither copied to the window nor swapped: the
    // window keeps the last frame that had pixels.
    if (g_pixelsDiscarded) {
        // Held draws are closed here too, so that they do not carry over into the next frame.
        FlushBatch();
        return kOk;
    }
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, backBuffer_.Get());
    gl_.ReadBuffer(GL_COLOR_ATTACHMENT0);
    // Framebuffer 0 is the window itself.
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl_.Disable(GL_SCISSOR_TEST);
    int width = 0;
    int height = 0;
    // The size in real pixels, which on dense displays can be larger than the window's size. The
    // picture is scaled to it with linear filtering, or copied exactly when the sizes match.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    const auto w = static_cast<GLint>(params_.backBufferWidth);
    const auto h = static_cast<GLint>(params_.backBufferHeight);
    // Turned over on the way: the back buffer holds its top row first.
    gl_.BlitFramebuffer(0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                        (w == width && h == height) ? GL_NEAREST : GL_LINEAR);
    Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, nullptr);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    appliedValid_[static_cast<std::uint32_t>(RenderStateType::ScissorTestEnable)] = false;
    SDL_GL_SwapWindow(window_);
    // OpenGL may hold several error flags and returns one for each call, so the loop empties them
    // all. Printing stops after eight reports in the life of the process, which keeps a repeated
    // error from flooding the log.
    for (GLenum error = gl_.GetError(); error != GL_NO_ERROR; error = gl_.GetError()) {
        static int reported = 0;
        if (reported < 8) {
            ++reported;
            std::fprintf(stderr, "gpu: OpenGL error 0x%04X during the frame\n", error);
        }
    }
    return kOk;
}

Result GlDevice::ApplyPresentParameters(const PresentParameters& params) {
    const bool fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // The two flags are opposites in meaning, so equal values mean the window is in the wrong
    // mode: full screen now while windowed is asked for, or the reverse.
    if (fullScreen == params.windowed &&
        SDL_SetWindowFullscreen(window_, params.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return kErrNotAvailable;
    // Every interval other than immediate waits for one screen refresh.
    SDL_GL_SetSwapInterval(params.presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    // The old back buffer and depth surface are about to go; unhook them.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    // The recorded serials are reset as well, so SyncFramebuffer attaches the new surfaces at the
    // next draw or clear.
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) {
        Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, nullptr);
        attachedColour_[i] = 0;
    }
    if (attachedDepthPoint_ != 0) Attach(GL_FRAMEBUFFER, attachedDepthPoint_, nullptr);
    attachedDepth_ = 0;
    attachedDepthPoint_ = 0;
    return kOk;
}

// ---- System ----

class GlSystem final : public System {
public:
    GlSystem() { videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    ~GlSystem() override {
        // SDL counts how often a subsystem was started, so it is stopped here only if the
        // constructor's start succeeded.
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    std::uint32_t GetAdapterCount() override {
        const int displays = videoStarted_ ? SDL_GetNumVideoDisplays() : 0;
        // SDL reports a failure as a negative number, which becomes no adapters.
        return displays > 0 ? static_cast<std::uint32_t>(displays) : 0;
    }

    Result GetAdapterIdentifier(std::uint32_t adapter, AdapterIdentifier* out) override {
        if (!out || adapter >= GetAdapterCount()) return kErrInvalidCall;
        *out = AdapterIdentifier{};
        const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
        std::snprintf(out->description, sizeof out->description, "OpenGL 3.3 core on %s", name ? name : "a display");
        return kOk;
    }

    Result GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* out) override {
        if (!out || adapter >= GetAdapterCount()) return kErrInvalidCall;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &mode) != 0) return kErrNotAvailable;
        out->width = static_cast<std::uint32_t>(mode.w);
        out->height = static_cast<std::uint32_t>(mode.h);
        out->refreshRate = static_cast<std::uint32_t>(mode.refresh_rate);
        // The desktop's own pixel format is not looked at; this one is reported for every display.
        out->format = Format::X8R8G8B8;
        return kOk;
    }

    // Every kind is accepted: the device draws single-sampled whatever is asked.
    Result CheckDeviceMultiSampleType(std::uint32_t adapter, DeviceType, Format, bool, MultiSampleType,
                                      std::uint32_t* qualityLevels) override {
        if (adapter >= GetAdapterCount()) return kErrInvalidCall;
        if (qualityLevels) *qualityLevels = 1;
        return kOk;
    }

    Result CreateDevice(std::uint32_t adapter, DeviceType, void* focusWindow, std::uint32_t,
                        PresentParameters* params, std::unique_ptr<Device>* out) override;

    // The amount is found out by CreateDevice, so it is 0 until a device has been created and
    // stays 0 if the driver offers no query for it. The same figure is given for every adapter.
    std::uint64_t GetLocalVideoMemory(std::uint32_t adapter) override {
        return adapter < GetAdapterCount() ? videoMemory_ : 0;
    }

private:
    bool videoStarted_ = false;
    std::uint64_t videoMemory_ = 0;
};

// Makes the context, checks its version and fills in the parameters left open, writing them back
// to the caller. The calling thread becomes the render thread.
Result GlSystem::CreateDevice(std::uint32_t adapter, DeviceType, void* focusWindow, std::uint32_t,
                              PresentParameters* params, std::unique_ptr<Device>* out) {
    if (!params || !out || !focusWindow) return kErrInvalidCall;
    out->reset();
    if (adapter >= GetAdapterCount()) return kErrInvalidCall;
    auto* window = static_cast<SDL_Window*>(focusWindow);
    // The attributes are read by SDL when the context is created, so they have to be set before
    // that.
    PrepareGlWindowAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "gpu: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return kErrNotAvailable;
    }
    SDL_GL_MakeCurrent(window, context);
    gl::Functions functions;
    std::string missing;
    GLint major = 0;
    GLint minor = 0;
    // If an entry point is missing, the version stays 0.0 and the check below refuses the context,
    // so both failures share one way out.
    if (functions.Load(&missing)) {
        functions.GetIntegerv(GL_MAJOR_VERSION, &major);
        functions.GetIntegerv(GL_MINOR_VERSION, &minor);
    } else {
        std::fprintf(stderr, "gpu: OpenGL entry points missing:%s\n", missing.c_str());
    }
    // Version 3.3 gives 33 and 4.6 gives 46. No device owns the context yet, so it is deleted
    // here.
    if (major * 10 + minor < 33) {
        SDL_GL_DeleteContext(context);
        return kErrNotAvailable;
    }
    // A size left at zero takes the window's, and at least 1 x 1 so the surfaces have some extent.
    if (params->backBufferWidth == 0 || params->backBufferHeight == 0) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        params->backBufferWidth = static_cast<std::uint32_t>(std::max(w, 1));
        params->backBufferHeight = static_cast<std::uint32_t>(std::max(h, 1));
    }
    if (params->backBufferFormat == Format::Unknown) params->backBufferFormat = Format::X8R8G8B8;
    // Both queries answer in KiB. The value is widened before the multiplication, as 8388608 KiB,
    // or 8 GiB, would overflow 32 bits once turned into bytes.
    if (functions.nvMemoryInfo) {
        GLint kib = 0;
        functions.GetIntegerv(0x9047 /* dedicated video memory, KiB */, &kib);
        videoMemory_ = static_cast<std::uint64_t>(kib) * 1024;
    } else if (functions.atiMemoryInfo) {
        GLint kib[4] = {};
        functions.GetIntegerv(0x87FC /* free texture memory, KiB */, kib);
        videoMemory_ = static_cast<std::uint64_t>(kib[0]) * 1024;
    }
    if (!params->windowed) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GL_SetSwapInterval(params->presentationInterval == kPresentIntervalImmediate ? 0 : 1);
    auto tracker = std::make_shared<GlTracker>(std::this_thread::get_id());
    // From here on the device owns the context: if Init fails, the device is destroyed on return
    // and its destructor deletes the context.
    auto device = std::make_unique<GlDevice>(window, context, functions, tracker, *params);
    const Result r = device->Init();
    if (Failed(r)) return r;
    *out = std::move(device);
    return kOk;
}

} // namespace

std::unique_ptr<System> CreateGlSystem() { return std::make_unique<GlSystem>(); }

void SetPixelsDiscarded(bool discarded) { g_pixelsDiscarded = discarded; }
bool PixelsDiscarded() { return g_pixelsDiscarded; }

} // namespace platform::gpu
