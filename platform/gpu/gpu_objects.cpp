// Reference counting, level storage and locking of the stand-in's GPU objects.
#include "platform/gpu/gpu_objects.h"

#include <cstring>

#include "platform/gpu/format_info.h"

namespace platform::gpu {

namespace {

// Serials start at 1 and come from one counter shared by all threads. Relaxed order is enough
// because only uniqueness matters, not ordering against other memory.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// The default hooks do nothing, so a tracker overrides only those its backend needs.
void ObjectTracker::Dispose(ObjectKind, std::uint32_t) {}
void ObjectTracker::ContentsChanged(Object*) {}
void ObjectTracker::ContentsChanging(Object*) {}

Object::Object(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker)
    : kind_(kind), serial_(NextSerial()), tracker_(std::move(tracker)) {}

// Runs after the derived destructor, so the tracker is given only the kind and the native name,
// never the half-destroyed object. Level surfaces have no tracker and skip this.
Object::~Object() {
    if (nativeName != 0 && tracker_) tracker_->Dispose(kind_, nativeName);
}

std::uint32_t Object::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t Object::Release() {
    // Acquire-release order makes writes done by other threads before their own release visible to
    // the thread that deletes. The count is kept in a local because the object's members are gone
    // after the delete.
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

// ---- Texture ----

Texture::Texture(std::shared_ptr<ObjectTracker> tracker, const Desc& desc, bool withContents)
    : Object(ObjectKind::Texture, std::move(tracker)), desc_(desc), withContents_(withContents) {
    // Only volumes keep a depth; forcing 1 elsewhere keeps the stored description consistent with
    // LevelDepth.
    if (desc_.type != TextureType::Volume) desc_.depth = 1;
    // One slot per face and level, laid out face by face: a cube with 4 levels has 24 slots, and
    // face 2, level 1 is slot 2 * 4 + 1 = 9. All per-level vectors share this index.
    const std::uint32_t count = FaceCount() * desc_.levels;
    locked_.assign(count, 0);
    dirty_.assign(count, 0);
    if (withContents_) {
        levels_.resize(count);
        for (std::uint32_t face = 0; face < FaceCount(); ++face)
            for (std::uint32_t level = 0; level < desc_.levels; ++level)
                levels_[Index(face, level)].assign(LevelBytes(level), 0);
    }
    if (desc_.type != TextureType::Volume) {
        surfaces_.resize(count);
        for (std::uint32_t face = 0; face < FaceCount(); ++face) {
            for (std::uint32_t level = 0; level < desc_.levels; ++level) {
                SurfaceDesc sd;
                GetLevelDesc(level, &sd);
                // The texture owns its level surfaces through plain pointers. Each surface
                // forwards its reference counting to the texture, so these pointers add no
                // reference and create no cycle.
                surfaces_[Index(face, level)] = new Surface(this, face, level, sd);
            }
        }
    }
    if (desc_.pool == Pool::Default && Tracker()) Tracker()->CountDefaultPool(1);
}

Texture::~Texture() {
    // Deleted directly, not through Release, which would forward to this texture while it is
    // already being destroyed.
    for (Surface* surface : surfaces_) delete surface;
    if (desc_.pool == Pool::Default && Tracker()) Tracker()->CountDefaultPool(-1);
}

std::uint32_t Texture::LevelWidth(std::uint32_t level) const { return MipExtent(desc_.width, level); }
std::uint32_t Texture::LevelHeight(std::uint32_t level) const { return MipExtent(desc_.height, level); }
std::uint32_t Texture::LevelDepth(std::uint32_t level) const {
    return desc_.type == TextureType::Volume ? MipExtent(desc_.depth, level) : 1;
}
std::uint32_t Texture::LevelPitch(std::uint32_t level) const { return RowPitch(desc_.format, LevelWidth(level)); }
std::size_t Texture::LevelBytes(std::uint32_t level) const {
    return ImageBytes(desc_.format, LevelWidth(level), LevelHeight(level), LevelDepth(level));
}

Result Texture::GetLevelDesc(std::uint32_t level, SurfaceDesc* out) const {
    if (!out || level >= desc_.levels) return kErrInvalidCall;
    out->format = desc_.format;
    out->usage = desc_.usage;
    out->pool = desc_.pool;
    out->width = LevelWidth(level);
    out->height = LevelHeight(level);
    out->multiSample = MultiSampleType::None;
    return kOk;
}

Result Texture::GetSurfaceLevel(std::uint32_t level, Surface** out) { return GetCubeMapSurface(0, level, out); }

// A failed call leaves null in the caller's pointer, since it is cleared before the range checks.
// The reference taken on success lands on the texture, so holding any level surface keeps the
// whole texture alive.
Result Texture::GetCubeMapSurface(std::uint32_t face, std::uint32_t level, Surface** out) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    if (surfaces_.empty() || face >= FaceCount() || level >= desc_.levels) return kErrInvalidCall;
    Surface* surface = surfaces_[Index(face, level)];
    surface->AddRef();
    *out = surface;
    return kOk;
}

std::uint8_t* Texture::LevelBits(std::uint32_t face, std::uint32_t level) {
    if (!withContents_ || face >= FaceCount() || level >= desc_.levels) return nullptr;
    return levels_[Index(face, level)].data();
}

const std::uint8_t* Texture::LevelBits(std::uint32_t face, std::uint32_t level) const {
    return const_cast<Texture*>(this)->LevelBits(face, level);
}

Result Texture::LockRect(std::uint32_t face, std::uint32_t level, const Rect* rect, std::uint32_t flags,
                         LockedRect* out) {
    if (!out || !withContents_ || desc_.type == TextureType::Volume) return kErrInvalidCall;
    if (face >= FaceCount() || level >= desc_.levels) return kErrInvalidCall;
    const std::uint32_t width = LevelWidth(level);
    const std::uint32_t height = LevelHeight(level);
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    if (rect) {
        // The negative tests come first so that the casts to unsigned below cannot turn a negative
        // edge into a huge one. Empty and inverted rectangles are refused too.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            static_cast<std::uint32_t>(rect->right) > width || static_cast<std::uint32_t>(rect->bottom) > height)
            return kErrInvalidCall;
        left = static_cast<std::uint32_t>(rect->left);
        top = static_cast<std::uint32_t>(rect->top);
        if (IsBlockCompressed(desc_.format)) {
            // A right or bottom edge may be off the 4-texel grid only where it meets the level's
            // edge. In a level 10 wide, right may be 4, 8 or 10, but not 6.
            const auto edgeOk = [](std::int32_t v, std::uint32_t extent) {
                return v % 4 == 0 || static_cast<std::uint32_t>(v) == extent;
            };
            if (left % 4 != 0 || top % 4 != 0 || !edgeOk(rect->right, width) || !edgeOk(rect->bottom, height))
                return kErrInvalidCall;
        }
    }
    // Told before the mutex is taken: the mutex is not recursive, so a tracker that locks this
    // texture while sending held draws would otherwise deadlock. It is also told when the lock is
    // then refused because the level is already locked.
    if (!(flags & kLockReadOnly) && Tracker()) Tracker()->ContentsChanging(this);
    std::lock_guard<std::mutex> hold(mutex_);
    const std::uint32_t index = Index(face, level);
    if (locked_[index]) return kErrInvalidCall;
    const std::uint32_t pitch = LevelPitch(level);
    std::size_t offset;
    // Compressed formats are addressed in whole blocks, with the pitch covering one row of blocks:
    // left 4, top 8 gives 2 * pitch + 1 * blockBytes. Other formats use whole bytes per pixel, so
    // 15 bits round up to 2 bytes.
    if (IsBlockCompressed(desc_.format))
        offset = static_cast<std::size_t>(top / 4) * pitch + (left / 4) * GetFormatInfo(desc_.format).blockBytes;
    else
        offset = static_cast<std::size_t>(top) * pitch + left * ((GetFormatInfo(desc_.format).bitsPerPixel + 7) / 8);
    // Bit 1 of the lock mark remembers a read-only lock, which leaves the level clean.
    locked_[index] = (flags & kLockReadOnly) ? 3 : 1;
    out->pitch = static_cast<std::int32_t>(pitch);
    out->bits = levels_[index].data() + offset;
    return kOk;
}

Result Texture::UnlockRect(std::uint32_t face, std::uint32_t level) {
    if (face >= FaceCount() || level >= desc_.levels) return kErrInvalidCall;
    bool written;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const std::uint32_t index = Index(face, level);
        if (!locked_[index]) return kErrInvalidCall;
        // A mark of 1 is a write lock and 3 a read-only one, so only the former dirties the level.
        written = locked_[index] == 1;
        locked_[index] = 0;
        if (written) {
            dirty_[index] = 1;
            anyDirty_.store(true, std::memory_order_release);
        }
    }
    // Called after the mutex is released, so the tracker may take it to inspect the marks.
    if (written && Tracker()) Tracker()->ContentsChanged(this);
    return kOk;
}

bool Texture::IsDirty(std::uint32_t face, std::uint32_t level) const { return dirty_[Index(face, level)] != 0; }
bool Texture::IsLocked(std::uint32_t face, std::uint32_t level) const { return locked_[Index(face, level)] != 0; }

// Clearing one level does not tell whether others are still dirty, so the summary flag is worked
// out again from all marks.
void Texture::ClearDirty(std::uint32_t face, std::uint32_t level) {
    dirty_[Index(face, level)] = 0;
    RecountDirty();
}

void Texture::RecountDirty() {
    bool any = false;
    for (std::uint8_t d : dirty_) any = any || d != 0;
    anyDirty_.store(any, std::memory_order_release);
}

// Lock marks are left as they are. With no levels at all, the flag stays false.
void Texture::MarkAllDirty() {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        for (auto& d : dirty_) d = 1;
        anyDirty_.store(!dirty_.empty(), std::memory_order_release);
    }
    if (Tracker()) Tracker()->ContentsChanged(this);
}

