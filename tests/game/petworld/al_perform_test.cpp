// Dances, songs and music on the behaviour rig: the play chooser that spends
// nothing when its start finds nothing, the starts with their fields, joining
// or watching a dance, the instruments', dances' and songs' tables by a few
// rows each, the end with the field, and the dark hum's irritation.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_perform.h"
#include "src/petworld/behavior/al_toy_visit.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/pet_field.h"

#include <cmath>
#include <vector>

namespace al_perform_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;
using Ranges = std::vector<std::pair<float, float>>;

unsigned Seed(const Ranges& r) {
    switch (r.size()) {
    case 0: platform::crt::Srand(1); return 1;
    case 1: return SeedDraws({r[0]});
    case 2: return SeedDraws({r[0], r[1]});
    default: return SeedDraws({r[0], r[1], r[2]});
    }
}

class PerformTest : public BehaviorRig {
  protected:
    void Learned(int byte, int bits) { Record(task_)->bytes[byte] = static_cast<std::uint8_t>(bits); }
    // A field of `attribute` owned by `owner` touching the creature.
    Task* FieldOn(Task* owner, int attribute) {
        Task* field = AL_CreateOwnField(100, &owner->entity->pos, owner, attribute, 20.0f, nullptr);
        Hit(task_, field);
        task_->entity->colli->flags |= kColliTouched;
        return field;
    }
    // Another creature at (5, 0, 5) performing with its field of `attribute`
    // touching this one; this one's play and company urges at 9,000, the
    // performer's company urge at 10,000.
    Task* Performer(int attribute, VobiBehavior performance) {
        Untouch();
        Task* performer = Spawn({5.0f, 0.0f, 5.0f});
        AL_SetBehavior(performer, performance, -1);
        albehavior::SetCondition(performer, 13, 10000);
        FieldOn(performer, attribute);
        SetCond(12, 9000);
        SetCond(13, 9000);
        return performer;
    }
    Task* Side() { return B().sideTasks[0]; }
    int SideAttribute() { return Side() && Side()->entity->colli ? Side()->entity->colli->shapes[0].attribute : -1; }
};

// The chooser spends 5,000 of the play urge only when its start function
// started something: no dances known, nothing changes.
TEST_F(PerformTest, PlaySpendsOnlyWhenAPerformanceStarted) {
    struct Case {
        const char* name;
        int dances;
        bool started;
    };
    for (const Case& c : {Case{"no dance known", 0, false}, Case{"dance 2 known", 0x4, true}}) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Learned(kDancesKnown, c.dances);
        SetCond(12, 10000);
        B().request = 3;
        ASSERT_NE(Seed({{0.5f, 1.0f}, {0.0f, 0.4f}, {0.25f, 0.5f}}), 0u);
        float best = 0.2f;
        AL_DecidePlay(task_, &best);
        EXPECT_EQ(best, c.started ? 0.99f : 0.2f);
        EXPECT_EQ(Cond(12), c.started ? 5000 : 10000);
        EXPECT_EQ(B().request, c.started ? 0 : 3);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.started ? AL_BehaviorDance2 : AL_BehaviorIdle);
    }
}

