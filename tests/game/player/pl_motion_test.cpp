// Player motion control over frames: the first switch, loops, once-played
// rows and their successors, blends that are not interrupted, loop-to-loop
// phase, the captured pose and its release.
#include "src/player/pl_motion.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "src/player/pl_archive.h"
#include "tests/game/player_fixture.h"

#include <vector>

namespace playertest {
namespace {

// Steps PlayerMotionControl one call per frame on a record whose rows, motions and models are made
// by hand. A test writes requestedEntry; the controller then passes through a switch and, where
// the row asks for it, a blend, before it plays the row in its own mode and perhaps chains to a
// successor. The tests read the result from the record's mode, frame, flags and entries. These
// constants are indices into kTable, so their values and the order of its rows have to change
// together.
constexpr std::int16_t kLoop = 0, kOnce = 1, kHold = 2, kBlendOnce = 3, kRunA = 4, kRunB = 5, kBack = 6,
                       kOther = 7, kNoBlendNext = 8;

// Rows over motions 10 (11 frames), 11 (5), 12 (21), 13 (41); model slot 1
// differs from slot 0.
const PlayerMotionEntry kTable[] = {
    {10, 0, 3, kLoop, 0.25f, 1.0f},   {11, 0, 4, kLoop, 1.0f, 1.0f},   {11, 0, 6, kHold, 1.0f, 1.0f},
    {11, 0, 5, kLoop, 0.5f, 1.0f},    {12, 0, 11, kRunA, 0.25f, 1.0f}, {13, 0, 11, kRunB, 0.25f, 1.0f},
    {11, 0, 7, kLoop, 1.0f, 1.0f},    {10, 1, 3, kOther, 0.25f, 1.0f}, {11, 0, 9, kOther, 0.5f, 1.0f},
};

// A row gives, in order, the motion, the model slot, the play mode, the successor, the blend
// progress per call and the speed factor. Registered motions carry little more than a frame count,
// since most tests only follow the frame arithmetic.
class MotionTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        PlayerModelTable[0].object = &models_[0];
        PlayerModelTable[1].object = &models_[1];
        Register(10, 11);
        Register(11, 5);
        Register(12, 21);
        Register(13, 41);
        record_ = {};
        record_.table = kTable;
        record_.paramSource = &param_;
        record_.speedSource = &speed_;
    }
    // The release comes first, while the motions the record's rows refer to still exist. It also
    // runs after tests that released the record themselves, so a second release with no pose must
    // be harmless.
    void TearDown() override {
        record_.mode = kMotionModeRelease;
        PlayerMotionControl(&record_);
        for (void* m : blocks_) MemFreeTagged(m, "test", __LINE__);
        PlayerTest::TearDown();
    }
    qzMotion* Register(int id, int frames) {
        auto* m = static_cast<qzMotion*>(MemCallocTagged(1, sizeof(qzMotion), "test", __LINE__));
        m->frameCount = frames;
        blocks_.push_back(m);
        PlayerMotionTable[id].motion = m;
        PlayerMotionTable[id].nodes = 1;
        return m;
    }
    // Starts the record on `entry` and plays until its blend has ended.
    void Start(int entry) {
        record_.requestedEntry = static_cast<std::int16_t>(entry);
        PlayerMotionControl(&record_);
        // The first call on a new record only makes the pose; a step of 0.25 then needs four more.
        // The limit of 8 keeps a blend that never ends from hanging the test.
        for (int i = 0; i < 8 && record_.mode <= kMotionModeBlend; ++i) PlayerMotionControl(&record_);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) PlayerMotionControl(&record_);
    }

    qzObject models_[2] = {};
    std::vector<void*> blocks_;
    PlayerMotionRecord record_;
    float param_ = 1.0f;
    // Read through speedSource while the motion plays, so a test can change the pace between
    // calls.
    float speed_ = 0.0f;
};

