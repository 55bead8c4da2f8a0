// The demo data of the sound test, the boss attack menu and the tutorial: the
// texture lists load by the names the screens ask for, with as many pictures
// as the data library's part tables and the tutorial's picture plane reach,
// and the menu and hint texts the flows draw are there.
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/text/message_file.h"
#include "src/world/stage_light.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dll/extras_menus_dll.h"
#include "tools/demodata/textures/extras_menus_writer.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ExtrasDemoDataTest : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        TexlistListMarkEmpty();
        ASSERT_TRUE(demodata::WriteExtrasMenuData(DataPath("")));
    }
    void TearDown() override {
        DataLibraryUnload();
        TexlistListMarkEmpty();
        TextureTest::TearDown();
    }
    // The pictures of list `name`; -1 when it does not load.
    static int Pictures(const char* name) {
        qzTexList* list = TexlistCreate(name);
        if (!list) return -1;
        const int count = static_cast<int>(list->count);
        TexlistRelease(list);
        return count;
    }
};

TEST_F(ExtrasDemoDataTest, TheListsCoverEveryPartAndPictureTheScreensUse) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    static_assert(DEMO_SOUNDTEST_PARTS == kSoundTestPartCount);
    struct Row {
        const char* list;
        const char* parts;
        int partCount;
    } rows[] = {
        {"soundTest_DLC", "soundTestPvr", DEMO_SOUNDTEST_PARTS},
        {"soundTest_e_DLC", "soundTestPvr", DEMO_SOUNDTEST_PARTS},
        {"bossAttack", "bossAttackPvr", DEMO_BOSSATTACK_PARTS},
        {"tutorial", "tutorialPvr", DEMO_TUTORIAL_PARTS},
    };
    for (const Row& r : rows) {
        const int pictures = Pictures(r.list);
        ASSERT_GT(pictures, 0) << r.list;
        const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol(r.parts));
        ASSERT_NE(parts, nullptr) << r.parts;
        for (int i = 0; i < r.partCount; ++i)
            EXPECT_LT(parts[i].texIndex, pictures) << r.parts << " part " << i;
    }
    EXPECT_GT(Pictures("tutorial"), kTutorialNoPicture) << "the picture plane's own texture";
    for (const char* moves : {"move_kihon", "move_vexon", "move_kitso", "move_brawlkin", "move_vobi"})
        EXPECT_EQ(Pictures(moves), DEMO_MOVE_PICTURES) << moves;
    for (int t = 0; t < kTutorialTopics; ++t)
        for (int p = 0; p < TutorialTopics[t].count; ++p) {
            EXPECT_LT(TutorialTopics[t].pages[p].movePicture, DEMO_MOVE_PICTURES) << t << "/" << p;
            EXPECT_LT(TutorialTopics[t].pages[p].text, demodata::kExtrasTutorialLines) << t << "/" << p;
        }
    for (const char* model : {"object_soundtest_disc", "object_tutorial_guide", "object_tutorial_shade",
                              "object_tutorial_panel", "object_tutorial_picture"})
        EXPECT_NE(DataLibGetSymbol(model), nullptr) << model;
}

// The boss attack menu draws its caption (part 0) about (450, 260) and the
// three best times about y 252, 289 and 326 (digits about 16 high at scale
// 0.75 reach 6 above their centre). The demo caption's words lie in the
// first 16 rows of its part: they end above the first time.
TEST_F(ExtrasDemoDataTest, TheBestTimesCaptionStandsAboveTheFirstTime) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol("bossAttackPvr"));
    ASSERT_NE(parts, nullptr);
    const float top = 260.0f - parts[0].height / 2.0f;
    EXPECT_LE(top + 16.0f, 252.0f - 6.0f) << "the caption runs into the first time";
    EXPECT_EQ(demodata::BossAttackLabel(DEMO_BOSSATTACK_CAPTION_STRIP), "BEST TIMES");
}

// The options' item ring at rest: neighbours stand about 130 pixels apart
// (the back three at scales 0.8 and 0.85). Each item draws its plate (part
// 42, or 41 lit) and its label part at its scale: on the demo set the widest
// of them, at the front item's scale 1.0, is narrower than that gap, so no
// plate lies over its neighbour's.
TEST_F(ExtrasDemoDataTest, TheOptionsRingsPlatesKeepClearOfTheirNeighbours) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const auto* parts = static_cast<const qzSpritePart*>(DataLibGetSymbol("optionsPvr"));
    ASSERT_NE(parts, nullptr);
    for (int p : {41, 42, 43, 45, 47, 48, 49, 50}) EXPECT_LT(parts[p].width, 130) << "part " << p;
}

