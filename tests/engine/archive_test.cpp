// .pak archives: the writer's layout, look-up by key and by path, extraction,
// byte order, filters, and damaged or hostile archives. Fixtures come from the
// engine's own archive writer.
#include "engine/IO/Archive.h"
#include "tests/engine/game_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Magic::IO::Archive;
using Magic::IO::ArchiveEntry;
using Magic::IO::ArchiveFilter;
using Bytes = std::vector<unsigned char>;

namespace {
// The stream header takes 37 bytes: the flag at 0, 32 tag bytes from 1 and one number at 33. Five
// four-byte numbers fill 37 to 56, so the table starts at 57 with its own entry count.
constexpr std::size_t kTableStart = 37 + 20; // stream header and the five header numbers

// Copies with memcpy because offsets such as 33 and 57 are not four-byte aligned. The value comes
// out in the host's byte order, and nothing is range-checked, so four bytes must exist from `at`
// on.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// Overwrites in place, so the image keeps its length and the offsets worked out for the unpatched
// archive still hold.
void PutU32At(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

// The same archive with flag 0 and every number stored high byte first.
Bytes ToBigEndian(Bytes b) {
    // Works on the by-value copy `b`; the caller's image stays as it was.
    auto swapAt = [&b](std::size_t at) { std::reverse(b.begin() + at, b.begin() + at + 4); };
    b[0] = 0;
    swapAt(33);
    for (int i = 0; i < 5; ++i) swapAt(37 + 4 * i);
    std::size_t at = kTableStart;
    // Each number is read before its bytes are swapped, because the walk needs the host-order
    // value. Read afterwards, a count of 3 would come out as 0x03000000.
    const std::uint32_t count = U32At(b, at);
    swapAt(at);
    at += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        // An entry starts with two length-prefixed strings, the key and then the member path. Just
        // their lengths are swapped, since characters are single bytes.
        for (int s = 0; s < 2; ++s) {
            const std::uint32_t n = U32At(b, at);
            swapAt(at);
            at += 4 + n;
        }
        // The size and the stored size close the entry. Member data after the table has no byte
        // order and stays untouched.
        swapAt(at);
        swapAt(at + 4);
        at += 8;
    }
    return b;
}

// Replaces the first occurrence of `from` with `to` (same length).
void Patch(Bytes& b, const std::string& from, const std::string& to) {
    // Equal lengths matter: a longer `to` would overwrite the bytes that follow and a shorter one
    // would leave part of `from` behind. The assertion returns from this helper before anything is
    // copied if nothing matches, but the calling test carries on.
    auto it = std::search(b.begin(), b.end(), from.begin(), from.end());
    ASSERT_NE(it, b.end()) << from;
    std::copy(to.begin(), to.end(), it);
}

// The length comes from the entry, so contents need no terminator and an empty member gives an
// empty string.
std::string Data(const ArchiveEntry& e) { return std::string(reinterpret_cast<char*>(e.data), e.size); }

// Fixture for the archive tests. Names passed to the archive resolve inside the test's own folder,
// which is why "pics.pak" can be read back as dir / "pics.pak".
class EngineArchive : public GameFolderTest {
protected:
    // src/pics: a picture, a hidden file, and a sub-folder with an empty file and a text.
    void WriteSourceTree() {
        // The lengths matter to later totals: 11 + 0 + 3 = 14 without the hidden file, whose
        // single byte would make it 15.
        dir.Write("src/pics/Title.DDS", "title-bytes");
        dir.Write("src/pics/.hidden", "h");
        dir.Write("src/pics/sub/Empty.bin", "");
        dir.Write("src/pics/sub/Tip.txt", "tip");
    }

    // The source tree packed by the engine's writer into pics.pak.
    Bytes PackPictures() {
        WriteSourceTree();
        Archive writer;
        writer.AddDirectory("src\\pics\\", Archive::kRecurse);
        // A non-fatal check, because googletest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(writer.Save("pics.pak"));
        return testsupport::ReadFile(dir / "pics.pak");
    }