// During a blend, frame holds the progress and not a motion frame. The fourth step, 4 x 0.25 = 1,
// ends the blend and play starts at frame 0. Multiples of 0.25 are exact in a float, so plain
// equality works.
TEST_F(MotionTest, TheFirstCallMakesThePoseAndTheFirstRowBlendsIn) {
    PlayerMotionControl(&record_);
    EXPECT_EQ(record_.mode, kMotionModeSwitch);
    ASSERT_NE(record_.blendPose, nullptr);
    EXPECT_EQ(record_.blendPose->frameCount, 2);
    EXPECT_EQ(record_.blendPose->channelFlags, 3);
    EXPECT_EQ(record_.blendPose->elementInfo, 2);
    const float progress[] = {0.25f, 0.5f, 0.75f};
    for (float p : progress) {
        PlayerMotionControl(&record_);
        EXPECT_EQ(record_.mode, kMotionModeBlend);
        EXPECT_EQ(record_.frame, p);
    }
    PlayerMotionControl(&record_);
    EXPECT_EQ(record_.mode, 3);
    EXPECT_EQ(record_.frame, 0.0f);
}

TEST_F(MotionTest, ALoopWrapsAtItsLastFrameAndKeepsCountingWhenRequestedAgain) {
    Start(kLoop);
    Run(9);
    EXPECT_EQ(record_.frame, 9.0f);
    const int counter = record_.frameCounter;
    // Asking for the row already playing is no restart: the frame wraps as usual and the counter
    // goes on.
    record_.requestedEntry = kLoop;
    Run(1);
    EXPECT_EQ(record_.frame, 0.0f);  // 10 reaches frames - 1
    EXPECT_EQ(record_.frameCounter, counter + 1);
    EXPECT_EQ(record_.currentEntry, kLoop);
}

TEST_F(MotionTest, AOnceRowFlagsTheFrameBeforeItsEndThenChainsWithoutBlending) {
    Start(kLoop);
    record_.requestedEntry = kOnce;
    Run(1);  // blend step 1.0: switched in this frame
    EXPECT_EQ(record_.mode, 4);
    EXPECT_EQ(record_.frame, 0.0f);
    Run(2);
    EXPECT_EQ(record_.flags, 0);
    Run(1);  // frame 3; the next reaches 4
    EXPECT_EQ(record_.flags, kMotionFlagNearEnd);
    Run(1);
    EXPECT_EQ(record_.currentEntry, kLoop);
    // The request moves on with the chain; left at kOnce, it would ask for another row than the
    // one now playing.
    EXPECT_EQ(record_.requestedEntry, kLoop);
    EXPECT_EQ(record_.mode, 3);
    EXPECT_EQ(record_.flags, kMotionFlagEnd);
    EXPECT_EQ(record_.frame, 0.0f);
}

// With 5 frames the last is 4. Unlike the once-played row, this one raises no flag at frame 3, and
// it repeats the end flag on each call while it holds.
TEST_F(MotionTest, AHoldRowStaysOnItsLastFrame) {
    Start(kHold);
    Run(3);
    EXPECT_EQ(record_.flags, 0);
    Run(1);
    EXPECT_EQ(record_.frame, 4.0f);
    EXPECT_EQ(record_.flags, kMotionFlagEnd);
    Run(5);
    EXPECT_EQ(record_.frame, 4.0f);
    EXPECT_EQ(record_.flags, kMotionFlagEnd);
}

// Starts at 5 - 1 = 4. Frame 0 is still played, and only the step below it chains.
TEST_F(MotionTest, ABackwardsRowStartsAtItsEndAndChainsBelowZero) {
    Start(kBack);
    EXPECT_EQ(record_.frame, 4.0f);
    Run(4);
    EXPECT_EQ(record_.frame, 0.0f);
    EXPECT_EQ(record_.currentEntry, kBack);
    Run(1);
    EXPECT_EQ(record_.currentEntry, kLoop);
}

TEST_F(MotionTest, ARequestDuringABlendWaitsForTheBlendToEnd) {
    Start(kLoop);
    record_.requestedEntry = kBlendOnce;
    Run(1);
    EXPECT_EQ(record_.mode, kMotionModeBlend);
    EXPECT_EQ(record_.frame, 0.5f);
    record_.requestedEntry = kHold;
    // Progress 0.5 + 0.5 ends the blend into the old request. The new one is taken up on the next
    // call, at once, because its blend step is 1.0.
    Run(1);
    EXPECT_EQ(record_.mode, 5);
    EXPECT_EQ(record_.currentEntry, kBlendOnce);
    Run(1);
    EXPECT_EQ(record_.currentEntry, kHold);
    EXPECT_EQ(record_.mode, 6);
}

