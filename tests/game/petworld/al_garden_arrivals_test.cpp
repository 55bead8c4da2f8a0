// The garden's murak drives, lying hats, small animals and the arrival
// manager: creation, the state machines at their edges (lift, settling,
// appear and roll counts, the held yaw, the leave count), the hand-offs
// between the player and a creature, and the throws and queue handling of
// the arrivals.
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_minimal.h"
#include "src/petworld/objects/al_minimal_arrivals.h"
#include "src/petworld/objects/alo_murak_drive.h"
#include "src/petworld/objects/alo_obake_head.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/land.h"
#include "src/world/move.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace garden_arrivals_test {

// Items are run by calling their exec directly, one call for one frame. Ground contact, player
// holds and creature holds are planted as flags between calls, so a test must set them before the
// frame that is to read them.
class GardenItemTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        CollisionListsInit();
        // The flag is global and outlives the test, so its old value is kept here and put back in
        // TearDown.
        savedCopy_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        for (int kind : {2, 3, 7, 9}) AL_ClearSavedList(kind);
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
        PlayerEntities[0] = nullptr;
        player_ = EntityData{};
        // A fixed seed makes the random draws of the arrivals repeat from run to run.
        platform::crt::Srand(3);
    }
    void TearDown() override {
        // The slot may point at player_, which goes away with the fixture, so it has to be cleared
        // before the next test runs.
        PlayerEntities[0] = nullptr;
        GardenCopyFlag = savedCopy_;
        CollisionListsReset();
        AL_CurrentKind() = -1;
        AL_NextKind() = -1;
        TaskTest::TearDown();
    }
    static MoveWork* M(Task* t) { return static_cast<MoveWork*>(t->work2); }
    // A creature registered in the world table, holding `item` (mutual link)
    // when asked.
    static Task* Creature(Task* item = nullptr) {
        Task* c = TaskCreateWithWork(kTaskEntity, 1, nullptr, "creature");
        ALW_RegisterEntity(kAlwCreature, c, 0, nullptr);
        // The item and the creature become each other's partner. The link alone does not keep the
        // item held: its exec also looks for the flag set by HoldThisFrame.
        if (item) ALW_LinkMutual(item, c);
        return c;
    }
    // The mark lasts for one exec call. A frame run without setting it again is read by the item
    // as the creature letting go, and several tests below use that on purpose.
    static void HoldThisFrame(Task* item) { ALW_EntryOf(item)->linkBits |= kAlwHeldThisFrame; }
    static int Count(int kind) { return WorldEntities.count[kind]; }
    std::uint8_t savedCopy_ = 0;
    EntityData player_{};
};

// --- Drives ---

TEST_F(GardenItemTest, ADriveIsMadeHoveringWithItsItemCodeAndSaveEntry) {
    const qzVector at = {1.0f, 2.0f, 3.0f}, v = {0.0f, 0.1f, 0.0f};
    // Kinds -1 and 4 lie just outside the accepted range, and nothing is created for them.
    EXPECT_EQ(ALO_CreateMurakDrive(4, &at, &v, nullptr), nullptr);
    EXPECT_EQ(ALO_CreateMurakDrive(-1, &at, &v, nullptr), nullptr);
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwMinimal);
    Task* drive = ALO_CreateMurakDrive(2, &at, &v, entry);
    ASSERT_NE(drive, nullptr);
    EXPECT_STREQ(drive->name, "ALO_MurakDriveExecutor");
    // The item code is the drive kind plus 21, so kind 2 becomes 23. The same code goes into the
    // save entry, which lets drives and small animals share one saved list.
    EXPECT_EQ(drive->entity->index, 23);
    EXPECT_EQ(entry->kind, 23);
    EXPECT_EQ(drive->entity->action, kDriveHover);
    EXPECT_FLOAT_EQ(drive->entity->scale.x, 1.1f);
    const WorldEntity* w = ALW_EntryOf(drive);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, kAlwMinimal);
    // The value is 1 here although the item code is 23; for a small animal it is the kind itself.
    EXPECT_EQ(w->value, 1);
    EXPECT_EQ(w->data, entry);
    EXPECT_FLOAT_EQ(w->size, 1.3f);
    EXPECT_FLOAT_EQ(w->interest, -0.3f);
    EXPECT_FLOAT_EQ(M(drive)->gravity, -0.03f);
    EXPECT_FLOAT_EQ(M(drive)->radius, 4.0f);
    EXPECT_EQ(drive->entity->colli->shapes[1].contact, 4);
    EXPECT_EQ(drive->entity->colli->shapes[2].attribute, 135);
    EXPECT_NE(AL_DriveWork(drive)->trail, nullptr);
    // Deleting the task also takes it out of the world table, so no separate unregistering is
    // needed.
    TaskDelete(drive);
    EXPECT_EQ(Count(kAlwMinimal), 0);
}

