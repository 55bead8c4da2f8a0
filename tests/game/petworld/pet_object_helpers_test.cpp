// The pet objects' helpers: angle blending the short way, the collision
// switches, the placement file stem and the gardens' placement files read
// through their object lists.
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/garden_object_lists.h"
#include "src/petworld/pet_activities.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/pet_world_set.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A full turn is 65536 units, so 90 degrees is 16384 (0x4000). The cast drops the fraction, which
// is why the comparisons below allow a difference of 1.
constexpr std::int32_t Deg(float d) {
    return static_cast<std::int32_t>(d * 65536.0f / 360.0f);
}

TEST(PetObjectHelpers, LerpAnglesTakesTheShortWay) {
    struct Case {
        float from, to, t;
        std::int32_t want;
    };
    // A difference of more than half a turn is taken the other way round. From 350 to 10 it is
    // -340, which becomes +20, and half of that gives 360: the result is not wrapped back to 0.
    // From 10 to 191 it is 181, which becomes -179, so halfway is 10 - 89.5 = -79.5.
    const Case cases[] = {
        {170.0f, -170.0f, 0.5f, Deg(180.0f)}, // across the half turn, not through 0
        {-170.0f, 170.0f, 0.5f, Deg(-180.0f)},
        {0.0f, 90.0f, 0.5f, Deg(45.0f)},
        {350.0f, 10.0f, 0.5f, Deg(360.0f)},
        {10.0f, 190.0f, 0.5f, Deg(100.0f)}, // exactly 180 apart: no turn of the difference
        {10.0f, 191.0f, 0.5f, Deg(-79.5f)}, // just past 180: the other way round
        {30.0f, 60.0f, 0.0f, Deg(30.0f)},
        {30.0f, 60.0f, 1.0f, Deg(60.0f)},
    };
    for (const Case& c : cases) {
        const std::int32_t from[3] = {Deg(c.from), 0, Deg(c.from)};
        const std::int32_t to[3] = {Deg(c.to), 0, Deg(c.to)};
        // Starting from 1 shows a component that was never written, as y must come out as 0.
        std::int32_t out[3] = {1, 1, 1};
        AL_LerpAngles(from, to, out, c.t);
        EXPECT_NEAR(out[0], c.want, 1) << c.from << " to " << c.to << " at " << c.t;
        EXPECT_EQ(out[1], 0);
        EXPECT_EQ(out[0], out[2]);
    }
    // Unsigned angles: 350 degrees to 10 degrees passes 0, not 180.
    const std::uint16_t a[3] = {static_cast<std::uint16_t>(Deg(350.0f)), 0, 0};
    const std::uint16_t b[3] = {static_cast<std::uint16_t>(Deg(10.0f)), 0, 0};
    std::int32_t out[3];
    AL_LerpAnglesU16(a, b, out, 0.5f);
    EXPECT_NEAR(out[0], Deg(360.0f), 1);
}

// The 260-byte buffer holds a stem of 259 characters and the end mark. The limit applies to the
// part before the first dot, so a long ending after "short." does no harm, while a stem of 260 is
// refused.
TEST(PetObjectHelpers, GardenSetStemStopsAtTheDotAndRefusesWhatDoesNotFit) {
    char stem[260];
    struct Case {
        std::string name;
        bool ok;
        std::string want;
    };
    const Case cases[] = {
        {"set_vobi_neut.bin", true, "set_vobi_neut"},
        {"set_vobi_hero", true, "set_vobi_hero"},
        {"a.b.c", true, "a"},
        {std::string(259, 'x'), true, std::string(259, 'x')},
        {std::string(259, 'x') + ".bin", true, std::string(259, 'x')},
        {std::string(260, 'x'), false, ""},
        {std::string(400, 'x') + ".bin", false, ""},
        {"short." + std::string(400, 'x'), true, "short"},
    };
    for (const Case& c : cases) {
        // The filler shows a missing end mark, and it proves that a refusal empties the buffer
        // instead of leaving old text in it.
        std::memset(stem, '?', sizeof stem);
        EXPECT_EQ(AL_GardenSetStem(c.name.c_str(), stem, sizeof stem), c.ok) << c.name.size();
        EXPECT_EQ(std::string(stem), c.want) << c.name.size();
    }
    EXPECT_FALSE(AL_GardenSetStem(nullptr, stem, sizeof stem));
}

// Two tasks with entities: task_ has three collision shapes, all disabled at first and the second
// with contact 0x81, while bare_ has no collision info, to try the helpers without it.
class PetObjectTaskTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        task_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "helper");
        CollisionShape shapes[3] = {};
        for (CollisionShape& s : shapes)
            s.flags = kShapeDisabled;
        shapes[1].contact = 0x81;
        ASSERT_EQ(CollisionInit(task_, shapes, 3, 4), 1);
        bare_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "bare");
    }
    // Valid for task_ alone, since bare_ has no collision info to follow.
    CollisionShape* Shape(int n) { return &task_->entity->colli->shapes[n]; }
    Task* task_ = nullptr;
    Task* bare_ = nullptr;
};

