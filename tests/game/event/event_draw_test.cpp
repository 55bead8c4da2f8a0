// The event scene drawing's rules on a small scene built in memory (already
// converted): entity kinds and the attract events' culling, locators, the
// texture animation, blares and the upgrade attachments.
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "src/core/game_state.h"
#include "src/event/event_draw.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"
#include "tests/game/task_fixture.h"

#include <cstring>
#include <vector>

namespace event_draw_test {

// Checks the event scene's drawing calls against a scene assembled by hand in low memory. SetUp
// keeps the event globals and points EventSceneFile at a zeroed header, and TearDown puts them
// back and frees the blocks. In between, a test fills the entities, motions or tables it needs,
// sets the event number, clock or timeline, and calls the drawing functions directly. Results are
// read from return values, patched texture words, node flags and the level 2 task list, where the
// after-images live.
class EventDrawTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedClock = EventClock;
        savedTimeline = EventTimeline;
        savedEvent = EventCurrent;
        std::memcpy(savedProgress, ProgressBlock, sizeof savedProgress);
        savedScene = EventSceneFile;
        EventClock = {};
        EventClock.scene = 1;
        EventTimeline = {};
        // Event 50 is not an attract event, so the camera cone culls nothing unless a test picks
        // 360 or 361.
        EventCurrent = 50;
        header = Alloc<EventSceneHeader>();
        // Played scenes count from 1, so one scene needs two entries while sceneCount stays 1.
        scenes = Alloc<EventScene>(2);
        header->scenes = scenes;
        header->sceneCount = 1;
        scenes[0].length = scenes[1].length = 100;
        EventSceneFile = header;
    }
    void TearDown() override {
        // The scene pointer goes back before the blocks are freed, since header lies in one of
        // them and the global would be left dangling.
        EventSceneFile = savedScene;
        EventClock = savedClock;
        EventTimeline = savedTimeline;
        EventCurrent = savedEvent;
        std::memcpy(ProgressBlock, savedProgress, sizeof savedProgress);
        for (void* p : blocks) platform::LowFree(p);
        TaskTest::TearDown();
    }
    // Gives zeroed memory at a low address, because the scene's structures refer to one another by
    // 32-bit pointers. No constructor runs, so T must be plain data for which zero means null or
    // empty. TearDown frees the block, so a test must not.
    template <class T> T* Alloc(std::size_t n = 1) {
        void* p = platform::LowCalloc(n, sizeof(T));
        blocks.push_back(p);
        return static_cast<T*>(p);
    }
    // Scene 1's entities.
    EventEntity* Entities(int n) {
        EventEntity* e = Alloc<EventEntity>(static_cast<std::size_t>(n));
        scenes[1].entities = e;
        scenes[1].entityCount = n;
        return e;
    }
    // A one-node motion with position keys at frames 0 and `last`.
    qzMotion* PathMotion(std::uint32_t last, qzVector from, qzVector to) {
        // Keys are placed by frame number, so a path ending at frame 10 has a frameCount of 11,
        // frames 0 to 10. The node is a pair of words: the 32-bit address of the keys, then their
        // number, 2.
        auto* keys = Alloc<qzMotionKeyVec>(2);
        keys[0] = {0, {from.x, from.y, from.z}};
        keys[1] = {last, {to.x, to.y, to.z}};
        auto* node = Alloc<std::uint32_t>(2);
        node[0] = platform::ToPtr32(keys);
        node[1] = 2;
        auto* m = Alloc<qzMotion>();
        m->keyData = node;
        m->frameCount = static_cast<std::int32_t>(last + 1);
        m->channelFlags = kQzMotionPos;
        m->elementInfo = 1;
        return m;
    }

    EventSceneHeader* header = nullptr;
    EventScene* scenes = nullptr;
    std::vector<void*> blocks;
    EventClockState savedClock{};
    EventTimelineState savedTimeline{};
    std::int32_t savedEvent = 0;
    std::uint8_t savedProgress[kProgressBlockSize]{};
    EventSceneHeader* savedScene = nullptr;
};

