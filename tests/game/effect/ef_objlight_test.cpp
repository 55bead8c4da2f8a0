// Stage light files and object lights, and the fog file with its manager:
// the demo stage's files loaded, converted and applied, the same after a
// second load, short and damaged files refused; the merges by hand.
#include "tests/game/file_fixture.h"

#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_objlight.h"
#include "src/player/player.h"
#include "tools/demodata/effect_writer.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Loads stage light and fog files written by the demo-data writers, then checks the global light
// slots and the fog state against values known beforehand. LightFiles fills the slots with marker
// bytes, so a test can tell a written word from one left alone; ObjectLights builds on it with
// zeroed slots, one player and a running light task. Object lights collect in a per-player list
// until that task merges them into a slot, and fog reaches qzFog either through a direct apply or
// cross-fade call or through the fog tasks, run one level pass at a time.
LightSlot Basic(int n) { return StageLightBasicGet(n); }
LightSlotEx Extended(int n) { return StageLightExtendedGet(n); }

// Saves, marks and restores the globals these tests share. The slots, the fog state and the task
// lists outlive a test, so whatever a test changes here would otherwise leak into the next one.
class LightFiles : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        // The two fills differ and neither is zero, so an untouched word is told apart from a
        // cleared one. Later checks rely on them: 0xCDCDCDCD in the extended flags and 0xAB in the
        // words a short file does not reach.
        std::memset(StageLightBasic, 0xAB, sizeof StageLightBasic);
        std::memset(StageLightExtended, 0xCD, sizeof StageLightExtended);
        LightSideSlot[0] = LightSideSlot[1] = 0;
        savedFog_ = qzFog;
        // Drops any manager and target from before. FogStart does nothing while a manager is set,
        // so a leftover one would keep a test's fog from loading.
        FogControl = {};
    }
    void TearDown() override {
        FogReset();
        TaskDeleteAll();
        // The object light tests point these at members of the fixture, which are destroyed after
        // the test; the arrays must not keep those addresses.
        for (Task*& t : PlayerTasks) t = nullptr;
        for (EntityData*& e : PlayerEntities) e = nullptr;
        // Comes after FogReset, which itself writes qzFog and would overwrite the restored record.
        qzFog = savedFog_;
        FileFixture::TearDown();
    }
    qzFogRecord savedFog_;
};

// A result of 1 means that the extended file was read. Each slot is then compared with the
// writer's own records, not with values worked out from the basic light.
TEST_F(LightFiles, DemoStageFilesLoadAndTheExtendedRecordsAreUsedAsStored) {
    Put(demodata::kDemoLightFile, demodata::LightFile(demodata::DemoLights()));
    Put(demodata::kDemoLightFileExtended, demodata::LightFileExtended(demodata::DemoLightsExtended()));
    EXPECT_EQ(ObjLightLoadFile(demodata::kDemoLightFile), 1);
    const auto basic = demodata::DemoLights();
    const auto extended = demodata::DemoLightsExtended();
    for (int n = 0; n < kStageLightSlots; ++n) {
        SCOPED_TRACE(n);
        const LightSlot b = Basic(n);
        EXPECT_EQ(b.direction[1], basic[n].direction[1]);
        EXPECT_EQ(b.diffuse, basic[n].diffuse);
        EXPECT_EQ(b.colour[2], basic[n].colour[2]);
        const LightSlotEx e = Extended(n);
        EXPECT_EQ(e.diffuse[1], extended[n].diffuse[1]);
        EXPECT_EQ(e.ambient[2], extended[n].ambient[2]);
        EXPECT_EQ(e.flags, extended[n].flags);
        EXPECT_EQ(e.words[1], 0x12345678u);
    }
}

