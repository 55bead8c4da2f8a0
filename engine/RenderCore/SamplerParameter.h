// A shader program's texture input: the sampler settings it is read with, its
// name and the texture, which it may own.
#pragma once
#include <string>

#include "engine/RenderCore/RenderTypes.h"

namespace Magic::RenderCore {

class Texture;

class SamplerParameter {
public:
    SamplerParameter(const std::string& name, const SamplerSettings& settings, Texture* texture, bool ownsTexture);
    SamplerParameter(const SamplerParameter&) = delete;
    SamplerParameter& operator=(const SamplerParameter&) = delete;
    // Deletes the texture when it owns it.
    ~SamplerParameter();

    const SamplerSettings& GetSettings() const { return settings_; }
    TextureFilter GetMinFilter() const { return settings_.minFilter; }
    TextureFilter GetMagFilter() const { return settings_.magFilter; }
    TextureFilter GetMipFilter() const { return settings_.mipFilter; }
    TextureAddress GetAddressU() const { return settings_.addressU; }
    TextureAddress GetAddressV() const { return settings_.addressV; }
    TextureAddress GetAddressW() const { return settings_.addressW; }
    std::uint32_t GetBorderColor() const { return settings_.borderColor; }
    const std::string& GetName() const { return name_; }
    Texture* GetTexture() const { return texture_; }
    bool OwnsTexture() const { return ownsTexture_ != 0; }

private:
    SamplerSettings settings_;
    std::string name_;
    Texture* texture_;
    std::uint8_t ownsTexture_;
};

} // namespace Magic::RenderCore