TEST_F(MotionTest, ABlendOnceRowBlendsIntoItsSuccessor) {
    Start(kBlendOnce);
    Run(3);
    EXPECT_EQ(record_.frame, 3.0f);
    Run(1);
    EXPECT_EQ(record_.mode, kMotionModeBlend);
    EXPECT_EQ(record_.currentEntry, kLoop);
    EXPECT_EQ(record_.requestedEntry, kLoop);
    // This is blend progress, the first step of 0.25. The entries already name the successor
    // although its motion has not started to play.
    EXPECT_EQ(record_.frame, 0.25f);
}

// The successor uses the other model slot, so there is nothing to blend into. The row goes back to
// frame 0 with the end flag raised and names the successor in nextEntry.
TEST_F(MotionTest, AtTheEndARowWhoseSuccessorCannotBlendStartsAgain) {
    Start(kNoBlendNext);
    Run(4);
    EXPECT_EQ(record_.currentEntry, kNoBlendNext);
    EXPECT_EQ(record_.mode, 9);
    EXPECT_EQ(record_.frame, 0.0f);
    EXPECT_EQ(record_.flags, kMotionFlagEnd);
    EXPECT_EQ(record_.nextEntry, kOther);
}

// The 0.25 blend step of both rows would take four calls; here one call already reaches the play
// mode.
TEST_F(MotionTest, ASwitchWithTheNoBlendFlagOrToAnotherModelHappensAtOnce) {
    Start(kLoop);
    record_.requestedEntry = kOther;
    Run(1);
    EXPECT_EQ(record_.mode, 3);
    EXPECT_EQ(record_.currentEntry, kOther);
    record_.requestedEntry = kLoop;
    record_.flags = kMotionFlagNoBlend;
    Run(1);
    EXPECT_EQ(record_.mode, 3);
    EXPECT_EQ(record_.currentEntry, kLoop);
}

TEST_F(MotionTest, LoopToLoopKeepsThePhase) {
    struct Case {
        int frames;      // played on the first loop (frame reached)
        float expected;  // frame of the second loop after its blend
    };
    // (1 - f / 21) x 41 + 4.1, less 41 once it reaches 41.
    const Case cases[] = {{0, 4.1f}, {10, (1.0f - 10.0f / 21.0f) * 41.0f + 0.1f * 41.0f}};
    // From frame 10 of 21 the phase left is 11/21, or 21.476 of 41 frames, and adding 4.1 gives
    // 25.576. From frame 0 the sum is 45.1, which wraps to 4.1.
    for (const Case& c : cases) {
        record_ = {};
        record_.table = kTable;
        record_.paramSource = &param_;
        Start(kRunA);
        Run(c.frames);
        ASSERT_EQ(record_.frame, static_cast<float>(c.frames));
        record_.requestedEntry = kRunB;
        Run(4);
        EXPECT_EQ(record_.mode, 11);
        EXPECT_FLOAT_EQ(record_.frame, c.expected) << c.frames;
        // Frees this round's pose before the next round clears the record and with it the pointer.
        record_.mode = kMotionModeRelease;
        PlayerMotionControl(&record_);
    }
}

// One call moves the frame by speed times the row's factor: 12 x 0.5 = 6, and four calls give 24 -
// 21 = 3. At -2 it is -1 a call, so 3 - 4 = -1 becomes 20. This loop wraps by the full 21 frames,
// while the plain loop wraps on reaching its last frame.
TEST_F(MotionTest, SpeedLoopsWrapIntoTheirFrames) {
    const PlayerMotionEntry rows[] = {{12, 0, 10, 0, 1.0f, 0.5f}};
    record_.table = rows;
    Start(0);
    speed_ = 12.0f;  // 6 frames a call
    Run(4);
    EXPECT_EQ(record_.frame, 3.0f);  // 24 wraps past 21
    speed_ = -2.0f;
    Run(4);
    EXPECT_EQ(record_.frame, 20.0f);  // 3 - 4 wraps below 0
}

