// The creature's genes: the three ways of drawing them, their expression into
// the record (grades, life, personality, default face, colour codes), alleles
// and codes out of range, crossing, rebirth and the grade rise of a form.
#include "src/petworld/creature/vobi_genes.h"

#include "src/core/task.h"

#include "platform/crt/crt_rand.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace vobi_genes_test {

using namespace vobi_genes;

// Wrapping the array in a struct lets Drawn return the gene bytes by value, which a plain array
// cannot do.
struct Genes {
    std::uint8_t g[kSize];
};

// Seeds spread over the generator's range, so that their first draws (which
// choose the way) are spread too.
unsigned Spread(unsigned k) { return k * 0x9E3779B1u; }

// Seeds the generator, then draws a full set of genes. WayOf must seed it in the same way, or the
// two would speak of different draws. The 0xAA fill (170) lies above all the ranges tested, so a
// byte that AL_InitGenes leaves unwritten fails its check instead of passing as zero.
Genes Drawn(unsigned seed) {
    platform::crt::Srand(Spread(seed));
    Genes genes;
    std::memset(genes.g, 0xAA, sizeof genes.g);
    AL_InitGenes(genes.g);
    return genes;
}

// Which way a record was drawn: 0 the shuffled list, 1 all 1..3, 2 the 14 points.
int WayOf(unsigned seed) {
    // Replays only the first draw of the same seed. This holds as long as AL_InitGenes chooses its
    // way with its first Rand01 and with the same limits, 0.33 and 0.66; an extra draw put before
    // that choice would make the test check the wrong rules.
    platform::crt::Srand(Spread(seed));
    const float u = platform::crt::Rand01();
    return u < 0.33f ? 0 : u < 0.66f ? 1 : 2;
}

// Gives each test a zeroed record, empty garden copies and a fixed seed. The garden copies and
// their flag are globals, so they are put back in order afterwards for the tests that follow.
class GenesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag is saved before it is changed. With it at 0, the tests expect garden copy 0 to
        // supply the ids and the serial.
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        std::memset(&record_, 0, sizeof record_);
        // A fixed seed makes the frequency tests below give the same counts on each run.
        platform::crt::Srand(3);
    }
    // The copies are cleared and not restored, so only the flag returns to the value it had before
    // the test.
    void TearDown() override {
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        GardenCopyFlag = savedFlag_;
    }
    // The genes lie inside the record, so clearing record_ clears them too. Tests therefore set
    // alleles after the memset, never before it.
    std::uint8_t* genes() { return AL_RecordGenes(&record_); }
    // Personality is stored as a signed byte: -80 is held as 176 and has to be cast back before it
    // is compared.
    int Personality(int i) const { return static_cast<std::int8_t>(record_.bytes[vobi::kPersonality + i]); }
    VobiRecord record_;
    std::int32_t savedFlag_ = 0;
};

// Draws 300 sets and checks first what all three ways share, then the rule of the way that WayOf
// reports for that seed.
TEST(GenesDrawing, EachWayKeepsItsRangesAndTheRestIsZero) {
    int seen[3] = {0, 0, 0};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const Genes d = Drawn(seed);
        const int way = WayOf(seed);
        ++seen[way];
        for (int i = 0; i < kGrades; ++i)
            ASSERT_EQ(d.g[i], 0) << "byte " << i;
        for (int i = kForm; i < kPersonality; ++i)
            ASSERT_EQ(d.g[i], 0) << "byte " << i;
        for (int i = kColour; i < kSize; ++i)
            ASSERT_EQ(d.g[i], 0) << "byte " << i;
        // The bytes are unsigned, so an upper bound is enough. It also catches bytes never
        // written, which would still hold 170.
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(d.g[kLife + i], 9);
        for (int i = kPersonality; i < kTraits; ++i)
            EXPECT_LE(d.g[i], 4);
        for (int i = kTraits; i < kColour; ++i)
            EXPECT_LE(d.g[i], 5);
        int sum = 0;
        std::array<int, 5> firstFive{};
        for (int p = 0; p < 8; ++p) {
            // Pairs lie side by side: pair p is at kGrades + 2p and the byte after it, so pair 4
            // is at offsets 8 and 9 from kGrades.
            const int a = d.g[kGrades + 2 * p];
            ASSERT_EQ(a, d.g[kGrades + 2 * p + 1]) << "grade pairs are homozygous";
            ASSERT_LE(a, 5);
            sum += a;
            // Only the first five grades come from the shuffled list. The last three are held to
            // the common limit of 5 and to nothing more in that way.
            if (p < 5) firstFive[p] = a;
        }
        if (way == 0) {
            // Sorting removes the order, so a draw such as 3, 0, 4, 1, 2 compares equal to 0..4,
            // while a repeated or missing value does not.
            std::sort(firstFive.begin(), firstFive.end());
            EXPECT_EQ(firstFive, (std::array<int, 5>{0, 1, 2, 3, 4})) << "a shuffle of 0..4";
        } else if (way == 1) {
            for (int p = 0; p < 8; ++p) {
                EXPECT_GE(d.g[kGrades + 2 * p], 1);
                EXPECT_LE(d.g[kGrades + 2 * p], 3);
            }
        } else {
            EXPECT_EQ(sum, 14) << "exactly 14 points handed out";
        }
    }
    // With limits at 0.33 and 0.66, about 100 of the 300 seeds should fall to each way. More than
    // 50 ensures that none of the three branches above passes just because it was hardly entered.
    for (int way = 0; way < 3; ++way)
        EXPECT_GT(seen[way], 50) << "way " << way;
}