TEST_F(GardenItemTest, TheDrivesTrailColoursByKind) {
    struct Row {
        int kind;
        std::uint32_t head, tail;
    };
    // The head and tail of a trail differ in the top byte alone, 0x30 against 0x02. Kinds outside
    // the table, here -1 and 4, fall back to the colours of kind 0.
    const Row rows[] = {{0, 0x30FFFF00u, 0x02FFFF00u}, {1, 0x3033FF33u, 0x0233FF33u}, {2, 0x30FF3333u, 0x02FF3333u},
                        {3, 0x30C02222u, 0x02C02222u}, {4, 0x30FFFF00u, 0x02FFFF00u}, {-1, 0x30FFFF00u, 0x02FFFF00u}};
    for (const Row& r : rows) {
        std::uint32_t head = 0, tail = 0;
        AL_DriveTrailColours(r.kind, &head, &tail);
        EXPECT_EQ(head, r.head) << r.kind;
        EXPECT_EQ(tail, r.tail) << r.kind;
    }
}

TEST_F(GardenItemTest, TheDriveIsLiftedByItsHeightAboveTheGroundAndItsBob) {
    struct Row {
        float above; // -1: no ground below
        std::int32_t bob;
        float lift;
    };
    // The lift is 0.21 / (height + 0.85) plus 0.0015 * (1 + sin(bob)). At height 2 that is about
    // 0.0737 plus 0.0015 at bob 0, plus 0.003 at 0x4000 and plus nothing at 0xC000. It weakens
    // with height, which is what lets the drive find a hovering level.
    const Row rows[] = {
        {-1.0f, 0, 0.21f / 0.85f + 0.0015f},         // treated as on the ground
        {0.0f, 0, 0.21f / 0.85f + 0.0015f},
        {2.0f, 0, 0.21f / 2.85f + 0.0015f},
        {2.0f, 0x4000, 0.21f / 2.85f + 0.003f},    // the bob at its top
        {2.0f, 0xC000, 0.21f / 2.85f},             // and at its bottom
    };
    const qzVector at = {0.0f, 10.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    for (const Row& r : rows) {
        Task* drive = ALO_CreateMurakDrive(0, &at, &still, nullptr);
        DriveWork* w = AL_DriveWork(drive);
        drive->exec(drive); // past the first frame
        MoveWork* m = M(drive);
        // With velocity, acceleration and gravity at zero, the lift is the one thing left to show
        // up in acceleration.y.
        m->velocity = {0.0f, 0.0f, 0.0f};
        m->acceleration = {0.0f, 0.0f, 0.0f};
        m->gravity = 0.0f;
        // Flag 0x800 is set beforehand so that its clearing can be seen in the row without ground.
        m->flags |= 0x800;
        w->bob = r.bob;
        if (r.above >= 0.0f) {
            // Settled, the drive keeps the ground it found last.
            w->settled = 1;
            // The floor is placed the row's distance below the drive. With settled at 1 the drive
            // does not search for the ground again, so this planted value is the one used.
            m->probes[kLandAxisFloor].coordinate = drive->entity->pos.y - r.above;
        }
        drive->exec(drive);
        EXPECT_NEAR(m->acceleration.y, r.lift, 1e-6f) << r.above << " " << r.bob;
        if (r.above < 0.0f) {
            EXPECT_EQ(m->flags & 0x408, 0x408);
            EXPECT_EQ(m->flags & 0x800, 0);
        }
        TaskDelete(drive);
    }
}

TEST_F(GardenItemTest, AStillDriveSettlesAfter121StillFramesAndAnyDriftUnsettlesIt) {
    const qzVector at = {0.0f, 10.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    Task* drive = ALO_CreateMurakDrive(1, &at, &still, nullptr);
    DriveWork* w = AL_DriveWork(drive);
    for (int frame = 1; frame <= 121; ++frame) {
        drive->exec(drive);
        ASSERT_EQ(w->settled, 0) << frame;
    }
    drive->exec(drive);
    EXPECT_EQ(w->settled, 1);
    M(drive)->velocity.z = 0.001f;
    drive->exec(drive);
    EXPECT_EQ(w->settled, 0);
    EXPECT_EQ(w->still, 0);
    TaskDelete(drive);
}

TEST_F(GardenItemTest, ADriveLetGoHoversUnsettledOrGoesToTheCreatureThatTookIt) {
    const qzVector at = {0.0f, 10.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    for (const bool toCreature : {false, true}) {
        Task* drive = ALO_CreateMurakDrive(1, &at, &still, nullptr);
        drive->entity->flags |= kItemHeldByPlayer;
        drive->exec(drive);
        EXPECT_EQ(drive->entity->action, kDriveHeld);
        drive->exec(drive);
        EXPECT_EQ(drive->entity->action, kDriveHeld) << "still held";
        // The mark is planted so that its clearing can be seen. A drive that hovers again has
        // moved since it settled and must look for the ground afresh.
        AL_DriveWork(drive)->settled = 1;
        drive->entity->flags &= static_cast<std::uint16_t>(~kItemHeldByPlayer);
        // The link and the hold mark are in place before the frame that notices the release. The
        // drive then passes straight from the player to the creature without hovering in between.
        Task* creature = toCreature ? Creature(drive) : nullptr;
        if (toCreature) HoldThisFrame(drive);
        drive->exec(drive);
        EXPECT_EQ(drive->entity->action, toCreature ? kDriveWithCreature : kDriveHover);
        if (!toCreature) {
            EXPECT_EQ(AL_DriveWork(drive)->settled, 0);
        }
        TaskDelete(drive);
        if (creature) TaskDelete(creature);
    }
}

TEST_F(GardenItemTest, AnEatenDriveLeavesTheSaveAndShrinksAway) {
    const qzVector at = {0.0f, 10.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwMinimal);
    Task* drive = ALO_CreateMurakDrive(3, &at, &still, entry);
    // The entry gets a garden and a position that differ from an empty slot's, so the wiping
    // checked below has something to wipe.
    entry->garden = 1;
    entry->x = 5.0f;
    Task* creature = Creature(drive);
    drive->entity->action = kDriveWithCreature;
    drive->entity->command = 0;
    // 200 frames run past the chewing count's limit of 180, which shows that the count starts over
    // instead of growing without end.
    for (int frame = 0; frame < 200; ++frame) {
        HoldThisFrame(drive);
        ALW_EntryOf(drive)->notice = kItemCommandChewing;
        drive->exec(drive);
        ASSERT_EQ(drive->entity->action, kDriveWithCreature);
        ASSERT_LE(drive->entity->counter, 181) << "the chewing count starts over past 180";
    }
    EXPECT_EQ(drive->entity->colli->shapes[0].flags & kShapeDisabled, kShapeDisabled);
    // The hold mark is not renewed for this call, so the drive takes itself as let go. It frees
    // its save slot and drops its pointer to it in the same frame, since the slot may be given to
    // another item while the drive is still shrinking.
    drive->exec(drive); // let go
    EXPECT_EQ(drive->entity->action, kDriveVanishing);
    EXPECT_EQ(entry->kind, -1);
    EXPECT_EQ(entry->garden, -1);
    EXPECT_EQ(entry->x, 0.0f);
    EXPECT_EQ(ALW_EntryOf(drive)->data, nullptr);
    int frames = 0;
    // The limit of 50 keeps a drive that does not finish from hanging the test.
    while (drive->exec == AL_MurakDriveExec && frames < 50) {
        drive->exec(drive);
        ++frames;
    }
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 12);
    // The drive does not delete itself during its own frame. It makes TaskDelete its exec, so the
    // deletion falls to the next run, which the test then does by hand.
    EXPECT_EQ(drive->exec, TaskDelete);
    TaskDelete(drive);
    TaskDelete(creature);
}

// --- Hats ---

TEST(HatKinds, OnlyKinds16To84AreEggShellsAndOnly1To15HaveMadeModels) {
    struct Row {
        int kind;
        int shell;
        bool made;
        bool plain;
    };
    // A shell colour is the kind less 16, so 16 gives 0 and 84 gives 68, and kinds outside that
    // range give -1. Both model names exist for kinds 1 to 15 and are null elsewhere, so a caller
    // must test the name before using it.
    const Row rows[] = {{-1, -1, false, false}, {0, -1, false, false},  {1, -1, true, false},
                        {4, -1, true, true},    {5, -1, true, true},    {6, -1, true, false},
                        {7, -1, true, true},    {9, -1, true, true},    {15, -1, true, false},
                        {16, 0, false, false},  {84, 68, false, false}, {85, -1, false, false},
                        {255, -1, false, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(AL_HatShellColour(r.kind), r.shell) << r.kind;
        EXPECT_EQ(AL_HatLyingName(r.kind) != nullptr, r.made) << r.kind;
        EXPECT_EQ(AL_HatWornName(r.kind) != nullptr, r.made) << r.kind;
        if (r.made) {
            // The plain draw is asked about for kinds that have a model and for no others.
            EXPECT_EQ(AL_HatLyingPlainDraw(r.kind), r.plain) << r.kind;
        }
    }
    EXPECT_STREQ(AL_HatLyingName(1), "object_al_pumpkin_pumpkin");
    EXPECT_STREQ(AL_HatWornName(1), "object_al_pumpkinhead_pumpkinhead");
    EXPECT_STREQ(AL_HatWornName(15), "object_al_mzsk_teethingring_mzsk_teethingring");
    EXPECT_STREQ(AL_HatLyingName(12), AL_HatWornName(12));
}

TEST_F(GardenItemTest, AHatIsAGardenItemOfKind9WithItsSaveEntry) {
    const qzVector at = {1.0f, 2.0f, 3.0f}, v = {0.5f, 0.0f, 0.0f};
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwHat);
    Task* hat = ALO_CreateObakeHead(7, &at, 0x1234, &v, entry);
    ASSERT_NE(hat, nullptr);
    EXPECT_STREQ(hat->name, "ALO_ObakeHeadExecutor");
    // The hat keeps its kind in rot.x, so that field is not an angle and must not be turned. Its
    // heading is in rot.y as usual.
    EXPECT_EQ(hat->entity->rot.x, 7);
    EXPECT_EQ(hat->entity->rot.y, 0x1234);
    EXPECT_EQ(entry->kind, 7);
    EXPECT_FLOAT_EQ(M(hat)->velocity.x, 0.5f);
    const WorldEntity* w = ALW_EntryOf(hat);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, kAlwHat);
    EXPECT_EQ(w->value, 0);
    EXPECT_FLOAT_EQ(w->size, 1.4f);
    const CollisionShape& item = hat->entity->colli->shapes[2];
    EXPECT_EQ(item.attribute, 147);
    EXPECT_FLOAT_EQ(item.centre.y, -2.0f);
    EXPECT_FLOAT_EQ(item.b, 5.0f);
    EXPECT_EQ(hat->spare1.p, nullptr) << "no library: no model, and nothing is drawn";
    // The display call must return quietly when there is no model, because a hat can exist without
    // one.
    hat->display(hat);
    TaskDelete(hat);
    EXPECT_EQ(Count(kAlwHat), 0);
}

TEST_F(GardenItemTest, AHatAppears12FramesThenRestsOnItsFirstSlowFrameOnTheGround) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* hat = ALO_CreateObakeHead(2, &at, 0, nullptr, nullptr);
    EntityData* e = hat->entity;
    // The appearing lasts 11 full frames and ends on the 12th. The count of 12 is carried into the
    // roll, and that is why a single slow frame on the ground is then enough to rest.
    for (int frame = 1; frame <= 11; ++frame) {
        hat->exec(hat);
        ASSERT_EQ(e->action, kHatAppear) << frame;
    }
    hat->exec(hat);
    EXPECT_EQ(e->action, kHatRoll);
    EXPECT_EQ(e->counter, 12);
    // A slow frame on the ground.
    auto slow = [&](Task* t) {
        // The speed and the ground flag are planted anew before each call, so that what the exec
        // did to them in the last frame does not matter.
        M(t)->velocity = {0.0f, 0.0f, 0.0f};
        t->entity->flags |= kItemOnGround;
        t->exec(t);
    };
    slow(hat);
    EXPECT_EQ(e->action, kHatRest);
    EXPECT_EQ(e->counter, 0);
    // Pushed from rest it rolls with its count at 0: rest on the 12th slow
    // frame, faster frames between keeping the count.
    e->colli->flags |= kColliAccepted;
    // The accepted-contact flag stands for a push. Leaving rest starts the count at 0, so this
    // time 12 slow frames are needed.
    hat->exec(hat);
    EXPECT_EQ(e->action, kHatRoll);
    EXPECT_EQ(e->counter, 0);
    for (int frame = 1; frame <= 11; ++frame) {
        slow(hat);
        ASSERT_EQ(e->action, kHatRoll) << frame;
        // The fast frame comes after five slow ones and neither adds to the count nor clears it.
        // Six more slow frames bring it to 11, and the one after the loop is the 12th.
        if (frame == 5) {
            M(hat)->velocity = {0.5f, 0.0f, 0.0f};
            e->flags |= kItemOnGround;
            hat->exec(hat);
            ASSERT_EQ(e->action, kHatRoll);
        }
    }
    slow(hat);
    EXPECT_EQ(e->action, kHatRest);
    TaskDelete(hat);
}

