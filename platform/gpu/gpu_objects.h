// The stand-in's GPU objects: reference-counted textures, surfaces, vertex and
// index buffers, vertex declarations and shaders. They are the same classes for
// every backend and keep their contents in memory (a texture's levels, a
// buffer's bytes), so locks work on any thread; a backend makes its own object
// from them (an OpenGL name) on its render thread, from the dirty marks that
// unlocks leave.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpu/gpu_types.h"

namespace platform::gpu {

class Object;

enum class ObjectKind : std::uint8_t {
    Texture, Surface, VertexBuffer, IndexBuffer, VertexDeclaration, VertexShader, PixelShader, ConstantTable
};

// Shared by a device and every object it made; it outlives the device while
// objects remain, so an object released after its device does no harm.
class ObjectTracker {
public:
    virtual ~ObjectTracker() = default;
    // An object that holds a backend name is being destroyed (on any thread).
    virtual void Dispose(ObjectKind kind, std::uint32_t nativeName);
    // An object's contents changed (an unlock, a new texture): a backend that
    // makes its objects on one thread queues it here.
    virtual void ContentsChanged(Object* object);
    // An object's contents are about to be written (a lock for writing): a
    // backend that holds draws back sends those made before it.
    virtual void ContentsChanging(Object* object);

    // Live default-pool textures and surfaces, which must all be released
    // before a device reset.
    void CountDefaultPool(int delta) { defaultPool_.fetch_add(delta, std::memory_order_relaxed); }
    int DefaultPoolObjects() const { return defaultPool_.load(std::memory_order_relaxed); }

private:
    std::atomic<int> defaultPool_{0};
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual std::uint32_t AddRef();
    // Drops one reference; the object is deleted with the last one.
    virtual std::uint32_t Release();
    ObjectKind Kind() const { return kind_; }
    // Unique for the whole run, so caches can tell a new object from an old
    // one that had the same address.
    std::uint64_t Serial() const { return serial_; }
    // The tracker of the device that made the object (objects of one device
    // cannot be used on another).
    virtual const ObjectTracker* Maker() const { return tracker_.get(); }