    // Keeps the order in which the directory lists its entries, so tests can compare order as well
    // as names. The directory is dereferenced unchecked: open the archive or add something to it
    // first.
    static std::vector<std::string> Paths(const Archive& archive) {
        std::vector<ArchiveEntry> entries;
        archive.GetDirectory()->ListEntries(&entries);
        std::vector<std::string> paths;
        for (const ArchiveEntry& e : entries) paths.push_back(e.path);
        return paths;
    }

    // A refused archive has a directory object with nothing in it, unlike an archive that was
    // never filled, whose directory is null.
    static void ExpectEmpty(const Archive& archive) {
        ASSERT_NE(archive.GetDirectory(), nullptr);
        EXPECT_EQ(archive.GetDirectory()->GetEntryCount(), 0);
        EXPECT_TRUE(archive.GetDirectory()->GetEntries().empty());
        EXPECT_FALSE(archive.GetDirectory()->Find("pics\\title.dds", nullptr));
    }
};
} // namespace

TEST_F(EngineArchive, WriterLayout) {
    const Bytes b = PackPictures();
    ASSERT_GE(b.size(), kTableStart + 4);
    // Flag 1 marks numbers stored low byte first; ToBigEndian sets it to 0 for the other order.
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1])), "pak");
    // The tag field runs to offset 32, so the rest of it after "pak" must be zero and not leftover
    // memory.
    EXPECT_TRUE(std::all_of(b.begin() + 4, b.begin() + 33, [](unsigned char c) { return c == 0; }));
    EXPECT_EQ(U32At(b, 33), 0u);
    EXPECT_EQ(U32At(b, 37), 3u);  // entries
    // 11 bytes of title, 0 of the empty file and 3 of the tip. The hidden file is left out because
    // the flag for it was not given.
    EXPECT_EQ(U32At(b, 41), 14u); // total size
    EXPECT_EQ(U32At(b, 45), 14u); // total stored size
    EXPECT_EQ(U32At(b, 49), 0u);
    EXPECT_EQ(U32At(b, 53), 0u);
    // The entry count again, this time as the first number of the table.
    EXPECT_EQ(U32At(b, 57), 3u);
    // The key is the source path in lower case with backslashes. It is 18 characters long, so it
    // fills offsets 65 to 82.
    const std::string key = "src\\pics\\title.dds";
    EXPECT_EQ(U32At(b, 61), key.size());
    EXPECT_EQ(std::string(b.begin() + 65, b.begin() + 65 + key.size()), key);
    const std::string tail = "title-bytestip"; // the members' bytes in table order, at the end
    // The empty member adds nothing between the other two, so the last 14 bytes are the title
    // directly followed by the tip.
    EXPECT_EQ(std::string(b.end() - tail.size(), b.end()), tail);
}

TEST_F(EngineArchive, FindsMembersByKeyAndByPath) {
    PackPictures();
    std::unique_ptr<Archive> archive(Magic::IO::CreateArchive());
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->OpenFile("PICS.PAK"));
    const auto& dir = *archive->GetDirectory();
    EXPECT_EQ(dir.GetEntryCount(), 3);
    EXPECT_EQ(dir.GetTotalSize(), 14);
    EXPECT_EQ(dir.GetTotalStoredSize(), 14);
    EXPECT_EQ(dir.GetReservedNumber(), 0);
    // A folder's own files come before those of its sub-folders. Member paths start at the packed
    // folder's name, so the leading "src" appears in the keys alone.
    EXPECT_EQ(Paths(*archive),
              (std::vector<std::string>{"pics\\title.dds", "pics\\sub\\empty.bin", "pics\\sub\\tip.txt"}));

    struct Case {
        const char* name;
        const char* content; // null: not found
    } cases[] = {
        {"SRC/Pics//Title.dds", "title-bytes"}, // the key, any case and separator
        {"Pics/Sub/TIP.txt", "tip"},            // the member path
        {"/pics/sub/tip.txt", "tip"},           // one leading separator dropped
        {"\\\\pics\\sub\\tip.txt", "tip"},      // a run of them counts as one
        {"pics\\sub\\empty.bin", ""},           // stored size 0
        {"tip.txt", nullptr},
        {"sub\\tip.txt", nullptr},
        {"", nullptr},
    };
    // A name has to match a whole key or a whole member path; a trailing part such as
    // "sub\tip.txt" finds nothing.
    for (const Case& c : cases) {
        ArchiveEntry e;
        ASSERT_EQ(dir.Find(c.name, &e), c.content != nullptr) << c.name;
        if (!c.content) continue;
        EXPECT_EQ(Data(e), c.content) << c.name;
        EXPECT_EQ(e.size, e.storedSize);
        // Holds for the empty member too: its data pointer is set although its size is 0.
        EXPECT_NE(e.data, nullptr);
    }
    EXPECT_FALSE(dir.Find(nullptr, nullptr));
}