TEST_F(GardenItemTest, AHatChangesHandsBetweenThePlayerAndACreature) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* hat = ALO_CreateObakeHead(3, &at, 0, nullptr, nullptr);
    EntityData* e = hat->entity;
    e->action = kHatRest;
    e->flags |= kItemHeldByPlayer;
    hat->exec(hat);
    EXPECT_EQ(e->action, kHatHeld);
    hat->exec(hat);
    e->flags &= static_cast<std::uint16_t>(~kItemHeldByPlayer);
    Task* creature = Creature(hat);
    HoldThisFrame(hat);
    hat->exec(hat);
    // The release by the player and the hold by the creature are seen in the same frame, so the
    // hat goes directly to the creature and does not roll.
    EXPECT_EQ(e->action, kHatWithCreature) << "taken from the player's hands";
    HoldThisFrame(hat);
    hat->exec(hat);
    EXPECT_EQ(e->action, kHatWithCreature);
    EXPECT_TRUE(AL_ItemShapeOn(hat, 0));
    EXPECT_FALSE(AL_ItemShapeOn(hat, 1));
    // A count of 7 is planted to show that letting go clears it. The dropped hat thus has to make
    // the full 12 slow frames before it rests.
    e->counter = 7;
    hat->exec(hat); // the creature let go
    EXPECT_EQ(e->action, kHatRoll);
    EXPECT_EQ(e->counter, 0);
    TaskDelete(hat);
    TaskDelete(creature);
}

