// The race camera's cells: the file read and converted (both lists, after
// every read), its size checked, the lists capped at 159 cells; the editor's
// lists, its sort and write back (capped too), deletion, the progress edit
// and the nearest course segment; the editor's menu tree, choosing cells,
// the mode items and the free-move camera's controls.
#include "src/petworld/stg_race/alr_camera_edit.h"
#include "src/petworld/stg_race/alr_camera_edit_menu.h"
#include "src/petworld/stg_race/alr_camera.h"
#include "src/core/pad.h"

#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/qxv_file.h"
#include "src/core/swap_once.h"
#include "src/petworld/creature/course_move.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/race_camera_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using demodata::RaceCamPathSpec;
using demodata::RaceCamPosSpec;

// Follows the race camera's cells from a binary file into the fixed area AL_RaceCamArea, on into
// the editor's two linked lists in AL_RaceCamEdit, and back into the area. RaceCamDataTest writes
// small files into a temporary folder, loads them with AL_RaceCameraLoad and compares area, lists
// and accessors with what was written. RaceCamEditorTest adds the camera slots and a pad, and
// calls the editor's step functions directly, one call standing for one frame. Area, lists,
// current course and pad are globals shared by the tests, so the fixtures reset them around each
// one and point AL_CurrentCourse only at strips local to a test.
RaceCamPathSpec CamCell(float progress, float eyeX, std::uint8_t target = 2, std::uint8_t eye = 1) {
    return {target, eye, {1.5f, 2.5f, -3.5f}, {eyeX, 7.0f, 21.0f}, {0.25f, -0.5f, 0.75f}, 0x00010078u, progress};
}

