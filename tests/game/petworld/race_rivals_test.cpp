// The race's rivals: the entrant set of each course, the shuffle of a set, and
// the rival records drawn from a definition with the runtime's seeded rand.
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_entrance/al_race_rivals.h"
#include "src/petworld/stg_race/al_race.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// A definition that draws nothing but its four floats and its abilities.
RivalDefinition PlainRival() {
    RivalDefinition d{};
    d.name = 1;
    d.form = 20;
    d.look1 = 5;
    d.look2 = 6;
    d.look3 = 7;
    d.looks4to7[0] = 1, d.looks4to7[1] = 2, d.looks4to7[2] = 3, d.looks4to7[3] = 4;
    d.look8 = 9;
    d.look9 = 0;
    d.partMode = 0;
    // With mean 0.5 and spread 0.25 each float falls between 0.25 and 0.75, which stays clear of
    // the growth clamp at 1.
    for (int i = 0; i < 4; ++i) d.floatMean[i] = 0.5f, d.floatSpread[i] = 0.25f;
    d.abilityMode = 0;
    d.abilityTotal = 700;
    return d;
}

// The abilities are 16-bit values side by side, so ability i sits 2 x i bytes after the first.
std::uint16_t Ability(const VobiRecord& r, int i) {
    return vobi::Get<std::uint16_t>(&r, vobi::kPoints + 2 * i);
}

// With seed 1 the runtime's rand gives 41, 18467, 6334, 26500, 19169, 15724,
// 11478, 29358, 26962, 24464, 5705: the four floats take the first four.
TEST(RaceRivalBuild, FloatsAndAbilitiesFromTheSeededRand) {
    VobiRecord r;
    // The filler shows that the builder writes or clears the bytes checked below; a zero found
    // later cannot be left over from before.
    std::memset(r.bytes, 0x5A, sizeof r.bytes);
    // The seed comes right before the build, because the expected values depend on which draw each
    // field takes.
    platform::crt::Srand(1);
    AL_RaceBuildRivalFrom(PlainRival(), &r);
    EXPECT_EQ(r.bytes[1080], 1);
    EXPECT_EQ(r.bytes[vobi::kType], 20);
    EXPECT_EQ(r.bytes[vobi::kEye], 5);
    EXPECT_EQ(r.bytes[vobi::kMouth], 6);
    EXPECT_EQ(r.bytes[vobi::kIconStyle], 7);
    EXPECT_EQ(r.bytes[212], 0); // the definition's unused byte is not copied
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.bytes[vobi::kHat + i], i + 1);
    EXPECT_EQ(r.bytes[vobi::kSecondColour], 9);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.bytes[vobi::kPartSlots + i], 0xFF) << i;
    EXPECT_EQ(r.bytes[600], 0); // the rest of the record is zeroed
    const int floats[4] = {vobi::kAxisA, vobi::kAxisB, vobi::kAlignment, vobi::kGrowth};
    const int draws[4] = {41, 18467, 6334, 26500};
    for (int i = 0; i < 4; ++i) {
        // A draw becomes u in 0 to just under 1, then swings the mean by up to the spread either
        // way: 41 gives u = 0.00125 and a float of about 0.2506, near the low end.
        const double u = draws[i] / 32768.0;
        EXPECT_NEAR(vobi::Get<float>(&r, floats[i]), 0.5 + (2 * u - 1) * 0.25, 1e-5) << i;
    }
    // (700 / 7 + int(u x 500)) / 3
    const std::uint16_t want[7] = {130, 113, 91, 182, 170, 157, 62};
    // The abilities take draws five to eleven. 19169 gives int(0.585 x 500) = 292, and (100 + 292)
    // / 3 = 130; the last, 5705, gives 87 and so 187 / 3 = 62.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Ability(r, i), want[i]) << i;
}

