// The karate judge's and drummers' demo models as the data library exports
// them: two-node trees, and motions of two nodes long enough for the frame
// ranges the judge's table and the drummers play.
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/pe/pe_image.h"
#include "tests/game/file_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int CountNodes(const qzObject* node) {
    int n = 0;
    for (; node; node = node->sibling.get()) n += 1 + CountNodes(node->child.get());
    return n;
}

TEST(KarateDemoData, TheJudgeAndDrummersHaveTreesAndMotionsOfTheirNodes) {
    std::string error;
    const auto image = platform::pe::Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_NE(image, nullptr) << error;
    for (const char* tree : {"object_karate_judge", "object_karate_drummer"}) {
        const auto* object = static_cast<const qzObject*>(image->FindExport(tree));
        ASSERT_NE(object, nullptr) << tree;
        EXPECT_EQ(CountNodes(object), 2) << tree;
    }
    const struct {
        const char* name;
        int lastFrame; // the last frame played of it
    } motions[] = {{"motion_karate_judge_start", 11}, {"motion_karate_judge_idle", 8},
                   {"motion_karate_judge_point0", 7}, {"motion_karate_judge_point1", 7},
                   {"motion_karate_drummer_menu", 10}, {"motion_karate_drummer_roll", 49}};
    for (const auto& m : motions) {
        const auto* motion = static_cast<const qzMotion*>(image->FindExport(m.name));
        ASSERT_NE(motion, nullptr) << m.name;
        EXPECT_GT(motion->frameCount, m.lastFrame) << m.name;
        EXPECT_EQ(motion->channelFlags, 0x1) << m.name;
        EXPECT_NE(motion->keyData.get(), nullptr) << m.name;
    }
}

} // namespace