TEST_F(EventDrawTest, KindFollowsTreesMotionsAndFlags) {
    qzObject* tree = Alloc<qzObject>();
    qzMotion* motion = PathMotion(10, {0, 0, 0}, {1, 1, 1});
    // Without a motion a tree gives 1, or 4 with flag 0x2. With one, 0x40 gives 9 whether or not
    // there is a shape motion. Otherwise the base is 2, or 3 with a shape motion, and a light bit
    // adds 4: 0x4 or 0x20 turns 2 into 6, and 0x8 turns 3 into 7. Bit 0x200 cancels the light bit,
    // so 0x20 | 0x200 is back at 2.
    struct Row {
        bool chunk, basic, motion, shape;
        std::uint32_t flags;
        int kind;
    } rows[] = {
        {false, false, true, false, 0, 0},   // no tree at all
        {true, false, false, false, 0, 1},   // static
        {false, true, false, false, 0, 1},   // a basic tree alone is drawn too
        {true, false, false, false, 0x2, 4}, // static without fog
        {true, false, false, false, 0x40, 1}, // the hidden flag needs a motion
        {true, false, true, false, 0x40, 9},
        {true, false, true, true, 0x40, 9},
        {true, false, true, false, 0, 2},
        {true, false, true, false, 0x4, 6},
        {true, false, true, false, 0x20, 6},
        {true, false, true, false, 0x2, 2},   // 0x2 is not a light bit
        {true, false, true, false, 0x20 | 0x200, 2},
        {true, false, true, true, 0, 3},
        {true, false, true, true, 0x8, 7},
        {true, false, true, true, 0x8 | 0x200, 3},
    };
    for (const Row& r : rows) {
        EventEntity e{};
        if (r.chunk) e.object = tree;
        if (r.basic) e.basicObject = tree;
        if (r.motion) e.motion = motion;
        if (r.shape) e.shapeMotion = motion;
        e.drawFlags = r.flags;
        EXPECT_EQ(EventEntityKind(&e), r.kind) << "flags " << r.flags << " motion " << r.motion << " shape " << r.shape;
    }
}

// Without a camera motion the attract camera stands at the origin looking
// down -z: the back plane lies at z 750, the sideways and up-and-down cones
// open from z 1150 and 3750 with half-angle cosine 0.707.
TEST_F(EventDrawTest, AttractEventsCullOutsideTheCameraCone) {
    qzObject* tree = Alloc<qzObject>();
    // The figures beside the rows are the offset divided by the distance from the cone's point. At
    // x 1100 and z 0 that is 1100 / sqrt(1100² + 1150²) = 0.691, below 0.707, so the entity is
    // drawn; x 1200 gives 0.722 and is culled.
    struct Row {
        int event;
        float x, y, z;
        std::uint32_t flags;
        int kind;
    } rows[] = {
        {361, 0, 0, 749, 0, 1},     {361, 0, 0, 751, 0, 0},  // behind the back plane
        {360, 0, 0, 751, 0, 0},     {50, 0, 0, 751, 0, 1},   // only the attract events cull
        {361, 0, 0, 751, 0x2, 4},   // static without fog: never culled
        {361, 1100, 0, 0, 0, 1},    {361, 1200, 0, 0, 0, 0}, // sideways: 0.691 and 0.722
        {361, -1200, 0, 0, 0, 0},
        {361, 0, 3600, 0, 0, 1},    {361, 0, 3900, 0, 0, 0}, // up: 0.692 and 0.721
        {361, 0, -3900, 0, 0, 0},
    };
    for (const Row& r : rows) {
        EventCurrent = r.event;
        EventEntity e{};
        e.object = tree;
        e.pos[0] = r.x, e.pos[1] = r.y, e.pos[2] = r.z;
        e.drawFlags = r.flags;
        EXPECT_EQ(EventEntityKind(&e), r.kind) << r.event << " at (" << r.x << ", " << r.y << ", " << r.z << ")";
    }
}

