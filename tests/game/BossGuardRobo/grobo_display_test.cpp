// The guard robots' display passes: the body node's flags and the node
// callback in each of the two passes and put back after them, and the hit's
// flash material switched on and restored.
#include "src/BossGuardRobo/GroboLib/grobo_body.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace grobo_display_test {

void Capture(const qzObject*) {}

struct Seen {
    qzObject* body;
    std::vector<std::uint32_t> flags;
    std::vector<void (*)(const qzObject*)> callbacks;
};

void RecordPass(void* context, void (*callback)(const qzObject*)) {
    Seen* seen = static_cast<Seen*>(context);
    // The flags must be copied during the pass, because they are put back before
    // GroboDrawBodyPasses returns.
    seen->flags.push_back(seen->body->evalFlags);
    seen->callbacks.push_back(callback);
}

TEST(GroboDisplay, TheBodyIsHiddenWithTheCaptureThenDrawnAloneWithout) {
    struct Case {
        const char* why;
        std::uint32_t before, first, second;
    };
    // The first pass adds 0x8; the second clears 0x8 and adds 0x10. So 0x403 gives 0x40B, then
    // 0x413.
    const Case cases[] = {
        {"plain node", 0x0, 0x8, 0x10},
        {"already hidden: shown in the second pass", 0x8, 0x8, 0x10},
        {"already breaking: kept in both", 0x10, 0x18, 0x10},
        {"other flags kept", 0x403, 0x40B, 0x413},
        {"hidden and breaking", 0x18, 0x18, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        qzObject body{};
        body.evalFlags = c.before;
        Seen seen{&body, {}, {}};
        GroboDrawBodyPasses(&body, Capture, RecordPass, &seen);
        ASSERT_EQ(seen.flags.size(), 2u);
        EXPECT_EQ(seen.flags[0], c.first);
        EXPECT_EQ(seen.flags[1], c.second);
        EXPECT_EQ(seen.callbacks[0], &Capture) << "the first pass captures the node points";
        EXPECT_EQ(seen.callbacks[1], nullptr) << "the second pass has no callback";
        EXPECT_EQ(body.evalFlags, c.before) << "the data's flags are put back";
    }
}

TEST(GroboDisplay, TheFlashMaterialIsAdditiveAndRestoredWhole) {
    qzMaterialState* saved = qzCurrentMaterial;
    // The blend bits start as alpha, all clear and all set, so Begin has to clear old bits as well
    // as set its own.
    const std::uint32_t attrs[] = {kMaterialBlendAlpha | 0x1234u, 0x0u, 0xFFFFFFFFu};
    for (std::uint32_t attr : attrs) {
        qzMaterialState material{};
        material.attr = attr;
        qzCurrentMaterial = &material;
        const std::uint32_t kept = GroboFlashMaterialBegin();
        EXPECT_EQ(kept, attr);
        EXPECT_EQ(material.attr & kMaterialBlendMask, 0x84000000u) << "additive blending";
        EXPECT_EQ(material.attr & ~kMaterialBlendMask, attr & ~kMaterialBlendMask) << "other bits untouched";
        GroboFlashMaterialEnd(kept);
        EXPECT_EQ(material.attr, attr);
    }
    // The global still points at the last loop's material, which is out of scope, so it is cleared
    // before the next call.
    qzCurrentMaterial = nullptr;
    EXPECT_EQ(GroboFlashMaterialBegin(), 0u) << "no material: nothing to switch";
    GroboFlashMaterialEnd(0);
    qzCurrentMaterial = saved;
}

} // namespace grobo_display_test
