// The pet world's garden save file and palette files.
#include "tools/demodata/pet_garden_writer.h"

#include <cstring>

namespace demodata {

namespace {

// Builds the garden save block in memory at fixed byte offsets, wraps it in a file image, and
// makes the palette files. A block starts zeroed, gets its trees, object lists and creature
// records, and is sealed last, because the checksum covers the whole block. Changing a sealed
// block means sealing it again, as GardenBlockSchoolOpen does. The palettes are separate:
// DemoPaletteFile computes colours for a row, GvplPalette16 packs them, and WritePetPaletteFiles
// pairs each row with its file name.
constexpr std::uint32_t FourLetters(const char (&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[3])) << 24;
}

constexpr std::uint32_t kStart = FourLetters("ALGD");
constexpr std::uint32_t kFinal = FourLetters("VBSV");
constexpr std::uint32_t kPolynomial = 0xEB31D82Eu;
// Where the checksum's bytes go, lowest byte first. They are out of order and mixed with the
// filler bytes within the block's last eight bytes, 51812 to 51819.
constexpr int kCrcBytes[4] = {51817, 51812, 51819, 51814};

// The Put helpers copy in the host's byte order and do not check the range: `at` plus the value's
// size must stay within the buffer.
void Put16(Bytes& b, int at, std::uint16_t v) {
    std::memcpy(b.data() + at, &v, 2);
}
void Put32(Bytes& b, int at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}
void PutF(Bytes& b, int at, float v) {
    std::memcpy(b.data() + at, &v, 4);
}

// A saved object entry: kind, garden, value, counter, position.
void PutEntry(Bytes& b, int at, int kind, int garden, int value, float x, float y, float z) {
    Put16(b, at, static_cast<std::uint16_t>(kind));
    Put16(b, at + 2, static_cast<std::uint16_t>(garden));
    Put16(b, at + 4, static_cast<std::uint16_t>(value));
    Put16(b, at + 6, 0);
    PutF(b, at + 8, x);
    PutF(b, at + 12, y);
    PutF(b, at + 16, z);
}

// Marks entries as unused, with kind and garden both -1 (stored as 0xFFFF). It overwrites whole
// 20-byte entries, so it must run before any real entry is put into the list.
void FreeList(Bytes& b, int at, int entries) {
    for (int i = 0; i < entries; ++i)
        PutEntry(b, at + 20 * i, -1, -1, 0, 0.0f, 0.0f, 0.0f);
}

// A creature record: type, home garden, status, growth and a few conditions.
void PutCreature(Bytes& b, int slot, int type, int garden, int status, float growth) {
    // Records lie back to back from 2660, so slot 3 starts at 2660 + 3 * 2048 = 8804. Slots 0 to
    // 23 fit: 24 records end at 51812, exactly where the trailer begins.
    const int at = kGardenRecordsAt + kGardenRecordBytes * slot;
    b[at + 128] = static_cast<unsigned char>(type);
    b[at + 129] = static_cast<unsigned char>(garden);
    b[at + 132] = static_cast<unsigned char>(status);
    Put16(b, at + 138, 1500);
    Put16(b, at + 140, 2000);
    PutF(b, at + 192, growth);
    for (int i = 0; i < 8; ++i)
        b[at + 300 + i] = static_cast<unsigned char>(100 + i);
    Put16(b, at + 324, 4000);
    Put16(b, at + 328, 5000);
    b[at + 1080] = type >= 2 ? 1 : 0; // genes applied
}

} // namespace

// Table-driven CRC that shifts right, with its own start value and final XOR. It reads
// kGardenBlockBytes bytes whatever the vector's size, so the block must be at least that long.
std::uint32_t GardenChecksum(const Bytes& block) {
    std::uint32_t table[256];
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ kPolynomial : c >> 1;
        table[i] = c;
    }
    std::uint32_t c = kStart;
    for (int i = 0; i < kGardenBlockBytes; ++i)
        c = table[(c ^ block[static_cast<std::size_t>(i)]) & 0xFFu] ^ (c >> 8);
    return c ^ kFinal;
}