TEST_F(EventDrawTest, CullingUsesTheMotionRootOverTheStoredPosition) {
    EventCurrent = 361;
    qzObject* tree = Alloc<qzObject>();
    EventEntity e{};
    e.object = tree;
    e.pos[2] = 0.0f;                                      // in view
    // Both keys hold the same point, so the root is at z 800 on whatever frame the motion is read.
    e.motion = PathMotion(10, {0, 0, 800}, {0, 0, 800}); // behind the camera
    EXPECT_EQ(EventEntityKind(&e), 0);
    e.motion = PathMotion(10, {0, 0, 100}, {0, 0, 100});
    e.pos[2] = 800.0f;
    EXPECT_EQ(EventEntityKind(&e), 2);
}

TEST_F(EventDrawTest, LocatorIsTheRootPositionClampedToTheLastFrame) {
    qzMotion* m = PathMotion(10, {0, 0, 0}, {10, 20, 30});
    struct Row {
        float frame, x, y, z;
    } rows[] = {{0, 0, 0, 0}, {5, 5, 10, 15}, {10, 10, 20, 30}, {25, 10, 20, 30}, {-3, 0, 0, 0}};
    // Positions between the keys are linear: frame 5 of 10 gives half of (10, 20, 30). Frame 25 is
    // held at 10 and frame -3 at 0, and both still return 1.
    for (const Row& r : rows) {
        qzVector out{9, 9, 9};
        EXPECT_EQ(EventLocatorEval(&out, m, r.frame), 1) << r.frame;
        EXPECT_FLOAT_EQ(out.x, r.x) << r.frame;
        EXPECT_FLOAT_EQ(out.y, r.y) << r.frame;
        EXPECT_FLOAT_EQ(out.z, r.z) << r.frame;
    }
    // A failed evaluation returns 0 but still writes the origin; the 9s would show a vector left
    // untouched.
    qzVector out{9, 9, 9};
    EXPECT_EQ(EventLocatorEval(&out, nullptr, 3.0f), 0);
    EXPECT_FLOAT_EQ(out.x + out.y + out.z, 0.0f);
    qzMotion* empty = Alloc<qzMotion>();
    empty->frameCount = 10;
    out = {9, 9, 9};
    EXPECT_EQ(EventLocatorEval(&out, empty, 3.0f), 0);
    EXPECT_FLOAT_EQ(out.x + out.y + out.z, 0.0f);
}

TEST_F(EventDrawTest, TextureAnimationReplacesTheLowBitsOfKeyedWords) {
    auto* words = Alloc<std::uint16_t>(3);
    words[0] = 0xC005;
    words[1] = 0x4001;
    words[2] = 0x3FFF;
    auto* records = Alloc<EventTexAnimRecord>(3);
    records[0] = {10, &words[0], 0, nullptr};
    records[1] = {11, &words[1], 0, nullptr};
    records[2] = {10, &words[2], 0, nullptr};
    auto* list = Alloc<Ptr32<EventTexAnimRecord>>(3);
    for (int i = 0; i < 3; ++i) list[i] = &records[i];
    auto* sets = Alloc<EventTexAnimSet>(3);
    sets[0] = {nullptr, 2, list};
    // This set starts at the list's third entry, so key 10 has one record in each set and a call
    // must go through both to find them.
    sets[1] = {nullptr, 1, &list[2]};
    sets[2] = {nullptr, 0, nullptr}; // the end

    // Both words of key 10 take 13 in their low 14 bits and keep their top two: 0xC005 becomes
    // 0xC00D and 0x3FFF becomes 0x000D. The word of key 11 stays as it was. The return value is
    // the number of records matched.
    EXPECT_EQ(EventTexAnimApply(sets, 10, 13), 2);
    EXPECT_EQ(words[0], 0xC00D);
    EXPECT_EQ(words[1], 0x4001);
    EXPECT_EQ(words[2], 0x000D);
    EXPECT_EQ(EventTexAnimApply(sets, 12, 1), 0);

    // A pair's first number is both the key to look up and the first texture shown; the second is
    // the period in frames.
    auto* pairs = Alloc<EventTexAnimPair>(2);
    pairs[0] = {10, 4};
    pairs[1] = {11, 0}; // no period: holds its first texture
    auto* anim = Alloc<EventTexAnim>();
    anim->sets = sets;
    anim->pairs = pairs;
    anim->pairCount = 2;
    header->texAnim = anim;
    const int shown[] = {10, 11, 12, 13, 10, 11};
    for (int f = 0; f < 6; ++f) {
        // The fraction is dropped before the period is applied: 4.5 counts as frame 4, 4 mod 4 is
        // 0, and texture 10 shows again.
        EventClock.frame = static_cast<float>(f) + 0.5f;
        EventTexAnimStep();
        EXPECT_EQ(words[0] & 0x3FFF, shown[f]) << "frame " << f;
        EXPECT_EQ(words[1] & 0x3FFF, 11) << "frame " << f;
    }
}

