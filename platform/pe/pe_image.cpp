// Maps a PE32 DLL as data. Every offset, size and count taken from the file is
// checked (in 64-bit arithmetic) against the buffer it indexes before it is
// used, so a damaged file ends in a message, never in a stray read or write.
#include "platform/pe/pe_image.h"

#include "platform/arena/low_arena.h"
#include "platform/arena/ptr32.h"
#include "platform/pe/pe_format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform::pe {

namespace {

// Larger files or images are taken for damage rather than data.
constexpr std::uint64_t kMaxFileSize = 512u << 20;
constexpr std::uint64_t kMaxImageSize = 512u << 20;
constexpr unsigned kMaxSections = 96;
// Caps the alignment a file can demand of the arena, whatever its header declares.
constexpr std::size_t kMaxMapAlign = 64 * 1024;

// True when [offset, offset + length) lies inside a buffer of `size` bytes.
bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // Subtracting after the first test keeps the check from wrapping, as offset + length could.
    // For offset 60, length 8 and size 64, 8 exceeds the 4 bytes left, so it fails. A zero length
    // at the very end passes.
    return offset <= size && length <= size - offset;
}

// Does no range check of its own, so callers must have established that the whole record fits. The
// copy makes unaligned offsets fine.
template <class T> T ReadAt(const unsigned char* bytes, std::uint64_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

template <class T> void WriteAt(unsigned char* bytes, std::uint64_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof(T));
}

// Gives the mapping back to the arena when a step after Map fails.
struct LowBlockDeleter {
    void operator()(unsigned char* p) const { LowFree(p); }
};

} // namespace

// Builds an Image from file bytes, step by step; each step answers false after
// recording why.
class ImageParser {
public:
    // The file bytes are viewed, not copied, so they must outlive Run. The error pointer may be
    // null.
    ImageParser(std::span<const unsigned char> file, std::string* error) : file_(file), error_(error) {}