// Applies the same pair 1,000 times and counts how often the larger allele becomes the grade. The
// pair 2, 4 is tried in both orders, to show that size decides and not position.
TEST_F(GenesTest, AGradePairExpressesItsLargerAlleleSevenTimesInTen) {
    struct Row {
        int a, b;
        int larger, smaller;
        int low, high; // how often the larger, of 1,000
    };
    // For 3, 3 both outcomes are the same value, so the count must be exactly 1,000. For the
    // others 700 is expected with a spread of about 14.5, so 650 to 750 leaves more than three
    // spreads on either side.
    const Row rows[] = {{2, 4, 4, 2, 650, 750}, {4, 2, 4, 2, 650, 750}, {3, 3, 3, 3, 1000, 1000}, {0, 5, 5, 0, 650, 750}};
    for (const Row& row : rows) {
        int larger = 0;
        for (int i = 0; i < 1000; ++i) {
            // AL_ApplyGenes marks the genes and fills the record, so each round starts from a
            // clean one. The generator is not seeded again, which lets the rounds differ.
            std::memset(&record_, 0, sizeof record_);
            genes()[kGrades] = static_cast<std::uint8_t>(row.a);
            genes()[kGrades + 1] = static_cast<std::uint8_t>(row.b);
            AL_ApplyGenes(genes(), &record_);
            const int g = record_.bytes[vobi::kGrades];
            ASSERT_TRUE(g == row.larger || g == row.smaller) << g;
            larger += g == row.larger;
        }
        EXPECT_GE(larger, row.low) << row.a << "," << row.b;
        EXPECT_LE(larger, row.high) << row.a << "," << row.b;
    }
}

TEST_F(GenesTest, ApplyingMarksTheRecordAndTakesTheGardensSerial) {
    GardenSaveCopies[0].gardenId[0] = 0x11111111;
    GardenSaveCopies[0].gardenId[1] = 0x22222222;
    GardenSaveCopies[0].serial = 41;
    genes()[kLife] = 3;
    genes()[kLife + 1] = 7;
    // A nonzero start value makes the later check for 0 show that applying clears this word.
    vobi::Set<std::uint16_t>(&record_, 64, 99);
    AL_ApplyGenes(genes(), &record_);
    EXPECT_EQ(genes()[kApplied], 1);
    EXPECT_EQ(record_.bytes[vobi::kType], 2);
    EXPECT_EQ(record_.bytes[vobi::kStatus], 0xFF);
    EXPECT_EQ(vobi::Get<std::uint32_t>(&record_, 144), 0x11111111u);
    EXPECT_EQ(vobi::Get<std::uint32_t>(&record_, 148), 0x22222222u);
    // The record takes the serial as it stood, 41, and the garden's own count moves on to 42, so
    // the next creature gets a different number.
    EXPECT_EQ(vobi::Get<std::uint32_t>(&record_, 160), 41u);
    EXPECT_EQ(GardenSaveCopies[0].serial, 42u);
    EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, 64), 0);
    // The life pair 3, 7 gives 3000 + 7 x 100 = 3700; the 3 adds nothing. Life starts full, so the
    // current value and the maximum agree.
    EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kLife), 3700);
    EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kLifeMax), 3700);
    // These words are drawn at random, so only their ranges can be checked: 0 to 4999 here and
    // 3000 to 8999 for the word at 328.
    EXPECT_LT(vobi::Get<std::uint16_t>(&record_, 324), 5000);
    EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, 326), 0);
    const int c18 = vobi::Get<std::uint16_t>(&record_, 328);
    EXPECT_GE(c18, 3000);
    EXPECT_LE(c18, 8999);
}

