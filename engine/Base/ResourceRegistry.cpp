// Per-kind lists of the render device's live resources.
#include "engine/Base/ResourceRegistry.h"

#include <algorithm>

namespace Magic::Base {

namespace {
bool ValidKind(int kind) { return kind >= 0 && kind < ResourceRegistry::kKindCount; }
} // namespace

void ResourceRegistry::Register(int kind, RenderCore::Resource* resource) {
    // Duplicates are not checked for: a resource registered twice is listed twice and needs two
    // Unregister calls.
    if (ValidKind(kind) && resource) lists_[kind].push_back(resource);
}

void ResourceRegistry::Unregister(int kind, RenderCore::Resource* resource) {
    if (!ValidKind(kind)) return;
    auto& list = lists_[kind];
    const auto it = std::find(list.begin(), list.end(), resource);
    // Erases the first match only and keeps the others in order; a resource not in the list
    // changes nothing.
    if (it != list.end()) list.erase(it);
}

const std::vector<RenderCore::Resource*>& ResourceRegistry::GetList(int kind) const {
    // Static, so the reference returned for an invalid kind outlives the call.
    static const std::vector<RenderCore::Resource*> kEmpty;
    return ValidKind(kind) ? lists_[kind] : kEmpty;
}

} // namespace Magic::Base
