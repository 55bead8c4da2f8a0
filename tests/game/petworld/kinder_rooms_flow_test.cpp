// The principal's room and the health room driven frame by frame on a fake
// pad with their message files from the demo-data writer: a page read to its
// end opens the list again on the same topic, NEXT opens the next topic, the
// closing entry asks the question again, leave asks for the corridor in front
// of the door; the doctor's examination treats one complaint a visit to the
// menu, the chart treats none however long it is shown, an object held
// bounces only from the first look; the rooms that light their land put the
// land's lit mode back when they are left.
#include "src/petworld/stg_kinder/health_room.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/stg_kinder/principal_room.h"

#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "tests/game/petworld/creature_rig.h"
#include "tests/game/petworld/kinder_room_driver.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/kinder_shop_set.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr std::uint32_t kRoomA = 0x4, kRoomB = 0x2, kRoomDown = 0x20, kRoomRight = 0x80;
using kindertest::RoomDriver;

class PrincipalRoomTest : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        ASSERT_TRUE(kindertest::StartRoomTexts(dir.path() + "/resource/gd_PC/"));
        room_.Start(AL_KinderPrincipalRoom);
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_MsgSystemRelease();
        room_.Stop();
        MessageTest::TearDown();
    }
    AL_PrincipalWork* W() const { return room_.Work<AL_PrincipalWork>(); }
    // Through the greeting, "listen", to the list.
    void ToList() {
        room_.Frame();
        ASSERT_NE(W(), nullptr);
        ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
        ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
        ASSERT_TRUE(room_.Until([this] { return W()->state == 3 && W()->cursor == 0; }));
        room_.Frame(kRoomA);
        ASSERT_TRUE(room_.Until([this] { return W()->state == 5 && W()->row >= 0; }));
    }
    // Reads the open page to its buttons.
    void ToButtons() {
        for (int i = 0; i < 2000 && W()->pageStep != 3; ++i) {
            if (RoomDriver::Waiting(W()->body))
                room_.Frame(kRoomA);
            else
                room_.Frame();
        }
    }
    RoomDriver room_;
};

TEST_F(PrincipalRoomTest, APageReadToItsEndOpensTheListOnTheSameTopic) {
    ToList();
    room_.Frame(0, kRoomDown);
    room_.Frame(0, kRoomDown);
    EXPECT_EQ(W()->top + W()->row, 2);
    room_.Frame(kRoomA);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 6; }));
    ToButtons();
    EXPECT_EQ(W()->buttonCursor, 2) << "exit is offered first";
    room_.Frame(kRoomA);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 5 && W()->row >= 0; }));
    EXPECT_EQ(W()->top + W()->row, 2);
}

TEST_F(PrincipalRoomTest, NextOpensTheFollowingTopic) {
    ToList();
    room_.Frame(kRoomA); // topic 0
    ASSERT_TRUE(room_.Until([this] { return W()->state == 6; }));
    ToButtons();
    room_.Frame(0, 0x40); // left, to NEXT (BACK is not there on topic 0)
    EXPECT_EQ(W()->buttonCursor, 1);
    room_.Frame(0, 0x40);
    EXPECT_EQ(W()->buttonCursor, 1);
    room_.Frame(kRoomA);
    EXPECT_EQ(W()->top + W()->row, 1);
    ToButtons();
    EXPECT_EQ(W()->state, 6) << "still reading, now topic 1";
    room_.Frame(kRoomB); // cancel on exit: the page is done
    ASSERT_TRUE(room_.Until([this] { return W()->state == 5 && W()->row >= 0; }));
    EXPECT_EQ(W()->top + W()->row, 1);
}

TEST_F(PrincipalRoomTest, TheClosingEntryAsksAgainAndLeaveGoesToTheCorridor) {
    ToList();
    room_.Frame(kRoomB);
    EXPECT_EQ(W()->top + W()->row, kTopicClosing);
    EXPECT_FALSE(W()->listClosed);
    room_.Frame(kRoomB);
    EXPECT_TRUE(W()->listClosed);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 3; }));
    room_.Frame(0, kRoomDown);
    EXPECT_EQ(W()->cursor, 1);
    room_.Frame(kRoomA);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 8; }));
    EXPECT_EQ(AL_Kinder.nextRoom, 1);
    EXPECT_EQ(AL_Kinder.nextEntry, 4);
}

class HealthRoomTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ASSERT_TRUE(kindertest::StartRoomTexts(dir_.path() + "/resource/gd_PC/"));
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_MsgSystemRelease();
        room_.Stop();
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        platform::fs::SetBaseDirectory(savedBase_);
        CreatureRig::TearDown();
    }
    AL_HealthWork* W() const { return room_.Work<AL_HealthWork>(); }
    void Enter(Task* creature) {
        room_.Start(AL_KinderHealthRoom);
        AL_Kinder.vobi = creature;
        room_.Frame();
        ASSERT_NE(W(), nullptr);
        ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
    }
    // The menu open and answered with the choice.
    void Choose(int choice) {
        ASSERT_TRUE(room_.Until([this] { return W()->state == 2 && W()->cursor >= 0; }));
        for (int i = 0; i < choice; ++i)
            room_.Frame(0, kRoomDown);
        room_.Frame(kRoomA);
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    RoomDriver room_;
};

TEST_F(HealthRoomTest, EachExaminationTreatsOneComplaintAndTheChartNone) {
    VobiRecord record;
    std::memset(&record, 0, sizeof record);
    record.bytes[vobi::kType] = 5;
    record.bytes[346 + 2] = 0x90; // complaint 4
    record.bytes[346 + 4] = 0x85; // complaint 5
    Task* creature = Spawn({0.0f, 0.0f, 0.0f}, 0, &record);
    ASSERT_NE(creature, nullptr);
    VobiRecord* live = Record(creature);
    Enter(creature);
    // The chart, shown for a while on page 1, treats nothing.
    Choose(1);
    ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
    ASSERT_TRUE(room_.Until([this] { return W()->chartShown; }));
    room_.Frame(0, kRoomRight);
    EXPECT_EQ(W()->page, 1);
    for (int i = 0; i < 30; ++i)
        room_.Frame();
    EXPECT_EQ(live->bytes[348], 0x90);
    EXPECT_EQ(live->bytes[350], 0x85);
    room_.Frame(kRoomB);
    EXPECT_FALSE(W()->chartShown);
    // The first examination treats the lower byte.
    Choose(0);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 6 || W()->state == 1; }));
    EXPECT_EQ(W()->complaint, 4);
    EXPECT_EQ(live->bytes[348], 100);
    EXPECT_EQ(live->bytes[350], 0x85);
    // Its pop-up, dismissed by a button; the next examination treats the next.
    ASSERT_TRUE(
        room_.Through([this] { return &W()->win; }, [this] { return W()->state == 7 && W()->popup; }));
    ASSERT_TRUE(room_.Until([this] { return AL_DiagnosisPopupOf(W()->popup)->state == 2; }));
    room_.Frame(0, kRoomA);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 2; }));
    EXPECT_EQ(W()->popup, nullptr);
    Choose(0);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 6 || W()->state == 1; }));
    EXPECT_EQ(W()->complaint, 5);
    EXPECT_EQ(live->bytes[350], 100);
}

// An egg carried in is not examined: its record is an egg's, read as one.
TEST_F(HealthRoomTest, AnEggIsNotExamined) {
    VobiRecord record;
    std::memset(&record, 0, sizeof record);
    record.bytes[vobi::kType] = 1;
    record.bytes[346] = 0x88;
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* egg = CreateVobi(&record, 0, nullptr, &at, 0);
    ASSERT_NE(egg, nullptr);
    ASSERT_STREQ(egg->name, "EGG");
    Enter(egg);
    Choose(0);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 1; }));
    EXPECT_EQ(W()->complaint, -1);
    EXPECT_NE(W()->examCopy, nullptr) << "a copy of the egg on the table";
    EXPECT_EQ(AL_HealthRecordOf(egg)->bytes[346], 0x88) << "nothing treated";
    ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
    Choose(1);
    room_.Frame();
    EXPECT_EQ(W()->state, 1) << "no chart for an egg";
    EXPECT_FALSE(W()->chartShown);
}