TEST_F(GenesTest, PersonalityAllelesGiveFortiesAndTheFaceFollowsTheFirstThree) {
    // Alleles 0..4 give -80..80; the face's classes are below -45, -45..44 and
    // 45 up, so allele 3 (40) is still the middle class and 4 (80) the top.
    struct Row {
        int p0, p1, p2; // homozygous alleles of personality pairs 0..2
        int eye, mouth;
    };
    // The index is c0 + 3 x c1 + 9 x c2, with classes 0 to 2 from low to high. Alleles 2, 0, 4
    // give 0, -80 and 80, so classes 1, 0, 2 and index 1 + 0 + 18 = 19.
    const Row rows[] = {
        {0, 0, 0, 0, 0},  // index 0
        {4, 0, 0, 0, 4},  // index 2
        {3, 0, 0, 0, 0},  // index 1: 40 is the middle class
        {0, 2, 0, 0, 8},  // index 3
        {4, 2, 0, 0, 4},  // index 5
        {0, 0, 2, 9, 0},  // index 9
        {2, 2, 2, 0, 0},  // index 13
        {4, 2, 2, 4, 0},  // index 14
        {2, 0, 4, 10, 1}, // index 19
        {4, 4, 4, 4, 3},  // index 26
    };
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        const int alleles[3] = {row.p0, row.p1, row.p2};
        // Both alleles of a pair are equal, so the random choice between them cannot change the
        // result.
        for (int i = 0; i < 3; ++i)
            genes()[kPersonality + 2 * i] = genes()[kPersonality + 2 * i + 1] = static_cast<std::uint8_t>(alleles[i]);
        AL_ApplyGenes(genes(), &record_);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Personality(i), (alleles[i] - 2) * 40);
        EXPECT_EQ(record_.bytes[vobi::kEye], row.eye) << row.p0 << row.p1 << row.p2;
        EXPECT_EQ(record_.bytes[vobi::kMouth], row.mouth) << row.p0 << row.p1 << row.p2;
    }
}

TEST_F(GenesTest, AllelesOutOfRangeAreExpressedAsTheirDefaults) {
    // A damaged record: each allele one above its range.
    struct Row {
        int offset, bad;
        int recordOffset, expected;
    };
    // The bad value goes into both alleles of the pair, so whichever is picked is out of range.
    // Most rows use the first value above the limit; 200 also checks a byte that would be negative
    // if read as signed.
    const Row rows[] = {
        {kPersonality, 5, vobi::kPersonality, 0}, // the neutral personality, not (5 - 2) x 40
        {kPersonality, 200, vobi::kPersonality, 0},
        {kTraits, 6, 343, 0},
        {kGrades, 6, vobi::kGrades, 0},
        {kColour, 14, vobi::kColour, 0},
        {kSecondColour, 16, vobi::kSecondColour, 0},
    };
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        // Allele 2 is the neutral personality. These pairs are set first because a personality row
        // then overwrites the first of them with its bad value.
        for (int i = 0; i < 13; ++i)
            genes()[kPersonality + 2 * i] = genes()[kPersonality + 2 * i + 1] = 2;
        genes()[row.offset] = genes()[row.offset + 1] = static_cast<std::uint8_t>(row.bad);
        AL_ApplyGenes(genes(), &record_);
        EXPECT_EQ(static_cast<std::int8_t>(record_.bytes[row.recordOffset]), row.expected) << row.offset << "=" << row.bad;
    }
    // The largest values in range are kept.
    std::memset(&record_, 0, sizeof record_);
    // These are the top values of their ranges, one below the bad ones above, so a limit set one
    // too low would show here.
    genes()[kColour] = genes()[kColour + 1] = 13;
    genes()[kSecondColour] = genes()[kSecondColour + 1] = 15;
    genes()[kTraits] = genes()[kTraits + 1] = 5;
    AL_ApplyGenes(genes(), &record_);
    EXPECT_EQ(record_.bytes[vobi::kColour], 13);
    EXPECT_EQ(record_.bytes[vobi::kSecondColour], 15);
    EXPECT_EQ(record_.bytes[343], 5);
}