// The starts: a dance picked evenly among those known, with its field 8
// ahead; none inside a field of its kind; a song by the number known, a hum
// or the dark hum by alignment for a creature without songs.
TEST_F(PerformTest, StartsAndTheirFields) {
    struct Case {
        const char* name;
        int (*begin)(Task*);
        int byte, bits;
        unsigned animals;
        float alignment;
        int inField; // a field of this attribute already touches (0 none)
        Ranges draws;
        VobiBehavior set; // null: nothing started
        int field;
        int lifeMin, lifeMax;
    };
    const Case cases[] = {
        {"dances 1 and 3, low draw", AL_BeginDance, kDancesKnown, 0xA, 0, 0.0f, 0, {{0.0f, 0.5f}},
         AL_BehaviorDance1, kDanceField, 1800, 4200},
        {"dances 1 and 3, high draw", AL_BeginDance, kDancesKnown, 0xA, 0, 0.0f, 0, {{0.5f, 1.0f}},
         AL_BehaviorDance3, kDanceField, 1800, 4200},
        {"already in a dance field", AL_BeginDance, kDancesKnown, 0xA, 0, 0.0f, kDanceField, {}, nullptr, 0, 0, 0},
        {"instrument 7", AL_BeginMusic, kInstrumentsKnown, 0x80, 0, 0.0f, 0, {}, AL_BehaviorInstrument7,
         kMusicField, 1800, 4200},
        {"no instrument", AL_BeginMusic, kInstrumentsKnown, 0, 0, 0.0f, 0, {}, nullptr, 0, 0, 0},
        {"three songs", AL_BeginSong, kSongsKnown, 0x13, 0, 0.0f, 0, {}, AL_BehaviorSing3, kSongField, 1500, 3300},
        {"five songs", AL_BeginSong, kSongsKnown, 0x1F, 0, 0.0f, 0, {}, AL_BehaviorSing5, kSongField, 1500, 3300},
        {"no songs, no hummer", AL_BeginSong, kSongsKnown, 0, 0x3FF, 0.0f, 0, {}, nullptr, 0, 0, 0},
        {"no songs, hummer at -0.5", AL_BeginSong, kSongsKnown, 0, kAnimalHummer, -0.5f, 0, {}, AL_BehaviorHum,
         kSongField, 1200, 2400},
        {"no songs, hummer at -0.51", AL_BeginSong, kSongsKnown, 0, kAnimalHummer, -0.51f, 0, {},
         AL_BehaviorDarkHum, kDarkHumField, 1800, 3600},
        {"already in a song field", AL_BeginSong, kSongsKnown, 0x1, 0, 0.0f, kSongField, {}, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Untouch();
        Learned(kDancesKnown, 0);
        Learned(kSongsKnown, 0);
        Learned(kInstrumentsKnown, 0);
        Learned(c.byte, c.bits);
        vobi::Set<std::uint32_t>(Record(task_), kAnimalBits, c.animals);
        vobi::Set<float>(Record(task_), vobi::kAlignment, c.alignment);
        if (c.inField) Touch(c.inField);
        task_->entity->rot.y = 0x4000;
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(c.begin(task_), c.set ? 1 : 0);
        if (!c.set) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
            EXPECT_EQ(Side(), nullptr);
            continue;
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set);
        ASSERT_NE(Side(), nullptr);
        EXPECT_EQ(SideAttribute(), c.field);
        EXPECT_NEAR(Side()->entity->pos.x, 8.0f, 1e-4f) << "8 ahead";
        EXPECT_GE(Side()->entity->counter, c.lifeMin);
        EXPECT_LE(Side()->entity->counter, c.lifeMax);
    }
}

// A dance of another creature: joined when it is dance 1..4 and known (both
// urges spent, the performer's company urge too); watched otherwise.
TEST_F(PerformTest, JoiningOrWatchingADance) {
    struct Case {
        const char* name;
        VobiBehavior dancing;
        int known;
        VobiBehavior part; // what follows the turn
        bool joins;
    };
    const Case cases[] = {
        {"dance 2, known", AL_BehaviorDance2, 0x4, AL_BehaviorDance2, true},
        {"dance 4, known", AL_BehaviorDance4, 0x1F, AL_BehaviorDance4, true},
        {"dance 2, not known", AL_BehaviorDance2, 0x8, AL_BehaviorSitDown, false},
        {"dance 0, known", AL_BehaviorDance0, 0x1F, AL_BehaviorSitDown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Task* performer = Performer(kDanceField, c.dancing);
        Learned(kDancesKnown, c.known);
        float best = 0.2f;
        AL_DecideJoinDance(task_, &best);
        EXPECT_EQ(best, 0.99f);
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorTurnToMoveTarget);
        EXPECT_EQ(B().slots[1], c.part);
        EXPECT_FLOAT_EQ(M()->targetPoint.x, 5.0f);
        EXPECT_EQ(Cond(12), c.joins ? 5000 : 9000);
        EXPECT_EQ(Cond(13), c.joins ? 5000 : 9000);
        EXPECT_EQ(albehavior::Condition(performer, 13), c.joins ? 7000 : 10000);
        if (!c.joins) {
            EXPECT_TRUE(B().slots[2] == AL_BehaviorWatchDance0 || B().slots[2] == AL_BehaviorWatchDance1);
        }
    }
}

