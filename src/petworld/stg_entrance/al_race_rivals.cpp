// The race's rival entrants: definitions, entrant sets and the building of
// the rival records with the runtime's random numbers.
#include "src/petworld/stg_entrance/al_race_rivals.h"

#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_race/al_race.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Makes the computer entrants of a race from constant tables computed at compile time.
// AL_RaceBuildRivals takes the current selection, AL_RaceRivalSetOf finds the course's set, and
// AL_RaceBuildRivalSet puts its definitions in order and builds each into g_rivals. A definition
// holds fixed values and rules; AL_RaceBuildRivalFrom resolves the rules with random draws. The
// preview has a record of its own, built apart from the seven. Each build overwrites the records
// in place, so pointers to them stay valid but their contents change.
constexpr int kName = 18;
constexpr int kBuilt = 1080;
constexpr int kChildKind = 221, kChildLook = 222;
constexpr int kLook9A = 217, kLook9B = 219;
constexpr std::uint8_t kChildForm = 2;

// Our own rival names, seven 8-byte entries in the name alphabet's codes
// (entry 0 empty): one table for language 0 and one for the others.
constexpr std::uint8_t kNames[2][7][8] = {
    {{0}, {170, 201, 161, 0}, {190, 227, 206, 0}, {221, 180, 232, 0}, {163, 238, 202, 0}, {172, 209, 0}, {182, 222, 233, 0}},
    {{0}, {33, 78, 69, 80, 0}, {50, 69, 73, 65, 0}, {52, 85, 70, 84, 0}, {39, 79, 66, 79, 0}, {45, 73, 78, 84, 0}, {51, 65, 66, 0}},
};

float U() {
    return platform::crt::Rand01();
}
// Truncates, so callers pass a range just under a whole number: 4.99 gives 0-4, and even a draw of
// exactly 1 could not give 5.
int Pick(float range) {
    return static_cast<int>(U() * range);
}

// Our own 115 definitions, made from the definition's number: the forms and
// looks cycle through every rule, the abilities grow with the number.
constexpr RivalDefinition MakeDefinition(int n) {
    constexpr std::uint8_t kForms[] = {3, 4, 27, 28, 20, 21, 22, 23, 24, 25, 26, 5, 8, 11, 14, 17};
    constexpr std::uint8_t kLook1[] = {0, 4, 11, 12, 13, 9};
    constexpr std::uint8_t kLook2[] = {0, 1, 13, 14, 15, 7};
    RivalDefinition d{};
    // Every eighth definition gets 7, which is past the name table and leaves the rival without a
    // name.
    d.name = static_cast<std::uint8_t>(n % 8);
    d.form = kForms[n % 16];
    d.look1 = kLook1[n % 6];
    d.look2 = kLook2[(n / 2) % 6];
    d.look3 = static_cast<std::uint8_t>(n % 3);
    for (int i = 0; i < 4; ++i) d.looks4to7[i] = static_cast<std::uint8_t>((n + i) % 5);
    d.look8 = static_cast<std::uint8_t>(n % 4);
    constexpr std::uint8_t kLook9[] = {0, 1, 6, 7, 0};
    d.look9 = kLook9[n % 5];
    d.partMode = static_cast<std::uint8_t>(n % 9);
    for (int i = 0; i < 4; ++i) {
        d.floatMean[i] = i == 3 ? 0.5f : 0.0f;
        // Spreads run from 0.25 to 0.70 and repeat every ten definitions.
        d.floatSpread[i] = 0.25f + 0.05f * static_cast<float>(n % 10);
    }
    d.abilityMode = static_cast<std::uint16_t>(n % 4);
    // Mode 3 is neither of the modes that compute abilities, so those definitions keep all seven
    // values at 0.
    d.abilityTotal = 700u + 60u * static_cast<std::uint32_t>(n);
    for (auto& p : d.abilityPairs) {
        // The last definition, 114, reaches a mean of 2400 and a spread of 144. The mean always
        // exceeds the spread, so a swing can't take an ability below zero.
        p.mean = static_cast<std::uint16_t>(120 + 20 * n);
        p.spread = static_cast<std::uint16_t>(30 + n);
    }
    return d;
}
constexpr std::array<RivalDefinition, kRivalDefinitions> MakeDefinitions() {
    std::array<RivalDefinition, kRivalDefinitions> a{};
    for (int n = 0; n < kRivalDefinitions; ++n) a[n] = MakeDefinition(n);
    return a;
}
constexpr std::array<RivalDefinition, kRivalDefinitions> kDefinitions = MakeDefinitions();