TEST_F(PetObjectTaskTest, CollisionSwitchesTouchOnlyTheirShapesAndBits) {
    // Sets the entity bits 0x200 and 0x40 and enables the first and third shapes. The second stays
    // disabled, as it has its own pair of switches.
    AL_SetColliFlags(task_);
    EXPECT_EQ(task_->entity->flags & 0x240, 0x240);
    EXPECT_EQ(Shape(0)->flags & kShapeDisabled, 0u);
    EXPECT_NE(Shape(1)->flags & kShapeDisabled, 0u);
    EXPECT_EQ(Shape(2)->flags & kShapeDisabled, 0u);
    // An unrelated bit is added so that the reset, going from 0x241 to 0x1, proves it clears just
    // the two bits set before.
    task_->entity->flags |= 0x1;
    AL_ResetColliFlags(task_);
    EXPECT_EQ(task_->entity->flags, 0x1);
    EXPECT_NE(Shape(0)->flags & kShapeDisabled, 0u);
    EXPECT_NE(Shape(2)->flags & kShapeDisabled, 0u);

    // Flagging adds 0x70 to the contact bits: 0x81 becomes 0xF1. Unflagging takes the same bits
    // away, so 0x80 and 0x01 survive the round trip.
    EXPECT_EQ(AL_FlagSecondColliShape(task_), Shape(1));
    EXPECT_EQ(Shape(1)->contact, 0xF1);
    EXPECT_EQ(AL_UnflagSecondColliShape(task_), Shape(1));
    EXPECT_EQ(Shape(1)->contact, 0x81);

    // Without collision info: nothing to flag, and no crash.
    EXPECT_EQ(AL_FlagSecondColliShape(bare_), nullptr);
    EXPECT_EQ(AL_UnflagSecondColliShape(bare_), nullptr);
    // The entity flags are still set when there are no shapes to enable.
    AL_SetColliFlags(bare_);
    EXPECT_EQ(bare_->entity->flags, 0x240);
    EXPECT_EQ(AL_FindHitTask(bare_, 0, 3), nullptr);
}

TEST_F(PetObjectTaskTest, YawToAndStepForwardAgree) {
    bare_->entity->pos = {10.0f, 0.0f, 0.0f};
    task_->entity->pos = {0.0f, 0.0f, 0.0f};
    // The target comes first and the task that turns second. The target lies along +x, a quarter
    // turn, and stepping 10 at that yaw must land on it, so both helpers have to share one angle
    // convention.
    const std::int32_t yaw = AL_YawTo(bare_, task_);
    EXPECT_NEAR(yaw, 0x4000, 1);
    task_->entity->rot.y = yaw;
    AL_StepForward(task_, 10.0f);
    EXPECT_NEAR(task_->entity->pos.x, 10.0f, 1e-3f);
    EXPECT_NEAR(task_->entity->pos.z, 0.0f, 1e-3f);
}

// The demo set's placement files, read the way a garden reads them.
class GardenSetFileTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        TwoPlayerMode = 0;
        // Each garden has its rows split over two files, ending in _s and _u, which the loader
        // joins.
        for (int g = 1; g <= 3; ++g) {
            const std::string stem = demodata::PetGardenSetStem(g);
            dir_.Write("resource/gd_PC/" + stem + "_s.bin", demodata::SetFile(demodata::PetGardenSetRows(g, true)));
            dir_.Write("resource/gd_PC/" + stem + "_u.bin", demodata::SetFile(demodata::PetGardenSetRows(g, false)));
        }
    }
    void TearDown() override {
        // The base directory is put back before dir_ is destroyed, so later tests do not look in a
        // removed folder.
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(GardenSetFileTest, EachGardenJoinsBothFilesAndNamesOnlyBuiltObjects) {
    for (int g = 1; g <= 3; ++g) {
        const std::string name = demodata::PetGardenSetStem(g) + ".bin";
        void* buffer = AL_LoadGardenSetFile(name.c_str());
        ASSERT_NE(buffer, nullptr) << g;
        const auto* words = static_cast<const std::uint32_t*>(buffer);
        const std::size_t rows = demodata::PetGardenSetRows(g, true).size() + demodata::PetGardenSetRows(g, false).size();
        EXPECT_EQ(words[0], rows);
        const ObjectList* list = AL_GardenObjectList(g);
        ASSERT_NE(list, nullptr);
        // The first word of the buffer is the joined row count, and the entries start 32 bytes in.
        const auto* entries = reinterpret_cast<const SetEntry*>(static_cast<const char*>(buffer) + 32);
        for (std::uint32_t i = 0; i < words[0]; ++i) {
            // Rows stay as the file holds them (high byte first) until placed.
            const std::uint32_t raw = entries[i].id;
            // Swaps the two bytes and drops the top bit, along with what the left shift pushes
            // above 16 bits. A raw 0x0580 swaps to 0x8005 and gives row 5.
            const std::uint32_t id = ((raw >> 8) | (raw << 8)) & 0x7FFFu;
            // The check must stop the test before the id is used as an index, or a bad id would
            // read past the list.
            ASSERT_LT(id, list->count) << g;
            EXPECT_NE(list->rows[id].exec, nullptr) << g << " row " << list->rows[id].name;
        }
        SetFilesFree(buffer);
    }
    // A stem with no files and one of 300 characters both give null, and object lists exist for
    // gardens 1 to 3, so the numbers on either side give null too.
    EXPECT_EQ(AL_LoadGardenSetFile("set_vobi_none.bin"), nullptr);
    EXPECT_EQ(AL_LoadGardenSetFile((std::string(300, 's') + ".bin").c_str()), nullptr);
    EXPECT_EQ(AL_GardenObjectList(0), nullptr);
    EXPECT_EQ(AL_GardenObjectList(4), nullptr);
}

} // namespace