TEST_F(ExtrasDemoDataTest, TheHintPetsLinesAndTheMenuTextsAreThere) {
    std::int32_t count = 0;
    MessageTable* table = MessageLoadStageFile("mh0068", &count);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(count, demodata::kExtrasTutorialLines);
    MessageTableFree(table);
    const demodata::MessageTexts texts = demodata::MenuMessages('e', true);
    EXPECT_TRUE(texts[kSoundTestHelpMessage].has_value());
    EXPECT_TRUE(texts[kBossAttackMessage].has_value());
    EXPECT_TRUE(texts[kMenuMessageNotBuilt].has_value());
    EXPECT_EQ(demodata::kExtrasNotBuiltMessage, kMenuMessageNotBuilt);
    EXPECT_TRUE(texts[kMenuMessageLocked].has_value());
    EXPECT_EQ(demodata::kExtrasLockedMessage, kMenuMessageLocked);
    EXPECT_EQ(demodata::kExtrasTrackCaptionBase, kSoundTestCaptionBase);
    for (int row = 0; SoundTestTrackTable[row].music >= 0; ++row)
        EXPECT_TRUE(texts[SoundTestTrackTable[row].caption].has_value()) << "row " << row;
}

// The disc's two light records are in the demo data, each a whole 32-byte
// record, and drawing the disc loads them in turn into light slot 0: the
// slot holds the second once the disc has been drawn. Below the view the
// disc, and its lights, are left alone.
TEST_F(ExtrasDemoDataTest, TheDiscIsDrawnWithItsTwoLightRecords) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const void* lights[2] = {DataLibGetSymbol("soundtest_light0"), DataLibGetSymbol("soundtest_light1")};
    for (const void* light : lights) {
        ASSERT_NE(light, nullptr);
        EXPECT_GE(DataLibRoom(light), sizeof(LightSlot));
    }
    EXPECT_NE(std::memcmp(lights[0], lights[1], sizeof(LightSlot)), 0) << "two records, not one twice";
    SoundTestLoad();
    SoundTestTaskCreate();
    Task* task = TaskLevelHeads[2];
    ASSERT_NE(task, nullptr);
    ASSERT_NE(task->displayAfterSorted, nullptr);
    for (const float y : {29.0f, 28.0f}) {
        SCOPED_TRACE(y);
        std::memset(StageLightBasic[0], 0, sizeof StageLightBasic[0]);
        SoundTestAnim.discY = y;
        task->displayAfterSorted(task);
        if (y >= 29.0f) {
            const std::uint8_t none[sizeof StageLightBasic[0]] = {};
            EXPECT_EQ(std::memcmp(StageLightBasic[0], none, sizeof none), 0);
        } else {
            EXPECT_EQ(std::memcmp(StageLightBasic[0], lights[1], sizeof(LightSlot)), 0);
        }
    }
    TaskDeleteAll();
    SoundTestFree();
}

// The disc stands left of the screen's middle (x -7 or -10 before the
// camera); the lists keep to the column their arrows mark, x 450, so the
// category rows, the track rows and the arrows are all queued there, clear
// of the disc.
TEST_F(ExtrasDemoDataTest, TheListsStandInTheColumnOfTheirArrowsClearOfTheDisc) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    SoundTestLoad();
    SoundTestTaskCreate();
    Task* task = TaskLevelHeads[2];
    ASSERT_NE(task, nullptr);
    for (auto& parts : SoundTestListParts)
        for (std::int32_t& p : parts)
            p = 30;
    SoundTest.lists[1].count = 9; // more than the window: both arrows
    SoundTestAnim.lists[1].top = 2;
    struct Row {
        const char* what;
        float categoryFade, trackFade;
        int sprites; // the rows and arrows queued
    } rows[] = {{"the category list", 1.0f, 0.0f, 6}, {"a track list", 0.0f, 1.0f, 5 + 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        MenuSpriteQueueClear();
        SoundTestAnim.titleFade = 0.0f;
        SoundTestAnim.categoryFade = r.categoryFade;
        for (SoundTestListMotion& l : SoundTestAnim.lists) l.fade = 0.0f;
        SoundTestAnim.lists[1].fade = r.trackFade;
        task->display(task);
        ASSERT_EQ(MenuSpriteQueueCount(), r.sprites);
        for (int i = 0; i < MenuSpriteQueueCount(); ++i)
            EXPECT_FLOAT_EQ(MenuSpriteQueueEntry(i, nullptr)->x, 450.0f) << "sprite " << i;
    }
    MenuSpriteQueueClear();
    TaskDeleteAll();
    SoundTestFree();
}

} // namespace