// Redirects the base directory to a temporary folder of its own, so a course kind that a test has
// not written has no file to load. The area is cleared on the way in, the editor's lists on the
// way out.
class RaceCamDataTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Must be read before the next line replaces it, because TearDown restores the directory
        // from this copy.
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // With every valid flag zero the area reads as an empty list, which the tests that create
        // cells without loading a file start from.
        std::memset(&AL_RaceCamArea, 0, sizeof AL_RaceCamArea);
        AL_CurrentCourse = nullptr;
    }
    void TearDown() override {
        // SetUp does not touch the editor's lists, so nodes left here would be counted by the next
        // test.
        AL_RaceCameraClear();
        // Tests set this to a strip on their own stack, which no longer exists at this point.
        AL_CurrentCourse = nullptr;
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    // Puts raw bytes under the file name that belongs to the course kind; the size tests use it to
    // store images that are too long or too short.
    void Write(int kind, const demodata::Bytes& bytes) {
        dir_.Write("resource/gd_PC/VobiRaceCam" + demodata::RaceCourseKindName(kind) + ".bin", bytes);
    }
    // Builds a whole file image from the two lists. Leaving out pos gives a file whose position
    // list is empty.
    void Write(int kind, const std::vector<RaceCamPathSpec>& path, const std::vector<RaceCamPosSpec>& pos = {}) {
        Write(kind, demodata::RaceCameraFile(path, pos));
    }
    // Progress values of the path cells in the area, up to the end record.
    static std::vector<float> AreaProgress() {
        std::vector<float> out;
        // The bound matters when no end record is left: the scan then stops at the area's size
        // instead of running past it.
        for (int n = 0; n < kRaceCamCells && AL_RaceCamArea.path[n].valid; ++n)
            out.push_back(AL_RaceCamArea.path[n].progress);
        return out;
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

// Loads the demo file of each course kind in turn without clearing in between, so the count also
// shows that a load replaces the previous course's list rather than adding to it.
TEST_F(RaceCamDataTest, EveryCourseHasADemoCameraFile) {
    ASSERT_TRUE(demodata::WriteRaceCameraFiles(dir_.path() + "/resource/gd_PC/"));
    for (int kind = 0; kind < demodata::kRaceCourseKinds; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(AL_RaceCameraLoad(kind), 1);
        const std::vector<RaceCamPathSpec> cells = demodata::RaceCameraDemoCells(kind);
        ASSERT_EQ(AL_RaceCamEdit.path.count, static_cast<int>(cells.size()));
        // Cell 1 is found only if the record size is right, since its progress lies a full record
        // behind that of cell 0.
        EXPECT_EQ(AL_RaceCamPathCellAt(1)->progress, cells[1].progress);
        EXPECT_EQ(AL_RaceCamPathCellAt(0)->eye.y, cells[0].eye[1]);
    }
}

TEST_F(RaceCamDataTest, TwoCellFileIsReadConvertedAndListed) {
    // The two cells differ in modes, eye and progress, so a mix-up of records or fields shows. The
    // coordinates are exactly representable floats, which is why they are compared without a
    // tolerance.
    Write(3, {CamCell(3.0f, 10.0f), CamCell(4.0f, -12.0f, 0, 2)}, {{{4.0f, -5.0f, 6.5f}}});
    ASSERT_EQ(AL_RaceCameraLoad(3), 1);
    const RaceCamPathCell* a = AL_RaceCamPathCellAt(0);
    const RaceCamPathCell* b = AL_RaceCamPathCellAt(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first index past the listed cells gives null, the sign of the list's end for a caller
    // that walks by index.
    EXPECT_EQ(AL_RaceCamPathCellAt(2), nullptr);
    EXPECT_EQ(a->valid, 1);
    EXPECT_EQ(a->targetMode, 2);
    EXPECT_EQ(a->eyeMode, 1);
    EXPECT_EQ(b->targetMode, 0);
    EXPECT_EQ(b->eyeMode, 2);
    EXPECT_EQ(a->target.x, 1.5f);
    EXPECT_EQ(a->target.z, -3.5f);
    EXPECT_EQ(a->eye.x, 10.0f);
    EXPECT_EQ(b->eye.x, -12.0f);
    EXPECT_EQ(a->eyeMove.y, -0.5f);
    // The frame word has to be converted as one 32-bit value: its low half, 0x0078 or 120, is the
    // number of frames the eye moves, and exchanged halves would give 0x00780001.
    EXPECT_EQ(a->moveFrames, 0x00010078u);
    EXPECT_EQ(a->progress, 3.0f);
    EXPECT_EQ(b->progress, 4.0f);
    // The position cells are converted as well.
    const RaceCamPosCell* p = AL_RaceCamPosCellAt(0);
    ASSERT_NE(p, nullptr);
    // Position cells keep their coordinates as plain words, so the bits are reinterpreted here; a
    // value cast would turn the bit pattern itself into a number.
    EXPECT_EQ(std::bit_cast<float>(p->words[0]), 4.0f);
    EXPECT_EQ(std::bit_cast<float>(p->words[2]), 6.5f);
    EXPECT_EQ(AL_RaceCamPosCellAt(1), nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.count, 2);
    EXPECT_EQ(AL_RaceCamEdit.pos.count, 1);
    ASSERT_NE(AL_RaceCamEdit.path.head, nullptr);
    // Loading also copies the cells into the editor's list in file order, linked both ways, and
    // leaves the menu open.
    EXPECT_EQ(AL_RaceCamEdit.path.head->next->cell.eye.x, -12.0f);
    EXPECT_EQ(AL_RaceCamEdit.path.head->next->prev, AL_RaceCamEdit.path.head);
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditMenuOpen);
}

// Every race reads into the same area; with the conversion registry open over
// both reads, the second race's cells must still come out converted.
TEST_F(RaceCamDataTest, EachReadIsConvertedAfreshInTheSameArea) {
    Write(0, {CamCell(1.0f, 5.0f)}, {{{2.0f, 3.0f, 4.0f}}});
    Write(1, {CamCell(8.0f, -6.0f)}, {{{-2.0f, 9.0f, 1.0f}}});
    // The registry is opened once, before the first load, and closed after the last, so all three
    // reads share its marks.
    QXVSwapMarksClear();
    ASSERT_EQ(AL_RaceCameraLoad(0), 1);
    ASSERT_EQ(AL_RaceCameraLoad(1), 1);
    // The repeat covers the same file read over its own converted cells, besides the change of
    // course from kind 0 to kind 1.
    ASSERT_EQ(AL_RaceCameraLoad(1), 1);
    QXVSwapMarksClose();
    // 8.0f is 0x41000000; with its bytes reversed it would read as 0x00000041, a tiny denormal, so
    // a missing or doubled conversion cannot pass for the right value.
    EXPECT_EQ(AL_RaceCamArea.path[0].progress, 8.0f);
    EXPECT_EQ(AL_RaceCamArea.path[0].eye.x, -6.0f);
    EXPECT_EQ(std::bit_cast<float>(AL_RaceCamArea.pos[0].words[1]), 9.0f);
}

// Runs its loads on one area in sequence, so each result is judged against the cells the previous
// load left there.
TEST_F(RaceCamDataTest, FileSizeIsChecked) {
    Write(2, {CamCell(1.0f, 5.0f), CamCell(2.0f, 6.0f)});
    ASSERT_EQ(AL_RaceCameraLoad(2), 1);
    // Larger than the area: nothing read, the cells stay.
    demodata::Bytes big = demodata::RaceCameraFile({CamCell(7.0f, 1.0f)}, {});
    // The writer's image fills the area exactly however few cells it is given, so four more bytes
    // are enough to make the file too large.
    big.resize(big.size() + 4, 0);
    Write(2, big);
    EXPECT_EQ(AL_RaceCameraLoad(2), 0);
    // Still the two cells of the first load: the size is judged before anything is written to the
    // area.
    EXPECT_EQ(AreaProgress(), (std::vector<float>{1.0f, 2.0f}));
    // Shorter: read, and nothing of the last race's cells is left after it.
    demodata::Bytes small = demodata::RaceCameraFile({CamCell(9.0f, 1.0f)}, {});
    // Cuts the image right after the path list, which leaves out the whole position list.
    small.resize(demodata::kRaceCamPathBytes);
    Write(2, small);
    EXPECT_EQ(AL_RaceCameraLoad(2), 1);
    EXPECT_EQ(AreaProgress(), std::vector<float>{9.0f});
    EXPECT_EQ(AL_RaceCamEdit.path.count, 1);
    // Missing: nothing read, the area as it was.
    EXPECT_EQ(AL_RaceCameraLoad(4), 0);
    EXPECT_EQ(AreaProgress(), std::vector<float>{9.0f});
    EXPECT_EQ(AL_RaceCameraLoad(10), 0);
}

// Loads lists just below, at and above the cap of 159. The last record of each list is kept for
// the end mark, so a file that fills it too has its 160th cell left out.
TEST_F(RaceCamDataTest, ListsStopAtTheirLastRecord) {
    struct Case {
        int cells, listed;
    };
    for (const Case c : {Case{158, 158}, Case{159, 159}, Case{160, 159}}) {
        SCOPED_TRACE(c.cells);
        std::vector<RaceCamPathSpec> path;
        std::vector<RaceCamPosSpec> pos;
        for (int n = 0; n < c.cells; ++n) {
            // Progress equals the index, which keeps the cells distinct and already in ascending
            // order.
            path.push_back(CamCell(static_cast<float>(n), 0.0f));
            pos.push_back({{static_cast<float>(n), 0.0f, 0.0f}});
        }
        Write(5, path, pos);
        ASSERT_EQ(AL_RaceCameraLoad(5), 1);
        EXPECT_EQ(AL_RaceCamEdit.path.count, c.listed);
        EXPECT_EQ(AL_RaceCamEdit.pos.count, c.listed);
        EXPECT_NE(AL_RaceCamPathCellAt(c.listed - 1), nullptr);
        // With 160 cells the file holds a valid cell at index 159, yet the accessor gives null
        // there: it keeps to the cap and does not rely on the valid flag alone.
        EXPECT_EQ(AL_RaceCamPathCellAt(c.listed), nullptr);
        EXPECT_EQ(AL_RaceCamPosCellAt(c.listed), nullptr);
    }
}

TEST_F(RaceCamDataTest, SortKeepsEqualProgressInListOrderAndEndsTheList) {
    // Four cells to sort, then 22 that the editor deletes: of those, what lies
    // beyond the first 2320 bytes stays, behind the end record.
    std::vector<RaceCamPathSpec> cells = {CamCell(5.0f, 1.0f), CamCell(2.0f, 2.0f), CamCell(2.0f, 3.0f),
                                          CamCell(9.0f, 4.0f)};
    // Progress is 100 plus the index, so a leftover record names itself later: 124 can only come
    // from cell 24.
    for (int n = 4; n < 26; ++n) cells.push_back(CamCell(100.0f + static_cast<float>(n), 0.0f));
    Write(6, cells);
    ASSERT_EQ(AL_RaceCameraLoad(6), 1);
    RaceCamPathNode* last = AL_RaceCamEdit.path.head;
    while (last->next) last = last->next;
    // Deleting works on the current node and, at the end of the list, steps back to the one
    // before. Starting from the last node, 22 calls therefore remove cells 25 down to 4 and leave
    // the first four.
    AL_RaceCamEdit.path.current = last;
    for (int n = 4; n < 26; ++n) AL_CamEditDelete();
    ASSERT_EQ(AL_RaceCamEdit.path.count, 4);
    // Set to closed so that the open state checked below can only come from the sort.
    AL_RaceCamEdit.menuState = kCamEditMenuClosed;
    AL_CamEditSortSave();
    // Sorted from 5, 2, 2, 9. The area now holds four cells and an end record, though the
    // deletions before had changed the list alone.
    EXPECT_EQ(AreaProgress(), (std::vector<float>{2.0f, 2.0f, 5.0f, 9.0f}));
    // Both cells with progress 2 are told apart by their eyes: 2 stood before 3 in the list and
    // must still do so, which an unstable sort could reverse.
    EXPECT_EQ(AL_RaceCamArea.path[0].eye.x, 2.0f);
    EXPECT_EQ(AL_RaceCamArea.path[1].eye.x, 3.0f);
    EXPECT_EQ(AL_RaceCamArea.path[4].valid, 0);
    // Held 105 after the load; index 5 lies well within the cleared bytes.
    EXPECT_EQ(AL_RaceCamArea.path[5].progress, 0.0f);
    // Cell 24 starts 16 bytes before the cleared part ends.
    EXPECT_EQ(AL_RaceCamArea.path[24].valid, 0);
    // Cells are 96 bytes, so cell 24 starts at 2304 and the clearing stops at 2320. The valid flag
    // lies in those first 16 bytes and is gone, while progress lies behind them and keeps its old
    // value.
    EXPECT_EQ(AL_RaceCamArea.path[24].progress, 124.0f);
    // Cell 25 starts at byte 2400 and is left whole, valid flag included. Readers do not reach it
    // because the end record at index 4 stops them.
    EXPECT_EQ(AL_RaceCamArea.path[25].valid, 1);
    EXPECT_EQ(AL_RaceCamArea.path[25].progress, 125.0f);
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditMenuOpen);
    // The list itself is in the new order both ways.
    last = AL_RaceCamEdit.path.head;
    while (last->next) last = last->next;
    // Walking forward to the tail and then one step back checks next and prev separately; a sort
    // that relinked only next would fail on the second.
    EXPECT_EQ(last->cell.progress, 9.0f);
    EXPECT_EQ(last->prev->cell.progress, 5.0f);
    EXPECT_EQ(AL_RaceCamEdit.path.head->prev, nullptr);
}

TEST_F(RaceCamDataTest, CreateAndWriteBackStayWithinTheArea) {
    std::vector<RaceCamPathSpec> path;
    for (int n = 0; n < 158; ++n) path.push_back(CamCell(static_cast<float>(n), 0.0f));
    // One short of the cap in the path list and one cell in the position list, so both limits are
    // reached through the create calls below.
    Write(7, path, {{{1.0f, 2.0f, 3.0f}}});
    ASSERT_EQ(AL_RaceCameraLoad(7), 1);
    ASSERT_NE(AL_CamEditCreatePathCell({0.0f, 0.0f, 0.0f}, 0, 0, 50.0f), nullptr) << "cell 159 of 159";
    // At the cap creation returns null and leaves the count alone, so callers have to check the
    // result before using the node.
    EXPECT_EQ(AL_CamEditCreatePathCell({0.0f, 0.0f, 0.0f}, 0, 0, 50.0f), nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.count, kRaceCamListMax);
    // Starts at 1 because the file already supplied one position cell; 158 more make 159.
    for (int n = 1; n < kRaceCamListMax; ++n) ASSERT_NE(AL_CamEditCreatePosCell(), nullptr);
    EXPECT_EQ(AL_CamEditCreatePosCell(), nullptr);
    // A list grown past the cap by other means is still written only to 159.
    auto* extra = static_cast<RaceCamPathNode*>(MemCallocTagged(1, sizeof(RaceCamPathNode), "test", __LINE__));
    // Larger than the loaded cells' 0 to 157, so the sort carries this node behind them.
    extra->cell.progress = 500.0f;
    RaceCamPathNode* last = AL_RaceCamEdit.path.head;
    while (last->next) last = last->next;
    // Linked by hand, since the create call refuses a 160th node. Both pointers and the count have
    // to be updated for the list to stay consistent.
    last->next = extra;
    extra->prev = last;
    ++AL_RaceCamEdit.path.count;
    AL_CamEditSortSave();
    EXPECT_EQ(AreaProgress().size(), static_cast<std::size_t>(kRaceCamListMax));
    // The area's last path record has to remain an end mark even when the list is longer than the
    // cap, or a walk by valid flags would not stop there.
    EXPECT_EQ(AL_RaceCamArea.path[kRaceCamCells - 1].valid, 0);
    EXPECT_EQ(AL_RaceCamArea.pos[0].valid, 1) << "the position cells are untouched";
    EXPECT_EQ(std::bit_cast<float>(AL_RaceCamArea.pos[0].words[0]), 1.0f);
}

// The look-at is the eye plus a distance along pitch and yaw, where 0x4000 is a quarter turn;
// progress is the number of the nearest course segment.
TEST_F(RaceCamDataTest, CreatedPathCellLooksAlongYawAndPitch) {
    const AlCoursePoint left[3] = {{0, -5.0f, 0.0f, 0.0f}, {0, -5.0f, 0.0f, 10.0f}, {0, -5.0f, 0.0f, 20.0f}};
    const AlCoursePoint right[3] = {{0, 5.0f, 0.0f, 0.0f}, {0, 5.0f, 0.0f, 10.0f}, {0, 5.0f, 0.0f, 20.0f}};
    // Three point pairs make two segments, with centres at z = 5 and z = 15.
    const AlCourseStrip strip = {left, right, 2};
    AL_CurrentCourse = &strip;
    const RaceCamPathNode* node = AL_CamEditCreatePathCell({3.0f, 4.0f, 16.0f}, 0, 0x4000, 10.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.current, node);
    // The eye at z = 16 is nearer to the centre at 15 than to the one at 5, which gives segment 1.
    EXPECT_EQ(node->cell.progress, 1.0f);
    EXPECT_EQ(node->cell.eye.z, 16.0f);
    // Yaw 0x4000 faces +x, so the distance of 10 goes entirely into x: 3 + 10 = 13. The tolerance
    // allows for the rounding of sine and cosine.
    EXPECT_NEAR(node->cell.target.x, 13.0f, 1e-4f);
    EXPECT_NEAR(node->cell.target.y, 4.0f, 1e-4f);
    EXPECT_NEAR(node->cell.target.z, 16.0f, 1e-4f);
    // Pitch 0x4000 looks straight down.
    node = AL_CamEditCreatePathCell({0.0f, 4.0f, -30.0f}, 0x4000, 0, 10.0f);
    // The eye's height of 4 less the distance of 10 gives -6, and nothing is left over for z.
    EXPECT_NEAR(node->cell.target.y, -6.0f, 1e-4f);
    EXPECT_NEAR(node->cell.target.z, -30.0f, 1e-4f);
    // An eye in front of the course still gets the closest segment, here the first.
    EXPECT_EQ(node->cell.progress, 0.0f);
}

TEST_F(RaceCamDataTest, DeletingTheOnlyCellsEmptiesTheLists) {
    AL_CamEditCreatePathCell({0.0f, 0.0f, 0.0f}, 0, 0, 5.0f);
    AL_CamEditCreatePosCell();
    AL_CamEditCreatePathCell({1.0f, 0.0f, 0.0f}, 0, 0, 5.0f);
    // Creating a cell makes it current, so the selection is moved back to the head to delete from
    // the front.
    AL_RaceCamEdit.path.current = AL_RaceCamEdit.path.head;
    AL_CamEditDelete();
    // The first went: its successor is current.
    ASSERT_NE(AL_RaceCamEdit.path.current, nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.current->cell.eye.x, 1.0f);
    EXPECT_EQ(AL_RaceCamEdit.path.head->prev, nullptr);
    // One call deletes the current node of both lists, and the only position cell went with the
    // first path cell.
    EXPECT_EQ(AL_RaceCamEdit.pos.head, nullptr);
    // Reported as soon as either list has run empty, although one path cell is still there.
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditListsEmpty);
    // Opened again so that the state checked after the second deletion must have been set by it.
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    AL_CamEditDelete();
    EXPECT_EQ(AL_RaceCamEdit.path.head, nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.current, nullptr);
    EXPECT_EQ(AL_RaceCamEdit.path.count, 0);
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditListsEmpty);
}