// Handles a level's list whether it closes on its head or ends in null. The head is visited before
// the loop tests for it, as a ring would otherwise stop the walk at once.
int CountTasks(const char* name) {
    int n = 0;
    for (int level = 0; level < kTaskLevels; ++level) {
        Task* head = TaskLevelHeads[level];
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
            t = t->next;
        } while (t && t != head);
    }
    return n;
}

TEST_F(EventDrawTest, BlareSlotWithLimitTwoSpawnsThreeThenStops) {
    qzObject* trees = Alloc<qzObject>(2);
    EventEntity* e = Entities(2);
    e[0].object = &trees[0];
    e[1].object = &trees[1];
    auto* blares = Alloc<Ptr32<qzObject>>(3);
    blares[0] = &trees[1];
    blares[1] = &trees[0];
    header->blareObjects = blares;
    EventTimeline.blares[0] = {1, 10, 2, 0}; // targets entity 1
    // Spawning stops when the count passes the limit, not when it meets it: counts 1 and 2 go on,
    // 3 exceeds 2, and the remaining calls add nothing. Level 2 is not run in between, so no
    // after-image ages out of the total.
    for (int frame = 0; frame < 5; ++frame) EventBlareSpawn(1);
    EXPECT_EQ(CountTasks("blareExec"), 3);
    EXPECT_EQ(EventTimeline.blares[0].active, 0);
    EXPECT_EQ(EventTimeline.blares[0].count, 3);
    EXPECT_EQ(EventTimeline.blares[1].count, 0); // slot 1 was never active
}

TEST_F(EventDrawTest, BlareFadesOverItsLifetimeAndEnds) {
    qzObject* tree = Alloc<qzObject>();
    EventEntity* e = Entities(1);
    e[0].object = tree;
    auto* blares = Alloc<Ptr32<qzObject>>(2);
    blares[0] = tree;
    header->blareObjects = blares;
    EventTimeline.blares[0] = {1, 4, 0, 0};
    EventBlareSpawn(1);
    ASSERT_EQ(CountTasks("blareExec"), 1);
    // The fade is 1 - age / lifetime, so ages 1, 2 and 3 of 4 give 0.75, 0.5 and 0.25.
    const float fades[] = {0.75f, 0.5f, 0.25f};
    for (float fade : fades) {
        TaskRunLevel(2);
        Task* t = TaskLevelHeads[2];
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(reinterpret_cast<EventBlareWork*>(t->entity)->fade, fade);
    }
    TaskRunLevel(2); // age 4 reaches the lifetime
    EXPECT_EQ(CountTasks("blareExec"), 0);
}