TEST_F(LightFiles, WithoutTheExtendedFileItsRecordsAreDerived) {
    demodata::LightRecord r{{0, -1, 0}, 0.5f, 0.25f, {1.0f, 0.8f, 0.4f}};
    Put("stg03_light.bin", demodata::LightFile(std::vector<demodata::LightRecord>(12, r)));
    EXPECT_EQ(ObjLightLoadFile("stg03_light.bin"), 0);
    for (int n : {0, 5, 11}) {
        SCOPED_TRACE(n);
        const LightSlotEx e = Extended(n);
        EXPECT_EQ(e.direction[1], -1.0f);
        EXPECT_FLOAT_EQ(e.diffuse[0], 0.5f);
        EXPECT_FLOAT_EQ(e.diffuse[1], 0.4f);
        EXPECT_FLOAT_EQ(e.diffuse[2], 0.2f);
        EXPECT_EQ(e.ambient[0], 0.25f);
        EXPECT_EQ(e.ambient[2], 0.25f);
    }
    EXPECT_EQ(Extended(0).flags, 0u);          // slot 0 cleared
    // Still the fixture's fill: the derivation writes direction, diffuse and ambient but leaves
    // the flags of these slots alone.
    EXPECT_EQ(Extended(1).flags, 0xCDCDCDCDu); // the others keep theirs
}

TEST_F(LightFiles, AnExtendedFileOfLessThanAWordCountsAsReadAndKeepsTheDerivedRecords) {
    demodata::LightRecord r{{0, -1, 0}, 0.5f, 0.25f, {1.0f, 0.8f, 0.4f}};
    Put("stg04_light.bin", demodata::LightFile(std::vector<demodata::LightRecord>(12, r)));
    for (std::size_t size : {1u, 2u, 3u}) {
        SCOPED_TRACE(size);
        // The extended file is found by name, with _gc put before the extension of the basic file.
        Put("stg04_light_gc.bin", demodata::Bytes(size, 0x3F));
        EXPECT_EQ(ObjLightLoadFile("stg04_light.bin"), 1);
        EXPECT_EQ(Extended(0).direction[1], -1.0f);
        EXPECT_EQ(Extended(0).ambient[0], 0.25f);
    }
    // An empty file, unlike one of 1 to 3 bytes, counts as not read, so the result falls back to
    // 0.
    Put("stg04_light_gc.bin", demodata::Bytes{});
    EXPECT_EQ(ObjLightLoadFile("stg04_light.bin"), 0);
}

// A reused buffer is converted afresh: loading the stage twice inside one
// conversion scope gives the same lights and fog, not swapped-back bytes.
TEST_F(LightFiles, LoadingTheStageTwiceGivesTheSameLightsAndFog) {
    Put(demodata::kDemoLightFile, demodata::LightFile(demodata::DemoLights()));
    Put(demodata::kDemoLightFileExtended, demodata::LightFileExtended(demodata::DemoLightsExtended()));
    Put(demodata::kDemoFogFile, demodata::FogFile(demodata::DemoFog()));
    QXVSwapMarksClear();
    static FogRecord fog;
    ObjLightLoadFile(demodata::kDemoLightFile);
    ASSERT_EQ(FogLoadFile(demodata::kDemoFogFile, &fog), 1);
    // Whole arrays are compared byte for byte, so a change in a word that no field check reads
    // shows up too.
    std::uint8_t basic[sizeof StageLightBasic], extended[sizeof StageLightExtended];
    std::memcpy(basic, StageLightBasic, sizeof basic);
    std::memcpy(extended, StageLightExtended, sizeof extended);
    const FogRecord first = fog;
    ObjLightLoadFile(demodata::kDemoLightFile);
    ASSERT_EQ(FogLoadFile(demodata::kDemoFogFile, &fog), 1);
    EXPECT_EQ(std::memcmp(basic, StageLightBasic, sizeof basic), 0);
    EXPECT_EQ(std::memcmp(extended, StageLightExtended, sizeof extended), 0);
    EXPECT_EQ(std::memcmp(&first, &fog, sizeof fog), 0);
    // Two loads that were wrong in the same way would still compare equal, so one known value is
    // checked as well.
    EXPECT_EQ(fog.far, 1500.0f);
    QXVSwapMarksClose();
}