// Our own entrant sets. A shuffled set: one definition for slot 0 (the
// featured rival) and another for slots 1-6. The first course of every Jewel
// group races seven of definition 55; the last Challenge, Dark and Hero
// courses have seven definitions in a fixed order, featured in slot 3.
constexpr RivalEntrantSet Shuffled(int first, int others) {
    // The zeros are the shuffle flag and the featured slot, so the preview shows the definition
    // given first.
    return {0, 0, {first, others, others, others, others, others, others}};
}
constexpr RivalEntrantSet Fixed(int first) {
    // Uses seven definitions in a row, so first can be at most 108 with 115 definitions.
    return {1, 3, {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6}};
}
constexpr int kBeginnerRows = 12, kJewelRows = 30, kChallengeRows = 12, kDarkRows = 4, kHeroRows = 4;
constexpr std::array<RivalEntrantSet, kBeginnerRows> MakeBeginner() {
    std::array<RivalEntrantSet, kBeginnerRows> a{};
    for (int r = 0; r < kBeginnerRows; ++r) a[r] = Shuffled(r, 12 + r);
    return a;
}
constexpr std::array<RivalEntrantSet, kJewelRows> MakeJewel() {
    std::array<RivalEntrantSet, kJewelRows> a{};
    // Row 0 of each block of five is a group's first course. Row 7, for example, has definition 31
    // featured and six entrants of 63.
    for (int r = 0; r < kJewelRows; ++r) a[r] = r % 5 == 0 ? Shuffled(55, 55) : Shuffled(24 + r, 56 + r);
    return a;
}
// Fills all rows but the last with shuffled sets and ends with the fixed one.
template <int Rows> constexpr std::array<RivalEntrantSet, Rows> MakeLast(int first, int fixedFirst) {
    std::array<RivalEntrantSet, Rows> a{};
    // Halving r lets neighbouring courses share their six other entrants: Challenge rows 4 and 5
    // feature 90 and 91, both against definition 100.
    for (int r = 0; r < Rows - 1; ++r) a[r] = Shuffled(first + r, first + Rows + r / 2);
    a[Rows - 1] = Fixed(fixedFirst);
    return a;
}
constexpr auto kBeginnerSets = MakeBeginner();
constexpr auto kJewelSets = MakeJewel();
constexpr auto kChallengeSets = MakeLast<kChallengeRows>(86, 101);
// Dark and Hero end on the same fixed set, definitions 108-114, which uses the table up to its
// last entry.
constexpr auto kDarkSets = MakeLast<kDarkRows>(86, 108);
constexpr auto kHeroSets = MakeLast<kHeroRows>(92, 108);

VobiRecord g_rivals[kRivalSlots];
VobiRecord g_preview;

// Turns a definition's form into a record type. Rules 23-26 also write child bytes straight into
// the record, so it must be zeroed before this call, not after.
int Form(int form, VobiRecord* r) {
    switch (form) {
    case 3:
        // One time in five a child; otherwise any type from 5 to 19.
        if (U() < 0.2f) return kChildForm;
        return 5 + Pick(14.99f);
    case 4:
        // Steps of three give 5, 8, 11, 14 or 17; the next two rules give the same series shifted
        // by one and two.
        return 5 + 3 * Pick(4.99f);
    case 27:
        return 6 + 3 * Pick(4.99f);
    case 28:
        return 7 + 3 * Pick(4.99f);
    case 23:
        r->bytes[kChildKind] = 3;
        r->bytes[kChildLook] = static_cast<std::uint8_t>(Pick(8.99f));
        return kChildForm;
    case 24:
        r->bytes[kChildKind] = 2;
        return kChildForm;
    case 25:
        r->bytes[kChildKind] = 1;
        return kChildForm;
    case 26:
        r->bytes[kChildKind] = 4;
        return kChildForm;
    default: // 20, 21, 22 and any other value stand as they are
        return form;
    }
}