TEST_F(EngineArchive, AddDirectoryFlagsAndSingleFiles) {
    WriteSourceTree();
    Archive flat;
    // Without flags neither the hidden file nor the sub-folder is taken. The missing trailing
    // separator makes no difference to the member path.
    flat.AddDirectory("src/pics", 0);
    EXPECT_EQ(Paths(flat), (std::vector<std::string>{"pics\\title.dds"}));

    Archive all;
    all.AddDirectory("src/pics", Archive::kRecurse | Archive::kIncludeHidden);
    EXPECT_EQ(Paths(all), (std::vector<std::string>{"pics\\.hidden", "pics\\title.dds", "pics\\sub\\empty.bin",
                                                    "pics\\sub\\tip.txt"}));

    Archive files;
    const char* const list[] = {"src\\pics\\Title.DDS", "missing.bin", "src/pics/sub/Tip.txt"};
    // A null list and a negative count are both ignored, and neither brings a directory into
    // being.
    files.AddFiles(nullptr, 3);
    files.AddFiles(list, -1);
    EXPECT_EQ(files.GetDirectory(), nullptr);
    // The missing file is skipped without stopping the list. Files added singly are stored under
    // their bare name, so "title.dds" has no "pics" in front.
    files.AddFiles(list, 3);
    EXPECT_EQ(Paths(files), (std::vector<std::string>{"title.dds", "tip.txt"}));
    EXPECT_EQ(files.GetDirectory()->GetEntryCount(), 2);
    EXPECT_EQ(files.GetDirectory()->GetTotalSize(), 14);
    EXPECT_FALSE(files.AddFile(""));
    EXPECT_FALSE(files.AddFile(nullptr));
}

TEST_F(EngineArchive, HighByteFirstArchivesReadTheSame) {
    const Bytes little = PackPictures();
    const Bytes big = ToBigEndian(little);
    // Guards the test itself: if the conversion changed nothing, the comparison below would prove
    // nothing.
    ASSERT_NE(big, little);
    Archive a, b;
    ASSERT_TRUE(a.OpenMemory(little.data(), static_cast<std::int64_t>(little.size())));
    ASSERT_TRUE(b.OpenMemory(big.data(), static_cast<std::int64_t>(big.size())));
    const auto& ea = a.GetDirectory()->GetEntries();
    const auto& eb = b.GetDirectory()->GetEntries();
    ASSERT_EQ(ea.size(), eb.size());
    // Matching keys and paths show that the string lengths were turned round; matching data shows
    // the same for the sizes, which decide where each member's bytes lie.
    for (std::size_t i = 0; i < ea.size(); ++i) {
        EXPECT_EQ(ea[i].key, eb[i].key);
        EXPECT_EQ(ea[i].path, eb[i].path);
        EXPECT_EQ(Data(ea[i]), Data(eb[i]));
    }
    EXPECT_EQ(b.GetDirectory()->GetEntryCount(), 3);
    EXPECT_EQ(b.GetDirectory()->GetTotalSize(), 14);
}

