// DynamicLibrary over the PE data mapper. The data-library pointer is written
// on a loading job's worker thread and read on the main thread, hence atomic.
#include "engine/Base/DynamicLibrary.h"

#include "engine/Base/Log.h"
#include "platform/fs/host_path.h"
#include "platform/pe/pe_image.h"

#include <atomic>
#include <cstdint>

namespace Magic::Base {

namespace {
std::atomic<DynamicLibrary*> g_dataLibrary{nullptr};
}

DynamicLibrary::DynamicLibrary(const std::string& path) { Load(path); }

DynamicLibrary::~DynamicLibrary() {
    DynamicLibrary* self = this;
    g_dataLibrary.compare_exchange_strong(self, nullptr);
    Unload();
}

bool DynamicLibrary::Load(const std::string& path) {
    if (path.empty()) return false;
    path_ = path;
    // A second Load replaces the module rather than leaking it.
    Unload();
    std::string error;
    module_ = platform::pe::Image::Load(platform::fs::ResolvePath(path), &error);
    if (!module_) Log(kLogError, "DynamicLibrary", "cannot load %s: %s", path.c_str(), error.c_str());
    return module_ != nullptr;
}

void DynamicLibrary::Unload() { module_.reset(); }

void* DynamicLibrary::FindSymbol(const char* name) const {
    if (!module_ || !name) return nullptr;
    return module_->FindExport(name);
}

std::size_t DynamicLibrary::RoomAfter(const void* address) const {
    if (!module_ || !address) return 0;
    const auto begin = reinterpret_cast<std::uintptr_t>(module_->base());
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at < begin || at - begin >= module_->size()) return 0;
    return module_->size() - (at - begin);
}

void* DynamicLibrary::GetSymbol(const char* name) {
    const DynamicLibrary* library = g_dataLibrary.load(std::memory_order_acquire);
    return library ? library->FindSymbol(name) : nullptr;
}

void DynamicLibrary::SetDataLibrary(DynamicLibrary* library) {
    g_dataLibrary.store(library, std::memory_order_release);
}

} // namespace Magic::Base