// Music of another creature: a creature without instruments sits and
// listens; one with instruments plays one of them along (urges spent, the
// performer's company urge by 4,000).
TEST_F(PerformTest, JoiningOrListeningToMusic) {
    struct Case {
        const char* name;
        int known;
        VobiBehavior second, third;
        bool joins;
    };
    const Case cases[] = {
        {"no instrument", 0, AL_BehaviorSitDown, AL_BehaviorListenMusic, false},
        {"instrument 6", 0x40, AL_BehaviorInstrument6, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Task* performer = Performer(kMusicField, AL_BehaviorInstrument0);
        Learned(kInstrumentsKnown, c.known);
        float best = 0.2f;
        AL_DecideJoinMusic(task_, &best);
        EXPECT_EQ(best, 0.99f);
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorTurnToMoveTarget);
        EXPECT_EQ(B().slots[1], c.second);
        EXPECT_EQ(B().slots[2], c.third);
        EXPECT_EQ(Cond(12), c.joins ? 5000 : 9000);
        EXPECT_EQ(albehavior::Condition(performer, 13), c.joins ? 6000 : 10000);
    }
}

// The dark hum draws a listener only above a play urge of 2,000, 70% of the time.
TEST_F(PerformTest, TheDarkHumsListener) {
    struct Case {
        int c12;
        Ranges draws;
        bool listens;
    };
    Touch(kDarkHumField);
    for (const Case& c : {Case{2000, {}, false}, Case{2001, {{0.0f, 0.7f}}, true}, Case{2001, {{0.7f, 1.0f}}, false}}) {
        SCOPED_TRACE(c.c12);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        SetCond(12, c.c12);
        ASSERT_NE(Seed(c.draws), 0u);
        float best = 0.5f;
        AL_DecideHearDarkHum(task_, &best);
        EXPECT_EQ(best, c.listens ? 0.99f : 0.5f);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.listens ? AL_BehaviorHearDarkHum : AL_BehaviorIdle);
    }
}

// The instruments' first rows and eyes, and a change of row at a wait's end.
TEST_F(PerformTest, InstrumentRows) {
    struct Case {
        int instrument;
        Ranges draws;
        int first, eye;
        int next; // the row after the first wait (0: not looked at)
        Ranges nextDraws; // the next wait's draw first, then the choice's
    };
    const Case cases[] = {
        {0, {{0.0f, 0.5f}}, 351, 4, 0, {}},
        {0, {{0.5f, 1.0f}}, 352, 4, 0, {}},
        {1, {}, 357, 4, 358, {{0.0f, 1.0f}, {0.0f, 0.6f}}},
        {1, {}, 357, 4, 359, {{0.0f, 1.0f}, {0.6f, 1.0f}}},
        {2, {}, 363, 4, 364, {}},
        {3, {}, 353, 4, 354, {{0.0f, 1.0f}, {0.6f, 1.0f}}},
        {4, {}, 355, 4, 0, {}},
        {5, {}, 349, 1, 350, {{0.0f, 1.0f}, {0.3f, 1.0f}}},
        {5, {}, 349, 1, 348, {{0.0f, 1.0f}, {0.0f, 0.3f}}},
        {6, {}, 361, 4, 0, {}},
        {7, {}, 368, 4, 367, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        const VobiBehavior instrument = AL_InstrumentBehaviors[c.instrument];
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Untouch();
        Touch(kMusicField);
        AL_SetBehavior(task_, instrument, -1);
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(instrument(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), c.first);
        EXPECT_EQ(W()->face.eye, c.eye);
        if (c.next) {
            B().timerA = 1;
            ASSERT_NE(Seed(c.nextDraws), 0u);
            instrument(task_);
            EXPECT_EQ(Row(), c.next);
        }
        Untouch();
        EXPECT_EQ(instrument(task_), kBehaviorDone) << "the music field is gone";
    }
}

// The dances' rows: picks by the draw's cuts when the motion holds, dance 4's
// sequence.
TEST_F(PerformTest, DanceRows) {
    struct Case {
        int dance;
        Ranges draws;
        int row;
    };
    const Case cases[] = {
        {0, {{0.0f, 0.25f}}, 369}, {0, {{0.5f, 0.75f}}, 373}, {0, {{0.75f, 1.0f}}, 375},
        {1, {{0.35f, 0.7f}}, 379}, {1, {{0.7f, 0.85f}}, 381}, {1, {{0.85f, 1.0f}}, 382},
        {2, {}, 387},              {3, {}, 388},              {4, {}, 312},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dance);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Untouch();
        Touch(kDanceField);
        AL_SetBehavior(task_, AL_DanceBehaviors[c.dance], -1);
        ASSERT_NE(Seed(c.draws), 0u);
        AL_DanceBehaviors[c.dance](task_);
        EXPECT_EQ(Row(), c.row);
        EXPECT_EQ(W()->face.eye, 4);
    }
    // Dance 4: 312 again or on (30%) at each end, then 314 to 317 and back.
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    AL_SetBehavior(task_, AL_BehaviorDance4, -1);
    AL_BehaviorDance4(task_);
    struct Step {
        Ranges draws;
        int row;
    };
    for (const Step& s : {Step{{{0.3f, 1.0f}}, 312}, Step{{{0.0f, 0.3f}}, 314}, Step{{}, 315}, Step{{}, 316},
                          Step{{}, 317}, Step{{}, 312}}) {
        MotionFlags(kMotionCtrlEnd);
        ASSERT_NE(Seed(s.draws), 0u);
        AL_BehaviorDance4(task_);
        EXPECT_EQ(Row(), s.row);
    }
    Untouch();
    EXPECT_EQ(AL_BehaviorDance4(task_), kBehaviorDone);
}

