// The event scene file and motion file on a small scene built high byte first
// in the event scene buffer: one played scene with two entities sharing a
// motion, a camera, a step list and a texture animation, and the motion file
// after it; and a smaller scene whose step-list tree the walk that drawing
// makes must be able to follow.
#include "graphics/texture/qz_texlist.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/console_conv.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"
#include "src/event/event_scene.h"
#include "tests/game/console_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// Records are read in place: a header pointer off its record's alignment is
// refused (2 is enough for the 16-bit size table), on each side of the edge.
TEST_F(EventSceneFileTest, HeaderPointersOffTheirAlignmentAreRefused) {
    struct Row {
        const char* name;
        std::size_t word;    // header word
        std::uint32_t value; // console address
        bool loads;
    } rows[] = {
        {"scene records on a word", 0, At(kScenes), true},
        {"scene records two bytes off", 0, At(kScenes + 2), false},
        {"scene records one byte off", 0, At(kScenes + 1), false},
        {"size table on two bytes", 3, At(0x2E), true},
        {"size table one byte off", 3, At(0x2D), false},
        {"texture animation two bytes off", 9, At(kTexAnim + 2), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        img.be32(4 * row.word, row.value);
        QXVSwapMarksClear();
        EXPECT_EQ(EventSceneConvert(img.at(0), kSceneSize), row.loads);
        QXVSwapMarksClose();
    }
}

// The scene's texture list is checked before it is converted: entries past
// the file, or a count past it, leave the list record and whatever it points
// at as read (the motion file after the scene is never touched).
TEST_F(EventSceneFileTest, TextureListReachingPastTheFileWritesNothing) {
    constexpr std::size_t kList = 0x2C, kEntries = 0x34; // the header's spare room
    struct Row {
        const char* name;
        std::uint32_t entries, count;
        bool loads;
    } rows[] = {
        {"one entry ending at the header room's end", At(kEntries), 1, true},
        {"entries in the motion file", At(kMotions), 1, false},
        {"entries far outside the buffer", 0x10000000u, 1, false},
        {"a count of 0x7FFFFFFF", At(kEntries), 0x7FFFFFFF, false},
        {"one entry more than the file holds", At(kSceneSize - 12), 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        img.be32(0x04, At(kList));
        img.be32(kList, row.entries);
        img.be32(kList + 4, row.count);
        img.be32(kEntries + 4, 0x40000000); // the entry's attribute word
        img.be32(kMotions + 0x20, 0x40000000);
        const std::vector<unsigned char> record(img.at(kList), img.at(kList + 20));
        const std::vector<unsigned char> motions(img.at(kMotions), img.at(kMotions + kMotionSize));
        QXVSwapMarksClear();
        EXPECT_EQ(EventSceneConvert(img.at(0), kSceneSize), row.loads);
        QXVSwapMarksClose();
        EXPECT_EQ(std::vector<unsigned char>(img.at(kMotions), img.at(kMotions + kMotionSize)), motions);
        if (row.loads) {
            EXPECT_EQ(EventSceneFile->texList->count, 1u);
            EXPECT_EQ(img.u32(kEntries + 4), 0x40000000u);
        } else {
            EXPECT_EQ(std::vector<unsigned char>(img.at(kList), img.at(kList + 20)), record);
        }
    }
}

// An entity's object tree whose child or sibling link leads outside the file
// (or off a word) fails the scene; nothing past the file is walked into.
TEST_F(EventSceneFileTest, AnObjectTreeLinkingOutsideTheFileFailsTheScene) {
    constexpr std::size_t kNode = 0x100; // over the texture animation, dropped here
    struct Row {
        const char* name;
        std::size_t field; // 44 child, 48 sibling
        std::uint32_t link;
        bool loads;
    } rows[] = {
        {"no child", 44, 0, true},
        {"child a word past the file's end", 44, At(kSceneSize - 48), false},
        {"child in the motion file", 44, At(kMotions), false},
        {"child off a word", 44, At(kNode + 2), false},
        {"sibling far outside the buffer", 48, 0x10000000u, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Build();
        img.be32(0x24, 0); // no texture animation
        std::memset(img.at(kNode), 0, kSceneSize - kNode);
        img.be32(kEntities, At(kNode));
        img.be32(kNode + row.field, row.link);
        const std::vector<unsigned char> motions(img.at(kMotions), img.at(kMotions + kMotionSize));
        QXVSwapMarksClear();
        EXPECT_EQ(EventSceneConvert(img.at(0), kSceneSize), row.loads);
        QXVSwapMarksClose();
        EXPECT_EQ(EventSceneFile != nullptr, row.loads);
        EXPECT_EQ(std::vector<unsigned char>(img.at(kMotions), img.at(kMotions + kMotionSize)), motions);
    }
}

// A motion of the index at an offset off a word fails the load, and the index
// is left as read: the good entry before it is not converted either.
TEST_F(EventSceneFileTest, MotionOffsetsOffAWordFailAndConvertNothing) {
    struct Row {
        std::uint32_t second; // offset of motion 2
        bool loads;
    } rows[] = {{0x30, true}, {0x32, false}, {0x31, false}, {0x34, true}};
    for (const Row& row : rows) {
        Build();
        img.be32(kMotions + 16, row.second);
        QXVSwapMarksClear();
        ASSERT_TRUE(EventSceneConvert(img.at(0), kSceneSize));
        QXVSwapMarksClose();
        const std::vector<unsigned char> index(img.at(kMotions), img.at(kMotions + 0x20));
        EXPECT_EQ(EventMotionsRelocate(EventSceneFile, img.at(kMotions), kMotionSize), row.loads) << row.second;
        if (!row.loads) {
            EXPECT_EQ(std::vector<unsigned char>(img.at(kMotions), img.at(kMotions + 0x20)), index) << row.second;
            EXPECT_EQ(img.u32(kMotions + 0x20 + 4), ByteSwap32(60u)) << "motion 1 not converted";
        }
    }
}

// What drawing follows of a motion is checked when the scene is loaded: a
// frame count below 0, node tables or key arrays off a word or past the
// motion file fail the load. Motion 1 (shared by both entities and the step)
// gets one position channel: its node table at 0x40, its key at 0x48.
TEST_F(EventSceneFileTest, MotionsDrawingCannotFollowFailTheLoad) {
    constexpr std::size_t kMotion = kMotions + 0x20;
    struct Row {
        const char* what;
        std::uint32_t frames, table, keys, count;
        bool loads;
    } rows[] = {
        {"a whole motion", 60, 0x40, 0x48, 1, true},
        {"no frames", 0, 0x40, 0x48, 1, true},
        {"frame count -1", 0xFFFFFFFFu, 0x40, 0x48, 1, false},
        {"frame count INT_MIN", 0x80000000u, 0x40, 0x48, 1, false},
        {"keys ending at the file's end", 60, 0x40, 0x50, 1, true},
        {"keys a word past the file's end", 60, 0x40, 0x54, 1, false},
        {"keys off a word", 60, 0x40, 0x4A, 1, false},
        {"more keys than the file holds", 60, 0x40, 0x48, 100, false},
        {"node table ending at the file's end", 60, 0x58, 0, 0, true},
        {"node table a word past the file's end", 60, 0x5C, 0, 0, false},
        {"node table off a word", 60, 0x42, 0x48, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Build();
        img.be32(kMotion + 0, row.table);
        img.be32(kMotion + 4, row.frames);
        img.be16(kMotion + 8, kQzMotionPos);
        img.be16(kMotion + 10, 1);
        if (row.table == 0x40 || row.table == 0x42) {
            img.be32(kMotions + row.table, row.keys);
            img.be32(kMotions + row.table + 4, row.count);
        }
        EXPECT_EQ(Load(), row.loads);
    }
}

// A motion's tables may lie over the motion file's index, whose words the
// in-place conversion then rewrites: the entries are taken as they were
// checked. Motion 2's one node record sits on entry 1 (at 0x08), whose
// address word the conversion relocates again.
TEST_F(EventSceneFileTest, MotionTablesOverTheIndexLeaveItsEntriesAsChecked) {
    img.be32(kMotions + 0x30, 0x08);
    img.be16(kMotions + 0x30 + 10, 1);
    ASSERT_TRUE(Load());
    EventScene* scenes = EventSceneFile->scenes;
    EventEntity* e = scenes[1].entities;
    EXPECT_EQ(e[0].motion.get(), MotionAt(0x20));
    EXPECT_EQ(e[1].motion.get(), MotionAt(0x20));
    EXPECT_EQ(e[0].motion->frameCount, 60);
    EXPECT_EQ(e[0].shapeMotion.get(), MotionAt(0x30));
    EXPECT_EQ(scenes[1].steps->steps.get()[0].motion.get(), MotionAt(0x20));
}

// The step list's tree in a scene of its own: header, scene 0, scene 1 with
// one camera word and the step list, the tree's node, and a motion file of
// an empty index. Drawing walks every child and sibling link of the tree,
// so once the file is converted each link must still lead to a node inside
// it, and the walk must end. The node at the camera word (0xA0) has its
// first word converted as the camera's before the tree is reached, which
// the tree conversion takes for a node converted already: its links stay as
// the file holds them, and only the walk after the conversion sees them.
TEST_F(EventSceneFileTest, TreesDrawingCannotWalkFailTheScene) {
    constexpr std::size_t kCamera = 0xA0, kList = 0xA8, kNode = 0xC0, kSize = 0x100;
    constexpr std::size_t kChild = 44, kSibling = 48;
    struct Row {
        const char* what;
        std::size_t node;
        std::size_t linkAt;     // from the node; 0 none
        std::uint32_t link;     // a console address
        bool loads;
    } rows[] = {
        {"a node alone", kNode, 0, 0, true},
        {"a node with a child node", kNode, kChild, At(0x00), true},
        {"a node that is its own child", kNode, kChild, At(kNode), false},
        {"a node that is its own sibling", kNode, kSibling, At(kNode), false},
        {"a node over the camera word, no links", kCamera, 0, 0, true},
        {"a node over the camera word with a child", kCamera, kChild, At(0x00), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        std::memset(img.at(0), 0, kSize + 0x20);
        img.be32(0x00, At(0x40));
        img.be32(0x08, 1);
        img.be32(0x40 + 0x1C, 100);
        img.be32(0x60 + 0x08, At(kCamera));
        img.be32(0x60 + 0x0C, 1);
        img.be32(0x60 + 0x18, At(kList));
        img.be32(0x60 + 0x1C, 100);
        img.be32(kList, At(row.node));
        if (row.linkAt) img.be32(row.node + row.linkAt, row.link);
        QXVSwapMarksClear();
        const bool scene = EventSceneConvert(img.at(0), kSize);
        QXVSwapMarksClose();
        EXPECT_EQ(scene, row.loads);
        EXPECT_EQ(EventSceneFile != nullptr, row.loads);
        if (scene) {
            EXPECT_TRUE(EventMotionsRelocate(EventSceneFile, img.at(kSize), 0x20));
        }
    }
}

} // namespace event_scene_test
