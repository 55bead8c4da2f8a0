// The creature parameter timer and the record functions: the slot rotation,
// each sub-timer's period and step, the garden's drift, the once-flag at 298
// as one 16-bit field, and the record functions' clamps and tables.
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/world/alw_entity.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using vobi::Get;
using vobi::Set;

// Links a zeroed record, work block and task the way the creature functions expect them: the
// task's entity leads to the work block, and that to the record. Several tests call SetUp again
// inside a loop, so it must rebuild the whole state from nothing.
class CreatureTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&record, 0, sizeof record);
        std::memset(&work, 0, sizeof work);
        std::memset(&task, 0, sizeof task);
        // The links and the flag come after the clearing, which would wipe them.
        work.record = &record;
        work.flags = kVobiFlagTimer;
        task.entity = &work.head;
        // The garden kind is a global reached by reference. Kind 1 is the neutral garden, which
        // adds no drift; TearDown sets it to -1 for the tests that follow.
        AL_CurrentKind() = 1;
        // A fixed seed makes the random parts, such as the points added at a level-up, the same in
        // each run.
        platform::crt::Srand(7);
    }
    void TearDown() override { AL_CurrentKind() = -1; }
    void Type(int t) { record.bytes[vobi::kType] = static_cast<std::uint8_t>(t); }
    VobiRecord record;
    VobiWork work;
    Task task;
};

// One slot is served every third frame, so 96 frames make 32 slots. Slot n first comes at frame 3
// x (n + 1): slot 5 at 18, then at 114 and 210; its next turn, 306, is past the loop.
TEST(ParamTimerSlotTest, EachSlotComesEveryNinetySixFramesStartingAtThreeTimesItsNumberPlusOne) {
    // The frame count is shared state that outlives a test, so it has to be reset before frames
    // are counted from 1.
    AL_ParamTimerReset();
    std::vector<int> slot5, slot0;
    for (int frame = 1; frame <= 300; ++frame) {
        const int slot = AL_ParamTimerNextSlot();
        if (slot == 5) slot5.push_back(frame);
        if (slot == 0) slot0.push_back(frame);
        if (frame % 3 != 0) {
            EXPECT_EQ(slot, -1) << frame;
        }
    }
    EXPECT_EQ(slot5, (std::vector<int>{18, 114, 210}));
    EXPECT_EQ(slot0, (std::vector<int>{3, 99, 195, 291}));
}

class ParamTimerControlTest : public tasktest::TaskTest {};

TEST_F(ParamTimerControlTest, ANewWorldControlStartsTheRotationAfresh) {
    // A pet stage left after 7 frames; the next one's control starts again
    // at slot 0 on its third frame, so a play repeated gives the same steps.
    AL_ParamTimerReset();
    // Seven calls serve slots 0 and 1, at the third and the sixth. Continuing from there, the next
    // slot would be 2, on the second call after this loop.
    for (int frame = 0; frame < 7; ++frame)
        AL_ParamTimerNextSlot();
    TaskDeleteAll();
    ASSERT_EQ(ALW_CreateControl(), 1);
    EXPECT_EQ(AL_ParamTimerNextSlot(), -1);
    EXPECT_EQ(AL_ParamTimerNextSlot(), -1);
    // Slot 0 on the third call can only come from a restarted count.
    EXPECT_EQ(AL_ParamTimerNextSlot(), 0);
    TaskDeleteAll();
    AlwControl.worldActive = 0;
    ALW_InitWorld();
}

// The tick is set to 120, where an ageing step is due, so a timer that ignored the flag would
// change the record. The whole record is compared, which covers the other counters too.
TEST_F(CreatureTimerTest, NothingMovesWhileTheTimerFlagIsClear) {
    work.flags = 0;
    Set<std::uint32_t>(&record, vobi::kAgeTick, 120);
    VobiRecord before = record;
    AL_ParamTimer(&task);
    EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
}

