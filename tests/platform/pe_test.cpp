// The PE data-library loader against the demo data DLL: exports, relocated
// pointers, code that is never handed out, and damaged copies that must end
// in an error, not a crash.
#include "platform/arena/low_arena.h"
#include "platform/pe/pe_format.h"
#include "platform/pe/pe_image.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace platform::pe;

namespace {

using Bytes = std::vector<unsigned char>;

// Feeds the image loader the demo DLL whole, edited or cut short, and checks what comes out.
// Layout works out from the intact bytes where each header and table sits, so that a test can
// overwrite one field at a known offset with Put and hand the result to Image::FromBytes. Accepted
// images are examined through Export and InImage, refused ones through the error text. The bytes
// are read from disk once and shared by the tests, so every edit is made on a copy.
const Bytes& DemoDll() {
    static const Bytes bytes = testsupport::ReadFile(testsupport::DataDllPath());
    return bytes;
}

// Copies the bytes out instead of casting the pointer, since a file offset need not be aligned for
// T. Nothing checks the range: at + sizeof(T) must lie within b, and T must be trivially copyable.
template <class T> T Get(const Bytes& b, std::size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
// The width written is that of T, so callers with a literal name the type: Put<std::uint16_t> on
// the machine field writes two bytes, where a deduced int would write four and run over the
// section count behind it.
template <class T> void Put(Bytes& b, std::size_t at, T v) { std::memcpy(b.data() + at, &v, sizeof v); }

// Where the fields of a (valid) DLL sit in its file, for breaking them by hand.
struct Layout {
    std::size_t pe, optional, sections;
    unsigned sectionCount;
    // A reference, so the vector must outlive the Layout. The accessors read the current bytes,
    // while the offsets and sectionCount stay as they were at construction.
    const Bytes& file;

    explicit Layout(const Bytes& b) : file(b) {
        pe = Get<std::uint32_t>(b, offsetof(DosHeader, peOffset));
        // The 4 skips the PE signature, which the file header follows directly.
        optional = pe + 4 + sizeof(FileHeader);
        const auto fh = Get<FileHeader>(b, pe + 4);
        // The section table starts where the optional header's declared size ends, so the size is
        // taken from the file and not from sizeof(OptionalHeader32).
        sections = optional + fh.optionalHeaderSize;
        sectionCount = fh.sectionCount;
    }
    OptionalHeader32 Header() const { return Get<OptionalHeader32>(file, optional); }
    // Offset of a directory entry, an RVA followed by a size. The tests break the RVA at this
    // offset and the size at this offset + 4.
    std::size_t DirectoryAt(int index) const {
        return optional + offsetof(OptionalHeader32, directories) + index * sizeof(DataDirectory);
    }
    DataDirectory Directory(int index) const { return Get<DataDirectory>(file, DirectoryAt(index)); }
    std::size_t SectionAt(unsigned i) const { return sections + i * sizeof(SectionHeader); }
    SectionHeader Section(unsigned i) const { return Get<SectionHeader>(file, SectionAt(i)); }
    // The file offset of an RVA inside some section's raw data.
    std::size_t FileOffset(std::uint32_t rva) const {
        for (unsigned i = 0; i < sectionCount; ++i) {
            const SectionHeader s = Section(i);
            // The first comparison keeps the unsigned subtraction from wrapping. With a section at
            // RVA 0x2000, raw offset 0x600 and raw size 0x200, RVA 0x2010 gives 0x610, while
            // 0x2200 is one past the end and does not match. The limit is rawSize because a
            // zero-filled tail has no bytes in the file.
            if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
                return s.rawOffset + (rva - s.virtualAddress);
        }
        // Marks the test as failed but does not stop it; the caller carries on with offset 0.
        ADD_FAILURE() << "RVA 0x" << std::hex << rva << " has no file bytes";
        return 0;
    }
    // Compares at most 8 characters because a section name of full length has no terminating zero.
    // Returns -1 when no section matches, which a caller must rule out before passing the result
    // to SectionAt, where it would turn into a huge unsigned index.
    int SectionNamed(const char* name) const {
        for (unsigned i = 0; i < sectionCount; ++i)
            if (std::strncmp(Section(i).name, name, 8) == 0) return static_cast<int>(i);
        return -1;
    }
};

// The cast is unchecked: T is the caller's statement of what the DLL holds under that name. A
// missing export stays null, so test the result before using it.
template <class T> T* Export(const Image& image, const char* name) {
    return static_cast<T*>(image.FindExport(name));
}

// Checks the start address only, in the half-open range from base to base + size; it does not show
// that the whole object behind p fits.
bool InImage(const Image& image, const void* p) {
    const auto* b = static_cast<const unsigned char*>(image.base());
    const auto* q = static_cast<const unsigned char*>(p);
    return q >= b && q < b + image.size();
}

} // namespace

TEST(PeImage, MapsTheDemoDllInTheLowArena) {
    std::string error;
    auto image = Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(platform::LowArenaContains(image->base()));
    // The expected size comes from the header in the file, read separately from the loader's own
    // parsing.
    EXPECT_EQ(image->size(), Layout(DemoDll()).Header().imageSize);
    // The preferred base lies below the arena: the image was moved.
    EXPECT_NE(reinterpret_cast<std::uintptr_t>(image->base()), Layout(DemoDll()).Header().imageBase);

    for (const char* name : {"DemoLibraryName", "texlist_landtx00_names", "texlist_landtx00",
                             "object_land0000_wall", "object_land0000_ground", "objLandTable0000_entries",
                             "objLandTable0000", "DemoScratch"}) {
        // Looked up untyped, since only presence and position matter here.
        const void* p = image->FindExport(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_TRUE(InImage(*image, p)) << name;
    }
    EXPECT_STREQ(Export<const char>(*image, "DemoLibraryName"), DEMO_LIBRARY_NAME);
}

TEST(PeImage, RelocatedPointersReachTheExportedTables) {
    std::string error;
    auto image = Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_TRUE(image) << error;

    const auto* land = Export<DemoLandTable>(*image, "objLandTable0000");
    const auto* entries = Export<DemoLandEntry>(*image, "objLandTable0000_entries");
    const auto* ground = Export<DemoObject>(*image, "object_land0000_ground");
    const auto* wall = Export<DemoObject>(*image, "object_land0000_wall");
    const auto* texList = Export<DemoTexList>(*image, "texlist_landtx00");
    const auto* names = Export<DemoTexName>(*image, "texlist_landtx00_names");
    // The checks below dereference these pointers, so one missing export has to end the test here.
    ASSERT_TRUE(land && entries && ground && wall && texList && names);

    EXPECT_EQ(land->entryCount, 1);
    EXPECT_EQ(land->drawDistance, DEMO_LAND_DRAW_DISTANCE);
    // Compares two independent routes to the same table: the pointer stored in the data, which had
    // to be relocated, and the address found by export name.
    EXPECT_EQ(land->entries.get(), entries);
    EXPECT_EQ(land->texList.get(), texList);
    EXPECT_EQ(entries[0].object.get(), ground);
    EXPECT_EQ(entries[0].radius, DEMO_LAND_RADIUS);
    EXPECT_EQ(entries[0].flags, DEMO_LAND_FLAGS);
    EXPECT_EQ(ground->sibling.get(), wall);
    EXPECT_EQ(ground->child.get(), nullptr);  // null pointers stay null
    EXPECT_EQ(ground->model.get(), nullptr);
    EXPECT_EQ(wall->position[2], -100.0f);

    EXPECT_EQ(texList->textures.get(), names);
    // An ASSERT because names[1] is read below and exists only if the count is right.
    ASSERT_EQ(texList->count, 2u);
    EXPECT_TRUE(InImage(*image, names[0].name.get()));
    EXPECT_STREQ(names[0].name.get(), DEMO_TEXTURE_0);
    EXPECT_STREQ(names[1].name.get(), DEMO_TEXTURE_1);

    // Uninitialised data has no file bytes and must come out zero.
    const auto* scratch = Export<std::uint32_t>(*image, "DemoScratch");
    // ASSERT stops at the first word that is not zero, so a bad block gives one message instead of
    // one per word.
    for (int i = 0; i < DEMO_SCRATCH_WORDS; ++i) ASSERT_EQ(scratch[i], 0u) << i;
}

TEST(PeImage, CodeAndUnknownNamesAreAbsent) {
    std::string error;
    auto image = Image::Load(testsupport::DataDllPath(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->FindExport("DemoLibraryVersion"), nullptr);
    EXPECT_EQ(image->FindExport("NoSuchTable"), nullptr);
    EXPECT_EQ(image->FindExport(""), nullptr);
    EXPECT_EQ(image->FindExport("objLandTable000"), nullptr);  // a prefix is not a match

    // The function is exported all the same: with its section marked as plain
    // data, the same name resolves. So it is the code check that hides it.
    Bytes copy = DemoDll();
    const Layout layout(copy);
    const int text = layout.SectionNamed(".text");
    // Without this guard a -1 would reach SectionAt as an unsigned index and the edit would land
    // far outside the copy.
    ASSERT_GE(text, 0);
    const std::size_t flags = layout.SectionAt(text) + offsetof(SectionHeader, characteristics);
    // Clears the code and execute flags together and keeps the section's other flags as they were.
    Put<std::uint32_t>(copy, flags, Get<std::uint32_t>(copy, flags) & ~(kSectionCode | kSectionExecute));
    auto data = Image::FromBytes(copy, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_NE(data->FindExport("DemoLibraryVersion"), nullptr);
}

TEST(PeImage, DamagedCopiesAreRefused) {
    // Offsets are taken once from the intact DLL. They hold for each damaged copy too, because a
    // copy starts out byte for byte the same.
    const Layout base(DemoDll());
    const OptionalHeader32 oh = base.Header();
    const DataDirectory exports = base.Directory(kDirectoryExport);
    const DataDirectory relocs = base.Directory(kDirectoryBaseReloc);
    const std::size_t exportDir = base.FileOffset(exports.rva);
    const std::size_t relocDir = base.FileOffset(relocs.rva);
    const auto ed = Get<ExportDirectory>(DemoDll(), exportDir);
    const auto firstPage = Get<RelocationBlock>(DemoDll(), relocDir);
    const std::size_t firstEntry = relocDir + sizeof(RelocationBlock);
    // A relocation entry keeps its kind in the top 4 bits and the offset within the page in the
    // low 12. With a page RVA of 0x2000, entry 0x3014 gives kind 3 and the fixup address 0x2014.
    const std::uint32_t firstFixup = firstPage.pageRva + (Get<std::uint16_t>(DemoDll(), firstEntry) & 0xFFF);
    // The second section is the one broken, so the first stays valid as the neighbour to overlap.
    const std::size_t secondSection = base.SectionAt(1);

    struct Case {
        const char* what;
        const char* expect;  // part of the message
        // Edits the copy in place and may also shorten it.
        std::function<void(Bytes&)> breakIt;
    };
    const std::size_t fileHeader = base.pe + 4;
    const std::size_t optional = base.optional;
    // The lambdas capture local offsets by reference, so the table must not outlive this function.
    // In the relocation cases, relocDir is the first block's page RVA and relocDir + 4 its size; a
    // size of 9 is the 8-byte block header plus half of a 2-byte entry.
    const std::vector<Case> cases = {
        {"bad MZ magic", "MZ", [](Bytes& b) { b[0] = 'Z'; }},
        {"PE offset beyond the file", "PE header offset",
         [](Bytes& b) { Put<std::uint32_t>(b, offsetof(DosHeader, peOffset), b.size() - 8); }},
        {"bad PE signature", "no PE signature", [&](Bytes& b) { b[base.pe + 2] = 'X'; }},
        {"machine not i386", "i386", [&](Bytes& b) { Put<std::uint16_t>(b, fileHeader, 0x8664); }},
        {"not a DLL", "not a DLL",
         [&](Bytes& b) { Put<std::uint16_t>(b, fileHeader + offsetof(FileHeader, characteristics), 0x0102); }},
        {"no sections", "section count",
         [&](Bytes& b) { Put<std::uint16_t>(b, fileHeader + offsetof(FileHeader, sectionCount), 0); }},
        {"section table beyond the file", "section table",
         [&](Bytes& b) {
             // Cuts the file exactly where the section table ends, so the one extra section
             // claimed next has its header just past the last byte.
             b.resize(base.SectionAt(base.sectionCount));
             Put<std::uint16_t>(b, fileHeader + offsetof(FileHeader, sectionCount), base.sectionCount + 1);
         }},
        {"optional header too small for its directories", "data directories",
         [&](Bytes& b) { Put<std::uint16_t>(b, fileHeader + offsetof(FileHeader, optionalHeaderSize), 100); }},
        {"optional header beyond the file", "optional header",
         [&](Bytes& b) {
             // The largest size the field holds, in a file cut short of it
             // (the whole library is larger than 64 KiB).
             Put<std::uint16_t>(b, fileHeader + offsetof(FileHeader, optionalHeaderSize), 0xFFFF);
             // The min keeps resize from lengthening a shorter file with zeros.
             b.resize(std::min<std::size_t>(b.size(), optional + 0x8000));
         }},
        {"64-bit optional header", "64-bit",
         [&](Bytes& b) { Put<std::uint16_t>(b, optional, kOptionalMagicPe32Plus); }},
        {"image size zero", "image size",
         [&](Bytes& b) { Put<std::uint32_t>(b, optional + offsetof(OptionalHeader32, imageSize), 0); }},
        {"image size huge", "image size",
         [&](Bytes& b) { Put<std::uint32_t>(b, optional + offsetof(OptionalHeader32, imageSize), ~0u); }},
        {"image smaller than its sections", "beyond the image",
         [&](Bytes& b) {
             Put<std::uint32_t>(b, optional + offsetof(OptionalHeader32, imageSize), oh.imageSize - 0x1000);
         }},
        {"headers larger than the image", "headers",
         [&](Bytes& b) {
             Put<std::uint32_t>(b, optional + offsetof(OptionalHeader32, headersSize), oh.imageSize + 1);
         }},
        {"section alignment not a power of two", "alignment",
         [&](Bytes& b) { Put<std::uint32_t>(b, optional + offsetof(OptionalHeader32, sectionAlignment), 0x1800); }},
        {"section raw data beyond the file", "beyond the file",
         [&](Bytes& b) {
             // Leaves 0x100 bytes between the new offset and the end of the file, so the case
             // relies on the section's raw size being larger than that.
             Put<std::uint32_t>(b, secondSection + offsetof(SectionHeader, rawOffset), b.size() - 0x100);
         }},
        {"section raw size beyond the file", "beyond the file",
         [&](Bytes& b) { Put<std::uint32_t>(b, secondSection + offsetof(SectionHeader, rawSize), 0x7FFFFFFF); }},
        {"section beyond the image", "beyond the image",
         [&](Bytes& b) {
             // Large enough to wrap a 32-bit sum: at a virtual address of 0x2000 the end would
             // come out as 0x1000 and seem to fit.
             Put<std::uint32_t>(b, secondSection + offsetof(SectionHeader, virtualSize), 0xFFFFF000);
         }},
        {"sections overlapping", "overlaps",
         [&](Bytes& b) {
             Put<std::uint32_t>(b, secondSection + offsetof(SectionHeader, virtualAddress),
                                base.Section(0).virtualAddress);
         }},
        {"relocation block larger than its table", "bad size",
         [&](Bytes& b) { Put<std::uint32_t>(b, relocDir + 4, relocs.size + 8); }},
        {"relocation block of size zero", "bad size", [&](Bytes& b) { Put<std::uint32_t>(b, relocDir + 4, 0); }},
        {"relocation block of odd size", "bad size", [&](Bytes& b) { Put<std::uint32_t>(b, relocDir + 4, 9); }},
        {"relocation table beyond its section", "outside the sections",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.DirectoryAt(kDirectoryBaseReloc) + 4, 0x10000); }},
        {"relocation table outside the image", "outside the sections",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.DirectoryAt(kDirectoryBaseReloc), 0xFFFFFFF0); }},
        {"relocation target beyond the image", "target",
         [&](Bytes& b) { Put<std::uint32_t>(b, relocDir, 0xFFFFF000); }},
        {"unsupported relocation kind", "unsupported relocation",
         [&](Bytes& b) {
             // Puts kind 10 in the top 4 bits and keeps the offset, so only the kind is wrong and
             // not the target.
             Put<std::uint16_t>(b, firstEntry, 0xA000 | (Get<std::uint16_t>(b, firstEntry) & 0xFFF));
         }},
        {"relocated pointer outside the image", "outside the image",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.FileOffset(firstFixup), 0x1234); }},
        {"export directory beyond the image", "export directory",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.DirectoryAt(kDirectoryExport), oh.imageSize - 8); }},
        {"export directory too small", "export directory",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.DirectoryAt(kDirectoryExport) + 4, 12); }},
        {"export address table beyond the image", "export address table",
         [&](Bytes& b) {
             // Leaves room for a single 4-byte address, fewer than the DLL exports.
             Put<std::uint32_t>(b, exportDir + offsetof(ExportDirectory, functions), oh.imageSize - 4);
         }},
        {"export function count huge", "export address table",
         [&](Bytes& b) {
             // Four bytes for each of 0x40000000 entries make 0x100000000, which is 0 in 32 bits,
             // so a wrapped product would look like an empty table.
             Put<std::uint32_t>(b, exportDir + offsetof(ExportDirectory, functionCount), 0x40000000);
         }},
        {"export name table beyond the image", "export name tables",
         [&](Bytes& b) { Put<std::uint32_t>(b, exportDir + offsetof(ExportDirectory, names), 0xFFFFFFFC); }},
        {"export ordinal table beyond the image", "export name tables",
         [&](Bytes& b) {
             // One byte is left before the end of the image, less than a single 16-bit ordinal.
             Put<std::uint32_t>(b, exportDir + offsetof(ExportDirectory, ordinals), oh.imageSize - 1);
         }},
        {"export name beyond the image", "export name 0 out of range",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.FileOffset(ed.names), oh.imageSize + 100); }},
        {"export ordinal past the address table", "bad ordinal",
         [&](Bytes& b) { Put<std::uint16_t>(b, base.FileOffset(ed.ordinals), ed.functionCount); }},
        {"export address beyond the image", "beyond the image",
         [&](Bytes& b) { Put<std::uint32_t>(b, base.FileOffset(ed.functions), oh.imageSize); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        Bytes copy = DemoDll();
        c.breakIt(copy);
        std::string error;
        auto image = Image::FromBytes(copy, &error);
        EXPECT_FALSE(image) << c.what;
        // Refusal alone is not enough: the message must name the intended fault, so a case caught
        // by some other check fails here.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PeImage, EveryTruncationIsAnError) {
    const Bytes& whole = DemoDll();
    // Starts with an empty buffer and goes up in steps of 64 bytes; the full length is never
    // reached, as it would be valid.
    for (std::size_t n = 0; n < whole.size(); n += 64) {
        const Bytes part(whole.begin(), whole.begin() + n);
        std::string error;
        EXPECT_FALSE(Image::FromBytes(part, &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    // Through the file path too, where the message names the file.
    testsupport::TempDir dir;
    const std::string path = dir.Write("cut.dll", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
    std::string error;
    EXPECT_FALSE(Image::Load(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(Image::Load(dir / "missing.dll", &error));
    // The string still held the previous message, so looking for the new file's name shows that
    // this call wrote its own.
    EXPECT_NE(error.find("missing.dll"), std::string::npos) << error;
    EXPECT_FALSE(Image::Load(dir.path(), &error));  // a folder, not a file
}

// Scattered damage anywhere in the headers and tables: the loader may accept
// or refuse, but it must never read or write outside its buffers (the
// sanitizer build checks that), and whatever it accepts stays inside the image.
TEST(PeImage, RandomDamageNeverEscapesTheBuffers) {
    const Bytes& whole = DemoDll();
    // A fixed seed gives the same damage on each run, so the round number in a failure is enough
    // to repeat it.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step modulo 2^32. The low 8 bits are dropped because they repeat
        // with short periods, the lowest one simply alternating; the 24 bits left reach offsets up
        // to 16 MiB.
        seed = seed * 214013u + 2531011u;
        return seed >> 8;
    };
    const Layout layout(whole);
    for (int round = 0; round < 3000; ++round) {
        Bytes copy = whole;
        const int hits = 1 + next() % 4;
        for (int i = 0; i < hits; ++i) {
            // Half of the hits in the headers, the rest anywhere.
            const std::size_t limit = (next() % 2) ? layout.SectionAt(layout.sectionCount) : copy.size();
            copy[next() % limit] = static_cast<unsigned char>(next());
        }
        // No error string is passed, so refusals also run with a null pointer for the message.
        auto image = Image::FromBytes(copy, nullptr);
        if (!image) continue;
        for (const char* name : {"objLandTable0000", "texlist_landtx00", "DemoLibraryName"}) {
            // A null result is fine, since the damage may have hit the name or its entry; only an
            // address outside the image is a failure.
            if (const void* p = image->FindExport(name)) {
                EXPECT_TRUE(InImage(*image, p)) << round;
            }
        }
    }
}
