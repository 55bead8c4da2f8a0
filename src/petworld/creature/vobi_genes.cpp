// The creature's genes: drawing, expressing, crossing, rebirth and the grade
// rise. Allele values outside their range (a damaged or foreign record) are
// logged and expressed as the range's default, so no derived byte leaves the
// range the palettes, faces and menus index their tables with.
#include "src/petworld/creature/vobi_genes.h"

#include "platform/crt/crt_rand.h"
#include "port/qxv_file.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace vobi_genes;
using vobi::Get;
using vobi::Set;

float U() { return platform::crt::Rand01(); }
// Truncation gives whole numbers from 0, and callers pass a scale just below the count.
// Pick(4.9999f) gives 0 to 4 and cannot reach 5 even if the random number is exactly 1.
int Pick(float scale) { return static_cast<int>(U() * scale); }

// `pair` is the byte offset of the first allele; the second lies right after it.
void Homozygous(std::uint8_t* genes, int pair, int value) {
    genes[pair] = genes[pair + 1] = static_cast<std::uint8_t>(value);
}

// One allele of the pair at `pair`, chosen with the given spread (1.99 or 1.9999).
int OneOf(const std::uint8_t* genes, int pair, float spread) {
    return genes[pair + Pick(spread)];
}

// The grade alleles, as the three ways of drawing share them.
void DrawGrades(std::uint8_t* g) {
    const float u = U();
    if (u < 0.33f) {
        // Shuffles the values 0 to 4, so the first five grades all differ: one gets 4 and one gets
        // 0.
        int list[5] = {0, 1, 2, 3, 4};
        for (int i = 0; i < 10; ++i) {
            const int a = Pick(4.9999f);
            const int b = Pick(4.9999f);
            std::swap(list[a], list[b]);
        }
        for (int i = 0; i < 5; ++i)
            Homozygous(g, kGrades + 2 * i, list[i]);
        // The remaining three grades are settled the same way for every
        // creature drawn so: the middle grade.
        for (int i = 5; i < 8; ++i)
            Homozygous(g, kGrades + 2 * i, 2);
    } else if (u < 0.66f) {
        // Every grade is drawn on its own from 1 to 3, so there are no extremes.
        for (int i = 0; i < 8; ++i)
            Homozygous(g, kGrades + 2 * i, 1 + Pick(2.9999f));
    } else {
        // Hands out 14 points one at a time. A pair already at 5 costs no point and another is
        // drawn. The eight pairs have room for 40, so the loop can finish.
        for (int points = 0; points < 14;) {
            const int pair = kGrades + 2 * Pick(7.9999f);
            if (g[pair] == 5) continue;
            ++g[pair];
            ++g[pair + 1];
            ++points;
        }
    }
}

// Both alleles are drawn separately here, unlike the grades. The colour pairs are not touched, so
// they keep the zeros the callers put there first.
void DrawRest(std::uint8_t* g) {
    g[kLife] = static_cast<std::uint8_t>(Pick(9.9999f));
    g[kLife + 1] = static_cast<std::uint8_t>(Pick(9.9999f));
    for (int i = kPersonality; i < kTraits; ++i)
        g[i] = static_cast<std::uint8_t>(Pick(4.9999f));
    for (int i = kTraits; i < kColour; ++i)
        g[i] = static_cast<std::uint8_t>(Pick(5.9999f));
}

// The allele ranges the record's derived bytes are indexed by.
struct AlleleRange {
    int first, last; // byte offsets, last exclusive
    int high;        // largest valid value
    int fallback;
};
// Personality falls back to 2, the allele that expresses as 0. The colour flags have no row
// because they are only tested for being zero or not.
constexpr AlleleRange kRanges[] = {
    {kGrades, kLife, 5, 0},         {kLife, kForm, 9, 0},         {kPersonality, kTraits, 4, 2},
    {kTraits, kColour, 5, 0},       {kColour, kColourFlag, 13, 0}, {kSecondColour, kSecondFlag, 15, 0},
};

// Brings every allele back into its range; 1 when one was out of it.
int BoundAlleles(std::uint8_t* g) {
    int bad = 0;
    for (const AlleleRange& r : kRanges)
        for (int i = r.first; i < r.last; ++i)
            if (g[i] > r.high) {
                g[i] = static_cast<std::uint8_t>(r.fallback);
                bad = 1;
            }
    return bad;
}

// Expressed personality comes in steps of 40, so -40, 0 and 40 all fall in the middle class and
// only -80 and 80 reach the outer ones.
int PersonalityClass(int v) { return v < -45 ? 0 : v < 45 ? 1 : 2; }