// --- Small animals ---

TEST(MinimalHeldYaw, ItTurnsToAQuarterTurnByAtMost0xC00TheShortWay) {
    struct Row {
        std::int32_t yaw, next;
    };
    // The yaw moves toward 0x4000 by at most 0xC00 and does not overshoot: 0x4C00 is exactly one
    // step away and lands on it, while 0x4C01 ends at 0x4001. On either side of the opposite
    // heading 0xC000 the turn goes different ways, so 0xC001 rises to 0xCC01 and 0xBFFF falls to
    // 0xB3FF.
    const Row rows[] = {{0x4000, 0x4000}, {0x4C00, 0x4000}, {0x4C01, 0x4001}, {0x3400, 0x4000},
                        {0x33FF, 0x3FFF}, {0x0000, 0x0C00}, {0xC001, 0xCC01}, {0xBFFF, 0xB3FF}};
    for (const Row& r : rows) EXPECT_EQ(AL_MinimalHeldYawStep(r.yaw), r.next) << std::hex << r.yaw;
}

TEST_F(GardenItemTest, ASmallAnimalIsMadeWithItsKindAsItsItemCode) {
    const qzVector at = {1.0f, 2.0f, 3.0f}, v = {0.0f, 0.0f, 0.0f};
    // Code 21 is refused here because the drives' codes start there, with drive kind 0.
    EXPECT_EQ(AL_CreateMinimal(21, &at, 0, &v, nullptr), nullptr);
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwMinimal);
    Task* animal = AL_CreateMinimal(17, &at, 0x2000, &v, entry);
    ASSERT_NE(animal, nullptr);
    EXPECT_STREQ(animal->name, "AL_MinimalExecutor");
    // A small animal's kind is used as its item code unchanged, unlike a drive's, which is moved
    // up by 21.
    EXPECT_EQ(animal->entity->index, 17);
    EXPECT_EQ(animal->entity->rot.y, 0x2000);
    EXPECT_EQ(entry->kind, 17);
    const WorldEntity* w = ALW_EntryOf(animal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind, kAlwMinimal);
    EXPECT_EQ(w->value, 17);
    EXPECT_FLOAT_EQ(w->interest, -0.5f);
    const CollisionShape* s = animal->entity->colli->shapes;
    EXPECT_EQ(s[1].flags & 0x8000u, 0x8000u);
    EXPECT_EQ(s[2].flags & 0x8000u, 0x8000u);
    EXPECT_EQ(s[2].attribute, 135);
    EXPECT_EQ(AL_MinimalWork(animal)->leaveTimer, kMinimalLeaveFrames);
    EXPECT_FLOAT_EQ(M(animal)->footOffset, -1.5f);
    TaskDelete(animal);
    EXPECT_EQ(Count(kAlwMinimal), 0);
}