TEST_F(GenesTest, PendingColourCodesSetTheColourPairsByTheCodeTable) {
    struct Row {
        int code;
        int colour, flag, second, secondFlag, stored;
    };
    // The codes form runs: 1..13 give that colour with its flag, 14..26 colour code - 13 without
    // it, 27 the second flag alone. 28..40 give code - 27 with both flags, 41..53 code - 40 with
    // the second flag only, and 54..68 second colour code - 53. So 30 is colour 3 with both flags.
    const Row rows[] = {
        {1, 1, 1, 0, 0, 1},     {13, 13, 1, 0, 0, 13},  {14, 1, 0, 0, 0, 14},   {26, 13, 0, 0, 0, 26},
        {27, 0, 0, 0, 1, 27},   {28, 1, 1, 0, 1, 28},   {30, 3, 1, 0, 1, 30},   {40, 13, 1, 0, 1, 40},
        {41, 1, 0, 0, 1, 41},   {53, 13, 0, 0, 1, 53},  {54, 0, 0, 1, 0, 54},   {68, 0, 0, 15, 0, 68},
        // No row: no colour, nothing stored.
        {69, 0, 0, 0, 0, 0},    {255, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        genes()[kPendingColour] = static_cast<std::uint8_t>(row.code);
        AL_ApplyGenes(genes(), &record_);
        EXPECT_EQ(record_.bytes[vobi::kColour], row.colour) << row.code;
        EXPECT_EQ(record_.bytes[217], row.flag) << row.code;
        EXPECT_EQ(record_.bytes[vobi::kSecondColour], row.second) << row.code;
        EXPECT_EQ(record_.bytes[219], row.secondFlag) << row.code;
        EXPECT_EQ(record_.bytes[220], row.stored) << row.code;
        // The pending code is used up even when it has no row, so it cannot act again on a later
        // apply.
        EXPECT_EQ(genes()[kPendingColour], 0) << row.code;
    }
}

// Unlike grades, a colour of 0 means none and gives way to the other allele: 0, 7 must show 7 in
// all 200 rounds. Two different nonzero alleles must each turn up at least once.
TEST_F(GenesTest, ColoursExpressTheNonzeroAlleleOrEitherOfTwo) {
    struct Row {
        int a, b;
        int first, second; // the two possible results
    };
    const Row rows[] = {{0, 0, 0, 0}, {0, 7, 7, 7}, {7, 0, 7, 7}, {3, 9, 3, 9}};
    for (const Row& row : rows) {
        // Where both possible results are the same value, a single draw sets both flags, so one
        // final check serves all the rows.
        bool sawFirst = false, sawSecond = false;
        for (int i = 0; i < 200; ++i) {
            std::memset(&record_, 0, sizeof record_);
            genes()[kColour] = static_cast<std::uint8_t>(row.a);
            genes()[kColour + 1] = static_cast<std::uint8_t>(row.b);
            AL_ApplyGenes(genes(), &record_);
            const int c = record_.bytes[vobi::kColour];
            ASSERT_TRUE(c == row.first || c == row.second) << c;
            sawFirst |= c == row.first;
            sawSecond |= c == row.second;
        }
        EXPECT_TRUE(sawFirst && sawSecond) << row.a << "," << row.b;
    }
}

TEST_F(GenesTest, RebirthWritesThePersonalityBackAndKeepsAlleleRanges) {
    struct Row {
        int value;
        int allele;
    };
    // -80 -> 0, 40 -> 3, 80 -> 4; a value outside -80..80 cannot write an
    // allele outside 0..4.
    const Row rows[] = {{-80, 0}, {-40, 1}, {0, 2}, {40, 3}, {80, 4}, {127, 4}, {-128, 0}};
    // The allele is value / 40 + 2, held to 0..4. 127 would give 5 and -128 would give -1, so the
    // ends of a signed byte test both limits.
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        for (int i = 0; i < 13; ++i) {
            record_.bytes[vobi::kPersonality + i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(row.value));
            // 9 is no valid allele, so it marks the place that was not written. Rebirth replaces
            // one allele of each pair and leaves the other.
            genes()[kPersonality + 2 * i] = genes()[kPersonality + 2 * i + 1] = 9;
        }
        AL_RebirthRecord(&record_, genes());
        for (int i = 0; i < 13; ++i) {
            const int a = genes()[kPersonality + 2 * i];
            const int b = genes()[kPersonality + 2 * i + 1];
            EXPECT_TRUE((a == row.allele && b == 9) || (a == 9 && b == row.allele)) << row.value << " pair " << i;
        }
    }
}