TEST_F(EngineArchive, TagIsNotChecked) {
    Bytes b = PackPictures();
    // Covers offsets 1 to 32, as the end of the range is exclusive; the number at 33 keeps its
    // value.
    std::fill(b.begin() + 1, b.begin() + 33, 'T'); // 32 characters, no NUL
    Archive archive;
    EXPECT_TRUE(archive.OpenMemory(b.data(), static_cast<std::int64_t>(b.size())));
    EXPECT_EQ(archive.GetDirectory()->GetEntryCount(), 3);
}

TEST_F(EngineArchive, EveryTruncationIsRefusedCleanly) {
    const Bytes full = PackPictures();
    Archive archive;
    // Starts at 1 because an empty image is refused earlier and leaves the directory null, which
    // ExpectEmpty would reject. One archive object serves all rounds, so a failed open must also
    // leave nothing behind for the next.
    for (std::size_t n = 1; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + n); // exactly n bytes, so overreads show
        EXPECT_FALSE(archive.OpenMemory(cut.data(), static_cast<std::int64_t>(n))) << n;
        ExpectEmpty(archive);
    }
    dir.Write("cut.pak", Bytes(full.begin(), full.end() - 1));
    EXPECT_FALSE(archive.OpenFile("cut.pak"));
    ExpectEmpty(archive);
}

TEST_F(EngineArchive, HostileNumbersAreRefused) {
    const Bytes full = PackPictures();
    // With the first key of 18 characters and its path of 14, the offsets are 61 for the key
    // length, 83 for the path length, 101 for the size and 105 for the stored size.
    const std::size_t firstKeyLength = kTableStart + 4;
    const std::size_t firstKey = U32At(full, firstKeyLength);
    const std::size_t firstPathLength = firstKeyLength + 4 + firstKey;
    const std::size_t firstSize = firstPathLength + 4 + U32At(full, firstPathLength);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    } cases[] = {
        {"entry count", kTableStart, 0xFFFFFFFFu},
        {"entry count just past the table", kTableStart, 4},
        {"key length", firstKeyLength, 0xFFFFFFF0u},
        {"path length", firstPathLength, 0x7FFFFFFFu},
        {"stored size", firstSize + 4, 0x7FFFFFFFu},
        {"stored size above INT_MAX", firstSize + 4, 0x80000000u},
        {"size above stored size", firstSize, 12},
    };
    // The values aim at different checks. A count of 4 makes member bytes pass for a fourth entry.
    // A key length of 0xFFFFFFF0 added to offset 65 would wrap to 49 in 32 bits. Size 12 exceeds
    // the 11 bytes stored.
    for (const Case& c : cases) {
        // Starts again from the good image, so exactly one number is wrong in each round.
        Bytes b = full;
        PutU32At(b, c.at, c.value);
        Archive archive;
        EXPECT_FALSE(archive.OpenMemory(b.data(), static_cast<std::int64_t>(b.size()))) << c.what;
        ExpectEmpty(archive);
    }
}

TEST_F(EngineArchive, MissingFileAndNoData) {
    Archive archive;
    EXPECT_FALSE(archive.OpenFile(nullptr));
    EXPECT_FALSE(archive.OpenFile(""));
    EXPECT_FALSE(archive.OpenMemory(nullptr, 10));
    const char one = 1;
    EXPECT_FALSE(archive.OpenMemory(&one, 0));
    // Must stand before the next open: unusable arguments leave the directory null, while trying a
    // missing file creates an empty one.
    EXPECT_EQ(archive.GetDirectory(), nullptr);
    EXPECT_FALSE(archive.OpenFile("missing.pak"));
    ExpectEmpty(archive);
    EXPECT_FALSE(archive.Save(""));
    EXPECT_FALSE(archive.ExtractAll(""));
}