// Indexed by three personality classes read as base-3 digits, hence 27 entries. The values are eye
// numbers and, in the next table, mouth numbers, and must stay inside the face's tables.
constexpr std::uint8_t kEyeTable[27] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 4, 0, 0, 4, 10, 10, 10, 9, 0, 4, 0, 4, 4};
constexpr std::uint8_t kMouthTable[27] = {0, 0, 4, 8, 0, 4, 0, 0, 3, 0, 1, 1, 0, 0, 0, 0, 3, 3, 0, 1, 1, 0, 4, 4, 3, 3, 3};

// The colour pairs a pending colour code sets: colour, flag, second, second flag.
void ColourCodeRow(int code, int row[4]) {
    row[0] = row[1] = row[2] = row[3] = 0;
    if (code < 1 || code > kLastColourCode) return;
    if (code <= 13) {
        row[0] = code;
        row[1] = 1;
    } else if (code <= 26) {
        row[0] = code - 13;
    } else if (code == 27) {
        row[3] = 1;
    } else if (code <= 40) {
        row[0] = code - 27;
        row[1] = 1;
        row[3] = 1;
    } else if (code <= 53) {
        row[0] = code - 40;
        row[3] = 1;
    } else {
        row[2] = code - 53;
    }
}

// Expressed colour: the nonzero allele, or one of two nonzero ones.
int ExpressColour(const std::uint8_t* g, int pair) {
    if (g[pair] == 0) return g[pair + 1];
    if (g[pair + 1] == 0) return g[pair];
    return OneOf(g, pair, 1.9999f);
}

// Draws one allele of each pair afresh on every call, so the same genes can give different
// personalities. Allele 0 becomes -80 and allele 4 becomes 80. The byte holds a signed value, and
// readers must cast it back.
void Personality(VobiRecord* r, const std::uint8_t* g) {
    for (int i = 0; i < 13; ++i)
        r->bytes[vobi::kPersonality + i] =
            static_cast<std::uint8_t>(static_cast<std::int8_t>((OneOf(g, kPersonality + 2 * i, 1.99f) - 2) * 40));
}

void BirthConditions(VobiRecord* r) {
    Set<std::uint16_t>(r, 324, static_cast<std::uint16_t>(Pick(5000.0f)));
    Set<std::uint16_t>(r, 326, 0);
    Set<std::uint16_t>(r, 328, static_cast<std::uint16_t>(3000 + Pick(6000.0f)));
}

// The larger allele wins: 3 and 7 give 3700. With alleles in 0..9 the result lies between 3000 and
// 3900.
int LifeFromGenes(const std::uint8_t* g) { return std::max(g[kLife], g[kLife + 1]) * 100 + 3000; }

} // namespace

// Points into the record itself, so writes change the creature and the pointer lasts only as long
// as the record does.
std::uint8_t* AL_RecordGenes(VobiRecord* record) { return record->bytes + vobi::kGenes; }

void AL_InitGenes(std::uint8_t* genes) {
    std::memset(genes, 0, kSize);
    DrawGrades(genes);
    DrawRest(genes);
}

// Turns a record's expressed grades into matching pairs, capped at 5, so these grades come out the
// same whichever allele is later picked. The rest is drawn at random.
void AL_InitGenesFromGrades(std::uint8_t* genes, const VobiRecord* record) {
    std::memset(genes, 0, kSize);
    for (int i = 0; i < 8; ++i)
        Homozygous(genes, kGrades + 2 * i, std::min<int>(record->bytes[vobi::kGrades + i], 5));
    DrawRest(genes);
    const int second = record->bytes[26];
    if (second >= 1 && second <= 11) Homozygous(genes, kSecondColour, second);
}

void AL_InitGenesWithColour(std::uint8_t* genes, const VobiRecord* record) {
    AL_InitGenes(genes);
    const int second = record->bytes[26];
    // Byte 26 only decides whether there is a second colour here; its value comes from byte 1,
    // capped at 15.
    Homozygous(genes, kSecondColour, second >= 1 && second <= 11 ? std::min<int>(record->bytes[1], 15) : 0);
    Homozygous(genes, kSecondFlag, 0);
}

VobiOrigin (*AL_VobiOriginHook)();