// ---- Surface ----

Surface::Surface(std::shared_ptr<ObjectTracker> tracker, const SurfaceDesc& desc, bool implicit)
    : Object(ObjectKind::Surface, std::move(tracker)), desc_(desc), implicit_(implicit) {
    // Counted whatever pool the description names; the destructor applies the same test so that
    // the count balances.
    if (!implicit_ && Tracker()) Tracker()->CountDefaultPool(1);
}

Surface::Surface(Texture* container, std::uint32_t face, std::uint32_t level, const SurfaceDesc& desc)
    : Object(ObjectKind::Surface, nullptr), desc_(desc), container_(container), face_(face), level_(level) {}

Surface::~Surface() {
    if (!container_ && !implicit_ && Tracker()) Tracker()->CountDefaultPool(-1);
}

// For a texture level the count lives in the container. Releasing the last reference here
// therefore deletes the texture, and this surface along with it.
std::uint32_t Surface::AddRef() { return container_ ? container_->AddRef() : Object::AddRef(); }
std::uint32_t Surface::Release() { return container_ ? container_->Release() : Object::Release(); }
const ObjectTracker* Surface::Maker() const { return container_ ? container_->Maker() : Object::Maker(); }

// Only texture levels have bytes in memory to lock; a surface of its own is refused.
Result Surface::LockRect(const Rect* rect, std::uint32_t flags, LockedRect* out) {
    if (!container_) return kErrInvalidCall;
    return container_->LockRect(face_, level_, rect, flags, out);
}