TEST_F(EngineArchive, ExtractAllWritesEveryMember) {
    PackPictures();
    Archive archive;
    ASSERT_TRUE(archive.OpenFile("pics.pak"));
    // Neither "Out" nor "x" exists yet; extraction creates the whole chain, including the members'
    // own folders.
    ASSERT_TRUE(archive.ExtractAll("Out\\x"));
    // Members land under their stored lower-case path, not under the source's "Title.DDS".
    EXPECT_EQ(testsupport::ReadFile(dir / "Out/x/pics/title.dds"), (Bytes{'t', 'i', 't', 'l', 'e', '-', 'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(testsupport::ReadFile(dir / "Out/x/pics/sub/tip.txt"), (Bytes{'t', 'i', 'p'}));
    EXPECT_TRUE(fs::is_regular_file(dir / "Out/x/pics/sub/empty.bin"));
    EXPECT_EQ(fs::file_size(dir / "Out/x/pics/sub/empty.bin"), 0u);

    Archive none;
    // An archive that was never opened or filled has nothing to extract and reports failure.
    EXPECT_FALSE(none.ExtractAll("Out"));
}

TEST_F(EngineArchive, MembersLeadingOutOfTheFolderAreRefused) {
    // The folder name has two characters, as has each replacement below, so patching leaves every
    // length and offset in the table valid.
    dir.Write("src/zz/evil.txt", "evil");
    dir.Write("src/zz/good.txt", "good");
    Archive writer;
    writer.AddDirectory("src/zz", 0);
    ASSERT_TRUE(writer.Save("evil.pak"));
    const Bytes clean = testsupport::ReadFile(dir / "evil.pak");

    for (const std::string& bad : {std::string(".."), std::string("\\z"), std::string("c:")}) {
        Bytes b = clean;
        // The member path (after its length), not the key that ends the same way.
        const std::string lengthPrefix("\x0b\0\0\0", 4);
        // "zz\evil.txt" has 11 characters, hence the length 0x0b. The key has 15, so the prefix
        // cannot match there. The explicit 4 keeps the three NUL bytes in the prefix string.
        Patch(b, lengthPrefix + "zz\\evil.txt", lengthPrefix + bad + "\\evil.txt");
        Archive archive;
        // One bad member does not spoil the archive: it opens, and the other member stays usable.
        ASSERT_TRUE(archive.OpenMemory(b.data(), static_cast<std::int64_t>(b.size()))) << bad;
        const auto& dir_ = *archive.GetDirectory();
        EXPECT_FALSE(dir_.Find((bad + "\\evil.txt").c_str(), nullptr)) << bad;
        EXPECT_FALSE(dir_.Find("src\\zz\\evil.txt", nullptr)) << bad; // not by its key either
        EXPECT_TRUE(dir_.Find("zz\\good.txt", nullptr)) << bad;

        // Clears the previous round's output, which could otherwise satisfy the check for
        // good.txt.
        fs::remove_all(dir / "out");
        // Failure is reported, yet the good member is still written. The two-level target gives
        // ".." somewhere visible to land: out/evil.txt.
        EXPECT_FALSE(archive.ExtractAll("out\\deep")) << bad;
        EXPECT_TRUE(fs::exists(dir / "out/deep/zz/good.txt")) << bad;
        EXPECT_FALSE(fs::exists(dir / "out/evil.txt")) << bad;
        EXPECT_FALSE(fs::exists(dir / "out/deep/evil.txt")) << bad;
        EXPECT_FALSE(fs::exists(dir / "out/deep/c:")) << bad;
    }

    // The writer does not make such archives in the first place.
    dir.Write("dots/..", "");
    Archive writer2;
    EXPECT_FALSE(writer2.AddFile("src/zz/.."));
}

TEST_F(EngineArchive, OpenedArchiveSavesWholeWithAddedFiles) {
    PackPictures();
    dir.Write("Extra.bin", "extra");
    Archive archive;
    ASSERT_TRUE(archive.OpenFile("pics.pak"));
    ASSERT_TRUE(archive.AddFile("Extra.bin"));
    // Saves the members that came from pics.pak together with the added file, not just the
    // addition.
    ASSERT_TRUE(archive.Save("both.pak"));

    Archive again;
    ASSERT_TRUE(again.OpenFile("both.pak"));
    EXPECT_EQ(again.GetDirectory()->GetEntryCount(), 4);
    // The 14 bytes of the original members plus 5 for "extra".
    EXPECT_EQ(again.GetDirectory()->GetTotalSize(), 19);
    const char* const expected[][2] = {{"pics\\title.dds", "title-bytes"},
                                       {"pics\\sub\\empty.bin", ""},
                                       {"pics\\sub\\tip.txt", "tip"},
                                       {"extra.bin", "extra"}};
    for (const auto& [name, content] : expected) {
        ArchiveEntry e;
        ASSERT_TRUE(again.GetDirectory()->Find(name, &e)) << name;
        EXPECT_EQ(Data(e), content) << name;
    }
}

namespace {
// Flips every byte; counts what it produced and released.
class XorFilter : public ArchiveFilter {
public:
    bool Apply(const unsigned char* data, std::size_t size, unsigned char** output,
               std::size_t* outputSize) override {
        // The buffer belongs to the filter: the archive hands it back through Release, which must
        // match this new[] with delete[].
        auto* out = new unsigned char[size];
        for (std::size_t i = 0; i < size; ++i) out[i] = data[i] ^ 0xFF;
        *output = out;
        *outputSize = size;
        ++produced;
        return true;
    }
    void Release(unsigned char* output) override {
        delete[] output;
        ++released;
    }
    int produced = 0;
    int released = 0;
};

// Produces nothing; the bytes pass on unchanged.
class PassFilter : public ArchiveFilter {
public:
    // Returning false means there is no output, so the output arguments stay unset and Release
    // must not be called.
    bool Apply(const unsigned char*, std::size_t, unsigned char**, std::size_t*) override { return false; }
    void Release(unsigned char*) override { ADD_FAILURE() << "nothing to release"; }
};
} // namespace

TEST_F(EngineArchive, FiltersTransformTheWholeImage) {
    WriteSourceTree();
    // Declared before the archives that receive their addresses, so the filters are destroyed
    // after them.
    XorFilter flip;
    PassFilter pass;
    Archive writer;
    // A null filter is ignored, so the count below is 2 and not 3.
    writer.AddFilter(nullptr);
    writer.AddFilter(&pass);
    writer.AddFilter(&flip);
    EXPECT_EQ(writer.GetFilterCount(), 2);
    writer.AddDirectory("src/pics", Archive::kRecurse);
    ASSERT_TRUE(writer.Save("flipped.pak"));
    // The flag byte 0x01 flipped gives 0xFE: the header goes through the filters too, not just the
    // members.
    EXPECT_EQ(testsupport::ReadFile(dir / "flipped.pak")[0], 0xFE);

    Archive plain;
    EXPECT_FALSE(plain.OpenFile("flipped.pak"));

    Archive reader;
    // Flipping twice restores the original, so the same filter decodes what it encoded. The
    // opposite order to the writer's has no effect on the bytes here, as `pass` changes nothing.
    reader.AddFilter(&flip);
    reader.AddFilter(&pass);
    ASSERT_TRUE(reader.OpenFile("flipped.pak"));
    ArchiveEntry e;
    ASSERT_TRUE(reader.GetDirectory()->Find("pics/sub/tip.txt", &e));
    EXPECT_EQ(Data(e), "tip");
    // One run for the save and one for the open, counted on the shared object; `plain` had no
    // filters. Equal counts show that each buffer was given back.
    EXPECT_EQ(flip.produced, 2);
    EXPECT_EQ(flip.released, 2);
    reader.RemoveFilter();
    reader.RemoveFilter();
    // One removal more than there are filters: it does nothing and the count stays at 0.
    reader.RemoveFilter();
    EXPECT_EQ(reader.GetFilterCount(), 0);
}