// The old value is compared before counting on. A counter at period - 1 only reaches the period,
// and the next call steps and clears it, so a full cycle takes period + 1 calls: 121 for the age
// tick.
TEST_F(CreatureTimerTest, SubTimersStepWhenTheirOldValueReachedThePeriod) {
    struct Case {
        int offset;
        // The counters differ in width, and using the wrong one would also write or read the two
        // bytes beside a 16-bit counter.
        bool wide; // u32 counter
        unsigned period;
    };
    for (const Case& c :
         {Case{vobi::kAgeTick, true, 120}, Case{vobi::kTickA, false, 7}, Case{vobi::kTickOnce, false, 10},
          Case{vobi::kTickB, false, 80}, Case{vobi::kMemoryTick, true, 10}}) {
        for (unsigned old : {c.period - 1, c.period}) {
            // Starts from a zeroed record, so only the counter under test is near its period while
            // the others count from 0 to 1.
            SetUp();
            Type(2);
            if (c.wide)
                Set<std::uint32_t>(&record, c.offset, old);
            else
                Set<std::uint16_t>(&record, c.offset, static_cast<std::uint16_t>(old));
            AL_ParamTimer(&task);
            const unsigned now =
                c.wide ? Get<std::uint32_t>(&record, c.offset) : Get<std::uint16_t>(&record, c.offset);
            EXPECT_EQ(now, old == c.period ? 0u : old + 1) << c.offset << " from " << old;
        }
    }
}

TEST_F(CreatureTimerTest, AgeingMovesGrowthAndAlignmentByGardenAndType) {
    struct Case {
        const char* what;
        int type, garden;
        float growth, alignment;
    };
    // A child grows 1/60 a step in any of the three gardens and drifts 1/120 in alignment towards
    // hero or dark. An adult grows 1/240 and its alignment stays. The hero garden adds another
    // 1/240 and the dark one takes it away, so a dark adult stands still at 0.5.
    const Case cases[] = {
        {"child, neutral", 2, 1, 0.5f + 0.0166667f, 0.0f},
        {"child, hero", 2, 2, 0.5f + 0.0166667f, 0.00833333f},
        {"child, dark", 2, 3, 0.5f + 0.0166667f, -0.00833333f},
        {"adult, neutral", 6, 1, 0.5f + 0.00416667f, 0.0f},
        {"adult, hero", 6, 2, 0.5f + 0.00416667f + 0.00416667f, 0.0f},
        {"adult, dark", 6, 3, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Type(c.type);
        // SetUp puts the kind back to 1, so the garden has to be chosen after it.
        AL_CurrentKind() = c.garden;
        Set<float>(&record, vobi::kGrowth, 0.5f);
        Set<std::uint32_t>(&record, vobi::kAgeTick, 120);
        AL_ParamTimer(&task);
        EXPECT_NEAR(Get<float>(&record, vobi::kGrowth), c.growth, 1e-6f) << c.what;
        EXPECT_NEAR(Get<float>(&record, vobi::kAlignment), c.alignment, 1e-7f) << c.what;
        EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kAgeA), 1) << c.what;
        // The colour mix depends on growth and alignment, so the step raises this flag, even for
        // the dark adult whose growth ends where it began.
        EXPECT_TRUE(work.change & kVobiChangeColour) << c.what;
    }
}

TEST_F(CreatureTimerTest, AgeingWearsTheLifeMaximumOfFormsBelowTwenty) {
    struct Case {
        int type, ageB, lifeMax, life;
        int lifeMaxAfter, lifeAfter;
    };
    // (age + 100) / 15 after the age counts on: (49 + 1 + 100) / 15 = 10.
    const Case cases[] = {{6, 49, 1000, 995, 990, 990},
                          {19, 49, 5, 5, 0, 0},
                          {20, 49, 1000, 995, 1000, 995},
                          {22, 49, 1000, 1000, 1000, 1000}};
    for (const Case& c : cases) {
        SetUp();
        Type(c.type);
        Set<std::uint16_t>(&record, vobi::kAgeB, static_cast<std::uint16_t>(c.ageB));
        Set<std::uint16_t>(&record, vobi::kLifeMax, static_cast<std::uint16_t>(c.lifeMax));
        Set<std::uint16_t>(&record, vobi::kLife, static_cast<std::uint16_t>(c.life));
        Set<std::uint32_t>(&record, vobi::kAgeTick, 120);
        AL_ParamTimer(&task);
        // Types 20 and 22 keep their maximum although their age still counts on.
        EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kLifeMax), c.lifeMaxAfter) << c.type;
        // Life may not exceed the worn maximum: 995 is cut to 990 for type 6.
        EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kLife), c.lifeAfter) << c.type;
        EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kAgeB), c.ageB + 1) << c.type;
    }
}

