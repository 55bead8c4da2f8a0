// The pet world's texture-list registry, its sound tables, the card layer
// with the another-garden check, and the idle handheld-link manager.
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/link/link_port.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/pet_state.h"
#include "src/core/game_state.h"
#include "src/player/sound_bank.h"
#include "port/sound/se_manager.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>
#include <filesystem>
#include <string>

namespace {

class PetTexListTest : public ::testing::Test {
  protected:
    void SetUp() override { AL_ClearTexListRegistry(); }
    void TearDown() override { AL_ClearTexListRegistry(); }
    qzTexList lists[kPetTexEntries] = {};
};

TEST_F(PetTexListTest, AFullGroupRefusesTheNextListInsteadOfLosingIt) {
    for (int i = 0; i < kPetTexEntries; ++i)
        AL_TexListRegistry[1][i] = PetTexEntry{"LIST", &lists[i], 0};
    qzTexList extra{};
    EXPECT_EQ(AL_LoadTexList(1, "AL_EXTRA", &extra), 0);
    EXPECT_EQ(AL_LoadTexList(1, "AL_EXTRA"), nullptr);
    for (int i = 0; i < kPetTexEntries; ++i)
        EXPECT_EQ(AL_TexListRegistry[1][i].list, &lists[i]) << i;
    // One entry short of full still records.
    AL_TexListRegistry[1][kPetTexEntries - 1] = PetTexEntry{};
    EXPECT_NE(AL_LoadTexList(1, "AL_EXTRA", &extra), 0);
    EXPECT_EQ(AL_TexListRegistry[1][kPetTexEntries - 1].list, &extra);
    // Groups out of range take nothing.
    EXPECT_EQ(AL_LoadTexList(4, "AL_EXTRA", &extra), 0);
    EXPECT_EQ(AL_LoadTexList(-1, "AL_EXTRA", &extra), 0);
}

TEST_F(PetTexListTest, ReleaseRunsFromEntryZeroWhileEntriesHoldLists) {
    AL_TexListRegistry[2][1] = PetTexEntry{"LATER", &lists[1], 0};
    AL_ReleaseTexLists(2); // entry 0 empty: nothing
    EXPECT_EQ(AL_TexListRegistry[2][1].list, &lists[1]);
    AL_TexListRegistry[2][0] = PetTexEntry{"FIRST", &lists[0], 0};
    AL_TexListRegistry[2][3] = PetTexEntry{"AFTER A HOLE", &lists[3], 0};
    AL_ReleaseTexLists(2);
    EXPECT_EQ(AL_TexListRegistry[2][0].list, nullptr);
    EXPECT_EQ(AL_TexListRegistry[2][1].list, nullptr);
    EXPECT_EQ(AL_TexListRegistry[2][3].list, &lists[3]);
}

TEST(PetSoundTest, BanksAndCharacterSetsByTable) {
    struct Bank {
        int kind;
        const char* file;
    };
    for (const Bank& b :
         {Bank{1, "bank12_n_garden.mpb"}, Bank{2, "bank12_h_garden.mpb"}, Bank{3, "bank12_d_garden.mpb"},
          Bank{4, "bank12_race.mpb"}, Bank{7, "bank12_race.mpb"}, Bank{5, "bank12_r_ent.mpb"},
          Bank{8, "bank12_r_ent.mpb"}, Bank{6, "bank12_kinder.mpb"}, Bank{10, "bank12_karate.mpb"},
          Bank{11, "bank12_karate.mpb"}, Bank{9, "bank12_n_garden.mpb"}, Bank{12, "bank12_n_garden.mpb"},
          Bank{-1, "bank12_n_garden.mpb"}})
        EXPECT_STREQ(AL_StageSoundBank(b.kind), b.file) << b.kind;
    struct Set {
        int id;
        const char* folder;
    };
    for (const Set& s :
         {Set{0, "vobi_chara_vu.mlt"}, Set{1, "vobi_chara_vu.mlt"}, Set{2, "vobi_chara_kg.mlt"},
          Set{3, "vobi_chara_kg.mlt"}, Set{4, "vobi_chara_bs.mlt"}, Set{5, "vobi_chara_bs.mlt"},
          Set{6, "vobi_chara_vu.mlt"}})
        EXPECT_STREQ(AL_CharacterSoundFolder(s.id), s.folder) << s.id;
}

// On entry the sound work's slots get player 1's character's tables: slot 0
// the system table (the menu sounds still answer), 2 the character's effects,
// 3 its voices, 7 the bank-7 table; slots 1 and 4 to 6 are left as they were.
// A character no row has takes the first row's tables.
TEST(PetSoundTest, EntryInstallsPlayerOnesCharacterTables) {
    SeStateRecord state{};
    SeStateRecord* saved = SeState;
    const std::int32_t savedCharacter = Player1Character;
    SeState = &state;
    static const SeBankTable kMark{};
    for (int character : {3, 42}) {
        SCOPED_TRACE(character);
        state = {};
        for (const SeBankTable*& t : state.tables) t = &kMark;
        Player1Character = character;
        AL_SetupPetSounds();
        const int row = character == 42 ? 0 : character;
        EXPECT_EQ(state.tables[0], &SeSystemTable);
        EXPECT_EQ(state.tables[2], CharacterSeRows1P[row].table);
        EXPECT_EQ(state.tables[3], CharacterVoiceRows1P[row].table);
        EXPECT_EQ(state.tables[7], &SeBank7Table);
        for (int slot : {1, 4, 5, 6}) EXPECT_EQ(state.tables[slot], &kMark) << slot;
        ASSERT_NE(SeEntryLookup(0x8001), nullptr);
        EXPECT_EQ(SeEntryLookup(0x8001)->bank, 0);
    }
    Player1Character = savedCharacter;
    SeState = saved;
}

// Each pet stage's bank comes with its sound-id table: the stage's own ids
// (the drummers' beat 3, the bell 4) reach cue n of the bank's slot 5, up to
// the table's last id; the shared tables stay as the bank load sets them.
TEST(PetSoundTest, EveryStageBankLoadsWithItsSoundIds) {
    SeStateRecord state{};
    SeStateRecord* saved = SeState;
    SeState = &state;
    const int before = AL_CurrentKind();
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE(kind);
        state = {};
        AL_CurrentKind() = kind;
        AL_LoadStageSoundBank();
        for (int id : {0, 3, 4, kPetStageSoundIds - 1}) {
            const SeBankEntry* e = SeEntryLookup(id);
            ASSERT_NE(e, nullptr) << id;
            EXPECT_EQ(e->bank, 5) << id;
            EXPECT_EQ(e->cue, id) << id;
        }
        EXPECT_EQ(SeEntryLookup(kPetStageSoundIds), nullptr);
        ASSERT_NE(SeEntryLookup(0x4001), nullptr);
        EXPECT_EQ(SeEntryLookup(0x4001)->bank, 4);
    }
    AL_CurrentKind() = before;
    SeState = saved;
}

class PetCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        previousDir_ = buffer;
        std::filesystem::create_directories(dir / "resource/gd_PC/SAVEDATA");
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        AllocatorInstall();
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        GardenIdState = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_CardClear();
    }
    void TearDown() override {
        AL_CardRelease();
        DeferredReleaseTick(1);
        GardenCopyFlag = savedFlag_;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        EXPECT_EQ(chdir(previousDir_.c_str()), 0);
    }
    testsupport::TempDir dir;

  private:
    std::string previousDir_;
    std::int32_t savedFlag_ = 0;
};

TEST_F(PetCardTest, SaveThenLoadTheOtherCopyWithNoBufferKept) {
    AL_NewGardenSave();
    AL_GetGardenBlock()->serial = 42;
    ASSERT_EQ(AL_SaveGardenToCard(0), 1);
    EXPECT_EQ(AL_CardSlots[0].buffer, nullptr);
    EXPECT_EQ(AL_CardSlots[0].mounted, 1);
    ASSERT_EQ(AL_CardLoadGarden(1), 1);
    EXPECT_EQ(AL_CardSlots[1].buffer, nullptr);
    EXPECT_EQ(GardenSaveCopies[1].serial, 42u);
    EXPECT_EQ(AL_CheckGardenCrc(&GardenSaveCopies[1]), 1);
    EXPECT_EQ(std::filesystem::file_size(dir / "resource/gd_PC/SAVEDATA/ZENTHRA__ALF"), 65536u);
}