// Starts from a grown record with nonzero values, so that each reset is visible, and repeats it
// for types that differ in the alignment they pass on.
TEST_F(GenesTest, RebirthResetsAbilitiesLifeAndAlignment) {
    struct Row {
        int type;
        float alignment;
    };
    // Types 6 and 21 restart at 1, types 7 and 22 at -1, and the others listed at 0.
    const Row rows[] = {{2, 0.0f}, {5, 0.0f}, {6, 1.0f}, {7, -1.0f}, {21, 1.0f}, {22, -1.0f}, {23, 0.0f}};
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        record_.bytes[vobi::kType] = static_cast<std::uint8_t>(row.type);
        vobi::Set<std::uint16_t>(&record_, vobi::kPoints, 9000);
        // A value below the cap shows the plain tenth with its fraction dropped: 1234 becomes 123.
        vobi::Set<std::uint16_t>(&record_, vobi::kPoints + 2, 1234);
        record_.bytes[vobi::kProgress] = 50;
        record_.bytes[vobi::kLevels] = 40;
        vobi::Set<std::uint16_t>(&record_, vobi::kLifeMax, 5000);
        vobi::Set<float>(&record_, vobi::kAxisA, 0.5f);
        genes()[kLife] = 2;
        genes()[kLife + 1] = 6;
        AL_RebirthRecord(&record_, genes());
        EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kPoints), 500) << "capped at 5,000, then a tenth";
        EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kPoints + 2), 123);
        EXPECT_EQ(record_.bytes[vobi::kProgress], 0);
        EXPECT_EQ(record_.bytes[vobi::kLevels], 1);
        // The new maximum is 600 from life allele 6, the base of 3000 and a tenth of the old
        // maximum of 5000, which makes 4100.
        EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kLifeMax), 600 + 3000 + 500);
        EXPECT_EQ(vobi::Get<float>(&record_, vobi::kAxisA), 0.0f);
        EXPECT_EQ(vobi::Get<float>(&record_, vobi::kAlignment), row.alignment) << row.type;
        // The word at offset 188 must receive the same alignment as kAlignment; the two are reset
        // together.
        EXPECT_EQ(vobi::Get<float>(&record_, 188), row.alignment) << row.type;
    }
}

