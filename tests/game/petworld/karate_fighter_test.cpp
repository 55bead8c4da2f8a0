// The karate fighter: its tables, the fields it derives from a creature's
// abilities, the opponents' variation, the hit chance and test, damage and
// knock-out, the reaction check, the charge threshold and the choice of
// attack, spirit and cheering, the spirit break, ring-out, a weak creature's
// blows, the result pose, and creation that runs out of memory.
#include "tests/game/petworld/creature_rig.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "src/core/pad.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_fighter.h"
#include "src/petworld/stg_race/al_race.h"
#include "tests/game/player_fixture.h"

#include <cmath>
#include <cstring>
#include <deque>

namespace creaturetest {
namespace {

// Seeds rand so that its first draw u = rand() / 32768 lies in [lo, hi).
unsigned SeedFirstDraw(float lo, float hi) {
    // Seeds are tried in turn until the first draw falls in the range. Seed 0 is not tried, so a
    // result of 0 can only mean that none was found.
    for (unsigned seed = 1; seed < 1000000; ++seed) {
        platform::crt::Srand(seed);
        const float u = platform::crt::Rand01();
        if (u >= lo && u < hi) {
            // The trial used up the first draw, so the same seed is set again and the caller's
            // next draw is the one that was tested. Call this directly before the step under test,
            // because any draw in between would take the chosen value.
            platform::crt::Srand(seed);
            return seed;
        }
    }
    return 0;
}

// The array sits in a struct so that a whole set can be copied and then changed in one place, as
// the tests do with kPlain. By their use here, 2 decides weakness, 3 feeds power, 5 is the heart
// and 6 the endurance.
struct Abilities {
    int a[7];
};

class KarateFighterTest : public CreatureRig {
  protected:
    // KarateMain points at the fixture's own record, so a test plays the part of the bout: it
    // writes the phase, decision and winner there and reads the event back. The record is cleared
    // before each test, and the winner is set to none.
    void SetUp() override {
        CreatureRig::SetUp();
        AL_CurrentKind() = AL_NextKind() = 10;
        main_ = KarateMainWork{};
        main_.winner = kKarateWinnerNone;
        KarateMain = &main_;
        savedPad_ = PadSource[0];
    }
    // The normal allocator comes back first, so the rest of the teardown can't run under a failing
    // one. PadSource may point at pad_, a member of this fixture, and has to be restored before
    // the fixture is gone. The same holds for KarateMain and main_.
    void TearDown() override {
        AllocatorInstall();
        PadSource[0] = savedPad_;
        std::memset(AL_RacePadRows, 0, sizeof AL_RacePadRows);
        KarateMain = nullptr;
        KarateMainTask = nullptr;
        CreatureRig::TearDown();
    }

    // A creature record of the given type and abilities (its genes already
    // expressed, so the record is taken as it stands).
    VobiRecord* MakeRecord(const Abilities& ab, int type = 2) {
        // A deque keeps its elements in place when it grows at the end, so pointers to earlier
        // records stay good when another fighter is made. A vector could move them.
        records_.emplace_back();
        VobiRecord* r = &records_.back();
        std::memset(r->bytes, 0, sizeof r->bytes);
        r->bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        AL_RecordGenes(r)[vobi_genes::kApplied] = 1;
        // The seven abilities lie one after another as 16-bit values, so ability i is at kPoints +
        // 2 * i; ability 3, for example, is at kPoints + 6.
        for (int i = 0; i < 7; ++i)
            vobi::Set<std::uint16_t>(r, vobi::kPoints + 2 * i, static_cast<std::uint16_t>(ab.a[i]));
        return r;
    }
    // A fighter on `side` from a record, its body playing the rig's table.
    Task* Fighter(int side, const Abilities& ab, int type = 2, VobiRecord* record = nullptr) {
        // When a record is passed in, ab and type are not used. The two sides stand at x -5 and 5,
        // 10 apart and facing each other, which is more than the reach of a blow, so tests of hits
        // move one of them or pass the distance themselves.
        if (!record) record = MakeRecord(ab, type);
        const qzVector at = {side ? 5.0f : -5.0f, 8.0f, 19.0f};
        Task* t = KarateVobiCreate(record, &at, side ? -0x4000 : 0x4000, side, 1);
        if (!t) return nullptr;
        Attach(t);
        // Putting the fighter into the main record is what lets the other side find it as its
        // opponent. A test that deletes a fighter and goes on clears this entry itself.
        main_.fighter[side] = t;
        return t;
    }
    // The motion control is started again on the fake table, so actions can ask for their motions
    // without the data library. The row count has to change together with the table.
    void Attach(Task* t) {
        VobiWork* w = AL_GetVobiWork(F(t)->body);
        MotionCtrlInit(&w->motion, table_.rows());
        w->motionRows = table_.count();
    }
    static KarateFighterWork* F(Task* t) { return KarateFighterOf(t); }
    static KarateActionState* A(Task* t) { return KarateFighterOf(t)->action; }
    static MotionCtrl& Motion(Task* t) { return AL_GetVobiWork(F(t)->body)->motion; }
    // The current action, with the body's motion flags as its last update
    // left them.
    static void Act(Task* t, std::uint16_t motionFlags, int frames = 1) {
        // The flags are written before every step, not just once, so each frame sees the state the
        // test asked for. The motion's frame is set by hand in the tests, which puts an action
        // exactly on or just before a key.
        for (int i = 0; i < frames; ++i) {
            Motion(t).flags = motionFlags;
            KarateActionStep(t);
        }
    }
    // Passing 0 releases the button. The pad source is set on each call, so a test needs no other
    // preparation.
    void Press(std::uint32_t bits) {
        pad_.pressed = bits;
        PadSource[0] = &pad_;
    }