// Covers both ways of changing progress: with 0x4 held it drops the fraction and steps by whole
// points, otherwise 0x10 and 0x20 move it by 0.025 a call. The result is held between 0 and the
// strip's segment count.
TEST_F(RaceCamDataTest, ProgressEditStaysOnTheCourse) {
    // All points coincide because only the segment count, the upper limit of 4, matters here.
    const AlCoursePoint pts[5] = {};
    const AlCourseStrip strip = {pts, pts, 4}; // points 0..4
    AL_CurrentCourse = &strip;
    RaceCamPathNode* node = AL_CamEditCreatePathCell({0.0f, 0.0f, 0.0f}, 0, 0, 5.0f);
    ASSERT_NE(node, nullptr);
    // One call each: the progress before it, the buttons held and newly pressed, and the progress
    // expected after it.
    struct Case {
        float from;
        unsigned held, pressed;
        float to;
    };
    const Case cases[] = {
        {2.5f, 0x4, 0x10, 3.0f},   {2.5f, 0x4, 0x20, 1.0f},   {2.5f, 0x4, 0x00, 2.0f},   {3.5f, 0x4, 0x10, 4.0f},
        {3.9f, 0x4, 0x10, 4.0f},   {4.0f, 0x4, 0x10, 4.0f},   {0.5f, 0x4, 0x20, 0.0f},   {2.0f, 0x10, 0, 2.025f},   {2.0f, 0x20, 0, 1.975f},
        {0.01f, 0x20, 0, 0.0f},    {3.99f, 0x10, 0, 4.0f},    {3.97f, 0x10, 0, 3.995f},  {0.03f, 0x20, 0, 0.005f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Overwrites the progress, so the rows do not depend on each other. For example 2.5 with
        // 0x4 held drops to 2, then 0x10 makes it 3 and 0x20 makes it 1; 3.99 + 0.025 would be
        // 4.015 and is held at 4.
        node->cell.progress = c.from;
        EXPECT_EQ(AL_CamEditProgress(c.held, c.pressed), 0);
        EXPECT_NEAR(node->cell.progress, c.to, 1e-5f);
    }
    AL_RaceCamEdit.editedSlot = 1;
    // Button 0x2 ends the edit: the result turns to 1 and no slot is being edited any more.
    EXPECT_EQ(AL_CamEditProgress(0, 0x2), 1);
    EXPECT_EQ(AL_RaceCamEdit.editedSlot, -1);
}

TEST_F(RaceCamDataTest, NearestSegmentByCentre) {
    const AlCoursePoint left[4] = {{0, -1.0f, 0.0f, 0.0f}, {0, -1.0f, 0.0f, 10.0f}, {0, -1.0f, 0.0f, 20.0f},
                                   {0, -1.0f, 0.0f, 30.0f}};
    const AlCoursePoint right[4] = {{0, 1.0f, 0.0f, 0.0f}, {0, 1.0f, 0.0f, 10.0f}, {0, 1.0f, 0.0f, 20.0f},
                                    {0, 1.0f, 0.0f, 30.0f}};
    // Segment centres at z = 5, 15, 25.
    AlCourseStrip strip = {left, right, 3};
    AL_CurrentCourse = &strip;
    struct Case {
        float z;
        int segment;
    };
    // z = 10 is equally far from the centres at 5 and 15 and goes to the lower segment, because a
    // later one must be strictly closer. 10.1 and 20.1 lie just past the midpoints, and points
    // beyond either end take the end segment.
    for (const Case c : {Case{-50.0f, 0}, Case{9.9f, 0}, Case{10.0f, 0}, Case{10.1f, 1}, Case{15.0f, 1},
                         Case{20.1f, 2}, Case{99.0f, 2}}) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(AL_RaceNearestSegment({0.0f, 0.0f, c.z}), c.segment);
    }
    // Within sqrt(0.025) of two centres at once is no closer than the first.
    const AlCoursePoint twin[3] = {{0, 0.0f, 0.0f, 0.0f}, {0, 0.0f, 0.0f, 0.0f}, {0, 0.0f, 0.0f, 0.2f}};
    // AL_CurrentCourse still points at this variable, so assigning to it changes the course in
    // use.
    strip = {twin, twin, 2}; // centres at z = 0 and 0.1
    // The point lies on the second centre and 0.1 from the first. The squared distances 0 and 0.01
    // are both under 0.025, so the second does not count as closer.
    EXPECT_EQ(AL_RaceNearestSegment({0.0f, 0.0f, 0.1f}), 0);
    strip = {left, right, 0};
    // Without segments the result is -1, which callers must not use as an index.
    EXPECT_EQ(AL_RaceNearestSegment({0.0f, 0.0f, 0.0f}), -1);
}