// Slots 4 and 5 do not keep results of their own: pairs 4 and 5 would give 458 / 3 = 152 and 479 /
// 3 = 159, but both slots hold the seventh's 147. The seventh still uses the eleventh draw, so the
// order of draws is the same as in the other mode.
TEST(RaceRivalBuild, PairedAbilitiesTruncateTowardZeroAndCopyTheSeventh) {
    RivalDefinition d = PlainRival();
    d.abilityMode = 1;
    // Each pair is a middle value, 300 to 480, and a swing of up to 60. The first draw adds 10 to
    // 300, and 310 / 3 = 103.
    for (int i = 0; i < 7; ++i) d.abilityPairs[i] = {static_cast<std::uint16_t>(300 + 30 * i), 60};
    VobiRecord r;
    platform::crt::Srand(1);
    AL_RaceBuildRivalFrom(d, &r);
    // The last draw swings by -39.1: -39 (toward zero), 441 / 3 = 147.
    const std::uint16_t want[7] = {103, 109, 114, 145, 147, 147, 147};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Ability(r, i), want[i]) << i;

    // Another mode leaves the abilities at 0.
    d.abilityMode = 3;
    // The record is reused on purpose: the values of the paired build must be gone, not just left
    // unset.
    AL_RaceBuildRivalFrom(d, &r);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Ability(r, i), 0) << i;
}