TEST_F(CreatureTimerTest, ConditionStepALowersTheByteConditionsByPersonalityClampedAtZero) {
    Type(2);
    // Equal starting values let the checks read as 100 minus the step. Condition 0 is then set to
    // 3, below its step of 4, to reach the clamp.
    for (int i = 0; i < 8; ++i)
        record.bytes[vobi::kConditionsA + i] = 100;
    record.bytes[vobi::kConditionsA + 0] = 3;
    // The personality byte is signed: -80 is stored as 176 and has to be read back as -80 for the
    // scaling to work.
    record.bytes[332] = static_cast<std::uint8_t>(-80); // p332: condition 1 slower, 2 and 3 faster
    Set<std::uint16_t>(&record, vobi::kTickA, 7);
    AL_ParamTimer(&task);
    // Done in unsigned bytes, 3 - 4 would wrap to 255, so the clamp must work on a wider signed
    // value.
    EXPECT_EQ(record.bytes[vobi::kConditionsA + 0], 0);       // 3 - 4, clamped
    EXPECT_EQ(record.bytes[vobi::kConditionsA + 1], 100 - 5); // 4 x 380 / 300
    EXPECT_EQ(record.bytes[vobi::kConditionsA + 2], 100 - 2); // 4 x 220 / 300
    EXPECT_EQ(record.bytes[vobi::kConditionsA + 4], 100 - 4);
    EXPECT_EQ(record.bytes[vobi::kConditionsA + 7], 100); // condition 7 has no step
}

TEST_F(CreatureTimerTest, ConditionStepBRaisesTheWordConditionsClampedAtTenThousand) {
    Type(6);
    // The word conditions are numbered from 8 and take two bytes each, so condition 14 lies 12
    // bytes past kConditionsB.
    auto word = [this](int n) { return Get<std::uint16_t>(&record, vobi::kConditionsB + 2 * (n - 8)); };
    auto setWord = [this](int n, int v) {
        Set<std::uint16_t>(&record, vobi::kConditionsB + 2 * (n - 8), static_cast<std::uint16_t>(v));
    };
    setWord(8, 9950);
    setWord(14, 5000); // hungrier faster: 90 x (5000 x 0.00006 + 1) = 117
    setWord(16, 9100);
    setWord(18, 100);
    record.bytes[333] = 0;
    Set<std::uint16_t>(&record, vobi::kTickOnce, 10);
    AL_ParamTimer(&task);
    EXPECT_EQ(word(8), 10000);
    EXPECT_EQ(word(11), 12); // types 3..19 only
    EXPECT_EQ(word(14), 5000 + 10);
    // This condition falls while its neighbours rise. It ends at 9064, still over the 9000 that
    // lets condition 17 gain its 80.
    EXPECT_EQ(word(16), 9100 - 36);
    EXPECT_EQ(word(17), 80); // condition 16 still above 9000
    EXPECT_EQ(word(18), 250);
    // The same field is the once-flag of AL_TryOnce, so this step also makes the next attempt
    // possible.
    EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kTickOnce), 0);
}

TEST_F(CreatureTimerTest, StateBytesDecayTowardZeroAndMemoriesGainUpToTheirCap) {
    Type(2);
    // Each state moves one towards zero and 0 stays put; a plain decrement would take the negative
    // states further away.
    const std::int8_t states[6] = {5, -5, 0, 1, -1, 100};
    std::memcpy(record.bytes + vobi::kStates, states, 6);
    Set<std::uint16_t>(&record, vobi::kTickB, 80);
    // A memory gains 16 a step, as the last one shows with 7 to 23. From 49990 that would be
    // 50006, so the cap of 50000 applies.
    Set<std::uint16_t>(&record, 366, 49990);
    // Memories lie 28 bytes apart; index 19 checks that the loop reaches that far.
    Set<std::uint16_t>(&record, 422 + 28 * 19, 7);
    // Both counters are due in the same call, which shows that one sub-timer's step doesn't keep
    // another from running.
    Set<std::uint32_t>(&record, vobi::kMemoryTick, 10);
    AL_ParamTimer(&task);
    const std::int8_t expected[6] = {4, -4, 0, 0, 0, 99};
    EXPECT_EQ(std::memcmp(record.bytes + vobi::kStates, expected, 6), 0);
    EXPECT_EQ(Get<std::uint16_t>(&record, 366), 50000);
    EXPECT_EQ(Get<std::uint16_t>(&record, 422 + 28 * 19), 23);
}