// Two conditions must hold for the animal to go: it has been marked as leaving, and it has been
// out of view for 200 frames without a break.
TEST_F(GardenItemTest, ALeavingAnimalVanishesOnlyAfter200FramesOutOfViewInARow) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 0.0f};
    Task* animal = AL_CreateMinimal(2, &at, 0, &v, nullptr);
    for (int frame = 0; frame < 400; ++frame) AL_MinimalViewStep(animal, false);
    EXPECT_EQ(animal->entity->action, kMinimalFree) << "an animal not leaving stays";
    AL_MinimalWork(animal)->leaving = 1;
    // 199 frames, one frame in view and 199 more make 398 frames out of view, yet no run of 200.
    // The next one completes the run.
    for (int frame = 0; frame < 199; ++frame) AL_MinimalViewStep(animal, false);
    AL_MinimalViewStep(animal, true);
    for (int frame = 0; frame < 199; ++frame) AL_MinimalViewStep(animal, false);
    EXPECT_EQ(animal->entity->action, kMinimalFree) << "back in view, the count starts over";
    AL_MinimalViewStep(animal, false);
    EXPECT_EQ(animal->entity->action, kMinimalGone);
    animal->exec(animal);
    EXPECT_EQ(animal->exec, TaskDelete);
    TaskDelete(animal);
}