// Adds what the editor's steps read and write besides the lists: the camera slots, the menu state
// and pad 2, which the editing cameras take their buttons from.
class RaceCamEditorTest : public RaceCamDataTest {
  protected:
    void SetUp() override {
        RaceCamDataTest::SetUp();
        AL_RaceCam = {};
        AL_RaceCamEdit.menuState = kCamEditMenuClosed;
        // -1 means that no slot is being edited; 0 would already name a slot.
        AL_RaceCamEdit.editedSlot = -1;
        AL_RaceCamEdit.openItem = 0;
        savedPad_ = GamePads[2];
    }
    void TearDown() override {
        GamePads[2] = savedPad_;
        AL_RaceCam = {};
        RaceCamDataTest::TearDown();
    }
    // Three path cells with eyes 10, 20, 30 and the second current; two
    // position cells.
    void ThreeCells() {
        for (float x : {10.0f, 20.0f, 30.0f}) AL_CamEditCreatePathCell({x, 0.0f, 0.0f}, 0, 0, 5.0f);
        AL_CamEditCreatePosCell();
        AL_CamEditCreatePosCell();
        // Each creation moves the selection to the new cell, so the middle one has to be chosen
        // explicitly. It leaves a neighbour on either side to step to.
        AL_RaceCamEdit.path.current = AL_RaceCamEdit.path.head->next;
    }
    GamePad savedPad_{};
};

