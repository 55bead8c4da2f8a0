// The drive item: its rise, settling 7.5 above the ground, no collection
// while it rises, collection into the stock as 21 + colour, and its shrink;
// its trails, made, drawn and freed through the common hook table.
#include "src/object/murakdrive.h"

#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/common_hooks.h"
#include "src/effect/ef_trail.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// The stock is emptied so that a single collection gives a count of exactly 1. The hook table and
// view index are globals; they are reset before the base teardown, so nothing done there reaches
// the recording hooks.
class DriveTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        ItemStockReset();
    }
    void TearDown() override {
        CommonHookTableClear();
        CameraViewIndex = 0;
        ObjectTest::TearDown();
    }
};

// Recording trail hooks: what the drive asks of the table.
std::vector<std::string> g_calls;
Trail g_trails[2];
int g_made;
std::uint32_t g_head, g_tail;

// The remainder keeps the index within the two trails, so a third creation hands out trail 0
// again.
Trail* RecordCreate(int capacity) {
    g_calls.push_back("create " + std::to_string(capacity));
    return &g_trails[g_made++ % 2];
}
// Keeps the colours of the latest update only; a null description records both as 0.
void RecordUpdate(const TrailDesc* desc, Trail* trail, const qzVector*) {
    g_calls.push_back("update " + std::to_string(trail - g_trails));
    g_head = desc ? desc->headColour : 0;
    g_tail = desc ? desc->tailColour : 0;
}
void RecordFree(Trail* trail) { g_calls.push_back("free " + std::to_string(trail - g_trails)); }

// An identity view on a matrix stack of the test's own, put back after.
class IdentityView {
public:
    // The old block and state are saved before anything changes. The block must be switched before
    // the init call, so that the init and the identity matrix work on this object's own stack.
    IdentityView() : block_(qzMatrixStackBlock), state_(qzMatrixStack) {
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        qzMtxIdentityTop();
    }
    // Block and state go back together, because stack_ ends with this object and nothing may go on
    // using it.
    ~IdentityView() {
        qzMatrixStackBlock = block_;
        qzMatrixStack = state_;
    }

private:
    qzMatrix stack_[kQzMatrixStackSlots];
    qzMatrix* block_;
    qzMatrixStackState state_;
};

// Clearing first leaves the three trail hooks as the only ones set.
void RecordingTrailHooks() {
    CommonHookTableClear();
    CommonHookTable.trailCreate = RecordCreate;
    CommonHookTable.trailUpdate = RecordUpdate;
    CommonHookTable.trailFree = RecordFree;
}

// A drive can be collected once it is in collision list 4, so a task missing from that list counts
// as not collectable.
bool Listed(const Task* t) {
    for (int i = 0; i < CollisionLists.counts[4]; ++i)
        if (CollisionLists.tasks[4][i] == t) return true;
    return false;
}

// The entity's scale.y holds the rising speed. It starts at 6, the next frame moves the drive up
// by 6, and the speed becomes (6 - 0.05) x 0.85 = 5.0575.
TEST_F(DriveTest, RisesSettlesAndIsCollectedOnceAtRest) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    const qzVector at{0, 0, 0};
    Task* drive = MurakDriveCreate(&at);
    ASSERT_NE(drive, nullptr);
    EXPECT_LE(drive->entity->index, 3);
    Frame();  // set-up: v = 6
    EXPECT_FLOAT_EQ(drive->entity->scale.y, 6.0f);
    Frame();
    EXPECT_FLOAT_EQ(drive->entity->pos.y, 6.0f);
    EXPECT_NEAR(drive->entity->scale.y, (6.0f - 0.05f) * 0.85f, 1e-5f);
    EXPECT_FALSE(Listed(drive));  // rising: not collectable
    float top = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Frame();
        // The peak is kept because the drive comes to rest lower than it rose; its final height
        // would not show how far it went.
        top = std::max(top, drive->entity->pos.y);
    }
    EXPECT_GT(top, 20.0f);
    EXPECT_TRUE(Listed(drive));
    Touch(drive, p);
    Frame();
    EXPECT_EQ(drive->entity->action, 1);
    EXPECT_EQ(Score, 10u);
    const ItemStock* s = ItemStockGet(0);
    ASSERT_EQ(s->count, 1);
    // The first item taken after a reset lands in entry 10. A drive of index 2, for example, is
    // stored as kind 23.
    EXPECT_EQ(s->entries[10].kind, 21 + drive->entity->index);
    Frame(17);
    EXPECT_LE(drive->entity->scale.z, 0.0f);
}

TEST_F(DriveTest, ItsTrailsAreMadeDrawnAndFreedThroughTheHookTable) {
    const IdentityView view;
    RecordingTrailHooks();
    g_calls.clear();
    g_made = 0;
    const qzVector at{0, 0, 0};
    Task* drive = MurakDriveCreate(&at);
    ASSERT_NE(drive, nullptr);
    // Fixes the colour before the set-up frame, so the colours checked below are known. Head and
    // tail share FF3333 and differ in the top byte, 0x30 against 0x02.
    drive->entity->index = 2;
    Frame(); // set-up
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create 8", "create 8"}));
    // One trail a viewport, in the drive's colour.
    for (const int view : {0, 1}) {
        g_calls.clear();
        CameraViewIndex = view;
        MurakDriveDisplay(drive);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"update " + std::to_string(view)}));
    }
    EXPECT_EQ(g_head, 0x30FF3333u);
    EXPECT_EQ(g_tail, 0x02FF3333u);
    g_calls.clear();
    // Deleting the task must give back both trails, including the one for the viewport not shown
    // last.
    TaskDelete(drive);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"free 0", "free 1"}));
}

TEST_F(DriveTest, FarFromTheViewItsTrailIsNotDrawn) {
    const IdentityView view;
    RecordingTrailHooks();
    struct Case {
        float depth; // the drive's distance ahead of the view
        bool drawn;
    };
    const Case cases[] = {{499.0f, true}, {501.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // Under an identity view the view looks down negative z, so the depth is negated. The
        // limit lies between 499 and 501.
        const qzVector at{0, 0, -c.depth};
        Task* drive = MurakDriveCreate(&at);
        ASSERT_NE(drive, nullptr);
        Frame();
        // Drops the two creations logged by the set-up frame, so the size counts display calls
        // alone.
        g_calls.clear();
        MurakDriveDisplay(drive);
        EXPECT_EQ(g_calls.size(), c.drawn ? 1u : 0u);
        TaskDelete(drive);
    }
}

TEST_F(DriveTest, WithoutTrailHooksItMakesAndDrawsNoTrail) {
    const IdentityView view;
    // The table has to be empty during the first frame, as that is when a drive asks for its
    // trails.
    CommonHookTableClear();
    const qzVector at{0, 0, 0};
    Task* drive = MurakDriveCreate(&at);
    ASSERT_NE(drive, nullptr);
    Frame();
    // Hooks given later find no trail to draw or free.
    RecordingTrailHooks();
    g_calls.clear();
    MurakDriveDisplay(drive);
    TaskDelete(drive);
    EXPECT_TRUE(g_calls.empty());
}

} // namespace
