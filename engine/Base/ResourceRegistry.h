// The render device's registry of live resources: one list per resource kind,
// in registration order, so the device can find what to rebuild after a reset.
#pragma once
#include <vector>

namespace Magic::RenderCore {
class Resource;
}

namespace Magic::Base {

class ResourceRegistry {
public:
    static constexpr int kKindCount = 11;

    // Appends the resource to the list of its kind; kinds outside 0-10 (the
    // base's "none") are not registered.
    void Register(int kind, RenderCore::Resource* resource);
    // Removes the resource from the list of that kind.
    void Unregister(int kind, RenderCore::Resource* resource);
    // The live resources of a kind; empty for kinds outside 0-10.
    const std::vector<RenderCore::Resource*>& GetList(int kind) const;

private:
    std::vector<RenderCore::Resource*> lists_[kKindCount];
};

} // namespace Magic::Base