TEST_F(GenesTest, TheGradeRiseOfAFormRaisesItsAbilityUpToFive) {
    struct Row {
        int type;
        int ability; // -1 none
    };
    // Where an ability has two neighbouring rows, they are the first and last type tested of its
    // run, such as 8 and 10 for ability 0. Ability 4 belongs to types 5 and 7 and again to 20 and
    // 22.
    const Row rows[] = {{2, -1}, {3, -1}, {4, -1}, {5, 4}, {7, 4}, {8, 0}, {10, 0}, {11, 1}, {14, 2}, {17, 3},
                        {19, 3}, {20, 4}, {22, 4}, {23, -1}};
    for (const Row& row : rows) {
        std::memset(&record_, 0, sizeof record_);
        record_.bytes[vobi::kType] = static_cast<std::uint8_t>(row.type);
        for (int a = 0; a < 8; ++a) {
            record_.bytes[vobi::kGrades + a] = 2;
            // Only the second allele equals the grade of 2, so only that one may rise to 3. The 1
            // must stay, or a hidden lower allele would be improved as well.
            genes()[kGrades + 2 * a] = 1;
            genes()[kGrades + 2 * a + 1] = 2;
        }
        AL_GradeUpByForm(&record_, genes());
        for (int a = 0; a < 8; ++a) {
            const bool raised = a == row.ability;
            EXPECT_EQ(record_.bytes[vobi::kGrades + a], raised ? 3 : 2) << row.type << " ability " << a;
            EXPECT_EQ(genes()[kGrades + 2 * a], 1) << row.type;
            EXPECT_EQ(genes()[kGrades + 2 * a + 1], raised ? 3 : 2) << row.type << " the allele equal to the grade";
        }
    }
    // Grade 5 stays.
    std::memset(&record_, 0, sizeof record_);
    // Type 8 raises ability 0, which is already at 5 here. Neither the grade nor its alleles may
    // go to 6, a value that would be expressed as 0.
    record_.bytes[vobi::kType] = 8;
    record_.bytes[vobi::kGrades] = 5;
    genes()[kGrades] = genes()[kGrades + 1] = 5;
    AL_GradeUpByForm(&record_, genes());
    EXPECT_EQ(record_.bytes[vobi::kGrades], 5);
    EXPECT_EQ(genes()[kGrades], 5);
}

// Drawing leaves the applied byte at 0 and applying sets it to 1, which is what a caller can test
// before it applies the genes.
TEST_F(GenesTest, ApplyingTwiceIsForTheCallerToPreventByTheAppliedByte) {
    AL_InitGenes(genes());
    EXPECT_EQ(genes()[kApplied], 0);
    AL_ApplyGenes(genes(), &record_);
    EXPECT_EQ(genes()[kApplied], 1);
}

// A creature task as far as the genes read it: its work and record.
struct FakeCreature {
    // The pointers set here lead into this same object, from task to work to record. A copy would
    // still point at the original, so it must be built in place and not copied.
    FakeCreature() {
        std::memset(&record, 0, sizeof record);
        std::memset(static_cast<void*>(&work), 0, sizeof work);
        std::memset(static_cast<void*>(&task), 0, sizeof task);
        work.record = &record;
        task.entity = &work.head;
    }
    VobiRecord record;
    VobiWork work;
    Task task;
};

// Gives the four source alleles of each pair values that do not overlap, so a byte in the child
// tells both which parent and which allele it came from.
TEST(GenesCrossing, AChildTakesOneAlleleOfEachPairFromEachParent) {
    FakeCreature a, b;
    std::uint8_t* ga = AL_RecordGenes(&a.record);
    std::uint8_t* gb = AL_RecordGenes(&b.record);
    // Parent A's pairs are (10 + i, 50 + i), B's (100 + i, 150 + i), pair i
    // counted from the grades; the applied byte and the pending code are set
    // in both and must not pass on.
    for (int p = 0; p < (kPairsEnd - kGrades) / 2; ++p) {
        ga[kGrades + 2 * p] = static_cast<std::uint8_t>(10 + p);
        ga[kGrades + 2 * p + 1] = static_cast<std::uint8_t>(50 + p);
        gb[kGrades + 2 * p] = static_cast<std::uint8_t>(100 + p);
        gb[kGrades + 2 * p + 1] = static_cast<std::uint8_t>(150 + p);
    }
    ga[kApplied] = gb[kApplied] = 1;
    ga[kPendingColour] = gb[kPendingColour] = 30;
    // The first byte past the pairs is set as well, to show that copying stops at kPairsEnd.
    ga[kPairsEnd] = gb[kPairsEnd] = 9;
    platform::crt::Srand(5);
    int fromFirstOfA = 0;
    for (int round = 0; round < 50; ++round) {
        std::uint8_t child[kSize];
        // 0xEE (238) is above all the parents' values, so a byte that is not written fails the
        // checks below.
        std::memset(child, 0xEE, sizeof child);
        AL_BreedGenes(&a.task, &b.task, child);
        for (int i = 0; i < kGrades; ++i)
            ASSERT_EQ(child[i], 0) << i;
        for (int i = kPairsEnd; i < kSize; ++i)
            ASSERT_EQ(child[i], 0) << i;
        for (int p = 0; p < (kPairsEnd - kGrades) / 2; ++p) {
            // The order is fixed: the first allele comes from the first parent passed and the
            // second from the other.
            const int first = child[kGrades + 2 * p];
            const int second = child[kGrades + 2 * p + 1];
            ASSERT_TRUE(first == 10 + p || first == 50 + p) << "pair " << p;
            ASSERT_TRUE(second == 100 + p || second == 150 + p) << "pair " << p;
            fromFirstOfA += first == 10 + p;
        }
    }
    EXPECT_GT(fromFirstOfA, 0);
    // 50 x 32 would mean that parent A's first allele was picked in each pair of each round; 0
    // would mean that it never was.
    EXPECT_LT(fromFirstOfA, 50 * 32) << "both alleles are picked";
    std::uint8_t none[kSize];
    AL_BreedGenes(&a.task, nullptr, none);
    EXPECT_EQ(none[kGrades], 0) << "without two parents the child's genes stay clear";
}