TEST_F(GardenItemTest, ASmallAnimalIsCarriedHandedToACreatureAndWandersOffFree) {
    PlayerEntities[0] = &player_;
    player_.rot.y = 0x1000;
    const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 0.0f};
    ItemSaveEntry* entry = AL_FindFreeItemSaveSlot(kAlwMinimal);
    Task* animal = AL_CreateMinimal(4, &at, 0x500, &v, entry);
    EntityData* e = animal->entity;
    e->flags |= kItemHeldByPlayer;
    // This call just changes the state. The carrying itself, with its held yaw and shapes, begins
    // on the call after it.
    animal->exec(animal); // the roaming notices the carry
    EXPECT_EQ(e->action, kMinimalHeld);
    animal->exec(animal);
    EXPECT_EQ(e->rot.y, 0x500);
    // The held yaw is the animal's own 0x500 plus the player's 0x1000, and one step of 0xC00
    // toward 0x4000 makes 0x2100. The animal's rot.y is left at 0x500 throughout.
    EXPECT_EQ(AL_ItemHeldYaw(M(animal)), 0x1500 + 0xC00) << "eased toward a quarter turn";
    EXPECT_TRUE(AL_ItemShapeOn(animal, 2));
    e->flags &= static_cast<std::uint16_t>(~kItemHeldByPlayer);
    Task* creature = Creature(animal);
    HoldThisFrame(animal);
    animal->exec(animal);
    EXPECT_EQ(e->action, kMinimalWithCreature);
    HoldThisFrame(animal);
    animal->exec(animal);
    EXPECT_FALSE(AL_ItemShapeOn(animal, 0));
    EXPECT_EQ(ALW_EntryOf(animal)->target, ALW_EntryOf(creature)) << "it looks at its holder";
    // The hold mark is missing on this frame, so the animal counts as released. A creature has had
    // it by now, so it gives up its save slot, can no longer be carried, and is marked as leaving
    // for the view count above.
    animal->exec(animal); // let go
    EXPECT_EQ(e->action, kMinimalFree);
    EXPECT_EQ(AL_MinimalWork(animal)->leaving, 1);
    EXPECT_EQ(entry->kind, -1);
    EXPECT_EQ(e->flags & kItemCanBeCarried, 0);
    EXPECT_FALSE(AL_ItemShapeOn(animal, 0));
    EXPECT_FALSE(AL_ItemShapeOn(animal, 2));
    TaskDelete(animal);
    TaskDelete(creature);
}

// A creature taking the animal in marks it: its first shape goes off at once
// and stays off when it roams again. Any other task is left alone.
TEST_F(GardenItemTest, AnAnimalMarkedTakenKeepsItsFirstShapeOff) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 0.0f};
    Task* animal = AL_CreateMinimal(5, &at, 0, &v, nullptr);
    // The second animal is a control: it roams for the same first frame but is not marked, so its
    // first shape has to stay on.
    Task* free = AL_CreateMinimal(6, &at, 0, &v, nullptr);
    ASSERT_NE(animal, nullptr);
    animal->exec(animal);
    free->exec(free);
    ASSERT_TRUE(AL_ItemShapeOn(animal, 0)) << "a roaming animal's first shape is on";
    AL_MinimalMarkTaken(animal);
    EXPECT_TRUE(AL_MinimalWork(animal)->roam.keepShape0Off);
    EXPECT_FALSE(AL_ItemShapeOn(animal, 0));
    // Setting the state back to 0 runs the start of roaming again, the point where the first shape
    // would come back on without the mark.
    AL_MinimalWork(animal)->roam.state = 0; // roaming starts over
    animal->exec(animal);
    EXPECT_FALSE(AL_ItemShapeOn(animal, 0));
    EXPECT_TRUE(AL_ItemShapeOn(free, 0)) << "only the marked animal";
    EXPECT_FALSE(AL_MinimalWork(free)->roam.keepShape0Off);
    // This task has no animal work behind it, so the marking has to recognise an animal before it
    // writes to the work. A null task is accepted too and does nothing.
    Task* other = TaskCreateWithWork(kTaskEntity, 2, nullptr, "not an animal");
    AL_MinimalMarkTaken(other);
    AL_MinimalMarkTaken(nullptr);
    TaskDelete(other);
    TaskDelete(free);
    TaskDelete(animal);
}

TEST_F(GardenItemTest, ASmallAnimalDroppedAwayFromCreaturesIsSlowed) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 0.0f};
    Task* animal = AL_CreateMinimal(0, &at, 0, &v, nullptr);
    // The animal is put in the held state without the player's flag or a creature's hold, which
    // its exec reads as a drop.
    animal->entity->action = kMinimalHeld;
    animal->entity->command = 1;
    M(animal)->velocity = {1.0f, 1.0f, -2.0f};
    M(animal)->acceleration = {0.3f, 0.3f, 0.3f};
    animal->exec(animal);
    EXPECT_EQ(animal->entity->action, kMinimalFree);
    // Sideways speed is cut to 0.4 of its value and upward speed to 0.5, so 1 becomes 0.4, -2
    // becomes -0.8 and an upward 1 becomes 0.5. The acceleration is zeroed, so the carrying leaves
    // no push behind.
    EXPECT_FLOAT_EQ(M(animal)->velocity.x, 0.4f);
    EXPECT_FLOAT_EQ(M(animal)->velocity.y, 0.5f);
    EXPECT_FLOAT_EQ(M(animal)->velocity.z, -0.8f);
    EXPECT_EQ(M(animal)->acceleration.x, 0.0f);
    TaskDelete(animal);
}