// Form numbers 3, 4 and 23 to 28 are rules that yield another form, while 9 and 21 stand as given.
// The sets are compared for equality, so a build may not give a form outside its row, and all the
// forms of the row must turn up.
TEST(RaceRivalBuild, FormRulesGiveOnlyTheirForms) {
    struct Row {
        int form;
        std::set<int> forms;
        std::set<int> childKinds; // record +221
    };
    std::set<int> adult;
    for (int f = 5; f <= 19; ++f) adult.insert(f);
    std::set<int> three = adult;
    // Rule 3 can give form 2 besides the adult forms, and that is the form the children count
    // below looks for.
    three.insert(2);
    const Row rows[] = {
        {3, three, {0}},
        {4, {5, 8, 11, 14, 17}, {0}},
        {27, {6, 9, 12, 15, 18}, {0}},
        {28, {7, 10, 13, 16, 19}, {0}},
        {21, {21}, {0}},
        {23, {2}, {3}},
        {24, {2}, {2}},
        {25, {2}, {1}},
        {26, {2}, {4}},
        {9, {9}, {0}},
    };
    // Seeded once for the whole table, so a row's draws depend on the rows before it: adding or
    // moving a row changes what the later ones see.
    platform::crt::Srand(5);
    VobiRecord r;
    for (const Row& row : rows) {
        RivalDefinition d = PlainRival();
        d.form = static_cast<std::uint8_t>(row.form);
        std::set<int> seen, kinds, looks;
        int children = 0;
        // With 15 or 16 possible forms, 1000 builds are plenty for each to appear.
        for (int n = 0; n < 1000; ++n) {
            AL_RaceBuildRivalFrom(d, &r);
            seen.insert(r.bytes[vobi::kType]);
            kinds.insert(r.bytes[221]);
            looks.insert(r.bytes[222]);
            children += r.bytes[vobi::kType] == 2;
        }
        EXPECT_EQ(seen, row.forms) << row.form;
        EXPECT_EQ(kinds, row.childKinds) << row.form;
        if (row.form == 3) {
            // Form 2 should come about one time in five, some 200 of 1000; the bounds leave room
            // for the luck of the draws.
            EXPECT_GT(children, 150);
            EXPECT_LT(children, 250);
        }
        // Byte 222 varies from 0 to 8 for rule 23 alone. The other child rules, 24 to 26, set a
        // kind in byte 221 but leave this byte at 0.
        if (row.form == 23) EXPECT_EQ(looks, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        else EXPECT_EQ(looks, std::set<int>{0}) << row.form;
    }
}

// Each row switches on one random choice over a plain definition, or two in the row with a second
// pass, and collects what 400 builds produce. A set must match exactly, so both a missing and an
// extra value fail.
TEST(RaceRivalBuild, LookPicksAndPartBytes) {
    struct Row {
        const char* what;
        int look1, look2, partMode, look9;
        std::set<int> eyes, mouths;
        // Bytes of all eight slots land in one set, so it holds 0xFF wherever some slot stays
        // empty.
        std::set<int> parts; // every part byte seen
        int part1;           // byte 1 when fixed, else -1
    };
    const std::set<int> ff{0xFF};
    // The pick numbers differ between the looks: 11 to 13 draw for look 1 and 13 to 15 for look 2.
    // That is why the row with 14 and 12 must give exactly those values, as each is a pick only
    // for the other look.
    const Row rows[] = {
        {"look 1 pick 11", 11, 0, 0, 0, {0, 4, 9, 10, 46}, {0}, ff, 0xFF},
        {"look 1 pick 12", 12, 0, 0, 0, {0, 4}, {0}, ff, 0xFF},
        {"look 1 pick 13", 13, 0, 0, 0, {0, 10}, {0}, ff, 0xFF},
        {"look 2 pick 13", 0, 13, 0, 0, {0}, {0, 1, 3, 4, 7, 8, 9, 10, 12}, ff, 0xFF},
        {"look 2 pick 14", 0, 14, 0, 0, {0}, {0, 1, 3, 7, 12}, ff, 0xFF},
        {"look 2 pick 15", 0, 15, 0, 0, {0}, {0, 1, 4, 9, 10}, ff, 0xFF},
        {"look 1 of 14 stands", 14, 12, 0, 0, {14}, {12}, ff, 0xFF},
        {"parts 1", 0, 0, 1, 0, {0}, {0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF}, -1},
        {"parts 2", 0, 0, 2, 0, {0}, {0}, {0, 1, 2, 0xFF}, -1},
        {"parts 3", 0, 0, 3, 0, {0}, {0}, {9, 10, 11, 0xFF}, -1},
        {"parts 4", 0, 0, 4, 0, {0}, {0}, {3, 4, 5, 0xFF}, -1},
        {"parts 5", 0, 0, 5, 0, {0}, {0}, {6, 7, 8, 0xFF}, -1},
        {"parts 6", 0, 0, 6, 0, {0}, {0}, {18, 19, 20, 0xFF}, -1},
        {"parts 7", 0, 0, 7, 0, {0}, {0}, {18, 0xFF}, 18},
        {"parts 8: none", 0, 0, 8, 0, {0}, {0}, ff, 0xFF},
        {"second pass 1", 0, 0, 0, 1, {0}, {0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xFF}, -1},
        {"second pass 6 over parts 3", 0, 0, 3, 6, {0}, {0}, {9, 10, 11, 18, 19, 20, 0xFF}, -1},
        {"second pass 7", 0, 0, 0, 7, {0}, {0}, {18, 0xFF}, 18},
    };
    platform::crt::Srand(9);
    VobiRecord r;
    for (const Row& row : rows) {
        RivalDefinition d = PlainRival();
        d.look1 = static_cast<std::uint8_t>(row.look1);
        d.look2 = static_cast<std::uint8_t>(row.look2);
        d.partMode = static_cast<std::uint8_t>(row.partMode);
        d.look9 = static_cast<std::uint8_t>(row.look9);
        std::set<int> eyes, mouths, parts;
        for (int n = 0; n < 400; ++n) {
            AL_RaceBuildRivalFrom(d, &r);
            eyes.insert(r.bytes[vobi::kEye]);
            mouths.insert(r.bytes[vobi::kMouth]);
            for (int i = 0; i < 8; ++i) parts.insert(r.bytes[vobi::kPartSlots + i]);
            // Where one part belongs to a fixed place, the set alone would not show where it went,
            // so byte 1 is checked on each build; -1 turns this off.
            if (row.part1 >= 0) {
                ASSERT_EQ(r.bytes[vobi::kPartSlots + 1], row.part1) << row.what;
            }
            // The definition's last look is copied as it stands to two bytes, even when it also
            // asks for a second pass over the parts.
            ASSERT_EQ(r.bytes[217], row.look9) << row.what;
            ASSERT_EQ(r.bytes[219], row.look9) << row.what;
        }
        EXPECT_EQ(eyes, row.eyes) << row.what;
        EXPECT_EQ(mouths, row.mouths) << row.what;
        EXPECT_EQ(parts, row.parts) << row.what;
    }
}

// A mean of 0.9 with a spread of 0.5 would reach from 0.4 to 1.4. What lies over 1 must be cut to
// 1, while the low end needs no cut.
TEST(RaceRivalBuild, GrowthIsClampedAndNamesFollowTheLanguage) {
    RivalDefinition d = PlainRival();
    d.floatMean[3] = 0.9f;
    d.floatSpread[3] = 0.5f;
    platform::crt::Srand(3);
    VobiRecord r;
    int top = 0;
    for (int n = 0; n < 200; ++n) {
        AL_RaceBuildRivalFrom(d, &r);
        const float g = vobi::Get<float>(&r, vobi::kGrowth);
        ASSERT_GE(g, 0.4f);
        ASSERT_LE(g, 1.0f);
        // Comparing a float for equality works here because the clamp stores 1 itself. About four
        // draws in ten should end there.
        top += g == 1.0f;
    }
    // Without this the bounds above could pass on draws that never needed the clamp.
    EXPECT_GT(top, 0);

    // The language is a global shared with other tests, so it is put back at the end.
    const std::uint8_t saved = TextLanguage;
    std::uint8_t names[2][8];
    for (int lang = 0; lang < 2; ++lang) {
        TextLanguage = static_cast<std::uint8_t>(lang);
        AL_RaceBuildRivalFrom(d, &r);
        // The name takes 8 bytes from offset 18. Copies are kept, as the next build overwrites the
        // record.
        std::memcpy(names[lang], r.bytes + 18, 8);
        EXPECT_NE(names[lang][0], 0) << lang;
    }
    EXPECT_NE(std::memcmp(names[0], names[1], 8), 0);
    d.name = 7; // no name
    AL_RaceBuildRivalFrom(d, &r);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.bytes[18 + i], 0);
    TextLanguage = saved;
}