// The song with five known: its long song is followed by the next point 451
// frames later, the other songs by 241.
TEST_F(PerformTest, TheLongSongsPause) {
    Touch(kSongField);
    W()->frame = 1; // no mouth draw on a thirtieth frame
    AL_SetBehavior(task_, AL_BehaviorSing5, -1);
    ASSERT_NE(Seed({{0.0f, 0.7f}}), 0u);
    AL_BehaviorSing5(task_);
    EXPECT_EQ(B().timerA, 241) << "a song at once";
    EXPECT_EQ(Row(), 289);
    B().timerA = 1;
    ASSERT_NE(Seed({{0.7f, 1.0f}}), 0u);
    AL_BehaviorSing5(task_);
    EXPECT_EQ(B().timerA, 451) << "the long song";
    B().timerA = 1;
    ASSERT_NE(Seed({{0.0f, 0.3f}}), 0u);
    AL_BehaviorSing5(task_);
    EXPECT_EQ(B().timerA, 451) << "the long song again (30%)";
    B().timerA = 1;
    ASSERT_NE(Seed({{0.3f, 1.0f}}), 0u);
    AL_BehaviorSing5(task_);
    EXPECT_EQ(B().timerA, 241) << "back to the songs";
    Untouch();
    EXPECT_EQ(AL_BehaviorSing5(task_), kBehaviorDone);
}

// Hearing the dark hum: at the wait's end, half the time, irritation of 50 or
// less rises by 150 and more than 50 becomes 200.
TEST_F(PerformTest, TheDarkHumIrritates) {
    struct Case {
        int c1;
        Ranges draws;
        int after;
    };
    for (const Case& c : {Case{50, {{0.0f, 0.5f}}, 200}, Case{30, {{0.0f, 0.5f}}, 180},
                          Case{51, {{0.0f, 0.5f}}, 200}, Case{30, {{0.5f, 1.0f}}, 30}}) {
        SCOPED_TRACE(c.c1);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorHearDarkHum, 1, 1);
        SetCond(1, c.c1);
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(AL_BehaviorHearDarkHum(task_), kBehaviorDone);
        EXPECT_EQ(Cond(1), c.after);
    }
}

TEST_F(PerformTest, ThePetWorldTablesHoldThePerformanceRows) {
    EXPECT_EQ(AL_Decisions.everyone[kDecideJoinMusicRow], AL_DecideJoinMusic);
    EXPECT_EQ(AL_Decisions.everyone[kDecideJoinDanceRow], AL_DecideJoinDance);
    EXPECT_EQ(AL_Decisions.everyone[kDecideListenSongRow], AL_DecideListenSong);
    EXPECT_EQ(AL_Decisions.everyone[kDecideHearDarkHumRow], AL_DecideHearDarkHum);
    EXPECT_EQ(AL_Decisions.everyone[kDecidePlayRow], AL_DecidePlay);
}

} // namespace al_perform_test
