// Sampler inputs of shader programs.
#include "engine/RenderCore/SamplerParameter.h"

#include "engine/RenderCore/Texture.h"

namespace Magic::RenderCore {

// Ties a texture to its sampler settings and name; the ownership flag stored here decides whether
// the destructor deletes the texture or leaves it alone.
SamplerParameter::SamplerParameter(const std::string& name, const SamplerSettings& settings, Texture* texture,
                                   bool ownsTexture)
    : settings_(settings), name_(name), texture_(texture), ownsTexture_(ownsTexture ? 1 : 0) {}

SamplerParameter::~SamplerParameter() {
    if (ownsTexture_) delete texture_;
}

} // namespace Magic::RenderCore