    // The backend's own object for this one (an OpenGL name); 0 while none.
    // Made and used by the backend on its render thread; atomic because the
    // last reference may be dropped on another thread.
    std::atomic<std::uint32_t> nativeName{0};

protected:
    Object(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker);
    virtual ~Object();
    ObjectTracker* Tracker() const { return tracker_.get(); }

private:
    ObjectKind kind_;
    std::uint64_t serial_;
    std::shared_ptr<ObjectTracker> tracker_;
    std::atomic<std::uint32_t> refs_{1};
};

// Holds one reference to an object and drops it when it goes.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopted) : p_(adopted) {}
    Ref(const Ref& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    Ref& operator=(const Ref& other) {
        Reset(other.p_);
        if (p_) p_->AddRef();
        return *this;
    }
    ~Ref() { Reset(); }
    void Reset(T* adopted = nullptr) {
        T* old = p_;
        p_ = adopted;
        if (old) old->Release();
    }
    // Takes a new reference to `p`.
    void Assign(T* p) {
        if (p) p->AddRef();
        Reset(p);
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** Out() {
        Reset();
        return &p_;
    }

private:
    T* p_ = nullptr;
};

class Surface;

class Texture final : public Object {
public:
    struct Desc {
        TextureType type = TextureType::Texture2D;
        Format format = Format::Unknown;
        std::uint32_t usage = 0;
        Pool pool = Pool::Managed;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 1;
        std::uint32_t levels = 1;
    };
    // `withContents`: the levels are kept in memory (lockable); render targets
    // and depth textures of a GPU backend have none.
    Texture(std::shared_ptr<ObjectTracker> tracker, const Desc& desc, bool withContents);

    const Desc& GetDesc() const { return desc_; }
    TextureType GetType() const { return desc_.type; }
    std::uint32_t GetLevelCount() const { return desc_.levels; }
    std::uint32_t FaceCount() const { return desc_.type == TextureType::Cube ? 6 : 1; }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc* out) const;
    // The surface of a level of a 2D texture (face 0 of a cube); one reference
    // is added to the texture. Volume textures have none.
    Result GetSurfaceLevel(std::uint32_t level, Surface** out);
    Result GetCubeMapSurface(std::uint32_t face, std::uint32_t level, Surface** out);

    // Locks one level of one face; a level is locked at most once at a time.
    // A rectangle must lie inside the level (on 4 x 4 block bounds for the
    // compressed formats). Volume textures and textures without contents
    // cannot be locked.
    Result LockRect(std::uint32_t face, std::uint32_t level, const Rect* rect, std::uint32_t flags,
                    LockedRect* out);
    Result UnlockRect(std::uint32_t face, std::uint32_t level);

    // Contents (null without contents). A level of a cube face, or all slices
    // of a volume level, lie row after row with LevelPitch between rows.
    bool HasContents() const { return withContents_; }
    std::uint8_t* LevelBits(std::uint32_t face, std::uint32_t level);
    const std::uint8_t* LevelBits(std::uint32_t face, std::uint32_t level) const;
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    std::uint32_t LevelDepth(std::uint32_t level) const;
    std::uint32_t LevelPitch(std::uint32_t level) const;
    std::size_t LevelBytes(std::uint32_t level) const;

    // Upload bookkeeping for backends. A level is dirty from its unlock until
    // the backend clears it; the mutex guards the marks and the lock state.
    std::mutex& Mutex() const { return mutex_; }
    bool HasDirtyLevels() const { return anyDirty_.load(std::memory_order_acquire); }
    bool IsDirty(std::uint32_t face, std::uint32_t level) const; // caller holds Mutex()
    bool IsLocked(std::uint32_t face, std::uint32_t level) const; // caller holds Mutex()
    void ClearDirty(std::uint32_t face, std::uint32_t level);     // caller holds Mutex()
    // Marks every level dirty (new contents written directly), and tells the tracker.
    void MarkAllDirty();

private:
    ~Texture() override;
    std::uint32_t Index(std::uint32_t face, std::uint32_t level) const { return face * desc_.levels + level; }
    void RecountDirty(); // caller holds mutex_

    Desc desc_;
    bool withContents_;
    std::vector<std::vector<std::uint8_t>> levels_; // per face and level
    std::vector<Surface*> surfaces_;                // per face and level (none for volumes)
    std::vector<std::uint8_t> locked_;
    std::vector<std::uint8_t> dirty_;
    std::atomic<bool> anyDirty_{false};
    mutable std::mutex mutex_;
};

class Surface final : public Object {
public:
    // A surface of its own: a depth-stencil surface or a back buffer.
    // `implicit` ones are the device's own and are not counted as default-pool
    // objects that a reset needs released.
    Surface(std::shared_ptr<ObjectTracker> tracker, const SurfaceDesc& desc, bool implicit);

    // A level of a texture shares the texture's reference count.
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    const ObjectTracker* Maker() const override;

    const SurfaceDesc& GetDesc() const { return desc_; }
    // The texture this surface is a level of, or null.
    Texture* GetContainer() const { return container_; }
    std::uint32_t Face() const { return face_; }
    std::uint32_t Level() const { return level_; }
    bool IsImplicit() const { return implicit_; }

    Result LockRect(const Rect* rect, std::uint32_t flags, LockedRect* out);
    Result UnlockRect();

private:
    friend class Texture;
    Surface(Texture* container, std::uint32_t face, std::uint32_t level, const SurfaceDesc& desc);
    ~Surface() override;

    SurfaceDesc desc_;
    Texture* container_ = nullptr;
    std::uint32_t face_ = 0;
    std::uint32_t level_ = 0;
    bool implicit_ = false;
};

// Vertex and index buffers keep their bytes; a backend uploads the range that
// unlocks marked dirty.
class Buffer : public Object {
public:
    std::uint32_t Length() const { return static_cast<std::uint32_t>(data_.size()); }
    std::uint32_t Usage() const { return usage_; }
    Pool GetPool() const { return pool_; }
    // Index format (Index16 or Index32) of an index buffer.
    Format GetFormat() const { return format_; }