Result Surface::UnlockRect() {
    if (!container_) return kErrInvalidCall;
    return container_->UnlockRect(face_, level_);
}

// ---- Buffers ----

Buffer::Buffer(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker, std::uint32_t length, std::uint32_t usage,
               Pool pool, Format format)
    : Object(kind, std::move(tracker)), data_(length, 0), usage_(usage), pool_(pool), format_(format) {}

Result Buffer::Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t flags) {
    if (!out) return kErrInvalidCall;
    *out = nullptr;
    const std::uint32_t length = Length();
    // Checked first so that length - offset cannot wrap below zero. With length 100 and offset 40,
    // size 0 becomes 60 and size 61 is refused.
    if (offset > length) return kErrInvalidCall;
    if (size == 0) size = length - offset;
    if (size > length - offset) return kErrInvalidCall;
    std::lock_guard<std::mutex> hold(mutex_);
    if (locked_) return kErrInvalidCall;
    locked_ = true;
    // A read-only lock leaves nothing to upload.
    lockBegin_ = offset;
    // An empty range marks the lock as read-only for Unlock, which treats end > begin as written.
    lockEnd_ = (flags & kLockReadOnly) ? offset : offset + size;
    *out = data_.data() + offset;
    return kOk;
}

Result Buffer::Unlock() {
    bool written;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!locked_) return kErrInvalidCall;
        locked_ = false;
        written = lockEnd_ > lockBegin_;
        if (written) {
            // A clean buffer takes the new range outright, because the stored one is left over
            // from an earlier upload. Otherwise the two are merged into one span: [0, 16) and [64,
            // 80) become [0, 80), so the untouched bytes between are uploaded too.
            if (!dirty_.load(std::memory_order_relaxed)) {
                dirtyBegin_ = lockBegin_;
                dirtyEnd_ = lockEnd_;
            } else {
                if (lockBegin_ < dirtyBegin_) dirtyBegin_ = lockBegin_;
                if (lockEnd_ > dirtyEnd_) dirtyEnd_ = lockEnd_;
            }
            dirty_.store(true, std::memory_order_release);
        }
    }
    if (written && Tracker()) Tracker()->ContentsChanged(this);
    return kOk;
}