TEST_F(PetCardTest, ReadingAMissingFileFailsAndLeavesTheCopyCleared) {
    GardenSaveCopies[1].serial = 9;
    EXPECT_EQ(AL_CardLoadGarden(1), 0);
    EXPECT_EQ(GardenSaveCopies[1].serial, 0u);
    EXPECT_EQ(AL_CardSlots[1].mounted, 0);
}

TEST_F(PetCardTest, AnotherGardenIsAcceptedOnlyWithAValidChecksumAndAnotherId) {
    struct Case {
        const char* what;
        std::uint32_t otherId;
        bool damage;
        int accepted;
    };
    // Two new gardens: the id generator gives 0 from its start state, so both
    // are {0, 0} and the check can never accept one in play.
    const Case cases[] = {{"same id", 0, false, 0}, {"damaged", 5, true, 0}, {"another id", 5, false, 1}};
    for (const Case& c : cases) {
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_AnotherGardenFlag = 0;
        AL_AnotherGardenTrigger = 1;
        GardenCopyFlag = 1;
        AL_NewGardenSave(); // copy 1
        GardenCopyFlag = 0;
        AL_NewGardenSave(); // copy 0, the current one
        GardenSaveCopies[0].serial = 1;
        GardenSaveCopies[1].serial = 2;
        GardenSaveCopies[1].gardenId[1] = c.otherId;
        AL_WriteGardenCrc(&GardenSaveCopies[1]);
        if (c.damage) GardenSaveCopies[1].serial = 3;
        AL_CardMount(1);
        EXPECT_EQ(AL_CheckAnotherGarden(), c.accepted) << c.what;
        EXPECT_EQ(AL_AnotherGardenFlag, c.accepted) << c.what;
        EXPECT_EQ(AL_AnotherGardenTrigger, 0) << c.what;
        EXPECT_EQ(AL_CardSlots[1].mounted, 0) << c.what;
        EXPECT_EQ(GardenSaveCopies[1].serial, c.accepted ? 2u : 0u) << c.what;
    }
}

class PetLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AllocatorInstall();
        TaskDeleteAll();
        std::memset(AL_LinkPortStatus, 0, sizeof AL_LinkPortStatus);
        std::memset(GamePads, 0, sizeof GamePads);
        AL_LinkPortsReset();
        AL_LinkManagerCreate(0);
        ASSERT_NE(AL_LinkWork, nullptr);
        AL_LinkResetPorts();
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        std::memset(AL_LinkPortStatus, 0, sizeof AL_LinkPortStatus);
        AL_LinkPortsReset();
        AL_LinkDriverRead = nullptr;
        AL_LinkDriverPost = nullptr;
    }
};

TEST_F(PetLinkTest, IdlePortsHandOutNothing) {
    AL_LinkWork->state = 1;
    for (int i = 0; i < 120; ++i)
        TaskRunLevel(0);
    EXPECT_EQ(AL_LinkAnyEvent(), 0);
    EXPECT_EQ(AL_LinkTakeCreature(), nullptr);
    EXPECT_EQ(AL_LinkTakeValueA(), -1);
    EXPECT_EQ(AL_LinkTakeValueB(), -1);
    EXPECT_EQ(AL_LinkTakeItem(), 240);
    EXPECT_EQ(AL_LinkGetPendingRecord(), nullptr);
}

// The status array is filled from the ports: a port waiting for its answer
// (state 1) is status 1; one dropped after an unanswered call cools down in
// state 0 (its counter falls by the bytes the driver moved, none here).
TEST_F(PetLinkTest, APortThatDropsToIdleKeepsItsModeForFiftyFrames) {
    AL_LinkWork->state = 1;
    AL_LinkPorts[2].state = 1;
    AL_LinkPorts[2].subState = 1;
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkPortStatus[2], 1);
    EXPECT_EQ(AL_LinkWork->ports[2].mode, 1);
    AL_LinkPorts[2].state = 0;
    AL_LinkPorts[2].subState = 3;
    AL_LinkPorts[2].counter = 5;
    for (int i = 0; i < 50; ++i)
        TaskRunLevel(0);
    EXPECT_EQ(AL_LinkWork->ports[2].mode, 1);
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkWork->ports[2].mode, 0);
}