    // The order is fixed: the headers size the image and locate the section table, the checked
    // sections tell Map what to copy, and Relocate and ReadExports then work on the mapped bytes
    // rather than the file. The first failure ends the chain.
    std::unique_ptr<Image> Run() {
        if (!ReadHeaders() || !ReadSections() || !Map() || !Relocate() || !ReadExports()) return nullptr;
        std::unique_ptr<Image> image(new Image());
        // Ownership passes here from the parser to the Image, whose destructor frees the block
        // from now on.
        image->base_ = mapping_.release();
        image->size_ = imageSize_;
        image->exports_ = std::move(exports_);
        return image;
    }

private:
    // Returns false so that a step can report and leave in one statement. The attribute counts the
    // hidden this as argument 1, hence format 2 and values from 3. Text past 255 characters is
    // cut.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (error_) {
            char text[256];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            *error_ = text;
        }
        return false;
    }

    bool ReadHeaders() {
        const std::uint64_t size = file_.size();
        if (size < sizeof(DosHeader)) return Fail("file too short for a DOS header (%llu bytes)", Ull(size));
        const auto dos = ReadAt<DosHeader>(file_.data(), 0);
        if (dos.magic != kDosMagic) return Fail("not a PE file (no MZ signature)");
        const std::uint64_t pe = dos.peOffset;
        // Covers the four signature bytes and the 20-byte file header together, so both reads
        // below stay inside the file.
        if (!Within(pe, 4 + sizeof(FileHeader), size))
            return Fail("PE header offset 0x%llx lies beyond the file", Ull(pe));
        if (ReadAt<std::uint32_t>(file_.data(), pe) != kPeSignature) return Fail("no PE signature");

        const auto fh = ReadAt<FileHeader>(file_.data(), pe + 4);
        if (fh.machine != kMachineI386) return Fail("not an i386 image (machine 0x%x)", fh.machine);
        if (!(fh.characteristics & kFileDll)) return Fail("not a DLL");
        if (fh.sectionCount == 0 || fh.sectionCount > kMaxSections)
            return Fail("bad section count %u", fh.sectionCount);
        relocsStripped_ = (fh.characteristics & kFileRelocsStripped) != 0;

        const std::uint64_t opt = pe + 4 + sizeof(FileHeader);
        const std::uint64_t optSize = fh.optionalHeaderSize;
        // The part before the directories, 96 bytes, must be there in full; the directories
        // themselves are checked against their count below.
        if (optSize < offsetof(OptionalHeader32, directories) || !Within(opt, optSize, size))
            return Fail("optional header (%llu bytes) does not fit", Ull(optSize));
        // Copy only the part the file declares; directories past it stay zero.
        OptionalHeader32 oh{};
        std::memcpy(&oh, file_.data() + opt, std::min<std::uint64_t>(optSize, sizeof oh));
        if (oh.magic == kOptionalMagicPe32Plus) return Fail("a 64-bit image, not PE32");
        if (oh.magic != kOptionalMagicPe32) return Fail("bad optional header magic 0x%x", oh.magic);

        const std::uint64_t declared = std::min<std::uint64_t>(oh.directoryCount, 16);
        // With all 16 directories declared, the header must hold 96 + 16 * 8 = 224 bytes.
        if (offsetof(OptionalHeader32, directories) + declared * sizeof(DataDirectory) > optSize)
            return Fail("%u data directories do not fit the optional header", oh.directoryCount);
        // The header may be longer than its directory count admits. With a count of 5 and 224
        // bytes, entry 5 was copied but is not declared, so it is cleared and Relocate takes the
        // table as absent.
        for (std::uint64_t i = declared; i < 16; ++i) oh.directories[i] = {};

        // A power of two shares no bit with the number below it: 0x1000 & 0x0FFF is 0, while
        // 0x1800 & 0x17FF leaves 0x1000 and is refused.
        if (oh.sectionAlignment == 0 || (oh.sectionAlignment & (oh.sectionAlignment - 1)))
            return Fail("bad section alignment 0x%x", oh.sectionAlignment);
        if (oh.imageSize == 0 || oh.imageSize > kMaxImageSize)
            return Fail("bad image size 0x%x", oh.imageSize);
        // Map copies this many header bytes into the image block, so the bound protects that copy.
        if (oh.headersSize > oh.imageSize)
            return Fail("headers (0x%x bytes) larger than the image", oh.headersSize);

        header_ = oh;
        imageSize_ = oh.imageSize;
        // The table starts after the optional header's declared size, which may differ from
        // sizeof(OptionalHeader32).
        sectionTable_ = opt + optSize;
        sectionCount_ = fh.sectionCount;
        if (!Within(sectionTable_, sectionCount_ * sizeof(SectionHeader), size))
            return Fail("section table lies beyond the file");
        return true;
    }

    bool ReadSections() {
        // Starting at the end of the headers and moving up with each section forces ascending,
        // non-overlapping sections, so no copy in Map can overwrite another.
        std::uint64_t previousEnd = header_.headersSize;
        for (unsigned i = 0; i < sectionCount_; ++i) {
            auto s = ReadAt<SectionHeader>(file_.data(), sectionTable_ + i * sizeof(SectionHeader));
            // An eight-character name fills its field without a terminator; the ninth byte
            // supplies one for the messages.
            char name[9] = {};
            std::memcpy(name, s.name, 8);
            // A zero virtual size falls back to the raw size. Map, SectionAt and InSection use the
            // same rule and must change together with this one.
            const std::uint64_t mapped = s.virtualSize ? s.virtualSize : s.rawSize;
            if (s.virtualAddress < previousEnd)
                return Fail("section %s at RVA 0x%x overlaps what precedes it", name, s.virtualAddress);
            if (!Within(s.virtualAddress, mapped, imageSize_))
                return Fail("section %s (RVA 0x%x, 0x%llx bytes) lies beyond the image", name,
                            s.virtualAddress, Ull(mapped));
            // A section without raw data takes nothing from the file, so its file offset is not
            // looked at.
            if (s.rawSize && !Within(s.rawOffset, s.rawSize, file_.size()))
                return Fail("section %s (file offset 0x%x, 0x%x bytes) lies beyond the file", name,
                            s.rawOffset, s.rawSize);
            previousEnd = s.virtualAddress + mapped;
            sections_.push_back(s);
        }
        return true;
    }

    bool Map() {
        // The clamp affects where the block starts, not the layout inside it: 0x1000 is used as it
        // is, 0x200000 becomes 64 KiB, and the RVAs stay the same offsets from the base.
        const std::size_t align =
            std::clamp<std::size_t>(header_.sectionAlignment, 16, kMaxMapAlign);
        mapping_.reset(static_cast<unsigned char*>(LowAllocAligned(imageSize_, align)));
        if (!mapping_) return Fail("cannot reserve 0x%llx bytes for the image", Ull(imageSize_));
        // Clears gaps between sections as well as their uninitialised tails.
        std::memset(mapping_.get(), 0, imageSize_);
        // The header size was checked against the image but not against the file, so the shorter
        // of the two limits the copy.
        std::memcpy(mapping_.get(), file_.data(),
                    std::min<std::uint64_t>(header_.headersSize, file_.size()));
        for (const SectionHeader& s : sections_) {
            const std::uint64_t mapped = s.virtualSize ? s.virtualSize : s.rawSize;
            // Beyond its raw data a section stays zero (uninitialised data).
            if (s.rawSize == 0) continue;
            // Raw data is often padded to the file alignment. With a virtual size of 0x123 and a
            // raw size of 0x200, 0x123 bytes are copied, which keeps the padding out of the next
            // section.
            std::memcpy(mapping_.get() + s.virtualAddress, file_.data() + s.rawOffset,
                        std::min<std::uint64_t>(s.rawSize, mapped));
        }
        return true;
    }

    // Moves the image from its preferred base to where it was mapped. Blocks
    // are walked even when the base happens to match, so a damaged table is
    // refused wherever the image lands.
    bool Relocate() {
        const DataDirectory dir = header_.directories[kDirectoryBaseReloc];
        // The low arena lies below 2 GiB, so the mapped base is a 32-bit address.
        const std::uint32_t delta = ToPtr32(mapping_.get()) - header_.imageBase;
        if (dir.size == 0) {
            // Stripped relocations matter when the image has moved. An image with no table and no
            // stripped flag is taken to have nothing to adjust.
            if (relocsStripped_ && delta != 0) return Fail("relocations stripped; the image cannot be moved");
            return true;
        }
        // The whole table must lie in one section, which also keeps every header and entry read in
        // the walk inside the mapping.
        if (!InSection(dir.rva, dir.size))
            return Fail("relocation table (RVA 0x%x, 0x%x bytes) lies outside the sections", dir.rva, dir.size);
        unsigned char* image = mapping_.get();
        // Held in 64 bits, since a high preferred base plus the image size can pass 4 GiB.
        const std::uint64_t preferredEnd = std::uint64_t(header_.imageBase) + imageSize_;
        std::uint64_t at = dir.rva;
        const std::uint64_t end = std::uint64_t(dir.rva) + dir.size;
        while (at < end) {
            if (end - at < sizeof(RelocationBlock))
                return Fail("truncated relocation block at RVA 0x%llx", Ull(at));
            const auto block = ReadAt<RelocationBlock>(image, at);
            // The minimum size guarantees that the walk moves forward, the even size keeps entries
            // whole, and the last test stops a block from running past the table.
            if (block.blockSize < sizeof(RelocationBlock) || block.blockSize % 2 != 0 ||
                block.blockSize > end - at)
                return Fail("relocation block at RVA 0x%llx has a bad size 0x%x", Ull(at), block.blockSize);
            // A block size of 12 leaves 4 bytes after the header, so two entries.
            for (std::uint64_t e = at + sizeof(RelocationBlock); e < at + block.blockSize; e += 2) {
                const auto entry = ReadAt<std::uint16_t>(image, e);
                const unsigned type = entry >> 12;
                // Type 0 entries pad a block to its alignment and change nothing.
                if (type == kRelocAbsolute) continue;
                if (type != kRelocHighLow) return Fail("unsupported relocation type %u", type);
                // For page 0x2000 and entry 0x3010, the type is 3 and the target RVA is 0x2010.
                const std::uint64_t target = std::uint64_t(block.pageRva) + (entry & 0xFFF);
                // Checks all four bytes of the pointer, not just its first.
                if (!Within(target, 4, imageSize_))
                    return Fail("relocation target RVA 0x%llx lies beyond the image", Ull(target));
                const auto value = ReadAt<std::uint32_t>(image, target);
                // Every address the linker fixed up points into the image (or
                // just past its end); anything else would hand the game a wild
                // pointer.
                if (value < header_.imageBase || value > preferredEnd)
                    return Fail("pointer 0x%x at RVA 0x%llx lies outside the image", value, Ull(target));
                WriteAt<std::uint32_t>(image, target, value + delta);
            }
            at += block.blockSize;
        }
        return true;
    }

    bool ReadExports() {
        const DataDirectory dir = header_.directories[kDirectoryExport];
        // An image without exports is still valid; FindExport then answers null for every name.
        if (dir.size == 0) return true;
        if (dir.size < sizeof(ExportDirectory) || !Within(dir.rva, dir.size, imageSize_))
            return Fail("export directory (RVA 0x%x, 0x%x bytes) out of range", dir.rva, dir.size);
        const unsigned char* image = mapping_.get();
        const auto ed = ReadAt<ExportDirectory>(image, dir.rva);
        // The counts are widened before multiplying, so a huge count cannot wrap to a small table
        // size.
        if (!Within(ed.functions, std::uint64_t(ed.functionCount) * 4, imageSize_))
            return Fail("export address table out of range");
        if (!Within(ed.names, std::uint64_t(ed.nameCount) * 4, imageSize_) ||
            !Within(ed.ordinals, std::uint64_t(ed.nameCount) * 2, imageSize_))
            return Fail("export name tables out of range");

        for (std::uint32_t i = 0; i < ed.nameCount; ++i) {
            const auto nameRva = ReadAt<std::uint32_t>(image, ed.names + std::uint64_t(i) * 4);
            if (nameRva >= imageSize_) return Fail("export name %u out of range", i);
            // The search stops at the end of the image, so the view built below has a known length
            // before the name is used.
            const void* nul = std::memchr(image + nameRva, 0, imageSize_ - nameRva);
            if (!nul) return Fail("export name %u is not terminated", i);
            const std::string_view name(reinterpret_cast<const char*>(image + nameRva),
                                        static_cast<const unsigned char*>(nul) - (image + nameRva));

            // The stored value indexes the address table directly. The ordinal base plays no part:
            // with base 1, a stored 0 still means the first address.
            const auto index = ReadAt<std::uint16_t>(image, ed.ordinals + std::uint64_t(i) * 2);
            if (index >= ed.functionCount)
                return Fail("export %.*s has a bad ordinal index %u", Len(name), name.data(), index);
            const auto rva = ReadAt<std::uint32_t>(image, ed.functions + std::uint64_t(index) * 4);
            if (rva >= imageSize_)
                return Fail("export %.*s (RVA 0x%x) lies beyond the image", Len(name), name.data(), rva);
            // A forwarder names another DLL's export; its RVA points at that text.
            const bool forwarded = rva >= dir.rva && rva - dir.rva < dir.size;
            // An RVA in the headers or in a gap has no section; the export is then not counted as
            // data.
            const SectionHeader* s = SectionAt(rva);
            const bool data = !forwarded && s && !(s->characteristics & (kSectionCode | kSectionExecute));
            // When a name occurs twice, the first entry stays. Code and forwarders are recorded
            // too, but marked so that FindExport refuses them.
            exports_.emplace(std::string(name), Image::Export{rva, data});
        }
        return true;
    }

    // The lower bound is tested before subtracting, so the unsigned difference cannot wrap.
    // Returns null when no section covers the RVA.
    const SectionHeader* SectionAt(std::uint64_t rva) const {
        for (const SectionHeader& s : sections_) {
            const std::uint64_t mapped = s.virtualSize ? s.virtualSize : s.rawSize;
            if (rva >= s.virtualAddress && rva - s.virtualAddress < mapped) return &s;
        }
        return nullptr;
    }

    // A range that starts in one section and runs into the next is refused, even when the two
    // touch.
    bool InSection(std::uint64_t rva, std::uint64_t length) const {
        const SectionHeader* s = SectionAt(rva);
        const std::uint64_t mapped = s ? (s->virtualSize ? s->virtualSize : s->rawSize) : 0;
        return s && Within(rva - s->virtualAddress, length, mapped);
    }

    // std::uint64_t may be unsigned long on a 64-bit host, whereas %llu and %llx want unsigned
    // long long.
    static unsigned long long Ull(std::uint64_t v) { return v; }
    // Gives the int precision that %.*s needs, and stops a very long export name from crowding out
    // the rest of the message.
    static int Len(std::string_view s) { return static_cast<int>(std::min<std::size_t>(s.size(), 64)); }

    std::span<const unsigned char> file_;
    std::string* error_;
    OptionalHeader32 header_{};
    std::uint64_t imageSize_ = 0;
    std::uint64_t sectionTable_ = 0;
    unsigned sectionCount_ = 0;
    bool relocsStripped_ = false;
    // In ascending address order, as ReadSections enforces.
    std::vector<SectionHeader> sections_;
    // Owns the image block from Map until Run hands it over.
    std::unique_ptr<unsigned char, LowBlockDeleter> mapping_;
    std::map<std::string, Image::Export, std::less<>> exports_;
};