// An attempt succeeds only at 0 and then stores 1. The timer goes on counting from that 1 up to 10
// and clears it on the next call, so a creature gets at most one success per period.
TEST_F(CreatureTimerTest, TryOnceReadsOffset298AsOneSixteenBitField) {
    struct Case {
        std::uint16_t value;
        int result;
        std::uint16_t after;
    };
    // 0x0100: the low byte is 0 but the field is not; the timer's count there
    // means the conditions were stepped this period.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{0x0100, 0, 0x0100}, Case{10, 0, 10}}) {
        Set<std::uint16_t>(&record, vobi::kTickOnce, c.value);
        EXPECT_EQ(AL_TryOnce(&task), c.result) << c.value;
        EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kTickOnce), c.after) << c.value;
    }
}

TEST_F(CreatureTimerTest, RecordFunctionsClampTheirValues) {
    Set<float>(&record, vobi::kGrowth, 1.1f);
    // 1.1 + 0.5 is held at 1.2, the upper end of growth; the lower end is 0. Alignment and the
    // axes run from -1 to 1. Exact comparison works because the clamp stores the limit itself.
    AL_AddGrowth(&task, 0.5f);
    EXPECT_EQ(Get<float>(&record, vobi::kGrowth), 1.2f);
    AL_AddGrowth(&task, -5.0f);
    EXPECT_EQ(Get<float>(&record, vobi::kGrowth), 0.0f);
    AL_AddAlignment(&task, 5.0f);
    EXPECT_EQ(Get<float>(&record, vobi::kAlignment), 1.0f);
    AL_AddAxisA(&task, -3.0f);
    EXPECT_EQ(Get<float>(&record, vobi::kAxisA), -1.0f);
    Set<std::uint16_t>(&record, vobi::kLife, 9000);
    Set<std::uint16_t>(&record, vobi::kLifeMax, 9500);
    // 9500 + 1000 is held at 9999, and the next call starts from there: 9999 - 9000 = 999. Life,
    // still 9000, is above the new maximum and comes down with it.
    AL_AddLifeMax(&task, 1000);
    EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kLifeMax), 9999);
    AL_AddLifeMax(&task, -9000);
    EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kLifeMax), 999);
    EXPECT_EQ(Get<std::uint16_t>(&record, vobi::kLife), 999);
    // Mood is signed and kept within -100 to 100: 90 + 30 stops at 100, and 100 - 250 stops at
    // -100.
    Set<std::int16_t>(&record, vobi::kMood, 90);
    AL_ChangeMood(&task, 30, 0.0f);
    EXPECT_EQ(Get<std::int16_t>(&record, vobi::kMood), 100);
    AL_ChangeMood(&task, -250, 0.0f);
    EXPECT_EQ(Get<std::int16_t>(&record, vobi::kMood), -100);
}

TEST_F(CreatureTimerTest, PersonalityScalingTruncatesTowardZero) {
    struct Case {
        int k, p, result;
    };
    // The result is k x (300 + p) / 300 with the fraction dropped: 4 x 220 / 300 = 2.93 gives 2.
    // The cases 114, 52 and 34 come out whole, so a product that fell slightly short would show as
    // one less.
    for (const Case& c : {Case{4, 0, 4}, Case{4, 80, 5}, Case{4, -80, 2}, Case{90, 80, 114},
                          Case{60, -40, 52}, Case{30, 40, 34}})
        EXPECT_EQ(AL_ScaleByPersonality(c.k, c.p), c.result) << c.k << " " << c.p;
}

TEST_F(CreatureTimerTest, FormsAndBodyClassesByType) {
    struct Case {
        int type, second, third, group, bodyClass;
    };
    // The group kind repeats the two form tests in one number: 1 for a second form, 2 for a third,
    // 0 for the rest. Types 0 and 4 have no body class and give -1, so a caller must check before
    // using it as an index.
    const Case cases[] = {{0, 0, 0, 0, -1}, {1, 0, 0, 0, 0},  {2, 0, 0, 0, 1},  {4, 0, 0, 0, -1},
                          {5, 0, 0, 0, 2},  {6, 1, 0, 1, 2},  {7, 0, 1, 2, 2},  {8, 0, 0, 0, 3},
                          {18, 1, 0, 1, 6}, {19, 0, 1, 2, 6}, {20, 0, 0, 0, 7}, {21, 1, 0, 1, 7},
                          {22, 0, 1, 2, 7}, {26, 0, 0, 0, 9}};
    for (const Case& c : cases) {
        Type(c.type);
        EXPECT_EQ(AL_IsSecondForm(&task), c.second) << c.type;
        EXPECT_EQ(AL_IsThirdForm(&task), c.third) << c.type;
        EXPECT_EQ(AL_GetFormGroupKind(&task), c.group) << c.type;
        EXPECT_EQ(AL_GetBodyClass(&task), c.bodyClass) << c.type;
    }
}