    // Locks `size` bytes from `offset` (size 0: to the end). One lock at a time.
    Result Lock(std::uint32_t offset, std::uint32_t size, void** out, std::uint32_t flags);
    Result Unlock();

    const std::uint8_t* Data() const { return data_.data(); }
    std::mutex& Mutex() const { return mutex_; }
    bool IsLocked() const { return locked_; } // caller holds Mutex()
    bool HasDirtyRange() const { return dirty_.load(std::memory_order_acquire); }
    // Takes the dirty byte range [*begin, *end) and clears it; false when clean.
    bool TakeDirtyRange(std::uint32_t* begin, std::uint32_t* end); // caller holds Mutex()

protected:
    Buffer(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker, std::uint32_t length, std::uint32_t usage,
           Pool pool, Format format);
    ~Buffer() override = default;

private:
    std::vector<std::uint8_t> data_;
    std::uint32_t usage_;
    Pool pool_;
    Format format_;
    bool locked_ = false;
    std::uint32_t lockBegin_ = 0;
    std::uint32_t lockEnd_ = 0;
    std::uint32_t dirtyBegin_ = 0;
    std::uint32_t dirtyEnd_ = 0;
    std::atomic<bool> dirty_{false};
    mutable std::mutex mutex_;
};

class VertexBuffer final : public Buffer {
public:
    VertexBuffer(std::shared_ptr<ObjectTracker> tracker, std::uint32_t length, std::uint32_t usage, Pool pool)
        : Buffer(ObjectKind::VertexBuffer, std::move(tracker), length, usage, pool, Format::Unknown) {}
};

class IndexBuffer final : public Buffer {
public:
    IndexBuffer(std::shared_ptr<ObjectTracker> tracker, std::uint32_t length, std::uint32_t usage, Format format,
                Pool pool)
        : Buffer(ObjectKind::IndexBuffer, std::move(tracker), length, usage, pool, format) {}
};

class VertexDeclaration final : public Object {
public:
    // `elements` ends with an element of stream kEndStream (not kept).
    VertexDeclaration(std::shared_ptr<ObjectTracker> tracker, const VertexElement* elements);
    // The elements without the end element.
    const std::vector<VertexElement>& Elements() const { return elements_; }
    // Bytes per vertex of a stream: the end of its furthest element.
    std::uint32_t StreamStride(std::uint32_t stream) const;

private:
    ~VertexDeclaration() override = default;
    std::vector<VertexElement> elements_;
};

// A shader's "function" is its program text (see README.md); the backend
// compiles it when it first needs it.
class Shader : public Object {
public:
    ShaderStage Stage() const { return stage_; }
    const std::string& Source() const { return source_; }
    // The function bytes: with data null, only the size.
    Result GetFunction(void* data, std::uint32_t* size) const;

    // Backend bookkeeping (render thread): the compile result once known.
    enum class CompileState : std::uint8_t { NotYet, Compiled, Failed };
    CompileState compileState = CompileState::NotYet;

protected:
    Shader(ObjectKind kind, std::shared_ptr<ObjectTracker> tracker, ShaderStage stage, const void* function,
           std::size_t size);
    ~Shader() override = default;

private:
    ShaderStage stage_;
    std::string source_;
};

class VertexShader final : public Shader {
public:
    VertexShader(std::shared_ptr<ObjectTracker> tracker, const void* function, std::size_t size)
        : Shader(ObjectKind::VertexShader, std::move(tracker), ShaderStage::Vertex, function, size) {}
};

class PixelShader final : public Shader {
public:
    PixelShader(std::shared_ptr<ObjectTracker> tracker, const void* function, std::size_t size)
        : Shader(ObjectKind::PixelShader, std::move(tracker), ShaderStage::Pixel, function, size) {}
};

// Bytes per vertex element of a type (0 for Unused).
std::uint32_t DeclTypeSize(DeclType type);

} // namespace platform::gpu