// Values 11-13 are rules that pick from a short list; anything else is stored as it stands. The
// ranges must match the list lengths.
std::uint8_t Look1(std::uint8_t v) {
    static constexpr std::uint8_t k11[] = {0, 4, 9, 10, 46}, k12[] = {0, 4}, k13[] = {0, 10};
    switch (v) {
    case 11:
        return k11[Pick(4.999f)];
    case 12:
        return k12[Pick(1.999f)];
    case 13:
        return k13[Pick(1.999f)];
    default:
        return v;
    }
}
std::uint8_t Look2(std::uint8_t v) {
    static constexpr std::uint8_t k13[] = {0, 1, 3, 4, 7, 8, 9, 10, 12}, k14[] = {0, 1, 3, 7, 12},
                                  k15[] = {0, 1, 4, 9, 10};
    switch (v) {
    case 13:
        return k13[Pick(8.999f)];
    case 14:
        return k14[Pick(4.999f)];
    case 15:
        return k15[Pick(4.999f)];
    default:
        return v;
    }
}

void Parts(const RivalDefinition& d, std::uint8_t* parts) {
    // 0xFF stays in each slot that no draw fills.
    std::memset(parts, 0xFF, 8);
    // Each of the eight slots is drawn separately, and the part number is drawn only if the slot
    // is chosen. Mode 3, for example, gives a slot a part from 9 to 11 six times in ten.
    auto fill = [parts](float chance, int base, float range) {
        for (int i = 0; i < 8; ++i)
            if (U() < chance) parts[i] = static_cast<std::uint8_t>(base + Pick(range));
    };
    switch (d.partMode) {
    case 1:
        fill(0.6f, 0, 11.999f);
        break;
    case 2:
        fill(0.6f, 0, 2.999f);
        break;
    case 3:
        fill(0.6f, 9, 2.999f);
        break;
    case 4:
        fill(0.6f, 3, 2.999f);
        break;
    case 5:
        fill(0.6f, 6, 2.999f);
        break;
    case 6:
        fill(0.6f, 18, 2.999f);
        break;
    case 7:
        parts[1] = 18;
        break;
    default:
        break;
    }
    // Runs after the part mode, so its parts replace those already drawn in the same slots and
    // leave the rest.
    switch (d.look9) {
    case 1:
        fill(0.7f, 0, 14.999f);
        break;
    case 6:
        fill(0.7f, 18, 2.999f);
        break;
    case 7:
        parts[1] = 18;
        break;
    default:
        break;
    }
}

void Abilities(const RivalDefinition& d, VobiRecord* r) {
    std::uint16_t v[7] = {};
    if (d.abilityMode == 0 || d.abilityMode == 2) {
        // For definition 0 the total of 700 gives a base of 100; adding up to 500 and dividing by
        // 3 gives values from 33 to about 200.
        for (auto& a : v) a = static_cast<std::uint16_t>((d.abilityTotal / 7 + static_cast<unsigned>(Pick(500.0f))) / 3);
    } else if (d.abilityMode == 1) {
        for (int i = 0; i < 7; ++i) {
            // A draw of 0 to 1 becomes a swing between minus and plus the spread. Definition 1 has
            // mean 140 and spread 31, so its values lie between 36 and 57.
            const int swing = static_cast<int>((2.0f * U() - 1.0f) * static_cast<float>(d.abilityPairs[i].spread));
            v[i] = static_cast<std::uint16_t>((d.abilityPairs[i].mean + swing) / 3);
        }
        // The last three abilities share one value; the draws for 4 and 5 are replaced.
        v[4] = v[5] = v[6];
    }
    for (int i = 0; i < 7; ++i) vobi::Set<std::uint16_t>(r, vobi::kPoints + 2 * i, v[i]);
}

} // namespace

const RivalDefinition& AL_RaceRivalDefinition(int n) {
    return kDefinitions[static_cast<std::size_t>(std::clamp(n, 0, kRivalDefinitions - 1))];
}

