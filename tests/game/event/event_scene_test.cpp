// The event scene file and motion file on a small scene built high byte first
// in the event scene buffer: one played scene with two entities sharing a
// motion, a camera, a step list and a texture animation, and the motion file
// after it.
#include "graphics/motion/qz_motion.h"
#include "src/core/console_conv.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"
#include "src/event/event_scene.h"
#include "tests/game/console_image.h"

#include <gtest/gtest.h>

namespace event_scene_test {

constexpr std::size_t kScenes = 0x40, kEntities = 0x80, kCameras = 0xE0, kStepList = 0xE8, kSteps = 0xF8;
constexpr std::size_t kTexAnim = 0x100, kSets = 0x110, kPairs = 0x120, kSceneSize = 0x140;
constexpr std::size_t kMotions = kSceneSize; // the next 32-byte boundary
constexpr std::size_t kMotionSize = 0x60;

std::uint32_t At(std::size_t offset) { return kEventLoadAddress + static_cast<std::uint32_t>(offset); }

class EventSceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Build();
    }
    void TearDown() override {
        Reset();
        EventSceneFile = nullptr;
    }
    static void Reset() {
        QXVSwapMarksClear();
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
    }

    // Scene 0 (100 frames, nothing in it) and scene 1 (100 frames): two
    // entities on motion 1, the first with shape motion 2; camera on motion
    // `camera`; one step on motion 1. Motions 1 (60 frames) and 2 (90).
    void Build(std::uint32_t camera = 2, std::int32_t sceneCount = 1) {
        img.be32(0x00, At(kScenes));
        img.be32(0x08, static_cast<std::uint32_t>(sceneCount));
        img.be32(0x24, At(kTexAnim));
        img.be32(0x28, 1);
        img.be32(kScenes + 0x1C, 100);
        const std::size_t s1 = kScenes + 32;
        img.be32(s1 + 0x00, At(kEntities));
        img.be32(s1 + 0x04, 2);
        img.be32(s1 + 0x08, At(kCameras));
        img.be32(s1 + 0x0C, 1);
        img.be32(s1 + 0x18, At(kStepList));
        img.be32(s1 + 0x1C, 100);
        for (int e = 0; e < 2; ++e) {
            const std::size_t o = kEntities + 44 * static_cast<std::size_t>(e);
            img.be32(o + 0x04, 1);
            img.beF(o + 0x18, 1.5f + static_cast<float>(e));
            img.be32(o + 0x28, 3);
        }
        img.be32(kEntities + 0x08, 2);
        img.be32(kCameras, camera);
        img.be32(kStepList + 0x04, At(kSteps));
        img.be32(kStepList + 0x08, 1);
        img.be32(kStepList + 0x0C, 1);
        img.be32(kSteps, 1);
        // Texture animation: an empty set list and three pairs.
        img.be32(kTexAnim + 0x00, At(kSets));
        img.be32(kTexAnim + 0x04, At(kPairs));
        img.be32(kTexAnim + 0x08, 3);
        for (int p = 0; p < 3; ++p) {
            img.be32(kPairs + 8 * static_cast<std::size_t>(p), static_cast<std::uint32_t>(10 + p));
            img.be32(kPairs + 8 * static_cast<std::size_t>(p) + 4, static_cast<std::uint32_t>(4 + p));
        }
        // The motion file: index {-, 1 at 0x20, 2 at 0x30, end}.
        img.be32(kMotions + 8, 0x20);
        img.be32(kMotions + 12, 1);
        img.be32(kMotions + 16, 0x30);
        img.be32(kMotions + 20, 1);
        img.be32(kMotions + 0x20 + 4, 60);
        img.be32(kMotions + 0x30 + 4, 90);
    }

    bool Load() {
        QXVSwapMarksClear();
        const bool ok = EventSceneConvert(img.at(0), kSceneSize);
        QXVSwapMarksClose();
        return ok && EventMotionsRelocate(EventSceneFile, img.at(kMotions), kMotionSize);
    }
    qzMotion* MotionAt(std::size_t offset) { return img.as<qzMotion>(kMotions + offset); }

    ConsoleImage img{EventBlockB(), kEventBlockSize};
};

TEST_F(EventSceneFileTest, PlayedSceneAndSceneZeroConvertWithSharedMotions) {
    ASSERT_TRUE(Load());
    EventSceneHeader* h = EventSceneFile;
    ASSERT_EQ(h, img.as<EventSceneHeader>(0));
    EXPECT_EQ(h->sceneCount, 1);
    EXPECT_EQ(h->shadowTextureFlag, 1);
    EventScene* scenes = h->scenes;
    EXPECT_EQ(scenes[0].length, 100);
    EXPECT_EQ(scenes[0].entityCount, 0);
    EXPECT_EQ(scenes[1].length, 100);
    ASSERT_EQ(scenes[1].entityCount, 2);
    EventEntity* e = scenes[1].entities;
    EXPECT_FLOAT_EQ(e[0].pos[0], 1.5f);
    EXPECT_FLOAT_EQ(e[1].pos[0], 2.5f);
    EXPECT_EQ(e[1].layer, 3u);
    // Both entities share motion 1; its frame count converted once.
    EXPECT_EQ(e[0].motion.get(), MotionAt(0x20));
    EXPECT_EQ(e[1].motion.get(), MotionAt(0x20));
    EXPECT_EQ(e[0].motion->frameCount, 60);
    EXPECT_EQ(e[0].shapeMotion.get(), MotionAt(0x30));
    EXPECT_EQ(e[1].shapeMotion.get(), nullptr);
    EXPECT_EQ(scenes[1].cameras.get()[0].get(), MotionAt(0x30));
    EXPECT_EQ(scenes[1].cameras.get()[0]->frameCount, 90);
    EventStepList* steps = scenes[1].steps;
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->count, 1);
    EXPECT_EQ(steps->loop, 1);
    EXPECT_EQ(steps->steps.get()[0].motion.get(), MotionAt(0x20));
    // All three texture-animation pairs are usable.
    ASSERT_EQ(h->texAnim->pairCount, 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(h->texAnim->pairs.get()[p].first, 10 + p) << p;
        EXPECT_EQ(h->texAnim->pairs.get()[p].period, 4 + p) << p;
    }
}

// The motion file's index holds entries 1 and 2: index 3 is past its end.
TEST_F(EventSceneFileTest, MotionIndexOutsideTheIndexFailsTheLoad) {
    struct Row {
        std::uint32_t camera;
        bool loads;
    } rows[] = {{2, true}, {3, false}, {0x100, false}};
    for (const Row& row : rows) {
        Build(row.camera);
        EXPECT_EQ(Load(), row.loads) << row.camera;
    }
}

// Scene records 0 to N must lie in the file: ten records from 0x40 run past
// its 0x140 bytes.
TEST_F(EventSceneFileTest, SceneTableOutsideTheFileIsRefused) {
    struct Row {
        std::int32_t count;
        bool loads;
    } rows[] = {{1, true}, {9, false}, {-1, false}, {0x7FFFFFFF, false}};
    for (const Row& row : rows) {
        Build(2, row.count);
        QXVSwapMarksClear();
        EXPECT_EQ(EventSceneConvert(img.at(0), kSceneSize), row.loads) << row.count;
        QXVSwapMarksClose();
        EXPECT_EQ(EventSceneFile != nullptr, row.loads) << row.count;
    }
}

} // namespace event_scene_test
