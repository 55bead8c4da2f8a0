// The base of every GPU resource of the engine: its type, pool, names and the
// GPU object it holds. A resource registers itself with the current render
// device when constructed and leaves the device's lists when destroyed.
#pragma once
#include <cstdint>
#include <string>

#include "engine/RenderCore/RenderTypes.h"

namespace platform::gpu {
class Object;
}

namespace Magic::RenderCore {

// Resource type codes (the registry keeps one list per code 0 to 10).
constexpr std::int32_t kResourceTexture = 0;
constexpr std::int32_t kResourceVertexBuffer = 1;
// Index buffers and meshes, which the game itself never makes, take the free
// codes 2 and 4 so that the registry counts them like every other resource.
constexpr std::int32_t kResourceIndexBuffer = 2;
constexpr std::int32_t kResourceMesh = 4;
constexpr std::int32_t kResourceShaderProgram = 5;
constexpr std::int32_t kResourceVertexShader = 6;
constexpr std::int32_t kResourcePixelShader = 7;
constexpr std::int32_t kResourceNone = 11;

class Resource {
public:
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    virtual std::int32_t GetMemorySize() const = 0;
    virtual bool IsValid() const = 0;

    std::int32_t GetType() const { return type_; }
    ResourcePool GetPool() const { return pool_; }
    void SetPool(ResourcePool pool) { pool_ = pool; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }

    // The GPU object, of which the resource holds one reference; null when none.
    platform::gpu::Object* GetGpuObject() const { return object_; }
    // Takes over one reference to `adopted`, dropping the one held before.
    void AdoptGpuObject(platform::gpu::Object* adopted);
    // Drops the held reference; the resource keeps its description.
    void ReleaseGpuObject() { AdoptGpuObject(nullptr); }

protected:
    explicit Resource(std::int32_t type);

private:
    std::int32_t type_;
    ResourcePool pool_ = ResourcePool::Managed;
    platform::gpu::Object* object_ = nullptr;
    std::uint32_t spare_ = 0;
    std::string name_;
    std::string text_;
};

} // namespace Magic::RenderCore