// Turns genes into a newborn's record. It also writes to the genes: alleles out of range are
// replaced and a pending colour code is used up. Since many alleles are picked by chance, applying
// the same genes twice can give two different creatures.
void AL_ApplyGenes(std::uint8_t* g, VobiRecord* r) {
    g[kApplied] = 1;
    r->bytes[vobi::kType] = 2;
    r->bytes[vobi::kStatus] = 0xFF;
    const VobiOrigin origin = AL_VobiOriginHook ? AL_VobiOriginHook() : VobiOrigin{nullptr, nullptr};
    Set<std::uint32_t>(r, 144, origin.gardenId ? origin.gardenId[0] : 0);
    Set<std::uint32_t>(r, 148, origin.gardenId ? origin.gardenId[1] : 0);
    // Takes the present serial and raises the shared counter through the pointer, so the next
    // creature gets another number. Without a hook both the serial and the garden ids are 0.
    Set<std::uint32_t>(r, 160, origin.serial ? (*origin.serial)++ : 0);
    Set<std::uint32_t>(r, 152, 0);
    Set<std::uint32_t>(r, 156, 0);
    Set<std::uint16_t>(r, 64, 0);
    // Must come before any allele is read, since everything below relies on the bounded values.
    if (BoundAlleles(g)) QXVLog("creature genes out of range: expressed with defaults\n");

    for (int i = 0; i < 8; ++i) {
        const int a = g[kGrades + 2 * i];
        const int b = g[kGrades + 2 * i + 1];
        // The higher allele wins seven times in ten: 1 and 4 usually give 4, otherwise 1.
        r->bytes[vobi::kGrades + i] = static_cast<std::uint8_t>(U() < 0.7f ? std::max(a, b) : std::min(a, b));
    }
    const int life = LifeFromGenes(g);
    Set<std::uint16_t>(r, vobi::kLife, static_cast<std::uint16_t>(life));
    Set<std::uint16_t>(r, vobi::kLifeMax, static_cast<std::uint16_t>(life));
    Set<float>(r, vobi::kAxisA, 0.0f);
    Set<float>(r, vobi::kAxisB, 0.0f);
    Set<float>(r, vobi::kAlignment, 0.0f);
    BirthConditions(r);
    Personality(r, g);
    for (int i = 0; i < 3; ++i)
        r->bytes[343 + i] = static_cast<std::uint8_t>(OneOf(g, kTraits + 2 * i, 1.9999f));

    const int p0 = static_cast<std::int8_t>(r->bytes[vobi::kPersonality]);
    const int p1 = static_cast<std::int8_t>(r->bytes[vobi::kPersonality + 1]);
    const int p2 = static_cast<std::int8_t>(r->bytes[vobi::kPersonality + 2]);
    // Reads the personality just written, so it must follow that call. Values of -80, -80 and 80
    // give classes 0, 0 and 2, so the index is (0 + 6) * 3 + 0 = 18: eye 10, mouth 0.
    const int face = (PersonalityClass(p1) + 3 * PersonalityClass(p2)) * 3 + PersonalityClass(p0);
    r->bytes[vobi::kEye] = kEyeTable[face];
    r->bytes[vobi::kMouth] = kMouthTable[face];

    // A pending code replaces both alleles of all four colour pairs, so the picks below can only
    // give its colours. Clearing it makes it work once.
    if (const int code = g[kPendingColour]) {
        int row[4];
        if (code > kLastColourCode) QXVLog("creature colour code %d has no row: no colour\n", code);
        ColourCodeRow(code, row);
        Homozygous(g, kColour, row[0]);
        Homozygous(g, kColourFlag, row[1]);
        Homozygous(g, kSecondColour, row[2]);
        Homozygous(g, kSecondFlag, row[3]);
        r->bytes[220] = static_cast<std::uint8_t>(code > kLastColourCode ? 0 : code);
        g[kPendingColour] = 0;
    }
    r->bytes[vobi::kColour] = static_cast<std::uint8_t>(ExpressColour(g, kColour));
    r->bytes[vobi::kSecondColour] = static_cast<std::uint8_t>(ExpressColour(g, kSecondColour));
    r->bytes[217] = OneOf(g, kColourFlag, 1.9999f) != 0 ? 1 : 0;
    // One nonzero allele is enough for this flag, while the colour flag above depends on which
    // allele is picked.
    r->bytes[219] = (g[kSecondFlag] | g[kSecondFlag + 1]) != 0 ? 1 : 0;
}

// Each pair gets its first allele from `a` and its second from `b`. `out` is cleared before the
// parents are read, so it must not be either parent's own gene block. If a parent or its record is
// absent, it stays all zero.
void AL_BreedGenes(Task* a, Task* b, std::uint8_t* out) {
    VobiWork* wa = AL_GetVobiWork(a);
    VobiWork* wb = AL_GetVobiWork(b);
    std::memset(out, 0, kSize);
    if (!wa || !wb || !wa->record || !wb->record) return;
    std::uint8_t ga[kSize];
    std::uint8_t gb[kSize];
    std::memcpy(ga, AL_RecordGenes(wa->record), kSize);
    std::memcpy(gb, AL_RecordGenes(wb->record), kSize);
    for (int pair = kGrades; pair < kPairsEnd; pair += 2) {
        out[pair] = static_cast<std::uint8_t>(OneOf(ga, pair, 1.99f));
        out[pair + 1] = static_cast<std::uint8_t>(OneOf(gb, pair, 1.99f));
    }
}