// An after-image draws with the translucent blend and then gives the current
// material its own blend mode back, whatever it was.
TEST_F(EventDrawTest, AnAfterImageRestoresTheBlendMode) {
    qzObject* tree = Alloc<qzObject>();
    EventEntity* e = Entities(1);
    e[0].object = tree;
    auto* blares = Alloc<Ptr32<qzObject>>(2);
    blares[0] = tree;
    header->blareObjects = blares;
    EventTimeline.blares[0] = {1, 4, 0, 0};
    EventBlareSpawn(1);
    TaskRunLevel(2); // fade 0.75: drawn
    Task* t = TaskLevelHeads[2];
    ASSERT_NE(t, nullptr);
    ASSERT_NE(qzCurrentMaterial, nullptr);
    // The material outlives this test and the fixture does not save it, so the whole word is kept
    // and put back after the loop.
    const std::uint32_t saved = qzCurrentMaterial->attr;
    for (const std::uint32_t blend : {0x94000000u, 0x00000000u, kMaterialBlendAlpha}) {
        SCOPED_TRACE(testing::Message() << std::hex << blend);
        qzCurrentMaterial->attr = (saved & ~kMaterialBlendMask) | blend;
        EventBlareDisplay(t);
        EXPECT_EQ(qzCurrentMaterial->attr & kMaterialBlendMask, blend);
    }
    qzCurrentMaterial->attr = saved;
}

// Event 207 draws two of its posed entities with the motion draw's
// alternate: entity 3 of scene 7 and entity 2 of scene 9, nothing else.
TEST(EventDrawAlternate, OnlyEvent207sTwoEntities) {
    // Each false row changes one number of a true row, so event, scene and entity must match
    // together: entity 3 is right in scene 7 but wrong in scene 9.
    const struct {
        int event, scene, entity;
        bool alternate;
    } rows[] = {{207, 7, 3, true},  {207, 9, 2, true},  {207, 7, 2, false}, {207, 9, 3, false},
                {207, 8, 3, false}, {206, 7, 3, false}, {208, 9, 2, false}, {207, 1, 3, false}};
    for (const auto& r : rows)
        EXPECT_EQ(EventMotionDrawAlternate(r.event, r.scene, r.entity), r.alternate)
            << r.event << " scene " << r.scene << " entity " << r.entity;
}

TEST_F(EventDrawTest, NoBlareOutlivesTheTeardown) {
    qzObject* tree = Alloc<qzObject>();
    EventEntity* e = Entities(1);
    e[0].object = tree;
    auto* blares = Alloc<Ptr32<qzObject>>(2);
    blares[0] = tree;
    header->blareObjects = blares;
    // The limit of 100 is above the 70 calls, and the lifetime of 50 ends nothing because the
    // level is not run, so 70 tasks stand before the delete.
    EventTimeline.blares[0] = {1, 50, 100, 0};
    for (int frame = 0; frame < 70; ++frame) EventBlareSpawn(1);
    // This task shares level 2 with the blares, so the delete must pick them out and leave it as
    // the level's head.
    Task* other = tasktest::MakeTask(2, 7);
    ASSERT_EQ(CountTasks("blareExec"), 70);
    EventBlaresDelete();
    EXPECT_EQ(CountTasks("blareExec"), 0);
    EXPECT_EQ(TaskLevelHeads[2], other); // other tasks stay
}