TEST_F(HealthRoomTest, AnObjectBouncesFromTheFirstLookOnly) {
    ItemSaveEntry fruit = {5, 1, 0, 0, 1.0f, 2.0f, 3.0f};
    AL_Carried = PetCarried{nullptr, 3, &fruit, 0};
    Enter(nullptr);
    Choose(0);
    ASSERT_TRUE(room_.Until([this] { return W()->bounce; }));
    EXPECT_FLOAT_EQ(W()->height, 1.0f - 0.01f);
    for (int i = 0; i < 5; ++i)
        room_.Frame();
    ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
    Choose(0);
    ASSERT_TRUE(room_.Until([this] { return W()->state == 1; }));
    EXPECT_NE(W()->height, 1.0f - 0.01f) << "a second look does not restart the bounce";
}

TEST_F(HealthRoomTest, WithNothingBroughtTheDoctorAsksForAFriend) {
    Enter(nullptr);
    Choose(0);
    room_.Frame();
    EXPECT_EQ(W()->state, 1);
    Choose(1);
    room_.Frame();
    EXPECT_EQ(W()->state, 1);
    EXPECT_FALSE(W()->chartShown);
    Choose(2);
    ASSERT_TRUE(room_.PressAtWait([this] { return &W()->win; }));
    ASSERT_TRUE(room_.Until([this] { return W()->state == 11; }));
    EXPECT_EQ(AL_Kinder.nextRoom, 1);
    EXPECT_EQ(AL_Kinder.nextEntry, 5);
}

} // namespace

namespace kinder_land_test {

const char* g_land = nullptr;
LandTable g_table{};

// The rooms that light their land (the shop, the health room, the
// principal's, the fortune teller's), each set up on a land of the library
// and left: the land's lit mode goes back to what the corridor had, the land
// is deleted.
class KinderRoomLandTest : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        ASSERT_TRUE(kindertest::StartRoomTexts(dir.path() + "/resource/gd_PC/"));
        services_ = *StageServicesCurrent;
        services_.symbol = [](const char* name) -> void* {
            return g_land && std::strcmp(name, g_land) == 0 ? &g_table : nullptr;
        };
        services_.landManagerDelete = [] { LandManagerDelete(); };
        saved_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
        savedLit_ = LandLitMode;
    }
    void TearDown() override {
        TaskDeleteAll();
        AL_MsgSystemRelease();
        room_.Stop();
        StageServicesCurrent = saved_;
        LandLitMode = savedLit_;
        g_land = nullptr;
        MessageTest::TearDown();
    }
    kindertest::RoomDriver room_;
    StageServices services_{};
    const StageServices* saved_ = nullptr;
    int savedLit_ = 0;
};

TEST_F(KinderRoomLandTest, LeavingARoomPutsTheLandsLitModeBack) {
    struct Row {
        TaskFunc exec;
        const char* land;
    };
    const Row rows[] = {{AL_KinderBlackMarketRoom, "objLandTableKinderBl"},
                        {AL_KinderHealthRoom, "objLandTableKinderHe"},
                        {AL_KinderPrincipalRoom, "objLandTableKinderPr"},
                        {AL_KinderFortuneRoom, "objLandTableKinderFo"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.land);
        g_land = r.land;
        LandLitMode = 0; // the corridor's land, drawn unlit
        room_.Start(r.exec);
        room_.Frame();
        EXPECT_EQ(LandLitMode, 1) << "the room's land is lit";
        EXPECT_EQ(LandCurrentTable, &g_table);
        ASSERT_NE(LandManagerTask, nullptr);
        TaskDelete(room_.room_);
        EXPECT_EQ(LandLitMode, 0) << "the corridor after the room is not drawn lit";
        EXPECT_EQ(LandManagerTask, nullptr) << "the room's land went with it";
        room_.Stop();
    }
}

} // namespace kinder_land_test