// A course outside its group, or a group outside its category, must give null and not a
// neighbour's row: Beginner course 3 would otherwise run on into the next group.
TEST(RaceRivalSets, EachCourseHasItsRow) {
    struct Row {
        int category, group, course;
        bool exists;
    };
    const Row rows[] = {
        {kRaceBeginner, 0, 0, true},  {kRaceBeginner, 3, 2, true},  {kRaceBeginner, 0, 3, false},
        {kRaceBeginner, 4, 0, false}, {kRaceJewel, 4, 0, true},     {kRaceJewel, 9, 4, true},
        {kRaceJewel, 3, 4, false},    {kRaceJewel, 10, 0, false},   {kRaceJewel, 4, 5, false},
        {kRaceDark, 11, 3, true},     {kRaceDark, 11, 4, false},    {kRaceHero, 12, 0, true},
        {kRaceHero, 12, -1, false},   {kRaceMulti, 0, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AL_RaceRivalSetOf(row.category, row.group, row.course) != nullptr, row.exists)
            << row.category << " " << row.group << " " << row.course;
    // Every Jewel group's first course races seven of one definition.
    for (int g = 4; g <= 9; ++g) {
        const RivalEntrantSet* s = AL_RaceRivalSetOf(kRaceJewel, g, 0);
        // Fatal, because the set is read on the next line.
        ASSERT_NE(s, nullptr);
        for (int k = 0; k < kRivalSlots; ++k) EXPECT_EQ(s->definition[k], 55);
    }
    // The rows: Beginner group x 3 + course, Jewel (group - 4) x 5 + course.
    EXPECT_EQ(AL_RaceRivalSetOf(kRaceBeginner, 1, 2) - AL_RaceRivalSetOf(kRaceBeginner, 0, 0), 5);
    // Pointer differences show the place in the table: (6 - 4) x 5 + 3 = 13 here, and 1 x 3 + 2 =
    // 5 above.
    EXPECT_EQ(AL_RaceRivalSetOf(kRaceJewel, 6, 3) - AL_RaceRivalSetOf(kRaceJewel, 4, 0), 13);
    // The last Dark and Hero courses keep their order and feature slot 3.
    for (int c : {kRaceDark, kRaceHero}) {
        // 8 + c gives group 11 for Dark and 12 for Hero, the same groups as in the rows above.
        const RivalEntrantSet* s = AL_RaceRivalSetOf(c, 8 + c, 3);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->fixedOrder, 0);
        EXPECT_EQ(s->featured, 3);
    }
}

