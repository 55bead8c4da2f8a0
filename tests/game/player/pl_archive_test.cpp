// Player model and motion archives from the demo-data writer: registration by
// id (first loaded wins, out-of-range ids converted but not registered),
// release, conversion once, and malformed archives refused whole.
#include "src/player/pl_archive.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <cstring>

namespace playertest {
namespace {

using demodata::Bytes;
using demodata::kFigureHead;
using demodata::kFigureHips;
using demodata::kFigureLeftLeg;
using demodata::kFigureTorso;

class ArchiveTest : public PlayerTest {
protected:
    void PutModels(const std::string& name, const std::vector<demodata::ModelArchiveEntry>& entries) {
        Put(name, demodata::PrsCompress(demodata::PlayerModelArchive(entries)));
    }
    void PutMotions(const std::string& name, const std::vector<demodata::MotionArchiveEntry>& entries) {
        Put(name, demodata::PrsCompress(demodata::PlayerMotionArchive(entries, kMotions)));
    }
    bool AllModelSlotsEmpty() const {
        for (const PlayerModelSlot& s : PlayerModelTable)
            if (s.object) return false;
        return true;
    }
    const std::vector<demodata::FigureMotion> kMotions = {{31, 0x1000, 0.5f}, {9, 0x2000, 1.0f}};
};

TEST_F(ArchiveTest, ModelEntriesRegisterByIdAndAreConvertedInPlace) {
    PutModels("AMDL.PRS", {{5, kFigureHips}, {5, kFigureTorso}, {600, kFigureHead}, {7, -1}, {531, kFigureLeftLeg}});
    void* archive = LoadPlayerModelFile("AMDL.PRS");
    ASSERT_NE(archive, nullptr);
    const qzObject* hips = PlayerModelTable[5].object;
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(hips->pos[1], 6.0f);
    ASSERT_NE(hips->child.get(), nullptr);
    const qzObject* torso = hips->child.get();
    // The head (id 600, not registered) is converted all the same.
    EXPECT_EQ(torso->child->pos[1], 3.0f);
    EXPECT_EQ(torso->sibling->pos[0], -1.5f);
    EXPECT_EQ(PlayerModelTable[7].object, nullptr);
    EXPECT_EQ(PlayerModelTable[531].object, torso->sibling.get());
    EXPECT_EQ(PlayerModelTable[5].id, 5);
    ReleasePlayerModelFile(archive);
    EXPECT_TRUE(AllModelSlotsEmpty());
    EXPECT_EQ(MemBlockMark(archive), kBlockMarkFreed);
}

TEST_F(ArchiveTest, FirstLoadedWinsAndOnlyItsReleaseEmptiesTheSlot) {
    PutModels("AMDL.PRS", {{5, kFigureHips}, {9, -1}});
    PutModels("BMDL.PRS", {{5, kFigureTorso}, {9, kFigureHead}});
    void* a = LoadPlayerModelFile("AMDL.PRS");
    void* b = LoadPlayerModelFile("BMDL.PRS");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const qzObject* fromA = PlayerModelTable[5].object;
    EXPECT_EQ(fromA->pos[1], 6.0f);
    // An entry without data left slot 9 for the later archive.
    ASSERT_NE(PlayerModelTable[9].object, nullptr);
    EXPECT_EQ(PlayerModelTable[9].object->pos[1], 3.0f);
    ReleasePlayerModelFile(b);
    EXPECT_EQ(PlayerModelTable[5].object, fromA);
    EXPECT_EQ(PlayerModelTable[9].object, nullptr);
    PutModels("CMDL.PRS", {{5, kFigureTorso}});
    void* c = LoadPlayerModelFile("CMDL.PRS");
    ReleasePlayerModelFile(a);
    // Not refilled from the archive still loaded.
    EXPECT_EQ(PlayerModelTable[5].object, nullptr);
    ReleasePlayerModelFile(c);
}

// Points entry `entry` of an archive image at `offset` (high byte first).
void SetOffset(Bytes& bytes, int entry, std::uint32_t offset) {
    for (int i = 0; i < 4; ++i)
        bytes.at(static_cast<std::size_t>(8 * entry + 4 + i)) = static_cast<unsigned char>(offset >> (24 - 8 * i));
}

TEST_F(ArchiveTest, MalformedArchivesAreRefusedWhole) {
    // A blank node (no model, child or sibling) appended at the very end.
    Bytes good = demodata::PlayerModelArchive({{5, kFigureHips}, {6, kFigureTorso}});
    const auto end = static_cast<std::uint32_t>(good.size());
    good.resize(good.size() + 52, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    std::vector<Case> cases;
    cases.push_back({"no end mark", Bytes(good.begin(), good.begin() + 16), false});
    Bytes atEnd = good;
    SetOffset(atEnd, 1, end);
    cases.push_back({"last node ends with the block", atEnd, true});
    Bytes beyond = good;
    SetOffset(beyond, 1, end + 4);
    cases.push_back({"node past the end", beyond, false});
    Bytes huge = good;
    SetOffset(huge, 1, 0xFFFFFFF0u);
    cases.push_back({"offset near 4 GiB", huge, false});
    Bytes inTable = good;
    SetOffset(inTable, 1, 16);
    cases.push_back({"node in the entry table", inTable, false});
    Bytes unaligned = good;
    SetOffset(unaligned, 1, end - 2);
    cases.push_back({"node not on a word", unaligned, false});
    for (const Case& c : cases) {
        Put("BAD.PRS", demodata::PrsCompress(c.bytes));
        void* archive = LoadPlayerModelFile("BAD.PRS");
        EXPECT_EQ(archive != nullptr, c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(AllModelSlotsEmpty()) << c.what;
        }
        ReleasePlayerModelFile(archive);
    }
    EXPECT_EQ(LoadPlayerModelFile("MISSING.PRS"), nullptr);
    EXPECT_EQ(LoadPlayerMotionFile("MISSING.PRS"), nullptr);
}

TEST_F(ArchiveTest, AMotionSharedByTwoEntriesIsConvertedOnce) {
    PutMotions("AMTN.PRS", {{10, 5, 0}, {11, 5, 0}, {12, 5, 1}, {300, 5, 1}, {13, 5, -1}});
    void* archive = LoadPlayerMotionFile("AMTN.PRS");
    ASSERT_NE(archive, nullptr);
    const qzMotion* m = PlayerMotionTable[10].motion;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(PlayerMotionTable[11].motion, m);
    EXPECT_EQ(PlayerMotionTable[10].nodes, 5);
    EXPECT_EQ(PlayerMotionTable[13].motion, nullptr);
    EXPECT_EQ(m->frameCount, 31);
    EXPECT_EQ(m->channelFlags, 0x3);
    EXPECT_EQ(m->elementInfo & 0xF, 2);
    // The hips' position keys and the left leg's angle keys read as written.
    const auto* table = static_cast<const std::uint32_t*>(m->keyData.get());
    const auto* hipsPos = reinterpret_cast<const qzMotionKeyVec*>(static_cast<std::uintptr_t>(table[0]));
    EXPECT_EQ(table[2], 3u);
    EXPECT_EQ(hipsPos[1].frame, 15u);
    EXPECT_EQ(hipsPos[1].v[1], 6.5f);
    const std::uint32_t* leg = table + 4 * kFigureLeftLeg;
    const auto* legAng = reinterpret_cast<const qzMotionKeyAng*>(static_cast<std::uintptr_t>(leg[1]));
    EXPECT_EQ(legAng[1].ang[0], 0x1000);
    EXPECT_EQ(legAng[0].ang[0], -0x1000);
    // The second motion, reached through an out-of-range id too, also once.
    EXPECT_EQ(PlayerMotionTable[12].motion->frameCount, 9);
    ReleasePlayerMotionFile(archive);
    EXPECT_EQ(PlayerMotionTable[10].motion, nullptr);
    EXPECT_EQ(PlayerMotionTable[12].nodes, 0);
}

TEST_F(ArchiveTest, TheCommonMotionsAreRegisteredFirst) {
    ExitPlayerSystem();
    PutMotions("PLCOMMTN.PRS", {{250, 5, 0}});
    PutMotions("XMTN.PRS", {{250, 5, 1}, {251, 5, 1}});
    InitPlayerSystem();
    ASSERT_NE(PlayerMotionTable[250].motion, nullptr);
    const qzMotion* common = PlayerMotionTable[250].motion;
    void* own = LoadPlayerMotionFile("XMTN.PRS");
    EXPECT_EQ(PlayerMotionTable[250].motion, common);
    EXPECT_EQ(PlayerMotionTable[251].motion->frameCount, 9);
    ReleasePlayerMotionFile(own);
    EXPECT_EQ(PlayerMotionTable[250].motion, common);
    // A new stage clears the tables but keeps the common archive loaded.
    InitPlayerSystem();
    EXPECT_EQ(PlayerMotionTable[250].motion, nullptr);
    ExitPlayerSystem();
    InitPlayerSystem();
    EXPECT_NE(PlayerMotionTable[250].motion, nullptr);
}

TEST_F(ArchiveTest, TruncatedMotionArchiveIsRefused) {
    Bytes good = demodata::PlayerMotionArchive({{10, 5, 0}, {11, 5, 1}}, kMotions);
    Put("CUT.PRS", demodata::PrsCompress(Bytes(good.begin(), good.begin() + 20)));
    EXPECT_EQ(LoadPlayerMotionFile("CUT.PRS"), nullptr);
    Put("HALF.PRS", demodata::PrsCompress(Bytes(good.begin(), good.begin() + 40)));
    EXPECT_EQ(LoadPlayerMotionFile("HALF.PRS"), nullptr);
    EXPECT_EQ(PlayerMotionTable[10].motion, nullptr);
}

// Entry 0's node names, as its sibling, offset 8: entry 1 of the table. The
// walk converts that "node" in place, which turns entry 1's offset back into
// a value past the archive; entry 1 is then left out (its word made null)
// instead of being followed gigabytes away, and entry 0 still loads.
TEST_F(ArchiveTest, AnEntryOverwrittenByAConvertedRecordIsLeftOut) {
    constexpr std::size_t kNode = 56;
    const std::size_t first = 24, second = first + kNode;
    Bytes file(second + kNode, 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    put(0, 5);
    put(4, first);
    put(8, 6);
    put(12, second);
    put(16, 0xFFFFFFFFu);
    put(first + 48, 8); // the sibling link of entry 0's node
    Put("BADMDL.PRS", demodata::PrsCompress(file));
    void* archive = LoadPlayerModelFile("BADMDL.PRS");
    ASSERT_NE(archive, nullptr);
    EXPECT_NE(PlayerModelTable[5].object, nullptr);
    EXPECT_EQ(PlayerModelTable[6].object, nullptr);
    std::uint32_t entryWord = 1;
    std::memcpy(&entryWord, static_cast<const unsigned char*>(archive) + 12, sizeof entryWord);
    EXPECT_EQ(entryWord, 0u) << "entry 1 left out";
    ReleasePlayerModelFile(archive);
    EXPECT_TRUE(AllModelSlotsEmpty());
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// A record converted in place can reach into the entry table (as above) and
// rewrite an id or the end mark after its entry was registered: the release
// still empties every slot that points into the archive, so none is left
// pointing into freed memory.
TEST_F(ArchiveTest, ReleaseEmptiesSlotsWhoseEntriesWereRewritten) {
    struct Row {
        const char* what;
        std::size_t at;       // byte of the loaded entry table rewritten
        std::uint32_t value;
    } rows[] = {{"entry 0's id", 0, 200}, {"entry 1's id", 8, 0xFFFFFFFFu}, {"entry 0's id made the end", 0, 0xFFFFFFFFu}};
    for (const Row& row : rows) {
        PutMotions("AMTN.PRS", {{10, 5, 0}, {11, 5, 1}});
        void* archive = LoadPlayerMotionFile("AMTN.PRS");
        ASSERT_NE(archive, nullptr) << row.what;
        ASSERT_NE(PlayerMotionTable[10].motion, nullptr) << row.what;
        ASSERT_NE(PlayerMotionTable[11].motion, nullptr) << row.what;
        std::memcpy(static_cast<unsigned char*>(archive) + row.at, &row.value, sizeof row.value);
        ReleasePlayerMotionFile(archive);
        EXPECT_EQ(PlayerMotionTable[10].motion, nullptr) << row.what;
        EXPECT_EQ(PlayerMotionTable[11].motion, nullptr) << row.what;
        EXPECT_EQ(PlayerMotionTable[10].nodes, 0) << row.what;
    }
    PutModels("AMDL.PRS", {{5, kFigureHips}, {6, kFigureHead}});
    void* models = LoadPlayerModelFile("AMDL.PRS");
    ASSERT_NE(models, nullptr);
    ASSERT_NE(PlayerModelTable[6].object, nullptr);
    const std::uint32_t end = 0xFFFFFFFFu;
    std::memcpy(static_cast<unsigned char*>(models) + 8, &end, sizeof end); // entry 1 now reads as the end
    ReleasePlayerModelFile(models);
    EXPECT_TRUE(AllModelSlotsEmpty());
}

} // namespace
} // namespace playertest