// Checks the menu tables only, not the functions behind the action ids: which submenu or action an
// item names, and the parent that a submenu leads back to.
TEST_F(RaceCamEditorTest, TheMenuTreeOpensItsSubmenusAndRunsItsActions) {
    const RaceCamEditMenu& top = AL_RaceCamEditMenuAt(kCamMenuTop);
    ASSERT_EQ(top.count, 6);
    EXPECT_STREQ(top.items[4].label, "EDIT");
    EXPECT_EQ(top.items[4].submenu, kCamMenuEditData);
    EXPECT_EQ(top.items[5].action, kCamActExit);
    const RaceCamEditMenu& data = AL_RaceCamEditMenuAt(kCamMenuEditData);
    ASSERT_EQ(data.count, 4);
    for (int i = 0; i < data.count; ++i) EXPECT_EQ(data.items[i].submenu, kCamMenuEditCell) << i;
    const RaceCamEditMenu& cell = AL_RaceCamEditMenuAt(kCamMenuEditCell);
    EXPECT_EQ(cell.entryAction, kCamActEnterCell);
    EXPECT_EQ(cell.parent, kCamMenuEditData);
    EXPECT_EQ(cell.items[0].submenu, kCamMenuEyeMode);
    EXPECT_EQ(cell.items[1].submenu, kCamMenuTargetMode);
    EXPECT_STREQ(cell.items[2].label, "COLLI");
    EXPECT_EQ(cell.items[2].action, kCamActProgress);
    for (const int id : {kCamMenuEyeMode, kCamMenuTargetMode}) {
        const RaceCamEditMenu& modes = AL_RaceCamEditMenuAt(id);
        ASSERT_EQ(modes.count, 3);
        // The argument is the mode number and equals the row, so reordering the items without
        // their arguments would select the wrong mode.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(modes.items[i].argument, i);
    }
    EXPECT_STREQ(AL_RaceCamEditMenuAt(kCamMenuTargetMode).items[2].label, "MODE CHASE");
    EXPECT_STREQ(AL_RaceCamEditMenuAt(kCamMenuEyeMode).items[2].label, "MODE PARALLEL");
}