// A record is eight words, 32 bytes: three of direction, diffuse, ambient, three of colour. The
// file sizes below are chosen against that.
TEST_F(LightFiles, ShortLongAndMissingLightFilesTouchOnlyWhatTheyHold) {
    demodata::LightRecord r{{0, 1, 0}, 1.0f, 0.5f, {1, 1, 1}};
    // One record and two words of the next: only those are converted.
    demodata::Bytes shortFile = demodata::LightFile({r, r});
    // 40 bytes = 32 + 8, so the second record gets direction[0] and direction[1] only. Its word at
    // byte 8, direction[2], must keep the 0xAB fill; the full record would have put 0 there.
    shortFile.resize(40);
    Put("short_light.bin", shortFile);
    ObjLightLoadFile("short_light.bin");
    EXPECT_EQ(Basic(0).direction[1], 1.0f);
    EXPECT_EQ(Basic(1).direction[1], 1.0f);
    const std::uint8_t stale[4] = {0xAB, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(std::memcmp(StageLightBasic[1] + 8, stale, 4), 0);
    EXPECT_EQ(std::memcmp(StageLightBasic[2], stale, 4), 0);

    // A damaged file ending in part of a word: that part is left out.
    demodata::Bytes broken = demodata::LightFile({r, r});
    // 42 bytes end two bytes into direction[2] of the second record. The half word is dropped, so
    // that word keeps its fill as before.
    broken.resize(42);
    Put("broken_light.bin", broken);
    // Filled again because the previous load already left 1.0 in Basic(1).direction[1]; without
    // this the check below would pass even if nothing were loaded.
    std::memset(StageLightBasic, 0xAB, sizeof StageLightBasic);
    ObjLightLoadFile("broken_light.bin");
    EXPECT_EQ(Basic(1).direction[1], 1.0f);
    EXPECT_EQ(std::memcmp(StageLightBasic[1] + 8, stale, 4), 0);

    // A longer file fills the twelve records and nothing past them.
    demodata::Bytes longFile = demodata::LightFile(std::vector<demodata::LightRecord>(16, r));
    Put("long_light.bin", longFile);
    ObjLightLoadFile("long_light.bin");
    EXPECT_EQ(Basic(11).colour[2], 1.0f);
    EXPECT_EQ(Extended(0).ambient[0], 0.5f); // derived, not overwritten by the file's tail

    // Missing: slot 0 cleared, the others as they were.
    ObjLightLoadFile("none_light.bin");
    EXPECT_EQ(Basic(0).diffuse, 0.0f);
    // This 1.0 is left over from the long file loaded just before.
    EXPECT_EQ(Basic(1).diffuse, 1.0f);
}

// ---------------------------------------------------------------- object lights

class ObjectLights : public LightFiles {
protected:
    void SetUp() override {
        LightFiles::SetUp();
        // Replaces the marker fill with zeros. The merges read these slots, and the extended flags
        // must be 0 for the basic merge to be chosen.
        std::memset(StageLightBasic, 0, sizeof StageLightBasic);
        std::memset(StageLightExtended, 0, sizeof StageLightExtended);
        players_[0] = {};
        players_[1] = {};
        PlayerTasks[0] = &dummy_[0];
        PlayerEntities[0] = &players_[0];
        EfObjLightStart();
        ASSERT_NE(ObjLightTask, nullptr);
    }
    Task dummy_[2]{};
    EntityData players_[2];
};

// The colour is scaled by 1 - distance / range: at 25 of 100 the share is 0.75, so 0.8 becomes
// 0.6. The range itself is already outside, so exactly 100 gives null.
TEST_F(ObjectLights, PointLightsFadeWithDistanceAndStopAtTheirRange) {
    // The direction (9, 9, 9) is a dummy: the added light gets one worked out from the positions.
    LightSlot point{{9, 9, 9}, 1.0f, 0.5f, {0.8f, 0.4f, 1.0f}};
    const struct {
        float distance;
        bool added;
        float share;
    } cases[] = {{0.0f, true, 1.0f}, {25.0f, true, 0.75f}, {99.0f, true, 0.01f}, {100.0f, false, 0}, {130.0f, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        const qzVector at = {0, 0, c.distance};
        LightSlot* l = ObjLightAddPoint(0, &at, &point, 100.0f);
        ASSERT_EQ(l != nullptr, c.added);
        if (!l) continue;
        EXPECT_FLOAT_EQ(l->colour[0], 0.8f * c.share);
        EXPECT_FLOAT_EQ(l->colour[2], 1.0f * c.share);
        // At distance 0 the light sits on the player and there is no direction to check.
        if (c.distance > 0) { // from the light toward the player
            EXPECT_EQ(l->direction[2], -1.0f);
        }
    }
    // Player 2 is absent, player 3 out of range of the lists.
    const qzVector at = {0, 0, 0};
    EXPECT_EQ(ObjLightAddPoint(1, &at, &point, 100.0f), nullptr);
    EXPECT_EQ(ObjLightAddPoint(2, &at, &point, 100.0f), nullptr);
}

// A player's list holds sixteen lights, and a full list returns null, so callers must test the
// result before writing to it.
TEST_F(ObjectLights, TheSeventeenthLightOfAFrameIsRefused) {
    LightSlot point{{0, 0, 0}, 1.0f, 0.5f, {1, 1, 1}};
    const qzVector at = {0, 0, 10};
    for (int i = 0; i < 16; ++i) ASSERT_NE(ObjLightAddPoint(0, &at, &point, 100.0f), nullptr);
    EXPECT_EQ(ObjLightAddPoint(0, &at, &point, 100.0f), nullptr);
    // The merge empties the list: the next frame takes lights again.
    ObjLightTask->exec(ObjLightTask);
    EXPECT_NE(ObjLightAddPoint(0, &at, &point, 100.0f), nullptr);
}

// One light of colour (0.5, 0, 0) from +x onto a stage light of colour (0.5,
// 0.5, 0) from +y: weights t = 0.5 / 1.5, s = 1 / 1.5; direction
// normalise(s (0,1,0) + t (1,0,0)) = (1, 2, 0) / sqrt 5; colour (1, 0.5, 0);
// diffuse 1 x t + 0.5 x s = 2/3; ambient 0.5 x t + 0.2 x s = 0.3.
TEST_F(ObjectLights, TheBasicMergeWeighsTheLightsAgainstTheStageLight) {
    const LightSlot stage{{0, 1, 0}, 0.5f, 0.2f, {0.5f, 0.5f, 0.0f}};
    LightSlotSet(0, &stage);
    const LightSlot point{{0, 0, 0}, 1.0f, 0.5f, {0.5f, 0.0f, 0.0f}};
    players_[0].pos = {10, 0, 0};
    const qzVector at = {0, 0, 0};
    // The huge range keeps the fade out of the sums: at distance 10 the share is 1 - 10 / 1e6 =
    // 0.99999, which moves the colour by 0.000005, inside the tolerance of 1e-5.
    ASSERT_NE(ObjLightAddPoint(0, &at, &point, 1e6f), nullptr);
    ObjLightTask->exec(ObjLightTask);
    EXPECT_EQ(LightSideSlot[0], 6);
    const LightSlot m = Basic(6);
    EXPECT_NEAR(m.direction[0], 1.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(m.direction[1], 2.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(m.colour[0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.colour[1], 0.5f, 1e-5f);
    EXPECT_NEAR(m.diffuse, 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(m.ambient, 0.3f, 1e-5f);
    // No lights the next frame: back to the player's own slot.
    ObjLightTask->exec(ObjLightTask);
    EXPECT_EQ(LightSideSlot[0], 0);
    // A selector set elsewhere is left alone.
    LightSideSlot[0] = 3;
    ObjLightTask->exec(ObjLightTask);
    EXPECT_EQ(LightSideSlot[0], 3);
}

// The extended merge: colour x diffuse level sums to (0.5, 0, 0); the stage's
// diffuse (0.5, 0.5, 0) weighs 1: t = 1/3, s = 2/3; the colour capped by its
// largest part; ambient (0.5 x t) + stage ambient x s per part.
TEST_F(ObjectLights, TheExtendedMergeIsUsedWhenTheStageSlotAsksForIt) {
    LightSlotEx stage{{0, 1, 0}, {0.5f, 0.5f, 0.0f}, {0.3f, 0.3f, 0.6f}, 1u, {7, 8}};
    std::memcpy(StageLightExtended[0], &stage, sizeof stage);
    const LightSlot point{{0, 0, 0}, 0.5f, 0.5f, {1.0f, 0.0f, 0.0f}};
    players_[0].pos = {10, 0, 0};
    const qzVector at = {0, 0, 0};
    ASSERT_NE(ObjLightAddPoint(0, &at, &point, 1e6f), nullptr);
    ObjLightTask->exec(ObjLightTask);
    const LightSlotEx m = Extended(6);
    EXPECT_NEAR(m.diffuse[0], 1.0f, 1e-5f);
    EXPECT_NEAR(m.diffuse[1], 0.5f, 1e-5f);
    EXPECT_NEAR(m.ambient[0], 0.5f / 3.0f + 0.3f * 2.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(m.ambient[2], 0.5f / 3.0f + 0.6f * 2.0f / 3.0f, 1e-5f);
    EXPECT_EQ(m.flags, 1u);
    EXPECT_EQ(m.words[1], 8u);
    EXPECT_EQ(Basic(6).diffuse, 0.0f); // the basic slot untouched
}

// The dimming is checked as a range, from 0.5 up to but not including 1. Equal first and last
// parts show that one factor scales them, so the light keeps its hue.
TEST_F(ObjectLights, FlickerKeepsTheDirectionsLengthAndDimsTheColour) {
    LightSlot l{{0, 0, 1}, 1, 1, {1, 1, 1}};
    ObjLightFlicker(&l);
    EXPECT_NEAR(std::sqrt(l.direction[0] * l.direction[0] + l.direction[1] * l.direction[1] +
                          l.direction[2] * l.direction[2]),
                1.0f, 1e-5f);
    EXPECT_GE(l.colour[0], 0.5f);
    EXPECT_LT(l.colour[0], 1.0f);
    EXPECT_EQ(l.colour[0], l.colour[2]);
}

TEST_F(ObjectLights, StartingAgainReplacesTheRunningTask) {
    Task* first = ObjLightTask;
    EfObjLightStart();
    EXPECT_NE(ObjLightTask, nullptr);
    EXPECT_NE(ObjLightTask, first);
    int count = 0;
    // The level's tasks form a ring, so the walk ends when next leads back to the head; testing
    // for null alone would never stop.
    for (Task* t = TaskLevelHeads[1]; t; t = t->next == TaskLevelHeads[1] ? nullptr : t->next) ++count;
    EXPECT_EQ(count, 1);
}

// ---------------------------------------------------------------- fog

FogRecord Fog(std::uint32_t flags, std::uint32_t colour, float far, float near) {
    FogRecord r{};
    r.flags = flags;
    r.colour = colour;
    r.far = far;
    r.near = near;
    return r;
}

// The upper half of the flags holds a mode index, which is translated rather than copied: 0 gives
// 0, 2 gives 4 and 5 gives 7. Flag bit 1 makes the record's mode and near count; without it
// FogApply uses mode 5 and near -10. A far of 100000 or more turns fog off whatever the flags say,
// yet far and colour are still stored.
TEST_F(LightFiles, FogRecordsApplyByTheirFlags) {
    struct Case {
        const char* name;
        FogRecord record;
        int mode;
        float near, far;
    };
    const Case cases[] = {
        {"mode index 2 with near", Fog(0x00020002u, 0x112233, 1500, 200), 4, 200, 1500},
        {"mode index 5", Fog(0x00050002u, 0x112233, 1500, 200), 7, 200, 1500},
        {"mode index 0", Fog(0x00000002u, 0x112233, 1500, 200), 0, 200, 1500},
        {"no flag bit 1", Fog(0x00020000u, 0x112233, 1500, 200), 5, -10, 1500},
        {"far just below off", Fog(0x00020002u, 0x112233, 99999.0f, 200), 4, 200, 99999.0f},
        {"far 100000 is off", Fog(0x00020002u, 0x112233, 100000.0f, 200), 0, -10, 100000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FogApply(&c.record);
        EXPECT_EQ(qzFog.mode, c.mode);
        EXPECT_EQ(qzFog.near, c.near);
        EXPECT_EQ(qzFog.far, c.far);
        EXPECT_EQ(qzFog.colour, 0x112233u);
    }
}

TEST_F(LightFiles, AFogFileShorterThanARecordIsRefused) {
    static FogRecord fog;
    // Stale bytes everywhere, so the zeros expected below can only come from the refusal clearing
    // the record.
    std::memset(&fog, 0x5A, sizeof fog);
    demodata::Bytes file = demodata::FogFile(demodata::DemoFog());
    // A record is 528 bytes, four words and a table of 128 words, so this file is one byte short.
    file.resize(527);
    Put("short_fog.bin", file);
    EXPECT_EQ(FogLoadFile("short_fog.bin", &fog), 0);
    EXPECT_EQ(fog.far, kFogOffFar);
    EXPECT_EQ(fog.flags, 0u);
    EXPECT_EQ(fog.table[127], 0u); // nothing stale left
    EXPECT_EQ(FogLoadFile("missing_fog.bin", &fog), 0);
    EXPECT_EQ(fog.far, kFogOffFar);
    // One byte more than a record is a whole record and loads.
    file = demodata::FogFile(demodata::DemoFog());
    file.push_back(0);
    Put("long_fog.bin", file);
    EXPECT_EQ(FogLoadFile("long_fog.bin", &fog), 1);
    // Also shows that the words were converted: with its bytes swapped this value would read
    // 0x02000200.
    EXPECT_EQ(fog.flags, 0x00020002u);
    EXPECT_EQ(fog.table[3], 0x03030303u);
}

// Mode and the use of near follow the first record's flags: index 1 gives mode 2, and near is
// mixed to (100 + 300) / 2 = 200 although the second record has no flags set.
TEST_F(LightFiles, CrossFadeClampsItsBlendAndTruncatesTheFar) {
    const FogRecord a = Fog(0x00010002u, 0x000000, 1000, 100);
    const FogRecord b = Fog(0, 0xFFFFFF, 1501, 300);
    FogCrossFade(&a, &b, 0.5f);
    EXPECT_EQ(qzFog.far, 1250.0f); // 1250.5 truncated
    EXPECT_EQ(qzFog.near, 200.0f);
    EXPECT_EQ(qzFog.mode, 2);
    // Blends outside 0 to 1 end exactly on one record: 1.5 acts as 1 and gives the second, -1 acts
    // as 0 and gives the first.
    FogCrossFade(&a, &b, 1.5f);
    EXPECT_EQ(qzFog.far, 1501.0f);
    EXPECT_EQ(qzFog.colour & 0xFFFFFFu, 0xFFFFFFu);
    FogCrossFade(&a, &b, -1.0f);
    EXPECT_EQ(qzFog.far, 1000.0f);
    // Without flag bit 1 the cross-fade falls back to mode 5 and near -50, not to the -10 that
    // FogApply uses.
    const FogRecord plain = Fog(0, 0, 1000, 100);
    FogCrossFade(&plain, &b, 0.0f);
    EXPECT_EQ(qzFog.mode, 5);
    EXPECT_EQ(qzFog.near, -50.0f);
    // With both records off nothing is mixed: far stays at the first record's 100000 instead of
    // 150000, and the colour is the first one's too.
    const FogRecord offA = Fog(2, 0x123456, 100000, 0), offB = Fog(2, 0, 200000, 0);
    FogCrossFade(&offA, &offB, 0.5f);
    EXPECT_EQ(qzFog.mode, 0);
    EXPECT_EQ(qzFog.far, 100000.0f);
    EXPECT_EQ(qzFog.colour, 0x123456u);
}

TEST_F(LightFiles, TheManagerAppliesTheStagesFogEachFrameAndResetLeavesItOff) {
    Put(demodata::kDemoFogFile, demodata::FogFile(demodata::DemoFog()));
    Put("other_fog.bin", demodata::FogFile({0, 0x00FF0000u, 900.0f, 0.0f, {}}));
    // Static because FogControl keeps the record's address, which must stay valid until TearDown
    // resets the fog after the test body has returned.
    static FogRecord fog, second;
    FogStart(demodata::kDemoFogFile, &fog);
    FogStart("other_fog.bin", &second); // a manager runs: nothing changes
    EXPECT_EQ(FogControl.current, &fog);
    // Still the zero of static storage: the refused start did not even load the file into its
    // record.
    EXPECT_EQ(second.far, 0.0f);
    EXPECT_EQ(qzFog.mode, 0); // off until the fog task's first frame
    TaskRunLevel(1);           // the manager makes the fog task
    TaskRunLevel(1);
    EXPECT_EQ(qzFog.mode, 4);
    EXPECT_EQ(qzFog.far, 1500.0f);
    EXPECT_EQ(qzFog.colour, 0x00405060u);
    // A target record cross-fades.
    static FogRecord target = Fog(2, 0x00405060u, 500.0f, 100.0f);
    // Setting target and blend is enough; the fog task reads them on its next frame. Halfway from
    // 1500 to 500 gives 1000.
    FogControl.target = &target;
    FogControl.blend = 0.5f;
    TaskRunLevel(1);
    EXPECT_EQ(qzFog.far, 1000.0f);
    FogReset();
    EXPECT_EQ(FogControl.manager, nullptr);
    EXPECT_EQ(qzFog.colour, 0x00FFFFFFu);
    EXPECT_EQ(qzFog.mode, 0);
    EXPECT_LT(qzFog.far, 0.0f);
    TaskRunLevel(1);
    EXPECT_EQ(TaskLevelHeads[1], nullptr);
}

// The cross-fade cuts its far distance to an integer, and a float beyond the integer range has no
// defined conversion in C++, so the value has to be limited first.
TEST_F(LightFiles, ACrossFadeToAFarDistancePastTheIntegerRangeIsHeldAtItsEnd) {
    Put(demodata::kDemoFogFile, demodata::FogFile(demodata::DemoFog()));
    static FogRecord fog;
    FogStart(demodata::kDemoFogFile, &fog);
    TaskRunLevel(1);
    TaskRunLevel(1);
    ASSERT_EQ(qzFog.far, 1500.0f);
    // Halfway from 1,500 to 1e12 is past any integer distance: held at the
    // largest, never wrapped to a negative one. A NaN distance counts as 0.
    const struct {
        float far;
        // The largest 32-bit integer, 2147483647, has no exact float; it rounds to 2147483648.
        float expected;
    } cases[] = {{1.0e12f, 2147483648.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        static FogRecord target;
        // Assigned apart from the declaration: a static's initialiser runs only once, so the
        // second case would otherwise reuse the first one's distance.
        target = Fog(2, 0x00405060u, c.far, 100.0f);
        FogControl.target = &target;
        FogControl.blend = 0.5f;
        TaskRunLevel(1);
        EXPECT_EQ(qzFog.far, c.expected) << c.far;
    }
    FogControl.target = nullptr;
}

} // namespace