TEST_F(PetLinkTest, EventsAreTakenOnceAndACreatureWaitsWhileItsPortIsBusy) {
    VobiRecord record{};
    LinkPort& port = AL_LinkWork->ports[1];
    port.events[0] = 1;
    port.record = &record;
    port.busy = 1;
    EXPECT_EQ(AL_LinkAnyEvent(), 1);
    EXPECT_EQ(AL_LinkTakeCreature(), nullptr);
    port.busy = 0;
    EXPECT_EQ(AL_LinkTakeCreature(), &record);
    EXPECT_EQ(AL_LinkTakeCreature(), nullptr);
    port.events[3 + 5] = 1;
    port.items[5] = 17;
    EXPECT_EQ(AL_LinkTakeItem(), 17);
    EXPECT_EQ(port.items[5], 255);
    EXPECT_EQ(AL_LinkTakeItem(), 240);
    EXPECT_EQ(AL_LinkAnyEvent(), 0);
}

TEST_F(PetLinkTest, AStoppedManagerWaitsForTheButtonThenRuns) {
    AL_LinkWork->state = 2;
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkWork->state, 2);
    GamePads[0].pressed = 0x04;
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkWork->state, 1);
}

// A fake link driver: what each port received this frame, and the codes
// posted to it.
LinkDriverInput g_heard[kLinkPortCount];
std::vector<std::pair<int, int>> g_posted;
bool FakeRead(int port, LinkDriverInput* in) {
    *in = g_heard[port];
    return true;
}
void FakePost(int port, int code) { g_posted.push_back({port, code}); }

// The handshake of one port, step by step: fifteen polls from idle to the
// call (the port's request bit set), the answer puts it in state 2; in state
// 2 an answer on an even count with the program identifier keeps it there,
// the handheld's prefix moves it to state 3 with the identifier's low half;
// eight counts without an answer drop it to state 0, where it cools down by
// the bytes the driver reports; a driver code below -6 resets it at once.
TEST_F(PetLinkTest, APortCallsIsAnsweredConnectsAndDropsWhenSilent) {
    std::memset(g_heard, 0, sizeof g_heard);
    AL_LinkDriverRead = FakeRead;
    LinkPortRecord& p = AL_LinkPorts[1];
    for (int i = 0; i < 14; ++i)
        AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 1);
    EXPECT_EQ(p.subState, 0);
    EXPECT_EQ(AL_LinkRequestBits & 0x2u, 0u);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.subState, 1) << "the fifteenth poll calls";
    EXPECT_EQ(AL_LinkRequestBits & 0x2u, 0x2u);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 1) << "no result yet";
    p.request = 1;
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.subState, 0);
    // Answers on even counts only: count 1 is odd.
    g_heard[1] = {0x08u, kLinkProgramIds[0], 0};
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.counter, 1);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 2);
    EXPECT_EQ(p.counter, 0) << "answered on count 2";
    g_heard[1] = {0x08u, static_cast<std::uint32_t>(kLinkPrefix) << 16 | 0x1234u, 0};
    AL_LinkPortPoll(1, 0);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 3);
    EXPECT_EQ(p.identifier, 0x1234);
    // Silent (no bit 0x08): dropped at count 8.
    g_heard[1] = {0x00u, kLinkProgramIds[0], 0};
    for (int i = 0; i < 7; ++i)
        AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 3);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.subState, 3);
    g_heard[1].count = 5;
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.counter, 3);
    EXPECT_EQ(p.subState, 3);
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.subState, 0) << "cooled down below 0";
    p.state = 2;
    p.driverCode = -7;
    AL_LinkPortPoll(1, 0);
    EXPECT_EQ(p.state, 1) << "reset, then counting again from idle";
    EXPECT_EQ(p.counter, 1);
    EXPECT_EQ(p.driverCode, 0) << "cleared after every poll";
}