// Choosing a path cell: previous and next step along the list and stop at its
// ends; the edit angles look from the cell's eye to its look-at.
TEST_F(RaceCamEditorTest, ChoosingStepsThroughTheListAndStopsAtItsEnds) {
    ThreeCells();
    AL_RaceCamEdit.path.current = nullptr; // the head is taken
    RaceCamChooser c{};
    // The first call only picks the starting cell and moves the chooser from step 0 to 1. The flag
    // selects the list, true for path cells and false for position cells.
    EXPECT_EQ(AL_CamEditChooseStep(c, true, 0), 0);
    EXPECT_EQ(c.step, 1);
    EXPECT_EQ(c.position, 0);
    struct Row {
        std::uint32_t pressed;
        int position;
        float eyeX;
    };
    // Applied one after another to the same chooser, so each row starts from the position the row
    // above left.
    const Row rows[] = {
        {kCamEditPrevious, 0, 10.0f}, // already the first
        {kCamEditNext, 1, 20.0f},     {kCamEditNext, 2, 30.0f},
        {kCamEditNext, 2, 30.0f}, // already the last
        {0, 2, 30.0f},                {kCamEditPrevious, 1, 20.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pressed);
        EXPECT_EQ(AL_CamEditChooseStep(c, true, r.pressed), 0);
        EXPECT_EQ(c.position, r.position);
        EXPECT_EQ(AL_RaceCamEdit.path.current->cell.eye.x, r.eyeX);
    }
    // Created looking along yaw 0 and pitch 0: the angles say so.
    EXPECT_EQ(c.angles[0], 0);
    EXPECT_EQ(c.angles[1], 0);
    AL_RaceCamEdit.path.current->cell.target = {20.0f + 5.0f, 0.0f, 0.0f};
    // A call without a button recomputes the angles from the changed look-at and leaves the
    // selection where it is.
    AL_CamEditChooseStep(c, true, 0);
    // A full turn is 0x10000, so the quarter turn from +z to +x is 0x4000.
    EXPECT_EQ(c.angles[1], 0x4000) << "looking along +x";
    AL_RaceCamEdit.path.current->cell.target = {20.0f, -5.0f, 5.0f};
    AL_CamEditChooseStep(c, true, 0);
    // The look-at is 5 below and 5 ahead of the eye, an eighth of a turn; a positive pitch looks
    // down.
    EXPECT_EQ(c.angles[0], 0x2000) << "looking down at 45 degrees";

    // The position list is chosen alike, starting from its current node.
    RaceCamChooser p{};
    AL_CamEditChooseStep(p, false, 0);
    // The second position cell was created last and is therefore current, so choosing starts at
    // index 1 and not at the head.
    EXPECT_EQ(p.position, 1);
    AL_CamEditChooseStep(p, false, kCamEditPrevious);
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(AL_RaceCamEdit.pos.current, AL_RaceCamEdit.pos.head);
}