TEST_F(MotionTest, TheCapturedPoseHoldsAtMost111Nodes) {
    // Both motions and the skeleton have 120 nodes, each node one position
    // key; the pose keeps the first 111.
    constexpr int kNodes = 120;
    auto* chain = static_cast<qzObject*>(MemCallocTagged(kNodes, sizeof(qzObject), "test", __LINE__));
    blocks_.push_back(chain);
    // One child per node makes a single chain, so a node's place in the walk equals its index.
    for (int i = 0; i + 1 < kNodes; ++i) chain[i].child = &chain[i + 1];
    PlayerModelTable[0].object = chain;
    auto* keys = static_cast<qzMotionKeyVec*>(MemCallocTagged(kNodes, sizeof(qzMotionKeyVec), "test", __LINE__));
    // Two 32-bit words per node: the address of its keys and their number.
    auto* table = static_cast<std::uint32_t*>(MemCallocTagged(kNodes, 8, "test", __LINE__));
    blocks_.push_back(keys);
    blocks_.push_back(table);
    for (int i = 0; i < kNodes; ++i) {
        // Each key's x is its node number, so a key captured for the wrong node shows.
        keys[i] = {0, {static_cast<float>(i), 0, 0}};
        table[2 * i] = platform::ToPtr32(&keys[i]);
        table[2 * i + 1] = 1;
    }
    for (int id : {10, 11}) {
        PlayerMotionTable[id].motion->keyData = table;
        PlayerMotionTable[id].motion->channelFlags = kQzMotionPos;
        PlayerMotionTable[id].motion->elementInfo = 1;
        PlayerMotionTable[id].nodes = kNodes;
    }
    const PlayerMotionEntry rows[] = {{10, 0, 3, 0, 0.5f, 1.0f}, {11, 0, 3, 1, 0.5f, 1.0f}};
    record_.table = rows;
    Start(0);
    record_.requestedEntry = 1;
    Run(1);
    ASSERT_EQ(record_.mode, kMotionModeBlend);
    // The pose uses four words per node: position and angle key addresses, then the position count
    // at offset 2. Node 110 is the last of the 111 kept.
    const auto* pose = static_cast<const std::uint32_t*>(record_.blendPose->keyData.get());
    const auto key = [pose](int node) {
        return reinterpret_cast<const qzMotionKeyVec*>(static_cast<std::uintptr_t>(pose[4 * node]));
    };
    ASSERT_NE(key(110), nullptr);
    EXPECT_EQ(key(110)->v[0], 110.0f);
    EXPECT_EQ(pose[4 * 110 + 2], 1u);
    EXPECT_EQ(pose[4 * 110 + 1], 0u);  // no angle channel
    Run(1);  // the blend ends and the buffers go
    EXPECT_EQ(pose[4 * 110], 0u);
}

TEST_F(MotionTest, ReleaseFreesThePose) {
    Start(kLoop);
    // Kept aside because the release clears the record's pointer; the block's mark then shows that
    // the memory was really freed and not just forgotten.
    qzMotion* pose = record_.blendPose;
    ASSERT_NE(pose, nullptr);
    record_.mode = kMotionModeRelease;
    PlayerMotionControl(&record_);
    EXPECT_EQ(record_.blendPose, nullptr);
    EXPECT_EQ(MemBlockMark(pose), kBlockMarkFreed);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// The walking flag follows the play mode of the current row: only the loops
// paced by the character's speed are walking, also while blending into one.
TEST(MotionStyle, OnlySpeedPacedLoopsAreWalking) {
    const PlayerMotionEntry rows[] = {
        {0, 0, 3, 0, 0.25f, 1.0f},  {0, 0, 9, 0, 0.25f, 1.0f},  {0, 0, 10, 0, 0.25f, 1.0f},
        {0, 0, 11, 0, 0.25f, 1.0f}, {0, 0, 12, 0, 0.25f, 1.0f}, {0, 0, 13, 0, 0.25f, 1.0f},
    };
    // The last two cases have the record in its blend mode, where the answer must come from the
    // row: mode 11 walks, mode 9 does not.
    const struct {
        std::int16_t row;
        std::int16_t recordMode;
        std::uint32_t style;
    } cases[] = {
        {0, 3, 0}, {1, 9, 0}, {2, 10, kMotionWalking}, {3, 11, kMotionWalking}, {4, 12, 0}, {5, 13, 0},
        {3, kMotionModeBlend, kMotionWalking}, {1, kMotionModeBlend, 0},
    };
    for (const auto& c : cases) {
        PlayerMotionRecord r = {};
        r.table = rows;
        r.currentEntry = c.row;
        r.mode = c.recordMode;
        EXPECT_EQ(PlayerMotionStyle(&r), c.style) << "row " << c.row << ", record mode " << c.recordMode;
    }
    PlayerMotionRecord none = {};
    EXPECT_EQ(PlayerMotionStyle(&none), 0u) << "a record without a table";
    EXPECT_EQ(PlayerMotionStyle(nullptr), 0u);
}

} // namespace
} // namespace playertest