// Waiting for an answer (sub-state 2) posts code 26 each frame up to the
// 240th, then gives up with error 2; in state 3 the second identifier is
// the one taken when allowed is 1.
TEST_F(PetLinkTest, AWaitingPortPostsUntilItGivesUpAndAllowedPicksTheIdentifier) {
    std::memset(g_heard, 0, sizeof g_heard);
    g_posted.clear();
    AL_LinkDriverRead = FakeRead;
    AL_LinkDriverPost = FakePost;
    LinkPortRecord& p = AL_LinkPorts[0];
    p.state = 1;
    p.subState = 2;
    for (int i = 0; i < 239; ++i)
        AL_LinkPortPoll(0, 0);
    EXPECT_EQ(g_posted.size(), 239u);
    EXPECT_EQ(g_posted.back(), std::make_pair(0, kLinkWaitCode));
    EXPECT_EQ(p.error, 0);
    AL_LinkPortPoll(0, 0);
    EXPECT_EQ(g_posted.size(), 239u);
    EXPECT_EQ(p.error, 2);
    EXPECT_EQ(p.subState, 0);
    for (int allowed : {0, 1}) {
        p = {};
        p.state = 3;
        p.counter = 1;
        g_heard[0] = {0x08u, kLinkProgramIds[1], 0};
        AL_LinkPortPoll(0, allowed);
        EXPECT_EQ(p.counter, allowed ? 0 : 2) << allowed;
        EXPECT_EQ(p.state, allowed ? 2 : 3) << allowed;
    }
}

// A transfer starts only on a port in state 3 with no step running; the
// manager starts one when a port comes to status 3 and reads the block's
// presence when the port reports it complete, or stops on result 2.
TEST_F(PetLinkTest, ATransferStartsOnAReadyPortAndItsResultEndsIt) {
    std::uint8_t block[1024];
    LinkPortRecord& p = AL_LinkPorts[3];
    p.state = 2;
    EXPECT_EQ(AL_LinkPortStartTransfer(3, block), 0);
    EXPECT_EQ(p.request, 2);
    p.state = 3;
    p.subState = 1;
    EXPECT_EQ(AL_LinkPortStartTransfer(3, block), 0);
    p.subState = 0;
    EXPECT_EQ(AL_LinkPortStartTransfer(3, block), 1);
    EXPECT_EQ(p.subState, 5);
    EXPECT_EQ(p.length, 1024);
    EXPECT_EQ(p.buffer, block);
    EXPECT_EQ(p.request, 0);
    EXPECT_EQ(AL_LinkRequestBits & 0x8u, 0x8u);

    AL_LinkPortsReset();
    AL_LinkWork->state = 1;
    LinkPort& port = AL_LinkWork->ports[3];
    p.state = 3; // connected; the poll keeps it (count 1, no answer yet)
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkPortStatus[3], 3);
    EXPECT_EQ(port.action, 1) << "a transfer started";
    EXPECT_EQ(p.buffer, port.received);
    port.received[0] = 255;
    port.received[1] = 7;
    port.received[2 + 4] = 9;
    p.request = 1;
    TaskRunLevel(0);
    EXPECT_EQ(port.action, 0);
    EXPECT_EQ(port.presence[0], 0);
    EXPECT_EQ(port.presence[1], 1);
    EXPECT_EQ(port.presence[3 + 4], 1);
    EXPECT_EQ(port.presence[3 + 5], 0);
    port.action = 1;
    p.request = 2;
    TaskRunLevel(0);
    EXPECT_EQ(port.action, 0);
    EXPECT_EQ(AL_LinkWork->state, 2) << "stopped until the button";
}

TEST_F(PetLinkTest, WithoutAManagerEveryAccessorAnswersNone) {
    AL_LinkManagerDelete();
    ASSERT_EQ(AL_LinkWork, nullptr);
    EXPECT_EQ(AL_LinkAnyEvent(), 0);
    EXPECT_EQ(AL_LinkTakeCreature(), nullptr);
    EXPECT_EQ(AL_LinkTakeValueA(), -1);
    EXPECT_EQ(AL_LinkTakeItem(), 240);
    EXPECT_EQ(AL_LinkGetPendingRecord(), nullptr);
}

} // namespace
