// The treasure hunters' loaders and task: files by costume, alternates and
// upgrade words, the deformers from the character's own archive, the bat's
// wing overlay and the release.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/effect/model_deformer.h"
#include "src/figure/characters.h"
#include "src/player/pl_archive.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <cstring>

namespace playertest {
namespace {

using demodata::kFigureHips;
using demodata::kFigureTorso;

// Packs small model and motion archives, stores them under the file names the loaders use, then
// runs BrawlkinLoad or SorlaLoad and inspects the result through the shared tables PlayerTasks,
// PlayerWorks, PlayerModelTable and PlayerMotionTable. The archives, and the globals for mode,
// stage, costume and progress, have to be in place before the load, since the checks on the work
// follow straight after it. TaskDelete ends a load and empties its table slots, which lets one
// test load the same player again and again.
class BrawlkinLoadTest : public PlayerTest {
protected:
    // A model archive whose skeleton, head-look and deformer slots are filled.
    void PutModels(const std::string& name, std::vector<std::int32_t> ids) {
        // All ids get the same hips model, because the tests compare which slots are filled and
        // which pointers are used, never the shape itself.
        std::vector<demodata::ModelArchiveEntry> entries;
        for (std::int32_t id : ids) entries.push_back({id, kFigureHips});
        Put(name, demodata::PrsCompress(demodata::PlayerModelArchive(entries)));
    }
    void PutMotions(const std::string& name) {
        // The first number of each triple in the first list is a PlayerMotionTable slot: 128 is
        // read by the release check, 205 to 207 by the wing test.
        Put(name, demodata::PrsCompress(demodata::PlayerMotionArchive(
                      {{128, 5, 0}, {205, 5, 0}, {207, 5, 1}, {208, 5, 1}, {206, 5, 0}}, {{31, 0, 0}, {11, 0, 0}})));
    }
    // The cast relies on head lying at the very start of BrawlkinWork, and is right only for a
    // slot that one of the two hunter loaders filled.
    static BrawlkinWork* Hunter(int n) { return reinterpret_cast<BrawlkinWork*>(PlayerWorks[n]); }
};

TEST_F(BrawlkinLoadTest, TheTreasureHunterComesWithItsFilesAndHairDeformer) {
    PutModels("BRAWLMDL.PRS", {142, 145, 146, 147, 156, 166});
    PutMotions("BRAWLMTN.PRS");
    // Byte 11 of the progress flags has to come out as bit 11 of upgradeBits, checked below as 1u
    // << 11.
    ProgressBlock[11] = 1;
    BrawlkinLoad(0);
    Task* task = PlayerTasks[0];
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "BrawlkinTheDigger");
    EXPECT_EQ(task->exec, BrawlkinTheDigger);
    EXPECT_EQ(task->destructor, BrawlkinDestroy);
    EXPECT_EQ(task->display, BrawlkinDisplay);
    EXPECT_EQ(task->displayOverFade, nullptr);
    BrawlkinWork* w = Hunter(0);
    EXPECT_EQ(w->head.characterId, 4);
    EXPECT_EQ(w->head.physicsKind, 4);
    EXPECT_EQ(w->head.upgradeBits, 1u << 11);
    EXPECT_EQ(w->head.motion.table, BrawlkinMotionTable.data());
    EXPECT_NE(w->modelArchive, nullptr);
    EXPECT_NE(w->motionArchive, nullptr);
    ASSERT_NE(w->deformer1, nullptr);
    EXPECT_EQ(w->deformer1->mode, 15);
    // The source is the child of slot 156's object while the target is slot 166's object itself,
    // so the archive above needs both ids.
    EXPECT_EQ(w->deformer1->source, PlayerModelTable[156].object->child.get());
    EXPECT_EQ(w->deformer1->target, PlayerModelTable[166].object);
    EXPECT_EQ(w->deformer2, nullptr);
    // A frame of the task runs; its release empties the tables.
    BrawlkinTheDigger(task);
    TaskDelete(task);
    EXPECT_EQ(PlayerTasks[0], nullptr);
    EXPECT_EQ(PlayerModelTable[142].object, nullptr);
    EXPECT_EQ(PlayerMotionTable[128].motion, nullptr);
}

TEST_F(BrawlkinLoadTest, TwoPlayerCostumesChooseTheirFiles) {
    struct Case {
        std::uint8_t costume;
        const char* file;
        std::uint8_t workCostume;
    };
    // Costume 7 lies past the last one and ends up as 3, both in the file chosen and in the
    // costume the work keeps.
    const Case cases[] = {{1, "BBRAWLMDL.PRS", 1}, {2, "HBRAWLMDL.PRS", 2}, {3, "XBRAWLMDL.PRS", 3},
                          {7, "XBRAWLMDL.PRS", 3}, {0, "BRAWLMDL.PRS", 0}};
    TwoPlayerMode = 1;
    for (const Case& c : cases) {
        PutModels(c.file, {142});
        PlayerCostume[1] = c.costume;
        BrawlkinLoad(1);
        ASSERT_NE(PlayerTasks[1], nullptr);
        EXPECT_NE(Hunter(1)->modelArchive, nullptr) << c.file;
        EXPECT_EQ(Hunter(1)->head.costume, c.workCostume) << c.file;
        TaskDelete(PlayerTasks[1]);
        // Emptying the file once its case is done leaves content only in the file of the case
        // being run. A load that picked an earlier case's name would then get no archive, and the
        // modelArchive check would fail.
        dir_.Write("resource/gd_PC/" + std::string(c.file), demodata::Bytes{});
    }
}

TEST_F(BrawlkinLoadTest, AlternatesAndUpgradeWords) {
    struct Case {
        bool bat;
        int player;
        std::uint8_t twoPlayer, alternate, demo;
        std::int16_t stage;
        int kind;
        std::uint32_t bits;
    };
    // An alternate raises the kind by 11, so 4 becomes 15 and 5 becomes 16. The two rows for the
    // digger as player 1 in two-player mode differ only in the stage: 44 gives 0x1400 (bits 10 and
    // 12), 43 gives 0x400 (bit 10 alone). The last two rows differ only in the player: player 0
    // gets bit 12 from the progress byte, player 1 gets nothing.
    const Case cases[] = {
        {false, 0, 1, 1, 0, 10, 15, 0x400u},     {true, 0, 1, 1, 0, 10, 16, 1u << 25},
        {false, 0, 0, 0, 1, 10, 4, 0x400u},      {true, 1, 0, 0, 1, 10, 5, 1u << 25},
        {false, 1, 1, 0, 0, 44, 4, 0x1400u},     {true, 1, 1, 0, 0, 44, 5, (1u << 25) | (1u << 27)},
        {false, 1, 1, 0, 0, 43, 4, 0x400u},      {false, 1, 0, 0, 0, 33, 4, 0u},
        {false, 0, 0, 0, 0, 33, 4, 0x1000u},
    };
    // Set for the whole table, so the rows without bit 12 also prove that demo and two-player
    // loads ignore this byte.
    ProgressBlock[12] = 1;
    for (const Case& c : cases) {
        TwoPlayerMode = c.twoPlayer;
        DemoMode = c.demo;
        StageNumber = c.stage;
        // Clears both players' entries, or the alternate of one case would carry over into the
        // next.
        std::memset(PlayerAlternate, 0, sizeof PlayerAlternate);
        PlayerAlternate[c.player] = c.alternate;
        (c.bat ? SorlaLoad : BrawlkinLoad)(c.player);
        ASSERT_NE(PlayerTasks[c.player], nullptr);
        EXPECT_EQ(PlayerWorks[c.player]->physicsKind, c.kind) << c.bat << "/" << c.stage;
        EXPECT_EQ(PlayerWorks[c.player]->upgradeBits, c.bits) << c.bat << "/" << c.stage << "/" << int(c.demo);
        TaskDelete(PlayerTasks[c.player]);
    }
}

// An upgrade taken at a level-up stand is marked in the story block (which the
// save record keeps): the hunter loaded for a later stage, or from the file,
// has it. The block's bytes of other characters' upgrades give it nothing.
TEST_F(BrawlkinLoadTest, AnUpgradeTakenAtAStandComesToEveryLaterLoad) {
    struct Case {
        int storyByte;       // the story block's byte set (-1: none)
        int progressByte;    // the progress flags' byte set (-1: none)
        std::uint32_t bits;  // the hunter's upgrade bits
    };
    // Byte n gives bit n. Bytes 10 and 14 count, while 9 and 15 just outside them do not, nor does
    // 25, although bit 25 is one the bat can have. The two blocks are joined by OR: byte 10 in
    // both still gives a single bit 10, and 12 in one with 13 in the other gives both bits.
    const Case cases[] = {
        {-1, -1, 0u},               {10, -1, 1u << 10},      {14, -1, 1u << 14}, {9, -1, 0u},
        {15, -1, 0u},               {25, -1, 0u},            {-1, 10, 1u << 10}, {10, 10, 1u << 10},
        {12, 13, (1u << 12) | (1u << 13)},
    };
    // Thirty bytes cover the highest index used, 25. The same size clears both blocks, so a case
    // with a higher byte needs a larger array.
    std::uint8_t kept[30];
    std::memcpy(kept, StoryBlock, sizeof kept);
    for (const Case& c : cases) {
        std::memset(StoryBlock, 0, sizeof kept);
        std::memset(ProgressBlock, 0, sizeof kept);
        if (c.storyByte >= 0) StoryBlock[c.storyByte] = 1;
        if (c.progressByte >= 0) ProgressBlock[c.progressByte] = 1;
        BrawlkinLoad(0);
        ASSERT_NE(PlayerTasks[0], nullptr);
        EXPECT_EQ(PlayerWorks[0]->upgradeBits, c.bits) << c.storyByte << "/" << c.progressByte;
        TaskDelete(PlayerTasks[0]);
    }
    std::memcpy(StoryBlock, kept, sizeof kept);
}

TEST_F(BrawlkinLoadTest, WithoutItsOwnArchiveNoDeformerIsMadeFromAnothers) {
    // These are the slots the hunters' deformers are built from (156 and 166 for the digger, 174
    // and 186 among the bat's), filled here by a foreign archive. A loader that tested only the
    // table slots would build deformers on models it does not own, which would dangle once that
    // archive is released.
    PutModels("OTHERMDL.PRS", {156, 166, 174, 186});
    void* other = LoadPlayerModelFile("OTHERMDL.PRS");
    ASSERT_NE(other, nullptr);
    BrawlkinLoad(0);
    SorlaLoad(1);
    ASSERT_NE(PlayerTasks[0], nullptr);
    ASSERT_NE(PlayerTasks[1], nullptr);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(Hunter(n)->modelArchive, nullptr);
        EXPECT_EQ(Hunter(n)->deformer1, nullptr);
        EXPECT_EQ(Hunter(n)->deformer2, nullptr);
        EXPECT_EQ(Hunter(n)->deformer3, nullptr);
    }
    TaskDelete(PlayerTasks[0]);
    TaskDelete(PlayerTasks[1]);
    ReleasePlayerModelFile(other);
}