TEST(GenesFromARecord, GradesAreKeptAndTheSecondColourComesFromByte26Or1) {
    VobiRecord r{};
    for (int i = 0; i < 8; ++i)
        r.bytes[vobi::kGrades + i] = static_cast<std::uint8_t>(i);
    struct Row {
        int byte26, byte1;
        int fromGrades, withColour; // the second colour pair each way gives
    };
    // Byte 26 counts only from 1 to 11; 0 and 12 lie just outside and give no colour.
    // AL_InitGenesFromGrades uses that byte itself, while AL_InitGenesWithColour only tests it and
    // then takes byte 1, so 11 gives 11 the first way and 7 the second.
    const Row rows[] = {{0, 7, 0, 0}, {1, 7, 1, 7}, {11, 7, 11, 7}, {12, 7, 0, 0}};
    for (const Row& row : rows) {
        r.bytes[26] = static_cast<std::uint8_t>(row.byte26);
        r.bytes[1] = static_cast<std::uint8_t>(row.byte1);
        std::uint8_t g[kSize];
        AL_InitGenesFromGrades(g, &r);
        for (int i = 0; i < 8; ++i) {
            // Grade 6 and 7 are above the range: kept at its top.
            EXPECT_EQ(g[kGrades + 2 * i], std::min(i, 5));
            EXPECT_EQ(g[kGrades + 2 * i + 1], std::min(i, 5));
        }
        EXPECT_EQ(g[kSecondColour], row.fromGrades) << row.byte26;
        EXPECT_EQ(g[kSecondColour + 1], row.fromGrades) << row.byte26;
        EXPECT_EQ(g[kColour], 0);
        EXPECT_EQ(g[kForm], 0);
        // The same buffer is used again without clearing, so the second call has to replace what
        // the first one left.
        AL_InitGenesWithColour(g, &r);
        EXPECT_EQ(g[kSecondColour], row.withColour) << row.byte26;
        EXPECT_EQ(g[kSecondFlag], 0);
    }
}

TEST(GenesConditions, TheConditionValuesByNumber) {
    FakeCreature c;
    // Each group gets values that show how it is read: 200 and up for unsigned bytes, 9000 and up
    // for 16-bit words two bytes apart, and negative numbers for signed bytes.
    for (int i = 0; i < 8; ++i)
        c.record.bytes[vobi::kConditionsA + i] = static_cast<std::uint8_t>(200 + i);
    for (int i = 0; i < 11; ++i)
        vobi::Set<std::uint16_t>(&c.record, vobi::kConditionsB + 2 * i, static_cast<std::uint16_t>(9000 + i));
    for (int i = 0; i < 16; ++i)
        c.record.bytes[vobi::kPersonality + i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(-80 + i));
    struct Row {
        int n, value;
    };
    // Numbers 0..7 are the first group, 8..18 the words and 19..34 the personality bytes, so 34 is
    // its entry 15: -80 + 15 = -65. Numbers on either side of these groups give 0, as does a null
    // task.
    const Row rows[] = {{0, 200}, {7, 207}, {8, 9000}, {18, 9010}, {19, -80}, {34, -65}, {35, 0}, {-1, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(AL_GetCondition(&c.task, row.n), row.value) << row.n;
    EXPECT_EQ(AL_GetCondition(nullptr, 0), 0);
}

} // namespace vobi_genes_test