    // The usual fighter. Ability 2 at 400 keeps it clear of the weak limit of 150, ability 3 gives
    // power 1200 + 600 = 1800, above the 1600 where heavy blows start, and a miss costs its heart
    // of 700 a spirit of 135.
    static constexpr Abilities kPlain = {{300, 200, 400, 600, 500, 700, 100}};
    KarateMainWork main_{};
    // 640 rows reach past 621, the highest motion number the table test allows, so each motion of
    // the karate rows has a fake one.
    FakeMotionTable table_{640};
    std::deque<VobiRecord> records_; // fighters keep pointers to their records
    ConsolePadRecord pad_{};
    const ConsolePadRecord* savedPad_ = nullptr;
};

// --- Tables ---

TEST_F(KarateFighterTest, TheTablesHoldTheirRowsAsWritten) {
    for (int i = 0; i < kKarateMotionRows; ++i) {
        const KarateMotionRow& r = KarateMotionRows[i];
        EXPECT_TRUE(r.motion == 311 || (r.motion >= 385 && r.motion <= 621)) << i;
        EXPECT_EQ(r.unused, -1) << i;
        EXPECT_EQ(r.one, 1.0f) << i;
    }
    struct Row {
        int row, blend, motion, eye, mouth;
        float keys[5];
    };
    // Samples, not the whole table. A key of -1 stands for no key. Later tests step motions across
    // some of these keys: 4 in row 4, 0, 6.3 and 9 in row 5, and 2 in rows 33 and 38.
    const Row rows[] = {
        {0, 25, 597, -1, -1, {-1, -1, -1, -1, -1}},  {4, 15, 579, -1, -1, {4, 6, -1, -1, -1}},
        {5, 15, 580, -1, -1, {0, 6.3f, 9, -1, -1}},  {8, 15, 583, -1, -1, {0, 10.5f, 14, -1, -1}},
        {9, 1, 585, 5, 10, {-1, -1, -1, -1, -1}},    {25, 40, 311, 2, 4, {-1, -1, -1, -1, -1}},
        {28, 30, 596, -1, -1, {4.5f, 15.5f, -1, -1, -1}}, {33, 2, 602, 1, 1, {2, 4, 6, -1, -1}},
        {38, 10, 607, 6, 9, {2, 4, 6, -1, -1}},      {42, 5, 613, 4, 5, {12, 39, -1, -1, -1}},
        {52, 1, 615, -1, -1, {-1, -1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        const KarateMotionRow& m = KarateMotionRows[r.row];
        EXPECT_EQ(m.blend, r.blend) << r.row;
        EXPECT_EQ(m.motion, r.motion) << r.row;
        EXPECT_EQ(m.eye, r.eye) << r.row;
        EXPECT_EQ(m.mouth, r.mouth) << r.row;
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(m.keys[k], r.keys[k]) << r.row << " key " << k;
    }

    const std::uint16_t set1[8] = {1234, 532, 234, 1232, 234, 2344, 1244, 0};
    // The opponent test builds a fighter from this set and expects its ability 3 of 1750 varied
    // and its ability 5 of 1400 unchanged, so a change here has to be carried over there.
    const std::uint16_t set21[8] = {1350, 1400, 1400, 1750, 1400, 1400, 1400, 0};
    EXPECT_EQ(std::memcmp(KarateSkillSets[1].ability, set1, sizeof set1), 0);
    EXPECT_EQ(std::memcmp(KarateSkillSets[21].ability, set21, sizeof set21), 0);
    // Sets 15 and 27 are flat, with one value for all seven abilities. Set 27 is also the last
    // that a ladder row may name.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(KarateSkillSets[15].ability[i], 750);
        EXPECT_EQ(KarateSkillSets[27].ability[i], 780);
    }
    EXPECT_EQ(KarateSkillSets[27].ability[7], 0);

    // A body is a creature description: written into a record it gives the
    // type, appearance, face cover, parts and small values.
    struct Body {
        int body, type, appearance0, accessory, accessoryAt, part3, part7;
        float smallB;
    };
    const Body bodies[] = {{0, 2, 0, 0, 0, 255, 0, 0.0f},       {6, 2, 0, 16, 0, 255, 0, 0.0001f},
                           {7, 2, 1, 3, 0, 3, 0, 0.0f},         {19, 14, 10, 0, 0, 18, 255, -0.0001f},
                           {20, 21, 12, 11, 5, 255, 0, -0.0001f}, {27, 8, 0, 10, 0, 255, 0, 0.0f}};
    for (const Body& b : bodies) {
        // The record starts zeroed, so what is read back comes from the description alone. The
        // body is handed over as raw bytes, which ties the layout of its struct to what
        // AL_DescToRecord reads.
        VobiRecord r{};
        AL_DescToRecord(reinterpret_cast<const std::uint8_t*>(&KarateBodies[b.body]), &r);
        EXPECT_EQ(r.bytes[vobi::kType], b.type) << b.body;
        EXPECT_EQ(r.bytes[209], b.appearance0) << b.body;
        EXPECT_EQ(r.bytes[213 + b.accessoryAt], b.accessory) << b.body;
        EXPECT_EQ(r.bytes[vobi::kPartSlots + 3], b.part3) << b.body;
        EXPECT_EQ(r.bytes[vobi::kPartSlots + 7], b.part7) << b.body;
        EXPECT_FLOAT_EQ(vobi::Get<float>(&r, vobi::kAxisB), b.smallB) << b.body;
    }
    EXPECT_EQ(KarateBodies[7].small[3], 1);
    EXPECT_EQ(KarateBodies[23].small[0], 1);
    EXPECT_EQ(KarateBodies[23].small[3], 0);
}

// --- Derived fields and opponents ---

TEST_F(KarateFighterTest, TheFieldsComeFromTheSevenAbilities) {
    struct Row {
        Abilities ab;
        float defence, evasion, speed, power, accuracy, endurance, health, heart;
    };
    // The rows fit simple sums. In the first, defence is 1000 + 300, evasion 1000 + 200, speed 1 +
    // 1.5 * 400 / 1000 = 1.6, power 1200 + 600 and health 1000 + 500. Endurance and heart are
    // abilities 6 and 5 unchanged. The last row shows that 9999 is not capped for health.
    const Row rows[] = {
        {{{300, 200, 400, 600, 500, 700, 100}}, 1300, 1200, 1.6f, 1800, 1000.0f, 100, 1500, 700},
        {{{1, 2, 3, 4, 5, 6, 7}}, 1001, 1002, 1.0045f, 1204, 1000.1666667f, 7, 1005, 6},
        {{{1750, 1400, 1000, 3000, 9999, 2000, 1800}}, 2750, 2400, 2.5f, 4200, 500.0f, 1800, 10999, 2000},
    };
    for (const Row& r : rows) {
        KarateFighterWork f{};
        f.charge = 5.0f;
        KarateDeriveFields(r.ab.a, &f);
        EXPECT_FLOAT_EQ(f.defence, r.defence);
        EXPECT_FLOAT_EQ(f.evasion, r.evasion);
        EXPECT_FLOAT_EQ(f.speed, r.speed);
        EXPECT_FLOAT_EQ(f.power, r.power);
        EXPECT_FLOAT_EQ(f.accuracy, r.accuracy);
        EXPECT_FLOAT_EQ(f.endurance, r.endurance);
        EXPECT_FLOAT_EQ(f.health, r.health);
        // A fighter starts with full health, and with a spirit of 1000 whatever its abilities are.
        EXPECT_FLOAT_EQ(f.maxHealth, r.health);
        EXPECT_FLOAT_EQ(f.heart, r.heart);
        EXPECT_FLOAT_EQ(f.spirit, 1000.0f);
    }
    // A fighter from a record reads its abilities unvaried.
    Task* t = Fighter(0, kPlain);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(F(t)->power, 1800.0f);
    EXPECT_FLOAT_EQ(F(t)->heart, 700.0f);
    EXPECT_FLOAT_EQ(F(t)->endurance, 100.0f);
    EXPECT_EQ(F(t)->flags & kFighterFromLadder, 0);
}

TEST_F(KarateFighterTest, AnOpponentsAbilitiesVaryOnceBetween95And105PercentButAbility5) {
    struct Row {
        int value;
        float u;
        int varied;
    };
    // The result is value * (1.05 - 0.1 * u) with the fraction cut off. 1750 at u = 0.25 gives
    // 1793.75, so 1793. Small values may not change at all: 19 * 1.05 = 19.95 stays 19, while 20 *
    // 1.05 reaches 21.
    const Row rows[] = {{1000, 0.0f, 1050}, {1000, 0.5f, 1000}, {1000, 32767.0f / 32768.0f, 950},
                        {1750, 0.25f, 1793}, {1, 0.0f, 1},      {19, 0.0f, 19}, {20, 0.0f, 21}};
    for (const Row& r : rows)
        EXPECT_EQ(KarateVaryAbility(r.value, r.u), r.varied) << r.value << " " << r.u;

    const int table[7] = {1000, 1000, 1000, 1000, 1000, 1000, 1000};
    // The six draws are noted first and the generator is then seeded alike, so the expected values
    // can be worked out from the very draws that the function will use.
    platform::crt::Srand(4321);
    float u[6];
    for (float& d : u)
        d = platform::crt::Rand01();
    platform::crt::Srand(4321);
    int out[7];
    KarateOpponentAbilities(table, out);
    // Maps each ability to its draw. Ability 5 takes none, so ability 6 uses the sixth draw,
    // number 5. A draw spent on ability 5 would shift the value of ability 6.
    const int uses[7] = {0, 1, 2, 3, 4, -1, 5};
    for (int i = 0; i < 7; ++i) {
        const int expected = i == 5 ? 1000 : static_cast<int>(1000.0f * (1.05f - 0.1f * u[uses[i]]));
        EXPECT_EQ(out[i], expected) << i;
        EXPECT_GE(out[i], 950);
        EXPECT_LE(out[i], 1050);
    }
    // Compares the draw that follows the call with the seventh of the same seed. This catches a
    // draw that was taken and thrown away, which the values alone would not show.
    const float next = platform::crt::Rand01();
    platform::crt::Srand(4321);
    for (int i = 0; i < 6; ++i)
        platform::crt::Rand();
    EXPECT_EQ(next, platform::crt::Rand01()) << "six draws, none for ability 5";

    // From a ladder row: flagged, its special kind kept, heart unvaried.
    const KarateOpponentRow row = {21, 0, 0, 7, 0, 4, -1, 0};
    const qzVector at = {5.0f, 8.0f, 19.0f};
    Task* t = KarateVobiCreate(&row, &at, -0x4000, 1, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(F(t)->flags & kFighterFromLadder, 0);
    EXPECT_EQ(F(t)->special, 4);
    EXPECT_EQ(F(t)->record, nullptr);
    EXPECT_FLOAT_EQ(F(t)->heart, 1400.0f);
    // The bounds are the base of 1200 plus ability 3 at its extremes: 1750 * 0.95 = 1662.5 and
    // 1750 * 1.05 = 1837.5, both with the fraction cut off.
    EXPECT_GE(F(t)->power, 1200.0f + 1662.0f);
    EXPECT_LE(F(t)->power, 1200.0f + 1837.0f);
    // The variation goes only into the fighter's own fields. The body's record still has 1750, so
    // the varied value can't be recovered from the record.
    const VobiRecord* body = AL_GetVobiWork(F(t)->body)->record;
    EXPECT_EQ(vobi::Get<std::uint16_t>(body, vobi::kPoints + 6), 1750) << "the record keeps the table value";
    EXPECT_EQ(body->bytes[vobi::kType], 2);
}

TEST_F(KarateFighterTest, CreationFlagsWeakQuickAndFacelessCreaturesAndPicksTheFirstAction) {
    struct Row {
        int type, run, heart, cover, quick;
        bool weak, faceless;
        int action;
    };
    // Rows sit on both sides of each limit. Type 2 is weak at 149 of ability 2 and not at 150,
    // while the other types tried are not weak even at 100. A heart below 1000 starts with action
    // 0, from 1000 with action 1 and at 2000 with action 2. Types 20 and 22 have no face even
    // without a cover.
    const Row rows[] = {
        {2, 149, 999, 0, 0, true, false, 0},   {2, 150, 1000, 0, 0, false, false, 1},
        {5, 100, 1999, 0, 1, false, false, 1}, {2, 500, 2000, 3, 0, false, true, 2},
        {20, 100, 500, 0, 0, false, true, 0},  {22, 100, 500, 0, 0, false, true, 0},
        {19, 100, 500, 0, 0, false, false, 0},
    };
    for (const Row& r : rows) {
        Abilities ab = kPlain;
        ab.a[2] = r.run;
        ab.a[5] = r.heart;
        VobiRecord* record = MakeRecord(ab, r.type);
        // Both bytes have to be in the record before the fighter is made, since creation turns
        // them into flags.
        record->bytes[213] = static_cast<std::uint8_t>(r.cover);
        record->bytes[214] = static_cast<std::uint8_t>(r.quick);
        Task* t = Fighter(0, ab, r.type, record);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ((F(t)->flags & kFighterWeak) != 0, r.weak) << r.type << " " << r.run;
        EXPECT_EQ((F(t)->flags & kFighterQuick) != 0, r.quick != 0) << r.type;
        EXPECT_EQ((A(t)->flags & kActionNoFace) != 0, r.faceless) << r.type << " " << r.cover;
        EXPECT_EQ(A(t)->action, r.action) << r.heart;
        EXPECT_EQ(F(t)->record, record);
        const VobiWork* w = AL_GetVobiWork(F(t)->body);
        // The fighter drives its body itself, so the creature's own moving, colliding, behaving
        // and timer must be off, and only its motion goes on playing. A flag left on would let the
        // creature act against the fighter.
        EXPECT_EQ(w->flags & (kVobiFlagMove | kVobiFlagCollide | kVobiFlagBehave | kVobiFlagTimer), 0u);
        EXPECT_NE(w->flags & kVobiFlagMotion, 0u);
        EXPECT_EQ(t->entity->colli->radius, 800.0f);
        TaskDelete(t);
    }
}

TEST_F(KarateFighterTest, AFailedAllocationLeavesNoFighter) {
    int made = 0;
    // Each round lets one more allocation succeed, so creation fails once at every allocation it
    // makes before the round that succeeds. That round sets made, which ends the loop.
    for (int allowed = 0; allowed < 60 && !made; ++allowed) {
        playertest::FailAllocationsAfter(allowed);
        Task* t = Fighter(0, kPlain);
        // The normal allocator returns before anything is checked, so the checks themselves and
        // the next round are not starved.
        AllocatorInstall();
        if (t) {
            made = allowed;
            EXPECT_NE(F(t)->action, nullptr);
            EXPECT_NE(t->entity->colli, nullptr);
            EXPECT_NE(F(t)->body, nullptr);
            continue;
        }
        int fighters = 0;
        // The lists are rings, so a walk ends when it comes back to its head, and an empty level
        // has a null head. Looking for the exec function finds a half-made fighter that creation
        // returned null for but left running.
        for (Task* head : TaskLevelHeads) {
            Task* task = head;
            if (!task) continue;
            do {
                if (task->exec == KarateFighterExec) ++fighters;
                task = task->next;
            } while (task != head);
        }
        EXPECT_EQ(fighters, 0) << "after " << allowed << " blocks";
    }
    EXPECT_GT(made, 3) << "every allocation was tried";
}

TEST_F(KarateFighterTest, ALadderRowOutsideTheTablesMakesNoFighter) {
    struct Ladder {
        std::uint16_t skillSet;
        std::int8_t body;
        bool made;
    };
    // 27 is the last valid number for both the skill set and the body. The body is a signed byte,
    // so -1 has to be refused as well as 28.
    const Ladder ladders[] = {{27, 27, true}, {28, 1, false}, {1, 28, false}, {1, -1, false}};
    const qzVector at = {5.0f, 8.0f, 19.0f};
    for (const Ladder& l : ladders) {
        const KarateOpponentRow row = {l.skillSet, 0, 0, l.body, 0, -1, -1, 0};
        Task* t = KarateVobiCreate(&row, &at, 0, 1, 0);
        EXPECT_EQ(t != nullptr, l.made) << l.skillSet << " " << static_cast<int>(l.body);
        if (t) TaskDelete(t);
    }
}

// --- Hit test, damage, reactions ---

TEST_F(KarateFighterTest, TheHitChanceAndTheHitTest) {
    struct Row {
        float accuracy, evasion;
        int mode, special;
        float p;
    };
    // The charging rows of special kind 0 fit 0.1 + 1.5 * accuracy / (accuracy + evasion): 1000
    // against 3000 gives 0.1 + 0.375 = 0.475, and 1800 against 1200 just reaches 1. Special kind 5
    // takes 0.5 off while charging but nothing while attacking. A dazed defender is hit for
    // certain, even at 10 against 5000.
    const Row rows[] = {
        {1000, 1000, kFighterModeCharging, 0, 0.85f},  {1000, 1000, kFighterModeAttacking, 0, 1.0f},
        {10, 5000, kFighterModeDazed, 0, 1.0f},        {1000, 1000, kFighterModeCharging, 5, 0.35f},
        {1000, 1000, kFighterModeAttacking, 5, 1.0f},  {3000, 1000, kFighterModeApproaching, 0, 1.0f},
        {1800, 1200, kFighterModeCharging, 0, 1.0f},   {1000, 3000, kFighterModeCharging, 0, 0.475f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(KarateHitChance(r.accuracy, r.evasion, r.mode, r.special), r.p)
            << r.accuracy << " " << r.evasion << " " << r.mode << " " << r.special;

    Task* a = Fighter(0, kPlain);
    Task* d = Fighter(1, kPlain);
    ASSERT_TRUE(a && d);
    F(a)->accuracy = 1000.0f;
    F(d)->evasion = 3000.0f; // p = 0.475
    d->entity->mode = kFighterModeCharging;
    struct Hit {
        float distance, draw;
        bool attacked, lands;
    };
    // A reach of 5 is still in, 5.0001 is out, even with the luckiest draw. The blow lands when
    // the draw is below the chance of 0.475, so 0.47 lands and 0.48 misses.
    const Hit hits[] = {{5.0001f, 0.0f, false, false}, {5.0f, 0.47f, true, true},
                        {5.0f, 0.48f, true, false},     {0.0f, 0.01f, true, true}};
    for (const Hit& h : hits) {
        // The flag is set beforehand so that two results can be told apart: a miss within reach
        // clears it, while a blow out of reach doesn't touch it.
        d->entity->flags = kFighterWillBeHit;
        SeedFirstDraw(h.draw, h.draw + 0.002f);
        EXPECT_EQ(KarateHitTestAt(a, d, h.distance), h.lands) << h.distance << " " << h.draw;
        EXPECT_EQ((d->entity->flags & kFighterAttacked) != 0, h.attacked) << h.distance;
        // Out of reach the defender's flags are left as they were.
        EXPECT_EQ((d->entity->flags & kFighterWillBeHit) != 0, h.attacked ? h.lands : true) << h.draw;
    }
    // A dazed defender is hit even by the last draw.
    d->entity->mode = kFighterModeDazed;
    SeedFirstDraw(0.999f, 1.0f);
    EXPECT_TRUE(KarateHitTestAt(a, d, 5.0f));
}

TEST_F(KarateFighterTest, TheBlowDamageAndTheReaction) {
    struct Blow {
        float u1, u2, u3, raw;
    };
    // The third draw scales the power from 1.1 at 0 down to 0.9 at 1. The extra 300 needs the
    // first draw below 0.1 and the second above 0.9; 0.1 or 0.9 exactly is not enough, as the
    // second and third rows show.
    const Blow blows[] = {{0.09f, 0.91f, 0.5f, 1300.0f}, {0.1f, 0.91f, 0.5f, 1000.0f},
                          {0.09f, 0.9f, 0.0f, 1100.0f},  {0.5f, 0.5f, 1.0f, 900.0f}};
    for (const Blow& b : blows)
        EXPECT_FLOAT_EQ(KarateRawBlow(1000.0f, b.u1, b.u2, b.u3), b.raw) << b.u1 << " " << b.u2;

    struct Damage {
        float raw, defence, maxHealth;
        int special;
        float damage;
    };
    // Damage is the blow less the defence, but at least 5 % of the maximum health: 1099 - 1000 =
    // 99 is raised to 100. Special kind 6 has no such minimum, and its damage stops at 0 when the
    // defence is greater than the blow.
    const Damage damages[] = {{2000, 1000, 2000, 0, 1000}, {1100, 1000, 2000, 0, 100}, {1099, 1000, 2000, 0, 100},
                              {1101, 1000, 2000, 0, 101},  {500, 1000, 2000, 0, 100},  {500, 1000, 2000, 6, 0},
                              {1050, 1000, 2000, 6, 50},   {500, 1000, 2000, 5, 100}};
    for (const Damage& d : damages)
        EXPECT_FLOAT_EQ(KarateDamage(d.raw, d.defence, d.maxHealth, d.special), d.damage) << d.raw << " " << d.special;

    struct Reaction {
        float damage;
        bool broken;
        int action;
    };
    // The limits are 300 and 700, and a damage on the limit counts as the heavier reaction. A
    // broken spirit gives the action 20 higher, so 9, 10 and 11 become 29, 30 and 31.
    const Reaction reactions[] = {{299.99f, false, 9},  {300.0f, false, 10}, {699.99f, false, 10},
                                  {700.0f, false, 11},  {5.0f, true, 29},    {300.0f, true, 30},
                                  {699.0f, true, 30},   {700.0f, true, 31}};
    for (const Reaction& r : reactions)
        EXPECT_EQ(KarateReactionAction(r.damage, r.broken), r.action) << r.damage << " " << r.broken;
}

TEST_F(KarateFighterTest, HealthThatFallsToExactlyZeroIsNoKnockOutTheNextBlowIs) {
    Task* a = Fighter(0, kPlain);
    Task* d = Fighter(1, kPlain);
    ASSERT_TRUE(a && d);
    main_.fightPhase = kKaratePhaseFighting;
    // The blow is below the defence: the least damage, 5 % of 2000.
    F(a)->power = 100.0f;
    F(d)->defence = 2000.0f;
    F(d)->maxHealth = 2000.0f;
    F(d)->health = 100.0f;
    F(d)->spirit = 20.0f;
    d->entity->flags = kFighterCheered | kFighterSpiritBroken;
    KarateDamageStep(d, a);
    EXPECT_EQ(F(d)->health, 0.0f);
    EXPECT_EQ(d->entity->flags & kFighterKnockedOut, 0);
    EXPECT_EQ(main_.event, kKarateEventNone);
    EXPECT_EQ(F(d)->spirit, 0.0f) << "100 / 3 taken from 20 stops at 0";
    EXPECT_EQ(d->entity->flags & (kFighterCheered | kFighterSpiritBroken), 0);
    EXPECT_EQ(A(d)->action, 29) << "broken spirit: the down kind of reaction";

    // This blow starts from 0 and would take the health below it. That is what counts as the
    // knock-out, not reaching 0, and the stored health is still held at 0.
    KarateDamageStep(d, a);
    EXPECT_EQ(F(d)->health, 0.0f) << "never below 0";
    EXPECT_NE(d->entity->flags & kFighterKnockedOut, 0);
    EXPECT_EQ(main_.event, kKarateEventKnockOut);
    // The first blow cleared the broken spirit, so the same damage now gives action 9 instead of
    // 29.
    EXPECT_EQ(A(d)->action, 9);

    // Outside the fight a blow to 0 knocks nobody out.
    main_.event = 0;
    main_.fightPhase = kKaratePhaseTimeUp;
    d->entity->flags = 0;
    KarateDamageStep(d, a);
    EXPECT_EQ(d->entity->flags & kFighterKnockedOut, 0);
    EXPECT_EQ(main_.event, 0);

    // Special kind 6 takes no least damage: a weak blow does nothing.
    F(d)->special = 6;
    F(d)->health = 50.0f;
    KarateDamageStep(d, a);
    EXPECT_EQ(F(d)->health, 50.0f);
    // The knock-back points from the attacker to the defender.
    EXPECT_FLOAT_EQ(A(d)->direction[0], 1.0f);
    EXPECT_FLOAT_EQ(A(d)->direction[2], 0.0f);
}

TEST_F(KarateFighterTest, AttacksAreIgnoredWhileWaitingDodgingOrBeingHit) {
    Task* t = Fighter(0, kPlain);
    ASSERT_NE(t, nullptr);
    constexpr std::uint16_t kAll = kFighterAttacked | kFighterWillBeHit | kFighterWillHit | kFighterStruck;
    struct Row {
        int mode;
        std::uint16_t flags;
        int after;
        std::uint16_t left;
    };
    // A fighter that is waiting, dodging or already hit drops the three incoming flags but keeps
    // kFighterWillHit, which belongs to its own attack. In the other modes a new mode begins, and
    // that clears all four.
    const Row rows[] = {
        {kFighterModeWaiting, kAll, kFighterModeWaiting, kFighterWillHit},
        {kFighterModeDodging, kAll, kFighterModeDodging, kFighterWillHit},
        {kFighterModeHit, kAll, kFighterModeHit, kFighterWillHit},
        {kFighterModeCharging, kAll, kFighterModeHit, 0},
        {kFighterModeApproaching, kAll, kFighterModeHit, 0},
        {kFighterModeAttacking, kAll, kFighterModeHit, 0},
        {kFighterModeDazed, kAll, kFighterModeHit, 0},
        // Landing but not struck yet: it waits.
        {kFighterModeAttacking, kFighterAttacked | kFighterWillBeHit, kFighterModeAttacking,
         kFighterAttacked | kFighterWillBeHit},
        // Missing: a dodge.
        {kFighterModeCharging, kFighterAttacked | kFighterWillHit, kFighterModeDodging, 0},
        {kFighterModeDazed, kFighterAttacked, kFighterModeDodging, 0},
        // Not attacked: nothing.
        {kFighterModeCharging, kFighterWillBeHit | kFighterStruck, kFighterModeCharging,
         kFighterWillBeHit | kFighterStruck},
    };
    for (const Row& r : rows) {
        t->entity->mode = static_cast<std::uint8_t>(r.mode);
        // The 3 is a marker. A change of mode has to start its steps again at 0, and a check that
        // changes nothing has to leave the step alone.
        t->entity->index = 3;
        t->entity->flags = r.flags;
        KarateReactionCheck(t);
        EXPECT_EQ(t->entity->mode, r.after) << r.mode << " " << r.flags;
        EXPECT_EQ(t->entity->flags, r.left) << r.mode << " " << r.flags;
        EXPECT_EQ(t->entity->index, r.after != r.mode ? 0 : 3) << r.mode;
    }
}

// --- Charging and attacking ---

TEST_F(KarateFighterTest, PowerAbove1600ActsAtAThresholdOf348AndStrikesHeavy) {
    // The heavier fighter needs less charge, and the limit is a double slightly above 348. Hence a
    // float charge of 348.0 falls short and the next one up, about 348.00003, is enough. At 1600
    // exactly the limit is still 400.
    EXPECT_EQ(KarateChargeThreshold(1600.0f), 400.0);
    EXPECT_DOUBLE_EQ(KarateChargeThreshold(1601.0f), 348.00000190734863);
    struct Row {
        int power;
        float charge;
        bool acts;
        int attack;
    };
    // Ability 3 of 400 gives power 1600 and 401 gives 1601, so the two pairs lie on either side of
    // the change. The quick fighter answers with strike 7 below it and 8 above.
    const Row rows[] = {{400, 399.99997f, false, 7}, {400, 400.0f, true, 7},
                        {401, 348.0f, false, 8},     {401, 348.00003f, true, 8}};
    for (const Row& r : rows) {
        Abilities ab = kPlain;
        ab.a[3] = r.power;
        ab.a[5] = 700;
        Task* t = Fighter(0, ab);
        Fighter(1, kPlain);
        ASSERT_NE(t, nullptr);
        F(t)->flags |= kFighterQuick;
        F(t)->speed = 0.0f; // the charge stays where it is set
        KarateSetMode(t, kFighterModeCharging);
        F(t)->charge = r.charge;
        KarateModeStep(t);
        EXPECT_EQ(A(t)->action, 2) << "heart 700 stands in stance 2";
        EXPECT_EQ(t->entity->mode, r.acts ? kFighterModeApproaching : kFighterModeCharging) << r.power << " " << r.charge;
        // The rows that don't act are still charging, so the mode is set by hand and every row
        // goes on to the choice of attack.
        KarateSetMode(t, kFighterModeApproaching);
        KarateModeStep(t);
        EXPECT_EQ(A(t)->action, 3);
        // Stands for the approach having finished. The attack is chosen only in the step that sees
        // this flag.
        t->entity->flags |= kFighterActionDone;
        KarateModeStep(t);
        EXPECT_EQ(A(t)->action, r.attack) << r.power;
        EXPECT_EQ(t->entity->mode, kFighterModeAttacking);
        TaskDelete(main_.fighter[1]);
        TaskDelete(t);
        main_.fighter[0] = main_.fighter[1] = nullptr;
    }
    // Not a quick striker: a draw from 0.5 on picks the straight strike.
    for (int power : {400, 401}) {
        Abilities ab = kPlain;
        ab.a[3] = power;
        Task* t = Fighter(0, ab);
        KarateSetMode(t, kFighterModeApproaching);
        KarateModeStep(t);
        t->entity->flags |= kFighterActionDone;
        // The seed is set after creation and the first step, right before the step that draws for
        // the attack, so nothing else can use up the chosen value.
        SeedFirstDraw(0.5f, 0.6f);
        KarateModeStep(t);
        EXPECT_EQ(A(t)->action, power == 400 ? 4 : 5);
        TaskDelete(t);
        main_.fighter[0] = nullptr;
    }
}

TEST_F(KarateFighterTest, AnAttackTestsItsHitAtTheWindUpAndStrikesAtTheActivePhase) {
    Task* a = Fighter(0, kPlain);
    Task* d = Fighter(1, kPlain);
    ASSERT_TRUE(a && d);
    // The mode and the action are advanced by separate calls here. Act moves the strike through
    // its phases, and KarateModeStep reads those phases and passes them on to the defender.
    KarateSetMode(a, kFighterModeAttacking);
    KarateVobiSetAction(a, 4);
    Act(a, kMotionCtrlBlending);
    KarateModeStep(a);
    EXPECT_EQ(d->entity->flags & kFighterAttacked, 0) << "no test before the wind-up";
    Act(a, 0); // the blend is over: wind-up
    EXPECT_NE(A(a)->flags & kActionWindUp, 0);
    // Within reach (4 apart) the dazed defender is always hit.
    d->entity->pos.x = -1.0f;
    // A dazed defender has a hit chance of 1, so the result doesn't depend on a draw.
    d->entity->mode = kFighterModeDazed;
    KarateModeStep(a);
    EXPECT_NE(d->entity->flags & kFighterAttacked, 0);
    EXPECT_NE(d->entity->flags & kFighterWillBeHit, 0);
    EXPECT_NE(a->entity->flags & kFighterWillHit, 0);
    EXPECT_EQ(d->entity->flags & kFighterStruck, 0) << "struck only at the active phase";
    Motion(a).current.frame = 3.9f;
    Act(a, 0);
    EXPECT_EQ(A(a)->flags & kActionActive, 0) << "key 0 of row 4 is frame 4";
    Motion(a).current.frame = 4.0f;
    Act(a, 0);
    // A charge is planted so that the next step can be seen to spend it. It is used up when the
    // blow strikes, not when the attack begins.
    F(a)->charge = 50.0f;
    KarateModeStep(a);
    EXPECT_EQ(F(a)->charge, 0.0f);
    EXPECT_NE(d->entity->flags & kFighterStruck, 0);
    // Finished after a miss: spirit - (100 + 0.05 heart); after a hit + 50.
    a->entity->flags = (a->entity->flags & ~kFighterWillHit) | kFighterActionDone;
    F(a)->spirit = 500.0f;
    KarateModeStep(a);
    EXPECT_FLOAT_EQ(F(a)->spirit, 500.0f - 135.0f);
    EXPECT_EQ(a->entity->mode, kFighterModeCharging);
    KarateSetMode(a, kFighterModeAttacking);
    // Jumps to the step that waits for the strike to end, so the reward and the cost can be tried
    // without playing the whole attack. A hit at 980 would give 1030 and is held at 1000; a miss
    // at 50 would give -85 and is held at 0.
    a->entity->index = 2;
    a->entity->flags |= kFighterActionDone | kFighterWillHit;
    F(a)->spirit = 980.0f;
    KarateModeStep(a);
    EXPECT_EQ(F(a)->spirit, 1000.0f);
    EXPECT_EQ(a->entity->flags & kFighterWillHit, 0);
    F(a)->spirit = 50.0f;
    KarateSetMode(a, kFighterModeAttacking);
    a->entity->index = 2;
    a->entity->flags |= kFighterActionDone;
    KarateModeStep(a);
    EXPECT_EQ(F(a)->spirit, 0.0f);
}

TEST_F(KarateFighterTest, TheThreeKeyStrikeRunsItsKeysAndRow5EndsInTheStance) {
    Task* a = Fighter(0, kPlain);
    ASSERT_NE(a, nullptr);
    F(a)->flags |= kFighterQuick;
    // Row 5 has keys 0, 6.3 and 9, which start the wind-up, start the active phase and end it. The
    // frames below sit just before and on the keys.
    KarateVobiSetAction(a, 5);
    Act(a, kMotionCtrlBlending);
    EXPECT_EQ(Motion(a).nextIndex, 580);
    Act(a, kMotionCtrlBlending);
    EXPECT_EQ(Motion(a).speedScale, 1.1f) << "a quick striker";
    EXPECT_EQ(A(a)->flags & kActionWindUp, 0) << "not while blending";
    Motion(a).current.frame = 0.0f;
    Act(a, 0, 2); // blend over; key 0 at frame 0
    EXPECT_NE(A(a)->flags & kActionWindUp, 0);
    EXPECT_EQ(A(a)->flags & kActionActive, 0);
    Motion(a).current.frame = 6.2f;
    Act(a, 0);
    EXPECT_EQ(A(a)->flags & kActionActive, 0);
    Motion(a).current.frame = 6.3f;
    Act(a, 0);
    EXPECT_NE(A(a)->flags & kActionActive, 0);
    Motion(a).current.frame = 9.0f;
    Act(a, 0);
    EXPECT_EQ(A(a)->flags & kActionActive, 0);
    Act(a, kMotionCtrlEnd);
    EXPECT_EQ(a->entity->flags & kFighterActionDone, 0) << "finished only when held";
    // The scale is set back by hand so that the check after the last step can tell whether the
    // quick striker's 1.1 is applied once more.
    Motion(a).speedScale = 1.0f;
    Act(a, kMotionCtrlEnd | kMotionCtrlHeld);
    EXPECT_NE(a->entity->flags & kFighterActionDone, 0);
    // The stance shows up as the current motion and not as the next one, so it is entered without
    // a blend.
    EXPECT_EQ(Motion(a).index, 577) << "row 1's motion at once";
    EXPECT_EQ(Motion(a).speedScale, 1.0f) << "the last step is at normal speed";
}

TEST_F(KarateFighterTest, ADodgeGoesRightWhenTheRingsSideLiesWithinHalfATurn) {
    struct Row {
        int side, yaw;
        bool down;
        int row;
    };
    // Right when (0xC000 for side 0, 0x4000 for side 1) - yaw, as an
    // unsigned 16-bit angle, is at most 0x8000.
    const Row rows[] = {{0, 0x4000, false, 33}, {0, 0x3FFF, false, 32}, {0, 0xC000, false, 33},
                        {0, 0xC001, false, 32}, {1, -0x4000, false, 33}, {1, 0x4001, false, 32},
                        {1, 0x4000, false, 33}, {0, 0x3FFF, true, 38}};
    for (const Row& r : rows) {
        Task* t = Fighter(r.side, kPlain);
        ASSERT_NE(t, nullptr);
        t->entity->rot.y = r.yaw;
        // The yaw is set before the action begins, because the side is chosen from it in the first
        // step.
        KarateVobiSetAction(t, r.down ? 38 : 12);
        Act(t, kMotionCtrlBlending);
        EXPECT_EQ(A(t)->row, r.row) << r.side << " " << r.yaw;
        EXPECT_EQ(Motion(t).nextIndex, KarateMotionRows[r.row].motion);
        // At key 0 (frame 2) it leaps sideways: right is yaw + 0x5800.
        Motion(t).current.frame = 2.0f;
        Act(t, 0, 2);
        const bool right = (A(t)->flags & kActionDodgeRight) != 0;
        // 0x5800 is 123.75 degrees, more than a quarter turn, so the leap carries the fighter back
        // from its opponent as well as to the side. The side is read from the flag, so flag and
        // direction have to agree.
        const int away = right ? r.yaw + 0x5800 : r.yaw - 0x5800;
        EXPECT_NEAR(A(t)->direction[0], qzSinAng(away), 1e-6f);
        EXPECT_NEAR(A(t)->direction[2], qzCosAng(away), 1e-6f);
        TaskDelete(t);
        main_.fighter[r.side] = nullptr;
    }
}

// --- Spirit ---

TEST_F(KarateFighterTest, SpiritDrainsPerFrameByEndurance) {
    struct Row {
        int endurance, mode;
        float drained;
    };
    // The drain for one frame is 1000 / (1800 + 1.8 * endurance). Endurance 500 gives 1000 / 2700,
    // and 1000 halves the drain of endurance 0. Waiting, lost and result modes drain nothing.
    const Row rows[] = {{0, kFighterModeCharging, 1000.0f / 1800.0f},
                        {1000, kFighterModeApproaching, 1000.0f / 3600.0f},
                        {500, kFighterModeDodging, 1000.0f / 2700.0f},
                        {500, kFighterModeWaiting, 0.0f},
                        {500, kFighterModeLost, 0.0f},
                        {500, kFighterModeResult, 0.0f}};
    for (const Row& r : rows) {
        Abilities ab = kPlain;
        ab.a[6] = r.endurance;
        Task* t = Fighter(0, ab);
        ASSERT_NE(t, nullptr);
        t->entity->mode = static_cast<std::uint8_t>(r.mode);
        // The chance of a spirit break is drawn on counter 0, so a counter of 1 leaves the drain
        // alone. A break in the second part can then only come from reaching 0.
        t->entity->counter = 1;
        F(t)->spirit = 900.0f;
        KarateSpiritStep(t, -1);
        EXPECT_FLOAT_EQ(F(t)->spirit, 900.0f - r.drained) << r.endurance << " " << r.mode;
        // Drained below 0: 0, and the spirit is broken.
        F(t)->spirit = 0.1f;
        KarateSpiritStep(t, -1);
        if (r.drained > 0.0f) {
            EXPECT_EQ(F(t)->spirit, 0.0f);
            EXPECT_NE(t->entity->flags & kFighterSpiritBroken, 0);
        }
        TaskDelete(t);
    }
}

TEST_F(KarateFighterTest, CheeringCountsAtMostOncePerCycle) {
    Abilities ab = kPlain;
    ab.a[5] = 200; // a cheer gives 0.2 * 300 + 100 = 160
    ab.a[6] = 0;
    Task* t = Fighter(0, ab);
    ASSERT_NE(t, nullptr);
    const float drain = KarateSpiritDrain(0.0f);
    // Plays the part of the frame counter, which goes from 0 to 60 and round again, so one cycle
    // is 61 frames. The spirit step doesn't count for itself in this test.
    auto run = [&](int frames, bool press) {
        for (int i = 0; i < frames; ++i) {
            Press(press ? kPadA : 0);
            KarateSpiritStep(t, -1);
            t->entity->counter = static_cast<std::uint16_t>(t->entity->counter >= 60 ? 0 : t->entity->counter + 1);
        }
    };
    t->entity->mode = kFighterModeDazed;
    A(t)->flags |= kActionActive;
    F(t)->spirit = 300.0f;
    t->entity->counter = 0;
    run(61, true);
    EXPECT_NEAR(F(t)->spirit, 300.0f - 61 * drain + 160.0f, 0.01f) << "pressed every frame, counted once";
    run(61, true);
    EXPECT_NEAR(F(t)->spirit, 300.0f - 122 * drain + 320.0f, 0.02f);
    // A press after frame 5 counts in the next cycle.
    F(t)->spirit = 300.0f;
    // The press on counter 6 comes too late for this cycle. The next 55 frames run through 60 to 0
    // without a gain, and 5 more reach counter 5, where the 160 is added. The cheered flag is
    // cleared first so that an earlier press can't count.
    t->entity->counter = 6;
    t->entity->flags &= ~kFighterCheered;
    run(1, true);
    run(55, false);
    EXPECT_NEAR(F(t)->spirit, 300.0f - 56 * drain, 0.01f);
    run(5, false);
    EXPECT_NEAR(F(t)->spirit, 300.0f - 61 * drain + 160.0f, 0.01f);
    // Outside the active phase nothing is counted.
    A(t)->flags &= ~kActionActive;
    F(t)->spirit = 300.0f;
    run(61, true);
    EXPECT_NEAR(F(t)->spirit, 300.0f - 61 * drain, 0.01f);

    // The computer's side is cheered at frame 30 with a draw: (0.6 + 0.4 u) * 160.
    Task* c = Fighter(1, ab);
    c->entity->mode = kFighterModeDazed;
    A(c)->flags |= kActionActive;
    F(c)->spirit = 300.0f;
    c->entity->counter = 30;
    // A draw of about 0.5 gives 0.6 + 0.4 * 0.5 = 0.8 of the full cheer, so 128.
    SeedFirstDraw(0.5f, 0.5001f);
    KarateSpiritStep(c, -1);
    EXPECT_NEAR(F(c)->spirit, 300.0f - drain + 0.8f * 160.0f, 0.01f);
    // A strong heart's cheer stops at 200.
    EXPECT_EQ(KarateCheerGain(2000.0f, -1.0f), 200.0f);
    // The gain is 0.3 * heart + 100, so 333 gives 199.9, just under the limit. A draw of -1 stands
    // for a player's cheer, which is not scaled.
    EXPECT_FLOAT_EQ(KarateCheerGain(333.0f, -1.0f), 199.9f);
    // The limit comes after the scaling: 0.6 * 700 = 420 is cut to 200. Cutting first would give
    // only 120.
    EXPECT_FLOAT_EQ(KarateCheerGain(2000.0f, 0.0f), 200.0f);

    // Two players: each side by its own pad row.
    main_.twoPlayer = 1;
    F(c)->spirit = 300.0f;
    // The press is made on counter 4 and released before counter 5, so the gain has to come from
    // the press being remembered.
    c->entity->counter = 4;
    AL_RacePadRows[1].pressed = kPadA;
    KarateSpiritStep(c, -1);
    AL_RacePadRows[1].pressed = 0;
    c->entity->counter = 5;
    KarateSpiritStep(c, -1);
    EXPECT_NEAR(F(c)->spirit, 300.0f - 2 * drain + 160.0f, 0.01f);
}

TEST_F(KarateFighterTest, SpiritBreaksByChanceBelow500MoreOftenWhenAhead) {
    struct Chance {
        float spirit;
        bool ahead;
        float p;
    };
    // The chance ahead is (500 - spirit) * 0.0005 and half of that otherwise. At 100 this gives
    // 0.2 or 0.1, and from 500 up there is no chance.
    const Chance chances[] = {{500, true, 0.0f}, {499, true, 0.0005f}, {499, false, 0.00025f},
                              {100, true, 0.2f}, {100, false, 0.1f},   {0, true, 0.25f}};
    for (const Chance& c : chances)
        EXPECT_FLOAT_EQ(KarateSpiritBreakChance(c.spirit, c.ahead), c.p) << c.spirit << " " << c.ahead;

    Abilities ab = kPlain;
    ab.a[6] = 0;
    struct Row {
        int side, comparison, counter;
        float draw;
        bool breaks;
    };
    // Spirit 100.5 drains to 100: p 0.2 ahead, 0.1 behind.
    const Row rows[] = {{0, 0, 0, 0.81f, true},  {0, 0, 0, 0.79f, false}, {0, 1, 0, 0.81f, false},
                        {0, 2, 0, 0.91f, true},  {1, 1, 0, 0.81f, true},  {1, 0, 0, 0.81f, false},
                        {0, 0, 1, 0.99f, false}};
    for (const Row& r : rows) {
        Task* t = Fighter(r.side, ab);
        ASSERT_NE(t, nullptr);
        KarateSetMode(t, kFighterModeCharging);
        t->entity->counter = static_cast<std::uint16_t>(r.counter);
        // One frame's drain is added on top, because the step drains first and judges the chance
        // by what is left, here exactly 100.
        F(t)->spirit = 100.0f + KarateSpiritDrain(0.0f);
        SeedFirstDraw(r.draw, r.draw + 0.005f);
        KarateSpiritStep(t, r.comparison);
        EXPECT_EQ((t->entity->flags & kFighterSpiritBroken) != 0, r.breaks) << r.side << " " << r.comparison;
        EXPECT_EQ(t->entity->mode, r.breaks ? kFighterModeDazed : kFighterModeCharging);
        TaskDelete(t);
    }
}

TEST_F(KarateFighterTest, ADazedFighterRecoversAboveSpirit980) {
    Task* t = Fighter(0, kPlain);
    ASSERT_NE(t, nullptr);
    KarateSetMode(t, kFighterModeDazed);
    F(t)->charge = 100.0f;
    F(t)->spirit = 100.0f;
    KarateModeStep(t);
    EXPECT_EQ(A(t)->action, 20);
    EXPECT_GE(A(t)->timer, 60);
    EXPECT_LE(A(t)->timer, 119);
    EXPECT_EQ(F(t)->charge, 0.0f);
    // With 1 left, the next step ends the wait and draws for another action. The seed follows the
    // first step, which makes its own draw for the timer.
    A(t)->timer = 1;
    SeedFirstDraw(0.1f, 0.15f);
    KarateModeStep(t);
    EXPECT_EQ(A(t)->action, 21);
    t->entity->flags |= kFighterSpiritBroken | kFighterCheered;
    // Recovery needs more than 980, so the exact value keeps the fighter dazed. The broken and
    // cheered flags, set just above, have to be gone when it charges again.
    F(t)->spirit = 980.0f;
    KarateModeStep(t);
    EXPECT_EQ(t->entity->mode, kFighterModeDazed);
    F(t)->spirit = 980.01f;
    KarateModeStep(t);
    EXPECT_EQ(t->entity->mode, kFighterModeCharging);
    EXPECT_EQ(t->entity->flags & (kFighterSpiritBroken | kFighterCheered), 0);
}

// --- Ring-out ---

TEST_F(KarateFighterTest, RingOutBelowHeight7OrDownBeyond16) {
    Task* t = Fighter(0, kPlain);
    ASSERT_NE(t, nullptr);
    VobiWork* w = AL_GetVobiWork(F(t)->body);
    struct Row {
        int phase;
        float height, x;
        bool down, out, pushed;
    };
    // Two ways out: a height below 7, or lying down at height 7 and more than 16 from the centre.
    // Both limits are exclusive, so 7.0 and 16.0 stay in, and a standing fighter at 16.01 is not
    // out. Neither way counts before the fight or after a knock-out.
    const Row rows[] = {
        {kKaratePhaseFighting, 6.99f, 0.0f, false, true, false},
        {kKaratePhaseFighting, 7.0f, 0.0f, false, false, false},
        {kKaratePhaseFighting, 7.0f, 16.01f, true, true, false},
        {kKaratePhaseFighting, 7.0f, -16.01f, true, true, false},
        {kKaratePhaseFighting, 7.0f, 16.0f, true, false, false},
        {kKaratePhaseFighting, 7.0f, 16.01f, false, false, false},
        // Down near the edge above height 7: pushed back, not out.
        {kKaratePhaseFighting, 8.0f, 16.01f, true, false, true},
        {kKaratePhaseFighting, 8.0f, 15.8f, true, false, false},
        {kKaratePhaseKnockOut, 6.0f, 20.0f, true, false, false},
        {kKaratePhaseBefore, 6.0f, 0.0f, false, false, false},
    };
    for (const Row& r : rows) {
        main_.fightPhase = static_cast<std::uint8_t>(r.phase);
        main_.event = 0;
        t->entity->flags = 0;
        F(t)->flags = r.down ? kFighterDown : 0;
        t->entity->pos.y = r.height;
        t->entity->rot.y = 0x4000;
        // The height is read from the fighter's position but the distance from the body's shape,
        // so a test has to set both.
        w->shape.body.x = r.x;
        MoveWork* m = static_cast<MoveWork*>(t->work2);
        // Cleared for each row, so that a push seen afterwards comes from this call and not from
        // an earlier row.
        m->acceleration = {0.0f, 0.0f, 0.0f};
        KarateRingOutCheck(t);
        EXPECT_EQ(main_.event == kKarateEventKnockOut, r.out) << r.height << " " << r.x << " " << r.down;
        EXPECT_EQ((t->entity->flags & kFighterKnockedOut) != 0, r.out);
        EXPECT_EQ((F(t)->flags & kFighterRangOut) != 0, r.out);
        if (r.pushed) EXPECT_NEAR(m->acceleration.x, -0.04f, 1e-6f) << "back toward the centre";
        else EXPECT_EQ(m->acceleration.x, 0.0f);
    }
}

// --- A weak creature ---

TEST_F(KarateFighterTest, AWeakCreatureSitsDownAfterABlowAndIsHitDownThereafter) {
    Abilities weak = kPlain;
    // 100 is below the limit of 150 for a type 2 creature, which makes it weak.
    weak.a[2] = 100;
    Task* d = Fighter(0, weak);
    Task* a = Fighter(1, kPlain);
    ASSERT_TRUE(d && a);
    ASSERT_NE(F(d)->flags & kFighterWeak, 0);
    main_.fightPhase = kKaratePhaseFighting;
    KarateSetMode(d, kFighterModeHit);
    KarateModeStep(d);
    const int first = A(d)->action;
    // The blow draws its strength at random, so any of the three reactions is accepted. What
    // matters is that the first blow takes a standing one.
    EXPECT_GE(first, 9);
    EXPECT_LE(first, 11);
    Act(d, kMotionCtrlBlending); // step 0: the reaction starts
    Act(d, 0);                   // the blend is over
    Act(d, 0, 6);                // six frames thrown back
    EXPECT_EQ(A(d)->step, 3);
    Act(d, kMotionCtrlEnd);
    EXPECT_EQ(A(d)->action, 40) << "down on the floor";
    Act(d, kMotionCtrlBlending);
    Act(d, 0);
    EXPECT_EQ(d->entity->flags & kFighterActionDone, 0);
    // Reaching the end is not enough: the fighter lies down properly, and the action is done, only
    // once the motion is held there. The down flag it then carries decides the next reaction.
    Act(d, kMotionCtrlEnd | kMotionCtrlHeld);
    EXPECT_NE(d->entity->flags & kFighterActionDone, 0);
    EXPECT_NE(F(d)->flags & kFighterDown, 0);
    KarateModeStep(d);
    EXPECT_NE(d->entity->mode, kFighterModeHit);

    KarateSetMode(d, kFighterModeHit);
    KarateModeStep(d);
    // The down flag picks the same set of reactions as a broken spirit does, 20 above the standing
    // ones.
    EXPECT_GE(A(d)->action, 29);
    EXPECT_LE(A(d)->action, 31);
    EXPECT_EQ(F(d)->flags & kFighterDown, 0) << "the blow ends the down posture";

    // In the charging mode the weak creature sits (action 36, down).
    KarateSetMode(d, kFighterModeCharging);
    KarateModeStep(d);
    EXPECT_EQ(A(d)->action, 36);
    EXPECT_NE(F(d)->flags & kFighterDown, 0);
}

TEST_F(KarateFighterTest, AStrongCreatureRecoversToItsStanceAfterABlow) {
    Task* d = Fighter(0, kPlain);
    Task* a = Fighter(1, kPlain);
    ASSERT_TRUE(d && a);
    KarateVobiSetAction(d, 10);
    Act(d, kMotionCtrlBlending);
    // Seven frames: one to end the blend and six thrown back. The motion's end then leads to
    // recovery row 34, where the weak creature went to action 40.
    Act(d, 0, 7);
    Act(d, kMotionCtrlEnd);
    EXPECT_EQ(A(d)->row, 34);
    EXPECT_EQ(Motion(d).nextIndex, 603);
    Act(d, kMotionCtrlEnd);
    EXPECT_EQ(d->entity->flags & kFighterActionDone, 0) << "row 34 finishes when held";
    Act(d, kMotionCtrlEnd | kMotionCtrlHeld);
    EXPECT_NE(d->entity->flags & kFighterActionDone, 0);
    // Knocked out: it stays in the reaction.
    d->entity->flags = kFighterKnockedOut;
    KarateVobiSetAction(d, 11);
    Act(d, kMotionCtrlBlending);
    Act(d, 0, 7);
    Act(d, kMotionCtrlEnd, 3);
    EXPECT_EQ(A(d)->action, 11);
    EXPECT_EQ(d->entity->flags & kFighterActionDone, 0);
}

// --- Result pose ---

TEST_F(KarateFighterTest, TheResultPoseByWinner) {
    Task* f0 = Fighter(0, kPlain);
    Task* f1 = Fighter(1, kPlain);
    ASSERT_TRUE(f0 && f1);
    const qzVector left = {-7.0f, 8.0f, 19.0f}, right = {7.0f, 8.0f, 19.0f};
    main_.winner = 0;
    // The winner is given left-over flags from the bout, so that the pose can be seen to clear
    // them. The loser gets the knocked-out flag from the pose itself.
    f0->entity->flags = kFighterKnockedOut | kFighterCheered;
    KarateVobiResultPose(f0, &left);
    KarateVobiResultPose(f1, &right);
    EXPECT_EQ(f0->entity->mode, kFighterModeResult);
    EXPECT_EQ(f0->entity->flags & (kFighterKnockedOut | kFighterCheered), 0);
    // Winner and loser each have two poses, and the test accepts either.
    EXPECT_TRUE(A(f0)->action == 13 || A(f0)->action == 14);
    EXPECT_EQ(f1->entity->mode, kFighterModeLost);
    EXPECT_NE(f1->entity->flags & kFighterKnockedOut, 0);
    EXPECT_TRUE(A(f1)->action == 16 || A(f1)->action == 17);
    EXPECT_EQ(f0->entity->pos.x, -7.0f);
    EXPECT_EQ(f0->entity->rot.y, 0);
    // The body's own position has to follow the fighter's, or the creature would be left at its
    // place from the bout.
    EXPECT_EQ(AL_GetVobiWork(F(f0)->body)->head.pos.x, -7.0f);

    main_.winner = kKarateDraw;
    KarateVobiResultPose(f1, &right);
    EXPECT_EQ(A(f1)->action, 44);
    EXPECT_EQ(f1->entity->mode, kFighterModeResult);

    // A special opponent's own pose: special kind 2 losing plays row 49.
    main_.winner = 0;
    F(f1)->special = 2;
    KarateVobiResultPose(f1, &right);
    EXPECT_EQ(A(f1)->action, 45);
    EXPECT_EQ(A(f1)->row, 49);
    Act(f1, 0);
    EXPECT_EQ(Motion(f1).nextIndex, 619);

    // The introduction: special opponents take their own row.
    struct Intro {
        int special, action, row;
    };
    // Kinds 2, 3 and 4 switch to action 45 with a row of their own, and the other kinds keep what
    // they had. Action 7 is set before each call as a marker, so an unchanged fighter can be
    // recognised.
    const Intro intros[] = {{3, 45, 45}, {2, 45, 48}, {4, 45, 51}, {1, 7, -1}, {0, 7, -1}};
    for (const Intro& i : intros) {
        F(f1)->special = static_cast<std::int16_t>(i.special);
        KarateVobiSetAction(f1, 7);
        KarateVobiIntroVoice(1);
        EXPECT_EQ(A(f1)->action, i.action) << i.special;
        if (i.row < 0) continue;
        EXPECT_EQ(A(f1)->row, i.row) << i.special;
    }

    // The final pose 204 frames after the results are done.
    KarateModeStep(f0);
    EXPECT_EQ(f0->entity->index, 0);
    main_.decision = kKarateDecideResultsDone;
    KarateModeStep(f0);
    for (int i = 0; i < 203; ++i)
        KarateModeStep(f0);
    EXPECT_NE(A(f0)->action, 41);
    KarateModeStep(f0);
    EXPECT_EQ(A(f0)->action, 41);
}

} // namespace
} // namespace creaturetest