// Definitions 4, 5, 6, 11, 12, 13, 14 have the forms 20, 21, 22, 5, 8, 11, 14,
// taken as they stand: a rival's form tells which definition it came from.
TEST(RaceRivalSets, FixedOrderKeepsTheSlotsAndAShuffleMovesTheFirst) {
    const int forms[kRivalSlots] = {20, 21, 22, 5, 8, 11, 14};
    // The fields are the fixed-order flag, the featured slot and the seven definitions.
    RivalEntrantSet fixed{1, 3, {4, 5, 6, 11, 12, 13, 14}};
    platform::crt::Srand(2);
    AL_RaceBuildRivalSet(fixed);
    for (int s = 0; s < kRivalSlots; ++s) EXPECT_EQ(AL_RaceRivalRecord(s)->bytes[vobi::kType], forms[s]) << s;
    EXPECT_EQ(AL_RaceRivalRecord(7), nullptr);
    EXPECT_EQ(AL_RaceRivalRecord(-1), nullptr);
    // The preview builds the featured slot alone. Slot 3 holds definition 11, so the preview has
    // form 5.
    AL_RaceBuildRivalPreview(fixed);
    EXPECT_EQ(AL_RaceRivalPreviewRecord()->bytes[vobi::kType], 5);

    // Definition 4 stands once among six of definition 11, so the slot with form 20 tells where
    // the shuffle put the first entry.
    RivalEntrantSet shuffled{0, 0, {4, 11, 11, 11, 11, 11, 11}};
    std::set<int> places;
    bool seenShuffledSet = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        platform::crt::Srand(seed);
        AL_RaceBuildRivalSet(shuffled);
        int count = 0;
        for (int s = 0; s < kRivalSlots; ++s)
            if (AL_RaceRivalRecord(s)->bytes[vobi::kType] == 20) ++count, places.insert(s);
        // A second 20, or none, would mean that the shuffle copies or loses an entry instead of
        // swapping.
        ASSERT_EQ(count, 1) << seed;
        // Distinct definitions: the seven of `fixed`, shuffled, are still all there.
        platform::crt::Srand(seed);
        RivalEntrantSet all = fixed;
        all.fixedOrder = 0;
        AL_RaceBuildRivalSet(all);
        // A multiset, since a plain set would hide a doubled form.
        std::multiset<int> got;
        bool inOrder = true;
        for (int s = 0; s < kRivalSlots; ++s) {
            got.insert(AL_RaceRivalRecord(s)->bytes[vobi::kType]);
            inOrder = inOrder && AL_RaceRivalRecord(s)->bytes[vobi::kType] == forms[s];
        }
        EXPECT_EQ(got, std::multiset<int>(forms, forms + kRivalSlots)) << seed;
        // A shuffle may by chance leave the order as it was, so one changed order among the 20
        // seeds is enough.
        seenShuffledSet = seenShuffledSet || !inOrder;
    }
    // Over 20 seeds the first entry must reach at least four of the seven slots, so a shuffle that
    // hardly moves it fails.
    EXPECT_GT(places.size(), 3u);
    EXPECT_TRUE(seenShuffledSet);
}

TEST(RaceRivalSets, TheMultiplayerRaceBuildsNoRival) {
    RaceWorkBlock saved = AL_RaceWorkBlock();
    // Seven times definition 4 marks each record with form 20. The multiplayer call must leave the
    // marks, and the Beginner call must replace them all.
    RivalEntrantSet fixed{1, 0, {4, 4, 4, 4, 4, 4, 4}};
    AL_RaceBuildRivalSet(fixed);
    AL_RaceWorkBlock().selection = {kRaceMulti, 0, 0, 2, 0};
    AL_RaceBuildRivals();
    for (int s = 0; s < kRivalSlots; ++s) EXPECT_EQ(AL_RaceRivalRecord(s)->bytes[vobi::kType], 20);
    // A Beginner course rebuilds all seven.
    AL_RaceWorkBlock().selection = {kRaceBeginner, 1, 2, 0, 0};
    AL_RaceBuildRivals();
    for (int s = 0; s < kRivalSlots; ++s) EXPECT_NE(AL_RaceRivalRecord(s)->bytes[vobi::kType], 20) << s;
    // The whole work block goes back, since the test changed the course selection that other code
    // reads.
    AL_RaceWorkBlock() = saved;
}

} // namespace