TEST_F(BrawlkinLoadTest, TheBatsWingsFoldInTheFallingRowsAndBlendBetween) {
    PutModels("SORLAMDL.PRS", {171, 174, 186});
    PutMotions("SORLAMTN.PRS");
    SorlaLoad(0);
    Task* task = PlayerTasks[0];
    BrawlkinWork* w = Hunter(0);
    EXPECT_NE(w->deformer2, nullptr);
    EXPECT_NE(w->deformer3, nullptr);
    EXPECT_NE(w->deformer1, nullptr);
    EXPECT_EQ(w->wingState, 3);
    EXPECT_EQ(w->wingMotion, 207);
    BrawlkinTheDigger(task);
    EXPECT_FLOAT_EQ(w->wingFrame, 0.05f);
    // Both entries are set to 15, so the task sees a falling motion that is already running and
    // not one still being requested.
    w->head.motion.currentEntry = 15;
    w->head.motion.requestedEntry = 15;
    BrawlkinTheDigger(task);
    EXPECT_EQ(w->wingState, 2);
    EXPECT_EQ(w->wingMotion, 205);
    // The blend runs from the motion that was playing, 207, to the folded one, 205; the second
    // blend record leads to 206.
    EXPECT_EQ(w->wingBlend[0].from, PlayerMotionTable[207].motion);
    EXPECT_EQ(w->wingBlend[0].to, PlayerMotionTable[205].motion);
    EXPECT_EQ(w->wingBlend[1].to, PlayerMotionTable[206].motion);
    // The blend grows by 0.05 a frame: about twenty frames.
    int frames = 0;
    // The limit of 30 ends the loop if the blend never finishes, and the range check below then
    // fails. One frame of slack is allowed because 0.05 has no exact binary value, so the sum can
    // cross its end a step early or late.
    while (w->wingState == 2 && frames < 30) {
        BrawlkinTheDigger(task);
        ++frames;
    }
    EXPECT_GE(frames, 19);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(w->wingState, 3);
    // The new wing motion starts from its first frame when the blend is over.
    EXPECT_EQ(w->wingFrame, 0.0f);
}

} // namespace
} // namespace playertest
