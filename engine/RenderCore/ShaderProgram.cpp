// Shader programs: their shaders, sampler inputs, binding and unloading.
#include "engine/RenderCore/ShaderProgram.h"

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/SamplerParameter.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/Texture.h"

namespace Magic::RenderCore {

// Pairs a vertex and a pixel shader with the sampler inputs of each stage, index 0 being the
// vertex stage and 1 the pixel stage. AddSamplerParameter hands an input over to a stage, where it
// lives until DropStage deletes it, on a shader change or in the destructor. Validity, memory size
// and unloading walk the same inputs through ForEachSampler and then look at the two shaders.
ShaderProgram::ShaderProgram() : Resource(kResourceShaderProgram) {}

ShaderProgram::~ShaderProgram() {
    if (ownsVertexShader_) delete vertexShader_;
    if (ownsPixelShader_) delete pixelShader_;
    DropStage(0);
    DropStage(1);
}

// Skips records of another type or with a null sampler, so f can take a reference without testing
// it. A texture used by two inputs is visited twice, and so counted twice in GetMemorySize.
template <class F> void ShaderProgram::ForEachSampler(F&& f) const {
    for (const ShaderStageConstants& stage : stages_) {
        const ConstantCollection& samplers = stage.Samplers();
        for (std::uint32_t i = 0; i < samplers.Count(); ++i)
            if (auto* record = dynamic_cast<SamplerRecord*>(samplers.Record(i)); record && record->sampler)
                f(*record->sampler);
    }
}

void ShaderProgram::DropStage(std::int32_t stage) {
    ShaderStageConstants& constants = stages_[stage];
    ConstantCollection& samplers = constants.Samplers();
    // The collections free their records but not the inputs they point at.
    for (std::uint32_t i = 0; i < samplers.Count(); ++i)
        if (auto* record = dynamic_cast<SamplerRecord*>(samplers.Record(i))) {
            delete record->sampler;
            record->sampler = nullptr;
        }
    constants.Clear();
}

void ShaderProgram::SetVertexShader(VertexShader* shader) {
    // Setting the shader already held must change nothing: going on would drop the stage's inputs
    // and, for an owned shader, store a pointer just deleted.
    if (shader == vertexShader_) return;
    DropStage(0);
    if (ownsVertexShader_) delete vertexShader_;
    vertexShader_ = shader;
    ownsVertexShader_ = 1;
}

void ShaderProgram::SetPixelShader(PixelShader* shader) {
    if (shader == pixelShader_) return;
    DropStage(1);
    if (ownsPixelShader_) delete pixelShader_;
    pixelShader_ = shader;
    ownsPixelShader_ = 1;
}

void ShaderProgram::SetShaders(VertexShader* vertex, PixelShader* pixel) {
    SetVertexShader(vertex);
    SetPixelShader(pixel);
}

void ShaderProgram::Bind() {
    if (RenderDevice* device = GetCurrentRenderDevice()) device->SetShaders(vertexShader_, pixelShader_);
}

bool ShaderProgram::AddSamplerParameter(std::int32_t stage, SamplerParameter* parameter) {
    if (!parameter) return false;
    // The range test runs first, so a bad stage never indexes stages_. After a false the caller's
    // pointer is dead.
    if (stage < 0 || stage > 1 || !stages_[stage].Samplers().Add(new SamplerRecord(parameter->GetName(), parameter))) {
        delete parameter;
        return false;
    }
    return true;
}

SamplerParameter* ShaderProgram::FindSamplerParameter(std::int32_t stage, const std::string& name) const {
    if (stage < 0 || stage > 1) return nullptr;
    auto* record = dynamic_cast<SamplerRecord*>(stages_[stage].Samplers().Find(name));
    return record ? record->sampler : nullptr;
}

bool ShaderProgram::IsValid() const {
    bool valid = true;
    // An input without a texture makes the program invalid, while a missing shader does not; with
    // no inputs and no shaders the answer is true.
    ForEachSampler([&](const SamplerParameter& p) { valid = valid && p.GetTexture() && p.GetTexture()->IsValid(); });
    if (vertexShader_ && !vertexShader_->IsValid()) valid = false;
    if (pixelShader_ && !pixelShader_->IsValid()) valid = false;
    return valid;
}

std::int32_t ShaderProgram::GetMemorySize() const {
    std::int32_t size = 0;
    ForEachSampler([&](const SamplerParameter& p) {
        if (p.GetTexture()) size += p.GetTexture()->GetMemorySize();
    });
    if (vertexShader_) size += vertexShader_->GetMemorySize();
    if (pixelShader_) size += pixelShader_->GetMemorySize();
    return size;
}

void ShaderProgram::Unload() {
    ForEachSampler([](const SamplerParameter& p) {
        Texture* texture = p.GetTexture();
        // Texture::Release also clears the description, so size and format are lost and the
        // texture must be created anew.
        if (texture && texture->IsValid() && !texture->IsLocked()) texture->Release();
    });
    if (vertexShader_) vertexShader_->Unload();
    if (pixelShader_) pixelShader_->Unload();
    words_[0] = words_[1] = 0;
}

} // namespace Magic::RenderCore
