// Saving and restoring render targets; default-pool records.
#include "engine/RenderCore/RenderTargetStack.h"

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Texture.h"
#include "platform/gpu/gpu_device.h"

namespace Magic::RenderCore {

RenderTargetSaveSet::RenderTargetSaveSet() : savedDepth_(new Texture) {
    for (Texture*& holder : savedTargets_) holder = new Texture;
}

RenderTargetSaveSet::~RenderTargetSaveSet() {
    // The holders only keep surfaces; drop those without asking the device,
    // which is being released when this goes.
    for (Texture* holder : savedTargets_) {
        holder->ReleaseGpuObject();
        delete holder;
    }
    savedDepth_->ReleaseGpuObject();
    delete savedDepth_;
}

RenderTargetStack::RenderTargetStack(RenderDevice* device) : device_(device) {}

RenderTargetStack::~RenderTargetStack() { records_.clear(); }

void RenderTargetStack::Push(Texture* const targets[5]) {
    for (int i = 0; i < kTargets; ++i) device_->GetRenderTarget(i, savedTargets_[i]);
    device_->GetDepthSurface(savedDepth_);
    for (int i = 0; i < kTargets; ++i) device_->SetRenderTarget(i, targets[i]);
    device_->SetDepthSurface(targets[4]);
    for (int i = 0; i < kTargets + 1; ++i) current_[i] = targets[i];
}

void RenderTargetStack::Pop() {
    for (int i = 0; i < kTargets; ++i) {
        // A slot that had nothing bound but got a target at Push is emptied
        // again, or drawing would go on into the pushed texture.
        const bool pushed = current_[i] && current_[i]->IsValid();
        if (!savedTargets_[i]->IsValid() && pushed && i > 0)
            device_->SetRenderTargetLevel(i, nullptr, 0);
        else
            device_->RestoreRenderTarget(i, savedTargets_[i]);
    }
    if (!savedDepth_->IsValid() && current_[4] && current_[4]->IsValid()) {
        // The device's own setter takes only valid holders.
        if (platform::gpu::Device* gpu = device_->GetD3DDevice()) gpu->SetDepthStencilSurface(nullptr);
    } else {
        device_->RestoreDepthSurface(savedDepth_);
    }
    for (Texture*& target : current_) target = nullptr;
}

void RenderTargetStack::AddRecord(Texture* resource, const DefaultPoolRecord& record) {
    if (!resource || records_.count(resource)) return;
    auto made = std::make_unique<DefaultPoolRecord>(record);
    made->resource = resource;
    records_.emplace(resource, std::move(made));
}

void RenderTargetStack::RemoveRecord(Texture* resource) { records_.erase(resource); }

const DefaultPoolRecord* RenderTargetStack::FindRecord(const Texture* resource) const {
    auto it = records_.find(resource);
    return it == records_.end() ? nullptr : it->second.get();
}

} // namespace Magic::RenderCore
