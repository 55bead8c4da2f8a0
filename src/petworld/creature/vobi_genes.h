// The creature's genes: 32 allele pairs at the end of its record, drawn at
// random three ways, expressed once into the record's grades, life,
// personality, default face and colours, crossed between two parents, and
// read again at rebirth and at the grade rise of an adult form.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

namespace vobi_genes {
// Offsets inside the 164-byte gene record.
inline constexpr int kSize = 164;
inline constexpr int kApplied = 0;
inline constexpr int kPendingColour = 1;
inline constexpr int kGrades = 92;      // 8 pairs, 0..5
inline constexpr int kLife = 108;       // 1 pair, 0..9
inline constexpr int kForm = 110;       // 3 pairs
inline constexpr int kPersonality = 116; // 13 pairs, 0..4
inline constexpr int kTraits = 142;     // 3 pairs, 0..5
inline constexpr int kColour = 148;
inline constexpr int kColourFlag = 150;
inline constexpr int kSecondColour = 152;
inline constexpr int kSecondFlag = 154;
inline constexpr int kPairsEnd = 156;
// The highest pending colour code with a row in the code table.
inline constexpr int kLastColourCode = 68;
} // namespace vobi_genes

// The genes inside a record.
std::uint8_t* AL_RecordGenes(VobiRecord* record);

void AL_InitGenes(std::uint8_t* genes);
void AL_InitGenesFromGrades(std::uint8_t* genes, const VobiRecord* record);
void AL_InitGenesWithColour(std::uint8_t* genes, const VobiRecord* record);
void AL_ApplyGenes(std::uint8_t* genes, VobiRecord* record);
// Where AL_ApplyGenes takes the garden id (two words) and the next serial
// number it stamps a record with: the garden save registers its current
// block's words when the program starts (null: the record gets zeros and no
// serial is counted).
struct VobiOrigin {
    std::uint32_t* gardenId;
    std::uint32_t* serial;
};
extern VobiOrigin (*AL_VobiOriginHook)();
void AL_BreedGenes(Task* a, Task* b, std::uint8_t* out);
void AL_RebirthRecord(VobiRecord* record, std::uint8_t* genes);
void AL_GradeUpByForm(VobiRecord* record, std::uint8_t* genes);
// Value n of the record's condition block (0..34); 0 for anything else.
int AL_GetCondition(Task* task, int n);
