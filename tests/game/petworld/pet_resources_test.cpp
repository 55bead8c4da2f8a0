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
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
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
        AL_LinkManagerCreate(0);
        ASSERT_NE(AL_LinkWork, nullptr);
        AL_LinkResetPorts();
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        std::memset(AL_LinkPortStatus, 0, sizeof AL_LinkPortStatus);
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

TEST_F(PetLinkTest, APortThatDropsToIdleKeepsItsModeForFiftyFrames) {
    AL_LinkWork->state = 1;
    AL_LinkPortStatus[2] = 1;
    TaskRunLevel(0);
    EXPECT_EQ(AL_LinkWork->ports[2].mode, 1);
    AL_LinkPortStatus[2] = 0;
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