// Attachment slots 3, 4, 28 and 29: upgrade 3 and 28 owned, 4 not; 29 has no
// upgrade, whatever the progress byte after the upgrades says.
TEST_F(EventDrawTest, AttachmentsHideByUpgrade) {
    auto* table = Alloc<Ptr32<qzObject>>(kEventAttachmentCount);
    qzObject* nodes = Alloc<qzObject>(kEventAttachmentCount * 2);
    for (int i = 0; i < kEventAttachmentCount; ++i) {
        nodes[2 * i].child = &nodes[2 * i + 1];
        table[i] = &nodes[2 * i];
    }
    header->attachments = table;
    std::memset(ProgressBlock, 0, 30);
    ProgressBlock[3] = 1;
    ProgressBlock[28] = 1;
    ProgressBlock[29] = 1;
    EventAttachmentsHide();
    // The table holds groups of 31 slots with two nodes per slot: slot 4 of group 2 is entry 31 *
    // 2 + 4 = 66, its root is node 132 and its child node 133.
    auto hidden = [&](int group, int slot) {
        const qzObject& root = nodes[2 * (31 * group + slot)];
        const bool r = root.evalFlags & kQzEvalHide, c = root.child->evalFlags & kQzEvalHide;
        EXPECT_EQ(r, c) << "group " << group << " slot " << slot << ": the child follows its root";
        return r;
    };
    // Groups 0 and 1 hide a slot whose upgrade is not owned, and group 2 does the reverse: slot 3,
    // owned, is hidden in group 2 alone, and slot 4, not owned, in the other two. Slots 29 and 30
    // count as not owned.
    struct Row {
        int slot;
        bool g0, g1, g2;
    } rows[] = {{3, false, false, true}, {4, true, true, false}, {28, false, false, true}, {29, true, true, false},
                {30, true, true, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(hidden(0, r.slot), r.g0) << "slot " << r.slot;
        EXPECT_EQ(hidden(1, r.slot), r.g1) << "slot " << r.slot;
        EXPECT_EQ(hidden(2, r.slot), r.g2) << "slot " << r.slot;
    }
}

TEST_F(EventDrawTest, AttachmentNodesRecordTheirMatricesOnlyForTheirRecord) {
    qzObject* nodes = Alloc<qzObject>(4);
    auto* upgrades = Alloc<EventUpgradeAttach>(kEventUpgradeAttachCount);
    upgrades[5] = {&nodes[0], &nodes[1], nullptr, &nodes[2], nullptr};
    header->upgrades = upgrades;
    // The fixture does not clear these states, so marks from an earlier test are wiped here.
    for (EventAttachState& a : EventAttach) a = {};
    // The matrix recorded for a node is the stack's top at the moment it is seen, so it must be
    // set before the calls. The translation sits in the fourth column, which puts 3 in m[3] and 5
    // in m[11].
    qzMtxTranslate(qzMatrixStack.top, 3.0f, 4.0f, 5.0f);
    EventAttachNodeSeen(&nodes[1]);
    EventAttachNodeSeen(&nodes[3]);
    EXPECT_EQ(EventAttach[5].seenA, 1);
    EXPECT_EQ(EventAttach[5].seenB, 0);
    EXPECT_FLOAT_EQ(EventAttach[5].matrixA.m[3], 3.0f);
    EXPECT_FLOAT_EQ(EventAttach[5].matrixA.m[11], 5.0f);
    for (int i = 0; i < kEventUpgradeAttachCount; ++i)
        if (i != 5) {
            EXPECT_EQ(EventAttach[i].seenA + EventAttach[i].seenB, 0) << i;
        }
}

TEST_F(EventDrawTest, UpgradeOwnership) {
    std::memset(ProgressBlock, 0, 30);
    ProgressBlock[12] = 1;
    // -2 counts as owned without an upgrade, while -1 does not. 12 and 13 follow their progress
    // bytes, 1 and 0.
    EXPECT_EQ(EventUpgradeOwned(-2), 1);
    EXPECT_EQ(EventUpgradeOwned(12), 1);
    EXPECT_EQ(EventUpgradeOwned(13), 0);
    EXPECT_EQ(EventUpgradeOwned(-1), 0);
    // The table's numbers: the last three records are always shown.
    EXPECT_EQ(kEventAttachUpgrades[0], 0);
    EXPECT_EQ(kEventAttachUpgrades[14], 27);
    EXPECT_EQ(kEventAttachUpgrades[15], -2);
}

} // namespace event_draw_test