// When clean, the outputs are left untouched. The stored bounds stay behind after a take, but
// count for nothing until the next written unlock sets them again.
bool Buffer::TakeDirtyRange(std::uint32_t* begin, std::uint32_t* end) {
    if (!dirty_.load(std::memory_order_acquire)) return false;
    *begin = dirtyBegin_;
    *end = dirtyEnd_;
    dirty_.store(false, std::memory_order_release);
    return true;
}

// ---- Declarations and shaders ----

std::uint32_t DeclTypeSize(DeclType type) {
    // Indexed by the enumerator's value, so the entries must keep the order of DeclType; a value
    // past the end gives 0.
    static constexpr std::uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
    const auto index = static_cast<std::uint32_t>(type);
    return index < sizeof kSizes ? kSizes[index] : 0;
}

VertexDeclaration::VertexDeclaration(std::shared_ptr<ObjectTracker> tracker, const VertexElement* elements)
    : Object(ObjectKind::VertexDeclaration, std::move(tracker)) {
    // A null array gives an empty declaration, and the element limit stops the copy if the end
    // element is absent.
    for (std::uint32_t i = 0; elements && i < kMaxDeclElements && elements[i].stream != kEndStream; ++i)
        elements_.push_back(elements[i]);
}

// Elements may be in any order. One at offset 0 of 12 bytes and one at offset 12 of 8 bytes give
// 20; a stream with no elements gives 0.
std::uint32_t VertexDeclaration::StreamStride(std::uint32_t stream) const {
    std::uint32_t stride = 0;
    for (const VertexElement& e : elements_) {
        const std::uint32_t end = e.offset + DeclTypeSize(e.type);
        if (e.stream == stream && end > stride) stride = end;
    }
    return stride;
}

// The text is copied, so the caller may free its memory afterwards. A null function gives an empty
// source whatever the size says.
Shader::Shader(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker, ShaderStage stage, const void* function,
               std::size_t size)
    : Object(kind, std::move(tracker)), stage_(stage),
      source_(static_cast<const char*>(function), function ? size : 0) {}

// On input *size is the room in data, on output the bytes of the text, with no terminating zero
// added. A buffer that is too small is refused with *size unchanged, so ask with null data first.
Result Shader::GetFunction(void* data, std::uint32_t* size) const {
    if (!size) return kErrInvalidCall;
    if (data) {
        if (*size < source_.size()) return kErrInvalidCall;
        std::memcpy(data, source_.data(), source_.size());
    }
    *size = static_cast<std::uint32_t>(source_.size());
    return kOk;
}

} // namespace platform::gpu