// The Image keeps no reference to the file bytes, so the caller may drop them once this returns.
std::unique_ptr<Image> Image::FromBytes(std::span<const unsigned char> file, std::string* error) {
    return ImageParser(file, error).Run();
}

std::unique_ptr<Image> Image::Load(const std::string& hostPath, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Image> {
        if (error) *error = hostPath + ": " + why;
        return nullptr;
    };
    // The error-code overloads turn file system failures into a message instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(hostPath, ec)) return fail("no such file");
    const std::uintmax_t size = std::filesystem::file_size(hostPath, ec);
    if (ec) return fail("cannot read its size");
    // Tested before the buffer is made, so an oversized file costs no memory.
    if (size > kMaxFileSize) return fail("file too large for a data library");
    std::vector<unsigned char> bytes(size);
    std::ifstream in(hostPath, std::ios::binary);
    // A file that has shrunk since its size was taken fails here as a short read. An empty one
    // passes and is refused by ReadHeaders.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail("cannot read the file");
    // Collected separately so that the path can be put in front of the parser's reason.
    std::string why;
    std::unique_ptr<Image> image = FromBytes(bytes, &why);
    if (!image) return fail(why);
    return image;
}

// Addresses handed out by FindExport point into this block and end with the Image.
Image::~Image() { LowFree(base_); }

// The map's transparent comparison lets a string_view be looked up without building a string.
void* Image::FindExport(std::string_view name) const {
    const auto it = exports_.find(name);
    if (it == exports_.end() || !it->second.data) return nullptr;
    return base_ + it->second.rva;
}

} // namespace platform::pe