// The checksum's own bytes are zeroed first, so sealing an already sealed block gives the same
// result.
void GardenSeal(Bytes& block) {
    for (int at : kCrcBytes)
        block[static_cast<std::size_t>(at)] = 0;
    // Zero while the checksum is taken, and set to 0xC3 only afterwards. A check of a sealed block
    // has to clear this byte as well as the four checksum bytes to get the same sum.
    block[51815] = 0;
    block[51813] = 0x5A;
    block[51816] = 0xA5;
    block[51818] = 0x3C;
    const std::uint32_t c = GardenChecksum(block);
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(kCrcBytes[i])] = static_cast<unsigned char>(c >> (8 * i));
    block[51815] = 0xC3;
}

TreeRecord MakeTreeRecord(int kind, int stage, int growthOrLife, int water, const std::array<int, 3>& ripeness,
                          int facing) {
    // Values are narrowed to a byte without a range check. Ripeness keeps its sign as two's
    // complement, so -5 is stored as 0xFB.
    TreeRecord r{};
    r[0] = static_cast<std::uint8_t>(kind);
    r[1] = static_cast<std::uint8_t>(stage);
    r[2] = static_cast<std::uint8_t>(growthOrLife);
    r[3] = static_cast<std::uint8_t>(water);
    for (int i = 0; i < 3; ++i)
        r[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(static_cast<std::int8_t>(ripeness[static_cast<std::size_t>(i)]));
    // Keeps the top four bits of a 16-bit angle in the high half of the byte: 0xC000 becomes 0xC0,
    // and 0x2000 becomes 0x20.
    r[7] = static_cast<std::uint8_t>((facing >> 8) & 0xF0);
    return r;
}

Bytes GardenBlockSchoolOpen() {
    Bytes b = GardenBlockDemo();
    // 0x56 is the demo's 0x50 with bits 2 and 4 added. The block arrives sealed, so this change
    // makes its checksum stale until the seal below.
    Put32(b, 12, 0x56);
    GardenSeal(b);
    return b;
}

Bytes GardenBlockDemo() {
    Bytes b(kGardenBlockBytes, 0);
    Put32(b, 12, 0x50); // hero and dark gardens open
    Put32(b, 28, 4);    // four creatures numbered so far
    const TreeRecord trees[7] = {
        MakeTreeRecord(8, 5, 0, 100, {60, 30, 0}, 0x0000), MakeTreeRecord(8, 5, 0, 100, {60, 50, 10}, 0x4000),
        MakeTreeRecord(8, 5, 0, 100, {60, -5, 46}, 0x8000), MakeTreeRecord(3, 3, 55, 80, {50, 20, -10}, 0xC000),
        MakeTreeRecord(2, 2, 40, 70, {0, 0, 0}, 0x2000),    MakeTreeRecord(5, 1, 0, 30, {0, 0, 0}, 0x6000),
        MakeTreeRecord(0, 0, 0, 0, {0, 0, 0}, 0)};
    // The three gardens get the same seven trees, 7 * 8 = 56 bytes a garden from byte 32, ending
    // at 200 where the first object list starts.
    for (int garden = 0; garden < 3; ++garden)
        for (int tree = 0; tree < 7; ++tree)
            std::memcpy(b.data() + 32 + 56 * garden + 8 * tree, trees[tree].data(), 8);
    // The four lists follow each other without gaps: 200 + 40 * 20 = 1000, then 1240, 1720 and an
    // end at 1920. A longer list would run into its neighbour.
    FreeList(b, 200, 40);
    FreeList(b, 1000, 12);
    FreeList(b, 1240, 24);
    FreeList(b, 1720, 10);
    PutEntry(b, 200, 3, 1, 4, 10.0f, 0.5f, -20.0f);   // a whole fruit
    PutEntry(b, 1000, 2, 1, 0, -15.0f, 0.0f, -60.0f); // a seed
    PutEntry(b, 1240, 1, 1, 0, 20.0f, 0.0f, -70.0f);  // a hat
    PutEntry(b, 1720, 4, 1, 0, 35.0f, 0.25f, -40.0f); // a small animal
    b[1920] = 1;
    b[1925] = 1;
    std::memset(b.data() + 1926, 0xFF, 26);
    Put32(b, 2580, 1); // one bag item: a fruit
    b[2648] = 3;
    b[2649] = 2;
    PutCreature(b, 0, 1, 1, 0, 0.0f);     // an egg
    PutCreature(b, 1, 2, 1, 0xFF, 0.25f); // a child at home
    PutCreature(b, 2, 2, 2, 0xFF, 0.5f);  // a child in the hero garden
    PutCreature(b, 3, 6, 3, 0x01, 1.0f);  // an adult away
    GardenSeal(b);
    return b;
}

// The block ends at 12352 + 51820 = 64172, and the rest of the file stays zero. A shorter block
// leaves zeros in its place, and a longer one is cut.
Bytes GardenFileImage(const Bytes& block) {
    Bytes f(kGardenFileBytes, 0);
    // Both titles are padded with spaces, not zeros, so this fill has to come before the two
    // copies.
    std::memset(f.data(), ' ', 64);
    std::memcpy(f.data(), "ZENTHARA", 8);
    std::memcpy(f.data() + 32, "VOBI GARDEN DATA", 16);
    std::memcpy(f.data() + kGardenFileBlockAt, block.data(),
                block.size() < kGardenBlockBytes ? block.size() : kGardenBlockBytes);
    return f;
}

Bytes GvplPalette16(std::uint16_t format, const std::array<std::uint16_t, 48>& colours) {
    Bytes out = {'G', 'V', 'P', 'L'};
    // Counts what follows the size word: 8 header bytes and 96 of colours, 104 in all. This word
    // is little-endian, while the format and colours are high byte first.
    PutLE32(out, 48 * 2 + 8);
    PutBE16(out, format);
    for (int i = 0; i < 3; ++i)
        PutBE16(out, 0);
    for (std::uint16_t c : colours)
        PutBE16(out, c);
    return out;
}

Bytes GvplPaletteReady(const std::array<std::array<std::uint8_t, 4>, 48>& colours) {
    Bytes out = {'G', 'V', 'P', 'L'};
    PutLE32(out, 48 * 4 + 8);
    PutBE16(out, 6);
    for (int i = 0; i < 3; ++i)
        PutBE16(out, 0);
    for (const auto& c : colours)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

const char* const kPaletteFileNames[39] = {
    "AL_NC00.GVP", "AL_NC01.GVP", "AL_HCZ.GVP", "AL_HCN.GVP", "AL_HCS.GVP", "AL_HCF.GVP", "AL_HCR.GVP",
    "AL_HCP.GVP",  "AL_DC.GVP",   "AL_HNZ.GVP", "AL_HNN.GVP", "AL_HNS.GVP", "AL_HNF.GVP", "AL_HNR.GVP",
    "AL_HNP.GVP",  "AL_HSZ.GVP",  "AL_HSN.GVP", "AL_HSS.GVP", "AL_HSF.GVP", "AL_HSR.GVP", "AL_HSP.GVP",
    "AL_HFZ.GVP",  "AL_HFN.GVP",  "AL_HFS.GVP", "AL_HFF.GVP", "AL_HFR.GVP", "AL_HFP.GVP", "AL_HRZ.GVP",
    "AL_HRN.GVP",  "AL_HRS.GVP",  "AL_HRF.GVP", "AL_HRR.GVP", "AL_HRP.GVP", "AL_HPZ.GVP", "AL_HPN.GVP",
    "AL_HPS.GVP",  "AL_HPF.GVP",  "AL_HPR.GVP", "AL_HPP.GVP",
};

Bytes DemoPaletteFile(int row) {
    // A plain ramp from dark to light in a shade of the row's own: red, green
    // and blue steps vary with the row.
    std::array<std::uint16_t, 48> colours{};
    for (int i = 0; i < 48; ++i) {
        // Stretches 48 entries over 0 to 31, so entry 47 gives exactly 31.
        const int level = i * 31 / 47;
        const int r = (level * (1 + row % 3)) / 3;
        const int g = (level * 2 * (1 + row % 5)) / 5;
        const int b = (level * (1 + row % 4)) / 4;
        // Packs 5 bits of red, 6 of green and 5 of blue. No field can overflow, as red and blue
        // reach at most 31 and green 62. Row 0, entry 47 gives 10, 12 and 7, packed as 0x5187.
        colours[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
    }
    return GvplPalette16(1, colours);
}

bool WritePetPaletteFiles(const std::string& gdRoot) {
    // Stops at the first file that fails, leaving those already written. The name is joined
    // straight to `gdRoot`, which must therefore end in a separator.
    for (int i = 0; i < 39; ++i)
        if (!WriteFile(gdRoot + kPaletteFileNames[i], DemoPaletteFile(i))) return false;
    return true;
}

} // namespace demodata