// --- Arrivals ---

TEST_F(GardenItemTest, ThrowsLandInFrontOfPlayer1WithinThirtyDegrees) {
    PlayerEntities[0] = &player_;
    player_.pos = {10.0f, 20.0f, 30.0f};
    for (const std::int32_t yaw : {0, 0x4000, 0x9000}) {
        player_.rot.y = yaw;
        qzVector at{}, mid{}, v{};
        // Draws of 0.5 give the middle throw, which serves as the reference direction for each
        // yaw. It starts 4.5 above the player's position, with 0.96 upward and 0.56 sideways.
        AL_ArrivalThrow(0.5f, 0.5f, 0.5f, &at, &mid);
        EXPECT_FLOAT_EQ(at.y, 24.5f);
        EXPECT_FLOAT_EQ(at.x, 10.0f);
        EXPECT_NEAR(mid.y, 0.96f, 1e-6f);
        EXPECT_NEAR(std::hypot(mid.x, mid.z), 0.56f, 1e-5f);
        for (const float r3 : {0.0f, 0.25f, 0.99f}) {
            AL_ArrivalThrow(0.5f, 0.5f, r3, &at, &v);
            const float c = (v.x * mid.x + v.z * mid.z) / (std::hypot(v.x, v.z) * std::hypot(mid.x, mid.z));
            // Rounding can bring the cosine slightly above 1, and acos would then give a value
            // that is not a number, so it is capped first.
            const float degrees = std::acos(std::fmin(1.0f, c)) * 180.0f / 3.14159265f;
            EXPECT_LE(degrees, 30.01f) << yaw << " " << r3;
            // The third draw turns the throw by its distance from one half times 60 degrees: 0
            // gives 30 degrees, 0.25 gives 15 and 0.99 gives 29.4.
            EXPECT_NEAR(degrees, std::fabs(0.5f - r3) * 60.0f, 0.05f) << yaw << " " << r3;
        }
    }
    qzVector at{}, v{};
    // With the first two draws at 0 the throw is at its strongest here, 1.12 upward and 0.76
    // sideways.
    AL_ArrivalThrow(0.0f, 0.0f, 0.5f, &at, &v);
    EXPECT_NEAR(v.y, 0.96f + 0.16f, 1e-6f);
    EXPECT_NEAR(std::hypot(v.x, v.z), 0.56f + 0.2f, 1e-5f);
}

// The manager has two phases, the collected items and then the bought ones, and it swaps its exec
// to pass from one to the next. A phase that finds nothing to hand out ends on its 17th frame, so
// both together take 34.
TEST_F(GardenItemTest, WithNothingToHandOutTheManagerEndsAfterTwoPeriods) {
    ItemStockGet(0)->count = 0;
    AL_BlackMarketQueueNow.count = 0;
    AL_CreateMinimalCreateManager();
    Task* manager = TaskLevelHeads[2];
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(manager->name, "AL_MinimalCreateManagerExecutor");
    for (int frame = 1; frame <= 16; ++frame) manager->exec(manager);
    EXPECT_EQ(manager->exec, AL_MinimalArrivalsCollected);
    EXPECT_EQ(ItemStockGet(0)->hold, 100);
    manager->exec(manager);
    EXPECT_EQ(manager->exec, AL_MinimalArrivalsBought) << "frame 17";
    for (int frame = 18; frame <= 33; ++frame) manager->exec(manager);
    EXPECT_EQ(manager->exec, AL_MinimalArrivalsBought);
    manager->exec(manager);
    EXPECT_EQ(manager->exec, TaskDelete) << "frame 34";
    TaskDelete(manager);
}

TEST_F(GardenItemTest, CollectedAnimalsAndDrivesArriveLastFirst) {
    ItemStock* stock = ItemStockGet(0);
    stock->count = 3;
    // The collected items start at entry 10, so a count of 3 covers entries 10 to 12. They are
    // taken from the end, and the count drops by one each time.
    stock->entries[10].kind = 3;
    stock->entries[11].kind = 22;
    stock->entries[12].kind = 30; // no such item: nothing comes
    AL_BlackMarketQueueNow.count = 0;
    AL_CreateMinimalCreateManager();
    Task* manager = TaskLevelHeads[2];
    auto period = [&] {
        for (int f = 0; f < kArrivalPeriod; ++f) manager->exec(manager);
    };
    period();
    // The unknown kind 30 uses up its period and leaves the stock, although nothing is created. If
    // it stayed it would block the items before it.
    EXPECT_EQ(stock->count, 2);
    EXPECT_EQ(Count(kAlwMinimal), 0);
    period();
    ASSERT_EQ(Count(kAlwMinimal), 1);
    const Task* drive = ALW_GetEntityTask(kAlwMinimal, 0);
    EXPECT_STREQ(drive->name, "ALO_MurakDriveExecutor");
    EXPECT_EQ(drive->entity->index, 22);
    // Each arrival is given its own save slot as it is made, so the drive has slot 0 and the
    // animal that follows has slot 1.
    EXPECT_EQ(AL_GetGardenBlock()->minimals[0].kind, 22);
    period();
    ASSERT_EQ(Count(kAlwMinimal), 2);
    EXPECT_EQ(ALW_GetEntityTask(kAlwMinimal, 1)->entity->index, 3);
    EXPECT_EQ(AL_GetGardenBlock()->minimals[1].kind, 3);
    // Handing out the last item does not end the phase. A further period has to find the stock
    // empty first.
    EXPECT_EQ(manager->exec, AL_MinimalArrivalsCollected);
    period();
    EXPECT_EQ(manager->exec, AL_MinimalArrivalsBought);
    TaskDelete(manager);
}

