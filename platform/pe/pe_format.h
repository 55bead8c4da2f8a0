// The on-disk records of a PE32 (i386) image, as far as a data-only loader
// needs them: headers, section table, export directory and base-relocation
// blocks. All fields are little-endian, like the host; records are read with
// memcpy from the file bytes, never by casting into them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform::pe {

struct DosHeader {
    std::uint16_t magic;  // "MZ"
    std::uint16_t unused[29];
    std::uint32_t peOffset;  // file offset of the "PE\0\0" signature
};
static_assert(sizeof(DosHeader) == 64);
static_assert(offsetof(DosHeader, peOffset) == 0x3C);

struct FileHeader {
    std::uint16_t machine;
    std::uint16_t sectionCount;
    std::uint32_t timeStamp;
    std::uint32_t symbolTable;
    std::uint32_t symbolCount;
    std::uint16_t optionalHeaderSize;
    std::uint16_t characteristics;
};
static_assert(sizeof(FileHeader) == 20);

struct DataDirectory {
    std::uint32_t rva;
    std::uint32_t size;
};

struct OptionalHeader32 {
    std::uint16_t magic;
    std::uint8_t linkerMajor, linkerMinor;
    std::uint32_t codeSize, initialisedSize, uninitialisedSize;
    std::uint32_t entryPoint, codeBase, dataBase;
    std::uint32_t imageBase;
    std::uint32_t sectionAlignment, fileAlignment;
    std::uint16_t osMajor, osMinor, imageMajor, imageMinor, subsystemMajor, subsystemMinor;
    std::uint32_t win32Version;
    std::uint32_t imageSize;
    std::uint32_t headersSize;
    std::uint32_t checkSum;
    std::uint16_t subsystem, dllCharacteristics;
    std::uint32_t stackReserve, stackCommit, heapReserve, heapCommit;
    std::uint32_t loaderFlags;
    std::uint32_t directoryCount;
    DataDirectory directories[16];
};
static_assert(sizeof(OptionalHeader32) == 224);
static_assert(offsetof(OptionalHeader32, directories) == 96);

struct SectionHeader {
    char name[8];
    std::uint32_t virtualSize;
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
    std::uint32_t relocations, lineNumbers;
    std::uint16_t relocationCount, lineNumberCount;
    std::uint32_t characteristics;
};
static_assert(sizeof(SectionHeader) == 40);

struct ExportDirectory {
    std::uint32_t characteristics;
    std::uint32_t timeStamp;
    std::uint16_t major, minor;
    std::uint32_t name;
    std::uint32_t ordinalBase;
    std::uint32_t functionCount;
    std::uint32_t nameCount;
    std::uint32_t functions;  // RVA of u32 RVAs, one per ordinal
    std::uint32_t names;      // RVA of u32 name RVAs, sorted
    std::uint32_t ordinals;   // RVA of u16 indices into `functions`, parallel to `names`
};
static_assert(sizeof(ExportDirectory) == 40);

// A base-relocation block: this header, then u16 entries (type << 12 | page offset).
struct RelocationBlock {
    std::uint32_t pageRva;
    std::uint32_t blockSize;  // header included
};
static_assert(sizeof(RelocationBlock) == 8);

constexpr std::uint16_t kDosMagic = 0x5A4D;        // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kOptionalMagicPe32 = 0x010B;
constexpr std::uint16_t kOptionalMagicPe32Plus = 0x020B;

constexpr std::uint16_t kFileRelocsStripped = 0x0001;
constexpr std::uint16_t kFileDll = 0x2000;

constexpr std::uint32_t kSectionCode = 0x00000020;
constexpr std::uint32_t kSectionExecute = 0x20000000;

constexpr int kDirectoryExport = 0;
constexpr int kDirectoryBaseReloc = 5;

constexpr unsigned kRelocAbsolute = 0;
constexpr unsigned kRelocHighLow = 3;

} // namespace platform::pe
