// A visit to the kindergarten played through its rooms as a player plays it:
// from the lobby with a child creature in the arms into the classroom (the
// lesson of the day taken, the creature left in class), into the shop (the
// stock's first entry bought), and, after more than a class stay of play time
// has passed, back into the classroom to pick the creature up (it graduates
// into the player's arms and is carried in the corridor); then the pet world
// is left through its own save-and-leave, and the garden file and the story
// save are read back from the save folder: the seat freed, the lesson
// learned, the bought item queued and the ring total paid.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_kinder/black_market_room.h"
#include "src/petworld/stg_kinder/kinder_classroom.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "tools/demodata/demo_files.h"
#include "tools/demodata/pet_garden_writer.h"
#include "tools/demodata/save_folder_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/temp_dir.h"

namespace kinder_lesson_run {

constexpr int kPetWorld = 90;
constexpr int kKinderKind = 6, kLobbyKind = 7;
constexpr int kCorridor = 1, kShop = 2, kClassroom = 3;
constexpr int kStoryFile = 9;
// The demo garden's child at home: the creature carried in.
constexpr int kChild = 1;
// Play time on the second day of the lessons: lesson 0, a single lesson
// learned in one stay (its bit is bit 0 of record byte 353).
constexpr std::uint32_t kPlayTime = 108000 + 600;
constexpr int kStay = 36000;
constexpr int kLimit = 6000;
constexpr std::size_t kGardenAt = 12352; // the garden block in its file
constexpr std::size_t kClassroomAt = 2544; // the classroom's part of the block

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t Word(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

Task* RoomTask(TaskFunc exec) {
    Task* master = AL_Kinder.master;
    Task* first = master ? master->firstChild : nullptr;
    for (Task* t = first; t;) {
        if (t->exec == exec) return t;
        t = t->next;
        if (t == first) break;
    }
    return nullptr;
}

AL_BlackMarketWork* Shop() {
    Task* t = AL_Kinder.room == kShop ? RoomTask(AL_KinderBlackMarketRoom) : nullptr;
    return t ? static_cast<AL_BlackMarketWork*>(t->work4) : nullptr;
}

AL_ClassroomWork* Class() {
    return AL_Kinder.room == kClassroom ? AL_ClassroomNow : nullptr;
}

bool Waiting(const AL_MsgWin& w) {
    return w.queuedCount > 0 && (w.items[0].type == kMsgWinWaitArrow || w.items[0].type == kMsgWinWaitSquare);
}

// A button pressed on the next frame of the run.
void Press(const char* button) {
    FrameScriptParse(std::to_string(FrameScriptFrame() + 1) + " press " + button + "\n");
}

// The classroom in `state` with its wait over.
bool ClassIn(int state) {
    const AL_ClassroomWork* w = Class();
    return w && w->state == state && w->wait == 0;
}

// Moves the classroom's menu cursor down to `row` and confirms it there.
void Choose(int row) {
    if (Class()->menuCursor < row) Press("DOWN");
    else Press("A");
}

// One step of the visit: acted on while it is not done, a press at a time.
struct Step {
    const char* what;
    std::function<bool()> done;
    std::function<void()> act;
};

TEST(KinderLessonRun, TheLessonTheShopAndTheSaveReadBack) {
    // A data folder of the run's own: the build folder's data and a save
    // folder holding the demo garden with its school gate open; the story
    // save is written beside it.
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    testsupport::TempDir run;
    const std::filesystem::path folder = run / "resource/gd_PC/SAVEDATA";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(build + "/resource/gd_PC"))
        if (entry.path().filename() != "SAVEDATA")
            std::filesystem::create_symlink(entry.path(), run / "resource/gd_PC" / entry.path().filename());
    auto rig = std::make_unique<testsupport::StageRunRig>(run.path(), platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::filesystem::path gardenFile = folder / demodata::kGardenFileName;
    const std::filesystem::path storyFile = folder / demodata::SaveFileName(kStoryFile);
    // Its classroom's seats marked empty, as a garden whose last student
    // has left keeps them.
    demodata::Bytes block = demodata::GardenBlockSchoolOpen();
    std::memset(block.data() + kClassroomAt, 255, 4);
    demodata::GardenSeal(block);
    ASSERT_TRUE(demodata::WriteFile(gardenFile.string(), demodata::GardenFileImage(block)));
    const std::int32_t savedCopy = GardenCopyFlag;
    const std::int32_t savedSlot = SaveSlot;
    const std::string savedName = SaveFileName;
    const int savedNumber = std::atoi(savedName.substr(savedName.size() - 2).c_str());
    const std::uint32_t savedRings = TotalRings;
    std::uint32_t savedPlayTime;
    std::memcpy(&savedPlayTime, SaveRecordData + kSaveRecordPlayTimeTotal, 4);
    GardenCopyFlag = 0;
    SaveSlot = 0;
    SaveFileNameS(kStoryFile);
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    std::uint32_t ringsBefore = 0, ringsAfter = 0;
    int kinderAt = -1, boughtCategory = -1, lesson = -1;
    bool finishedOnReturn = false, graduateCarried = false, enrolled = false, heldInCorridor = false;
    int corridorSteps = 0;
    int cool = 0;
    const std::vector<Step> steps = {
        {"into the classroom with the creature", [] { return ClassIn(1); },
         [&] {
             if (AL_Kinder.room == 0 && AL_Kinder.vobi) AL_KinderRequestRoom(kClassroom, 0);
         }},
        {"take the lesson", [] { return Class() && Class()->state == 3; },
         [&] {
             if (ClassIn(1)) Choose(0);
         }},
        {"yes: enrolled", [] { return Class() && Class()->state == 5; },
         [&] {
             if (ClassIn(3)) Press("A");
         }},
        {"through the enrolled panel", [&] { return ClassIn(1) && Class()->cls.count == 1; },
         [&] {
             enrolled = true;
             lesson = Class()->lesson;
             if (ClassIn(2)) Press("A");
         }},
        {"out to the corridor", [] { return AL_Kinder.room == kCorridor && !(AL_Kinder.flags & kKinderChangePending); },
         [&] {
             if (ClassIn(1)) Choose(2);
         }},
        {"into the shop's menu", [] { return Shop() && Shop()->state == 5 && Shop()->menuShown; },
         [&] {
             if (AL_Kinder.room == kCorridor) AL_KinderRequestRoom(kShop, 0);
             else if (Shop() && Waiting(Shop()->win)) Press("A");
         }},
        {"buy: the list", [] { return Shop()->listShown && Shop()->listSub == 0; },
         [&] {
             if (Shop()->state == 5 && Shop()->menuCursor == 0) Press("A");
         }},
        {"the first entry", [] { return Shop()->listSub == 1; },
         [&] {
             ringsBefore = TotalRings;
             boughtCategory = AL_BlackMarketStockNow.count > 0 ? AL_BlackMarketStockNow.items[0].category : -1;
             Press("A");
         }},
        {"yes: paid", [&] { return TotalRings < ringsBefore; }, [] { Press("A"); }},
        {"through the thanks", [] { return Shop()->listSub == 0 || !Shop()->listShown; },
         [] {
             if (Waiting(Shop()->win)) Press("A");
         }},
        {"out of the list", [] { return !Shop()->listShown && Shop()->state == 5; },
         [&] {
             ringsAfter = TotalRings;
             if (Shop()->listShown && Shop()->listSub == 0) Press("B");
         }},
        {"leave the shop", [] { return AL_Kinder.room == kCorridor && !(AL_Kinder.flags & kKinderChangePending); },
         [] {
             AL_BlackMarketWork* s = Shop();
             if (!s) return;
             if (Waiting(s->win)) Press("A");
             else if (s->state == 5 && s->menuCursor < 2) Press("DOWN");
             else if (s->state == 5) Press("A");
         }},
        {"a class stay later, back in the classroom", [] { return ClassIn(1); },
         [&] {
             if (AL_Kinder.room != kCorridor) return;
             // The play time goes on outside: more than a class stay of it.
             std::uint32_t t;
             std::memcpy(&t, SaveRecordData + kSaveRecordPlayTimeTotal, 4);
             t += kStay + 1;
             std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &t, 4);
             AL_KinderRequestRoom(kClassroom, 0);
         }},
        {"the students", [] { return Class()->state == 3; },
         [&] {
             finishedOnReturn = Class()->cls.seats[0].finished != 0;
             if (ClassIn(1)) Choose(1);
         }},
        {"yes: choose a student", [] { return Class()->state == 4; },
         [] {
             if (ClassIn(3)) Press("A");
         }},
        {"the first row: graduated", [] { return Class()->state == 2 && Class()->cls.count == 0; },
         [] {
             if (ClassIn(4)) Press("A");
         }},
        {"through the graduation panel", [] { return ClassIn(1); },
         [&] {
             graduateCarried = Class()->carried != nullptr;
             if (ClassIn(2)) Press("A");
         }},
        {"out to the corridor with the graduate",
         [] { return AL_Kinder.room == kCorridor && !(AL_Kinder.flags & kKinderChangePending); },
         [] {
             if (ClassIn(1)) Choose(2);
         }},
        // The pause menu's quit in the pet world: the stage flow holds the
        // stage and the pet world saves and ends it.
        {"the pet world saved and left", [] { return false; },
         [&] {
             // Half a second in the corridor first: the graduate handed back
             // into the player's arms.
             if (++corridorSteps < 6) {
                 heldInCorridor = PlayerWorks[0] && AL_Kinder.vobi && PlayerWorks[0]->carriedTask == AL_Kinder.vobi;
                 return;
             }
             StageState = kStagePetGarden;
         }},
    };
    std::size_t step = 0;
    bool changed = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (frame == 1) {
            TotalRings = demodata::kSaveSchoolRings;
            std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &kPlayTime, 4);
        }
        // In the lobby, once its play runs, the child in the arms through
        // the school gate.
        if (!changed && frame >= 30 && AL_GetStageKind() == kLobbyKind && AL_ExecTask) {
            AL_ChangeStage(kKinderKind);
            AL_Carried = PetCarried{&AL_GetGardenBlock()->records[kChild], -1, nullptr, 0};
            changed = true;
        }
        if (kinderAt < 0 && AL_GetStageKind() == kKinderKind) kinderAt = frame;
        if (kinderAt < 0 || frame < kinderAt + 90 || step >= steps.size()) return;
        if (cool > 0) {
            --cool;
            return;
        }
        if (step + 1 < steps.size() && steps[step].done()) {
            ++step;
            cool = 4;
            return;
        }
        steps[step].act();
        cool = 6;
    });
    const testsupport::StageRunReport report = rig->Run(kPetWorld, kCharVexon, "", kLimit);
    rig->Watch({});
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    const std::vector<unsigned char> garden = ReadFile(gardenFile);
    const std::vector<unsigned char> story = ReadFile(storyFile);
    // Put back what the run changed.
    GardenCopyFlag = savedCopy;
    SaveSlot = savedSlot;
    SaveFileNameS(savedNumber);
    TotalRings = savedRings;
    std::memcpy(SaveRecordData + kSaveRecordPlayTimeTotal, &savedPlayTime, 4);

    ASSERT_TRUE(report.entered);
    ASSERT_EQ(step, steps.size() - 1) << "the visit stopped at: " << steps[step].what;
    EXPECT_TRUE(enrolled);
    EXPECT_EQ(lesson, 0) << "the lesson of the second day";
    EXPECT_TRUE(finishedOnReturn) << "the class stay was over a stay later";
    EXPECT_TRUE(graduateCarried) << "the graduate went into the player's arms";
    EXPECT_TRUE(heldInCorridor) << "and is carried in the corridor";
    EXPECT_LT(report.frames, kLimit) << "the pet world ended the play itself";
    EXPECT_EQ(GardenWritten, 1);

    // The garden file read back.
    ASSERT_GE(garden.size(), kGardenAt + 51812);
    const unsigned char* b = garden.data() + kGardenAt;
    EXPECT_EQ(b[kClassroomAt + 20], 0) << "no student left in class";
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b[kClassroomAt + k], 255) << "the seat is empty";
        EXPECT_EQ(b[kClassroomAt + 21 + k], 0) << "no finished mark left";
    }
    const unsigned char* child = b + demodata::kGardenRecordsAt + demodata::kGardenRecordBytes * kChild;
    EXPECT_EQ(child[132], 255) << "the graduate is out of class";
    EXPECT_EQ(child[353] & 0x01, 0x01) << "lesson 0 learned";
    EXPECT_EQ(child[353] & 0xFE, 0) << "and no other";
    EXPECT_EQ(child[352] | child[354] | child[355], 0) << "no other lesson learned";
    EXPECT_EQ(Word(garden, kGardenAt + 2580), 2u) << "the garden's bag item and the bought one";
    EXPECT_EQ(static_cast<int>(b[2650]), boughtCategory) << "the bought item waits second";
    // The story save read back: the rings paid.
    EXPECT_LT(ringsAfter, static_cast<std::uint32_t>(demodata::kSaveSchoolRings));
    ASSERT_GE(story.size(), static_cast<std::size_t>(demodata::kSaveFileRecordAt + 52));
    EXPECT_EQ(Word(story, demodata::kSaveFileRecordAt + kSaveRecordTotalRings), ringsAfter);
}

} // namespace kinder_lesson_run