TEST_F(RaceCamEditorTest, ChoosingEndsByConfirmOrCancelAndAnEmptyListClosesAfterItsNotice) {
    ThreeCells();
    struct Row {
        std::uint32_t pressed;
        int menu;
        bool freeMove;
    };
    // Both buttons end the choice, but confirm opens the menu while cancel closes it and gives
    // slot 0 back to the free-move camera.
    for (const Row r : {Row{kCamEditConfirm, kCamEditMenuOpen, false}, Row{kCamEditCancel, kCamEditMenuClosed, true}}) {
        SCOPED_TRACE(r.pressed);
        AL_RaceCam.slot[0].driver = nullptr;
        // A value neither outcome uses, so a state left unset would be noticed.
        AL_RaceCamEdit.menuState = -1;
        RaceCamChooser c{};
        EXPECT_EQ(AL_CamEditChooseStep(c, true, r.pressed), 1);
        EXPECT_EQ(AL_RaceCamEdit.menuState, r.menu);
        EXPECT_EQ(AL_RaceCam.slot[0].driver == AL_RaceCamFreeMove, r.freeMove);
    }
    AL_RaceCameraClear();
    // One call short of the notice's full length, then exactly that length, which pins down the
    // call on which it closes.
    for (const int frames : {kCamEditNoticeFrames * kCamEditNoticeWraps - 1, kCamEditNoticeFrames * kCamEditNoticeWraps}) {
        SCOPED_TRACE(frames);
        AL_RaceCamEdit.menuState = kCamEditMenuOpen;
        RaceCamChooser c{};
        int ended = 0;
        // Adding up the results shows that the end is reported once in the whole run, and not
        // before its last call.
        for (int f = 0; f < frames; ++f) ended += AL_CamEditChooseStep(c, true, 0);
        const bool closed = frames == kCamEditNoticeFrames * kCamEditNoticeWraps;
        EXPECT_EQ(ended, closed ? 1 : 0);
        EXPECT_EQ(AL_RaceCamEdit.menuState, closed ? kCamEditMenuClosed : kCamEditMenuOpen);
        // An empty list never leaves step 0, because there is no cell to choose.
        EXPECT_EQ(c.step, 0);
    }
}

// The mode submenus open on the current mode's row; a mode item sets the
// mode, MODE FIX alone puts slot 0 on the editing camera, and cancel ends it.
TEST_F(RaceCamEditorTest, ModeItemsSetTheModeTheEditedSlotAndEndOnCancel) {
    ThreeCells();
    RaceCamPathCell& cell = AL_RaceCamEdit.path.current->cell;
    // The two modes differ, so a submenu that read the other field would open on the wrong row.
    cell.eyeMode = 2;
    cell.targetMode = 0;
    AL_CamEditShowEyeMode();
    // The open item is the mode plus one: eye mode 2 opens item 3, look-at mode 0 opens item 1.
    EXPECT_EQ(AL_RaceCamEdit.openItem, 3);
    AL_CamEditShowTargetMode();
    EXPECT_EQ(AL_RaceCamEdit.openItem, 1);
    struct Row {
        bool target;
        int mode;
        RaceCamDriver driver;
        int edited;
    };
    // Mode 0 installs an editing driver in slot 0 for the eye and for the look-at alike; the
    // edited slot is 0 for the eye and 1 for the look-at.
    const Row rows[] = {
        {false, 0, AL_RaceCamCellEdit, 0}, {false, 1, nullptr, 0}, {false, 2, nullptr, 0},
        {true, 0, AL_RaceCamTargetEdit, 1}, {true, 2, nullptr, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode + 10 * r.target);
        AL_RaceCam.slot[0].driver = nullptr;
        // Starts at two cameras so the last check can tell the cases apart: leaving the look-at
        // mode goes back to one, leaving the eye mode does not touch the count.
        AL_RaceCam.cameraCount = 2;
        if (r.target) AL_CamEditEnterTargetMode(r.mode);
        else AL_CamEditEnterEyeMode(r.mode);
        EXPECT_EQ(r.target ? cell.targetMode : cell.eyeMode, r.mode);
        EXPECT_EQ(AL_RaceCam.slot[0].driver, r.driver);
        EXPECT_EQ(AL_RaceCamEdit.editedSlot, r.edited);
        // Confirm does not end the mode and keeps the edited slot; only the cancel further down
        // does.
        EXPECT_EQ(AL_CamEditModeStep(r.target, kCamEditConfirm), 0);
        EXPECT_EQ(AL_RaceCamEdit.editedSlot, r.edited);
        AL_RaceCamEdit.menuState = kCamEditMenuClosed;
        EXPECT_EQ(AL_CamEditModeStep(r.target, kCamEditCancel), 1);
        EXPECT_EQ(AL_RaceCamEdit.editedSlot, -1);
        EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditMenuOpen);
        EXPECT_EQ(AL_RaceCam.cameraCount, r.target ? 1 : 2);
    }
    AL_CamEditEnterCell();
    EXPECT_EQ(AL_RaceCam.slot[0].driver, AL_RaceCamFreeMove);
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditMenuOpen);
    AL_CamEditReset();
    EXPECT_EQ(AL_RaceCamEdit.menuState, kCamEditMenuClosed);
}

