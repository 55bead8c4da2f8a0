// The render device's companion for off-screen drawing and device resets:
// it saves and restores the bound render targets around drawing into
// textures, and keeps a record of every texture and surface made in the
// default pool so they can be released when the device is lost and rebuilt in
// place after the reset.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "engine/RenderCore/RenderTypes.h"

namespace Magic::RenderCore {

class RenderDevice;
class Texture;

// Record kinds.
constexpr std::int32_t kDefaultPoolTexture = 0;
constexpr std::int32_t kDefaultPoolRenderTarget = 3;
constexpr std::int32_t kDefaultPoolDepthStencil = 4;

struct DefaultPoolRecord {
    Texture* resource = nullptr;
    std::int32_t kind = kDefaultPoolTexture;
    std::int32_t textureKind = kTextureKind2D; // -1 for render targets and depth surfaces
    std::uint32_t words[2] = {};
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelFormat format = PixelFormat::None;
    std::int32_t depth = 1;
    std::int32_t levels = 0;
    ResourcePool pool = ResourcePool::Default;
    std::uint32_t flags = 0;
    std::uint8_t cube = 0;
};

// Owns the holders the saved target set is kept in.
class RenderTargetSaveSet {
public:
    static constexpr int kTargets = 4;

    RenderTargetSaveSet();
    RenderTargetSaveSet(const RenderTargetSaveSet&) = delete;
    RenderTargetSaveSet& operator=(const RenderTargetSaveSet&) = delete;
    virtual ~RenderTargetSaveSet();

protected:
    Texture* savedTargets_[kTargets];
    Texture* savedDepth_;
};

class RenderTargetStack final : public RenderTargetSaveSet {
public:
    explicit RenderTargetStack(RenderDevice* device);
    ~RenderTargetStack() override;

    // Saves the bound targets and binds targets[0..3] (level 0; a null or empty
    // texture leaves its slot as it is) and the depth holder targets[4].
    void Push(Texture* const targets[5]);
    // Binds again what was bound at the last Push.
    void Pop();

    // Records are added once per resource and freed on removal.
    void AddRecord(Texture* resource, const DefaultPoolRecord& record);
    void RemoveRecord(Texture* resource);
    const DefaultPoolRecord* FindRecord(const Texture* resource) const;
    std::size_t RecordCount() const { return records_.size(); }
    // Calls f(device, record) for every record, by ascending resource address.
    template <class F> void ForEachRecord(RenderDevice* device, F&& f) {
        for (auto& entry : records_) f(device, *entry.second);
    }

private:
    RenderDevice* device_;
    Texture* current_[kTargets + 1] = {};
    std::map<const Texture*, std::unique_ptr<DefaultPoolRecord>> records_;
};

} // namespace Magic::RenderCore