const RivalEntrantSet* AL_RaceRivalSetOf(int category, int group, int course) {
    // Returns null for a row outside the table, which also catches group numbers out of range.
    auto row = [](const auto& table, int r) -> const RivalEntrantSet* {
        if (r < 0 || r >= static_cast<int>(table.size())) return nullptr;
        return &table[static_cast<std::size_t>(r)];
    };
    switch (category) {
    case kRaceBeginner:
        // Without this check a course of 3 would land in the next group's rows. Group 2, course 1
        // is row 7.
        if (course < 0 || course >= 3) return nullptr;
        return row(kBeginnerSets, group * 3 + course);
    case kRaceJewel:
        if (course < 0 || course >= 5) return nullptr;
        // Jewel groups are numbered from 4, so group 5, course 2 is row 7.
        return row(kJewelSets, (group - 4) * 5 + course);
    case kRaceChallenge: {
        // Rows follow the course's id here, not its group and place.
        const RaceCourse* c = AL_RaceCourseAt(category, group, course);
        return c ? row(kChallengeSets, c->id) : nullptr;
    }
    case kRaceDark:
        return row(kDarkSets, course);
    case kRaceHero:
        return row(kHeroSets, course);
    default:
        return nullptr;
    }
}

void AL_RaceBuildRival(int n, VobiRecord* r) {
    if (n >= 0 && n < kRivalDefinitions) {
        AL_RaceBuildRivalFrom(kDefinitions[static_cast<std::size_t>(n)], r);
        return;
    }
    // Unlike AL_RaceRivalDefinition, a number out of range is not clamped; the record is left
    // blank.
    std::memset(r->bytes, 0, sizeof r->bytes);
    r->bytes[kBuilt] = 1;
}

void AL_RaceBuildRivalFrom(const RivalDefinition& d, VobiRecord* r) {
    // Clears what the last rival left, including the name and child bytes that some definitions
    // don't write.
    std::memset(r->bytes, 0, sizeof r->bytes);
    r->bytes[kBuilt] = 1;
    if (d.name < 7) std::memcpy(r->bytes + kName, kNames[TextLanguage == 0 ? 0 : 1][d.name], 8);
    r->bytes[vobi::kType] = static_cast<std::uint8_t>(Form(d.form, r));
    r->bytes[vobi::kEye] = Look1(d.look1);
    r->bytes[vobi::kMouth] = Look2(d.look2);
    r->bytes[vobi::kIconStyle] = d.look3;
    std::memcpy(r->bytes + vobi::kHat, d.looks4to7, 4);
    r->bytes[vobi::kSecondColour] = d.look8;
    r->bytes[kLook9A] = r->bytes[kLook9B] = d.look9;
    Parts(d, r->bytes + vobi::kPartSlots);
    constexpr int kFloats[4] = {vobi::kAxisA, vobi::kAxisB, vobi::kAlignment, vobi::kGrowth};
    for (int i = 0; i < 4; ++i) {
        // Definition 9 has a spread of 0.70, so its fourth value could run from -0.2 to 1.2; the
        // clamp below keeps that one within 0-1. The other three may go negative.
        float v = d.floatMean[i] + (2.0f * U() - 1.0f) * d.floatSpread[i];
        if (i == 3) v = std::clamp(v, 0.0f, 1.0f);
        vobi::Set<float>(r, kFloats[i], v);
    }
    Abilities(d, r);
}

void AL_RaceBuildRivalSet(const RivalEntrantSet& set) {
    int order[kRivalSlots] = {0, 1, 2, 3, 4, 5, 6};
    if (!set.fixedOrder)
        for (int k = 0; k < 32; ++k) {
            // Swapping slot numbers keeps every entrant in the set exactly once; when a and b are
            // equal the swap does nothing.
            const int a = Pick(6.9999f);
            const int b = Pick(6.9999f);
            std::swap(order[a], order[b]);
        }
    for (int s = 0; s < kRivalSlots; ++s) AL_RaceBuildRival(set.definition[order[s]], &g_rivals[s]);
}

void AL_RaceBuildRivalPreview(const RivalEntrantSet& set) {
    // Reads the set's own order, before any shuffle, and makes fresh draws, so random looks and
    // abilities are not copied from the race records.
    AL_RaceBuildRival(set.definition[std::clamp(set.featured, 0, kRivalSlots - 1)], &g_preview);
}

VobiRecord* AL_RaceRivalPreviewRecord() {
    return &g_preview;
}

void AL_RaceBuildRivals() {
    const RaceSelection& sel = AL_RaceWorkBlock().selection;
    // If the selection has no set, the seven records keep what they held.
    if (const RivalEntrantSet* set = AL_RaceRivalSetOf(sel.category, sel.group, sel.course))
        AL_RaceBuildRivalSet(*set);
}

VobiRecord* AL_RaceRivalRecord(int k) {
    return k >= 0 && k < kRivalSlots ? &g_rivals[k] : nullptr;
}