TEST_F(CreatureTimerTest, AbilitiesRiseALevelAtOneHundredAndStopAtNinetyNine) {
    Type(6);
    // 70 + 36 = 106 passes 100, so the level goes from 5 to 6 and 6 progress stays.
    record.bytes[vobi::kProgress + 0] = 70; // +36 from animal row 0: level up, 6 left
    record.bytes[vobi::kLevels + 0] = 5;
    record.bytes[vobi::kProgress + 3] = 10; // -24: not below 0
    // At level 99 there is no level left to gain, so 103 is held at 99 instead of wrapping to 3.
    record.bytes[vobi::kProgress + 2] = 95; // +8 at level 99: held at 99
    record.bytes[vobi::kLevels + 2] = 99;
    AL_AddAnimalAbilities(&task, 0, 2, 0);
    EXPECT_EQ(record.bytes[vobi::kProgress + 0], 6);
    EXPECT_EQ(record.bytes[vobi::kLevels + 0], 6);
    // The points of a level-up have a random part, so the check is a range and doesn't depend on
    // the seed.
    EXPECT_GE(Get<std::uint16_t>(&record, vobi::kPoints), 11); // 3 x grade 0 + 11 + 0..4
    EXPECT_LE(Get<std::uint16_t>(&record, vobi::kPoints), 15);
    EXPECT_EQ(record.bytes[vobi::kProgress + 3], 0);
    EXPECT_EQ(record.bytes[vobi::kProgress + 2], 99);
    EXPECT_EQ(record.bytes[vobi::kLevels + 2], 99);
    // Mode 3 gives a quarter, with the remainder back when asked: 50 -> 12 or 14.
    std::memset(record.bytes + vobi::kProgress, 0, 8);
    AL_AddAnimalAbilities(&task, 11, 3, 0);
    EXPECT_EQ(record.bytes[vobi::kProgress + 0], 12);
    // Progress isn't cleared in between: 50 / 4 gives 12 with 2 left over, and the flag adds those
    // 2, so 12 + 14 = 26.
    AL_AddAnimalAbilities(&task, 11, 3, 1);
    EXPECT_EQ(record.bytes[vobi::kProgress + 0], 26);
}

// Sends a record through the packed description into an empty one, with bytes, words, floats and a
// 32-bit value among the fields, so an offset that differs between the two directions shows as a
// wrong value.
TEST_F(CreatureTimerTest, DescriptionCarriesTheCreatureAcrossRecords) {
    Type(12);
    record.bytes[209] = 3;
    record.bytes[219] = 1;
    record.bytes[vobi::kPartSlots + 7] = 0x22;
    Set<float>(&record, vobi::kAxisA, -0.25f);
    Set<float>(&record, vobi::kGrowth, 1.2f);
    // Four different bytes, so a swapped or shortened copy can't give the same number.
    Set<std::uint32_t>(&record, 18, 0xA1B2C3D4u);
    Set<std::uint16_t>(&record, vobi::kPoints + 12, 3456);
    // Starts zeroed, which is what makes the check of the unwritten byte 19 meaningful.
    std::uint8_t desc[kVobiDescSize] = {};
    AL_RecordToDesc(&record, desc);
    EXPECT_EQ(desc[0], 12);
    EXPECT_EQ(desc[19], 0); // not written
    // The copy starts at zero and the values set above are nonzero, so what it holds afterwards
    // came through the description.
    VobiRecord copy{};
    AL_DescToRecord(desc, &copy);
    EXPECT_EQ(copy.bytes[vobi::kType], 12);
    EXPECT_EQ(copy.bytes[209], 3);
    EXPECT_EQ(copy.bytes[219], 1);
    EXPECT_EQ(copy.bytes[vobi::kPartSlots + 7], 0x22);
    EXPECT_FLOAT_EQ(Get<float>(&copy, vobi::kAxisA), -0.25f);
    EXPECT_FLOAT_EQ(Get<float>(&copy, vobi::kGrowth), 1.2f);
    EXPECT_EQ(Get<std::uint32_t>(&copy, 18), 0xA1B2C3D4u);
    EXPECT_EQ(Get<std::uint16_t>(&copy, vobi::kPoints + 12), 3456);
}

} // namespace