TEST_F(GardenItemTest, ABoughtEggWaitsInAFullGardenWhileTheOtherItemsComeAndMoveDown) {
    GardenSaveBlock& block = *AL_GetGardenBlock();
    // Filling every creature record of the garden leaves no room for a hatchling, which is what
    // makes the egg wait.
    for (int i = 0; i < kGardenCreaturesMax; ++i) {
        block.records[i].bytes[vobi::kType] = 2;
        block.records[i].bytes[vobi::kGarden] = 1;
    }
    ItemStockGet(0)->count = 0;
    AL_BlackMarketQueue& q = AL_BlackMarketQueueNow;
    q = AL_BlackMarketQueue{};
    q.count = 3;
    q.items[0] = {kItemHat, 5};
    q.items[1] = {kItemEgg, 2};
    q.items[2] = {kItemHat, 6};
    // A category of -1 marks the end of the queue. The mark moves down as items leave, from place
    // 3 to 2 and then to 1.
    q.items[3] = {-1, 0};
    AL_CreateMinimalCreateManager();
    Task* manager = TaskLevelHeads[2];
    auto period = [&] {
        for (int f = 0; f < kArrivalPeriod; ++f) manager->exec(manager);
    };
    period(); // phase 1 finds the stock empty
    period();
    // The queue is handed out from its end too, so hat 6 comes before the egg and hat 5.
    EXPECT_EQ(q.count, 2);
    EXPECT_EQ(q.items[2].category, -1);
    ASSERT_EQ(Count(kAlwHat), 1);
    EXPECT_EQ(ALW_GetEntityTask(kAlwHat, 0)->entity->rot.x, 6);
    period();
    EXPECT_EQ(q.count, 2) << "the egg stays queued";
    EXPECT_EQ(q.items[1].category, kItemEgg);
    EXPECT_EQ(Count(kAlwEgg), 0);
    // The egg was passed over in the last period, so the manager goes on to hat 5 below it. Taking
    // that hat closes the gap and moves the egg from place 1 to place 0.
    period();
    EXPECT_EQ(Count(kAlwHat), 2);
    EXPECT_EQ(q.count, 1);
    EXPECT_EQ(q.items[0].category, kItemEgg) << "moved down one place";
    EXPECT_EQ(q.items[0].index, 2);
    EXPECT_EQ(q.items[1].category, -1);
    period();
    // With just the waiting egg left the manager ends instead of trying forever. The egg stays in
    // the queue, which outlives the manager.
    EXPECT_EQ(manager->exec, TaskDelete);
    EXPECT_EQ(q.count, 1);
    TaskDelete(manager);
    // The queue is global, so it is emptied here to keep the egg from turning up in another test.
    q = AL_BlackMarketQueue{};
}

TEST_F(GardenItemTest, ABoughtEggComesWhileTheGardenHasRoom) {
    ItemStockGet(0)->count = 0;
    AL_BlackMarketQueue& q = AL_BlackMarketQueueNow;
    q = AL_BlackMarketQueue{};
    q.count = 1;
    // The index of a bought egg is its colour, and the 4 given here is looked for below in byte
    // 220 of the new record.
    q.items[0] = {kItemEgg, 4};
    AL_CreateMinimalCreateManager();
    Task* manager = TaskLevelHeads[2];
    // The first period goes to finding the collected stock empty, and the second one brings the
    // egg.
    for (int f = 0; f < 2 * kArrivalPeriod; ++f) manager->exec(manager);
    EXPECT_EQ(q.count, 0);
    EXPECT_EQ(q.items[0].category, -1);
    ASSERT_EQ(Count(kAlwEgg), 1);
    Task* egg = ALW_GetEntityTask(kAlwEgg, 0);
    // The pending colour of the genes becomes the egg's colour kind.
    EXPECT_EQ(static_cast<VobiRecord*>(ALW_EntryOf(egg)->data)->bytes[220], 4);
    EXPECT_GT(M(egg)->velocity.y, 0.79f) << "thrown";
    TaskDelete(egg);
    TaskDelete(manager);
    q = AL_BlackMarketQueue{};
}

} // namespace garden_arrivals_test