TEST_F(RaceCamEditorTest, TheStickHasADeadZoneAndTheFreeMoveTurnsMovesAndLifts) {
    struct Stick {
        int raw, value;
    };
    // Raw values up to 3 either way count as rest; beyond that the value is multiplied by 256, so
    // 4 gives 1024 and 127 gives 32512.
    for (const Stick s : {Stick{0, 0}, Stick{3, 0}, Stick{-3, 0}, Stick{4, 1024}, Stick{-4, -1024}, Stick{127, 32512}}) {
        SCOPED_TRACE(s.raw);
        EXPECT_EQ(AL_CamEditStick(s.raw), s.value);
    }
    struct Row {
        std::uint32_t held;
        int x, y;
        qzVector eye;
        std::int32_t pitch, yaw;
    };
    // A raw 100 becomes 25600. Moving divides it by 20000, giving 1.28, and turning divides it by
    // 200, giving 128 angle units. The lift buttons change the height by 0.5 a call, also while
    // turning.
    const Row rows[] = {
        {0, 3, -3, {0.0f, 1.0f, 0.0f}, 0, 0},                        // inside the dead zone
        {0, 0, -100, {0.0f, 1.0f, 1.28f}, 0, 0},                     // ahead along the facing
        {0, 100, 0, {1.28f, 1.0f, 0.0f}, 0, 0},                      // across it
        {kCamEditTurn, 100, -100, {0.0f, 1.0f, 0.0f}, -128, 128},    // turning does not move
        {kCamEditPrevious, 0, 0, {0.0f, 0.5f, 0.0f}, 0, 0},
        {kCamEditNext | kCamEditTurn, 0, 0, {0.0f, 1.5f, 0.0f}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.held + r.x);
        // A fresh view for every row, facing along +z at height 1, so the expected values are the
        // effect of a single call.
        RaceCamFreeView v{{0.0f, 1.0f, 0.0f}, 0, 0};
        AL_CamEditFreeMove(v, r.held, r.x, r.y);
        EXPECT_NEAR(v.eye.x, r.eye.x, 1e-4f);
        EXPECT_NEAR(v.eye.y, r.eye.y, 1e-4f);
        EXPECT_NEAR(v.eye.z, r.eye.z, 1e-4f);
        EXPECT_EQ(v.pitch, r.pitch);
        EXPECT_EQ(v.yaw, r.yaw);
    }
}

// The cell-edit camera writes the edited slot's eye into the current cell (and
// the offset from the look-at in the parallel mode); another slot only shows
// the cell. The look-at edit keeps the distance within 20 and 100.
TEST_F(RaceCamEditorTest, EditCamerasWriteTheEditedSlotIntoTheCurrentCell) {
    ThreeCells();
    RaceCamPathCell& cell = AL_RaceCamEdit.path.current->cell;
    cell.target = {20.0f, 0.0f, 5.0f};
    cell.eyeMode = 2;
    GamePads[2] = {};
    GamePads[2].held = kCamEditNext;
    // The view is shared by the editing cameras, and its eye is set away from the cell's own so
    // that a write to the cell shows.
    AL_RaceCamEditView = {{20.0f, 4.0f, -10.0f}, 0, 0};
    AL_RaceCamEdit.editedSlot = 0;
    AL_RaceCamCellEdit(1);
    EXPECT_EQ(cell.eye.y, 0.0f) << "slot 1 is not edited";
    EXPECT_EQ(AL_RaceCam.slot[1].head.position.x, 20.0f);
    AL_RaceCamCellEdit(0);
    // The view's height of 4 plus one lift of 0.5. The earlier call for slot 1 had the button held
    // as well but did not move the view.
    EXPECT_EQ(cell.eye.y, 4.5f);
    // Eye less look-at, -10 - 5 = -15. In the parallel mode this offset places the eye during the
    // race, so it has to follow each edit.
    EXPECT_EQ(cell.eyeMove.z, -15.0f);
    EXPECT_EQ(cell.eyeMove.y, 4.5f);
    EXPECT_EQ(AL_RaceCam.slot[0].head.form, 1);

    AL_RaceCamEdit.editedSlot = 1;
    GamePads[2].held = 0;
    // Below, within and above the limits: 10 is raised to 20, 50 stays and 150 is lowered to 100.
    for (const float start : {10.0f, 50.0f, 150.0f}) {
        SCOPED_TRACE(start);
        AL_RaceCam.slot[1].head.distance = start;
        AL_RaceCamTargetEdit(1);
        EXPECT_EQ(AL_RaceCam.slot[1].head.distance, std::clamp(start, 20.0f, 100.0f));
        EXPECT_EQ(AL_RaceCam.slot[1].head.form, 3);
    }
    GamePads[2].held = kCamEditConfirm | kCamEditNext;
    AL_RaceCamTargetEdit(1);
    // The last round left the distance at 100, and confirm takes 0.5 off. The other held button
    // lifts the look-at by 0.5 in the same call.
    EXPECT_EQ(AL_RaceCam.slot[1].head.distance, 99.5f) << "confirm draws the eye in";
    EXPECT_EQ(cell.target.y, 0.5f);
}

} // namespace