void AL_RebirthRecord(VobiRecord* r, std::uint8_t* g) {
    for (int i = 0; i < 8; ++i) {
        r->bytes[vobi::kProgress + i] = 0;
        r->bytes[vobi::kLevels + i] = 1;
        const int points = Get<std::uint16_t>(r, vobi::kPoints + 2 * i);
        // A tenth of the points carries over, counted up to 5000: 7200 leaves 500.
        Set<std::uint16_t>(r, vobi::kPoints + 2 * i, static_cast<std::uint16_t>(std::min(points, 5000) / 10));
    }
    for (int i = 0; i < 13; ++i) {
        const int v = static_cast<std::int8_t>(r->bytes[vobi::kPersonality + i]);
        // A value outside -80..80 would write an allele outside 0..4.
        g[kPersonality + 2 * i + Pick(1.99f)] = static_cast<std::uint8_t>(std::clamp(v / 40 + 2, 0, 4));
    }
    Set<std::uint32_t>(r, 280, 0);
    for (int i = 0; i < 8; ++i)
        if (U() < 0.3f) r->bytes[vobi::kPartSlots + i] = 0xFF;
    r->bytes[vobi::kConditionsB] = 0; // the low byte of condition 8
    BirthConditions(r);
    Personality(r, g);
    // Adds a tenth of the old maximum, so it must be read before the new one is stored. Life
    // alleles of 5 and an old maximum of 3500 give 3500 + 350 = 3850.
    const int life = LifeFromGenes(g) + Get<std::uint16_t>(r, vobi::kLifeMax) / 10;
    Set<std::uint16_t>(r, vobi::kLife, static_cast<std::uint16_t>(life));
    Set<std::uint16_t>(r, vobi::kLifeMax, static_cast<std::uint16_t>(life));
    Set<std::uint16_t>(r, vobi::kAgeA, 0);
    Set<std::uint16_t>(r, vobi::kAgeB, 0);
    const int type = r->bytes[vobi::kType];
    float alignment = 0.0f;
    // The reborn creature starts with the full alignment of its former type: 6, 9 and so on to 21
    // give 1, 7, 10 and so on to 22 give -1, and the others 0.
    if (type >= 6 && type <= 21 && type % 3 == 0) alignment = 1.0f;
    if (type >= 7 && type <= 22 && type % 3 == 1) alignment = -1.0f;
    Set<float>(r, vobi::kAxisA, 0.0f);
    Set<float>(r, vobi::kAxisB, 0.0f);
    Set<float>(r, vobi::kAlignment, alignment);
    Set<float>(r, 180, 0.0f);
    Set<float>(r, 184, 0.0f);
    Set<float>(r, 188, alignment);
}

void AL_GradeUpByForm(VobiRecord* r, std::uint8_t* g) {
    const int type = r->bytes[vobi::kType];
    int ability;
    if ((type >= 5 && type <= 7) || (type >= 20 && type <= 22)) ability = 4;
    else if (type >= 8 && type <= 19) ability = (type - 8) / 3;
    else return;
    const int grade = r->bytes[vobi::kGrades + ability];
    if (grade >= 5) return;
    std::uint8_t* pair = g + kGrades + 2 * ability;
    // Raises the allele that matches the expressed grade, the first if both do, so the rise can be
    // inherited. If neither matches, only the record's grade goes up.
    if (pair[0] == grade) ++pair[0];
    else if (pair[1] == grade) ++pair[1];
    r->bytes[vobi::kGrades + ability] = static_cast<std::uint8_t>(grade + 1);
}

// One number range covers three layouts: single bytes, 16-bit words and signed bytes. A 0 can be a
// real value as well as the answer for an unknown number or a creature without a record.
int AL_GetCondition(Task* task, int n) {
    VobiWork* work = AL_GetVobiWork(task);
    if (!work || !work->record) return 0;
    const VobiRecord* r = work->record;
    if (n >= 0 && n <= 7) return r->bytes[vobi::kConditionsA + n];
    if (n >= 8 && n <= 18) return Get<std::uint16_t>(r, vobi::kConditionsB + 2 * (n - 8));
    if (n >= 19 && n <= 34) return static_cast<std::int8_t>(r->bytes[vobi::kPersonality + (n - 19)]);
    return 0;
}
