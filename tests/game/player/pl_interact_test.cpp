// Object interaction checks: who counts as attacking, iron breaking, walker
// health at its bounds, pushing an object out of reach, the jump aid's
// refusals, and characters taken into an event (into the first empty slot)
// with their hidden model parts (only where their archive is loaded).
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "src/core/game_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playertest {
namespace {

class InteractTest : public CharacterTest {
protected:
    // An object with a collision info of two spheres: the first at its
    // position, the second of radius 2 at `offset`.
    Task* Object(std::uint16_t infoFlags = 0, qzVector offset = {0, 0, 0}) {
        Task* object = TaskCreateWithWork(kTaskEntity, 2, nullptr, "object");
        CollisionShape shapes[2] = {};
        shapes[1].a = 2.0f;
        shapes[1].centre = offset;
        EXPECT_EQ(CollisionInit(object, shapes, 2, 4), 1);
        object->entity->colli->flags = infoFlags;
        return object;
    }
    void GivePlayerCollision() {
        CollisionShape body{};
        body.a = 3.0f;
        ASSERT_EQ(CollisionInit(task_, &body, 1, 0), 1);
    }
    // The treasure hunter's archives with the model slots an event hides
    // loaded only at 156 (the figure's hips, whose child is the torso).
    void PutHunterArchives() {
        std::vector<demodata::ModelArchiveEntry> models;
        for (std::int32_t id : {142, 145, 146, 147, 156, 166}) models.push_back({id, demodata::kFigureHips});
        Put("BRAWLMDL.PRS", demodata::PrsCompress(demodata::PlayerModelArchive(models)));
        Put("BRAWLMTN.PRS", demodata::PrsCompress(demodata::PlayerMotionArchive(
                                {{128, 5, 0}, {205, 5, 0}, {207, 5, 1}, {208, 5, 1}, {206, 5, 0}},
                                {{31, 0, 0}, {11, 0, 0}})));
    }
};

TEST_F(InteractTest, WhoCountsAsAttackingAnObject) {
    GivePlayerCollision();
    struct Row {
        const char* what;
        int character;
        int action;
        std::uint16_t objectFlags;
        bool standsOnLand;
        int currentMotion;
        float frame;
        int requestedMotion;
        int attacking;
    };
    const Row rows[] = {
        {"spin on a plain object", 0, 65, 0, false, 0, 0, 0, 1},
        {"spin on an object one stands on", 0, 65, kColliStoodOn, false, 0, 0, 0, 0},
        {"rival spin", 1, 61, 0, false, 0, 0, 0, 1},
        {"spin ended", 0, 60, 0, false, 0, 0, 0, 0},
        {"lead hero's bounce", 0, 69, 0, false, 0, 0, 0, 1},
        {"rival in 69", 1, 69, 0, false, 0, 0, 0, 0},
        {"hunter digging too early", 4, 0, 0, true, 94, 2.5f, 0, 0},
        {"hunter digging", 4, 0, 0, true, 94, 3.0f, 0, 1},
        {"hunter in 99", 5, 0, 0, true, 99, 3.0f, 0, 1},
        {"hunter asking 163", 4, 0, 0, true, 0, 0, 163, 1},
        {"hunter off the object", 4, 0, 0, false, 94, 5.0f, 0, 0},
        {"fox", 2, 65, 0, false, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Task* object = Object(r.objectFlags);
        work_->characterId = static_cast<std::int8_t>(r.character);
        entity_->action = static_cast<std::uint8_t>(r.action);
        work_->standingLand = r.standsOnLand ? object : nullptr;
        work_->motion.currentEntry = static_cast<std::int16_t>(r.currentMotion);
        work_->motion.requestedEntry = static_cast<std::int16_t>(r.requestedMotion);
        work_->motion.frame = r.frame;
        EXPECT_EQ(PlayerIsAttackingObject(object, task_), r.attacking);
        TaskDelete(object);
    }
}

TEST_F(InteractTest, ThrownObjectsAttackAndMissingPiecesDoNot) {
    Task* object = Object();
    Task* thrown = TaskCreateWithWork(kTaskEntity, 2, nullptr, "thrown");
    thrown->entity->mode = 6;
    EXPECT_EQ(PlayerIsAttackingObject(object, thrown), 1);
    EXPECT_EQ(PlayerIsAttackingObject(object, nullptr), 0);
    work_->characterId = 0;
    entity_->action = 65;
    EXPECT_EQ(PlayerIsAttackingObject(object, task_), 0); // the player has no collision info
}

TEST_F(InteractTest, IronBreakingUpgradeByCharacter) {
    struct Row {
        int character;
        std::uint32_t upgrades;
        int breaks;
    };
    const Row rows[] = {{0, 0x8, 1},      {0, 0x80, 0},     {6, 0x80, 1},       {4, 0x1000, 1}, {1, 0x40000, 1},
                        {7, 0x200000, 1}, {5, 0x8000000, 1}, {2, 0xFFFFFFFF, 0}, {3, 0xFFFFFFFF, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character);
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->upgradeBits = r.upgrades;
        EXPECT_EQ(PlayerCanBreakIron(task_), r.breaks);
    }
    // A child task of the player answers for it.
    Task* child = TaskCreateChild(kTaskEntity, nullptr, task_);
    work_->characterId = 0;
    work_->upgradeBits = 0x8;
    EXPECT_EQ(PlayerCanBreakIron(child), 1);
}

TEST_F(InteractTest, WalkerHealthStaysWithinItsMaximum) {
    struct Row {
        int character;
        std::uint32_t upgrades;
        float health, delta, after;
    };
    const Row rows[] = {
        {6, 0, 11.0f, 3.0f, 10.0f}, {7, 0x800000, 11.0f, 3.0f, 12.0f}, {6, 0, 5.0f, -20.0f, 0.0f},
        {6, 0, 5.0f, 2.5f, 7.5f},   {0, 0, 5.0f, 3.0f, 5.0f}, // not a walker
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character * 100 + r.delta);
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->upgradeBits = r.upgrades;
        work_->walkerHealth = r.health;
        PlayerAddWalkerHealth(0, r.delta);
        EXPECT_FLOAT_EQ(work_->walkerHealth, r.after);
    }
}

TEST_F(InteractTest, APushedObjectEndsExactlyAtTheReach) {
    Task* object = Object(0, {0.5f, 0, 0});
    object->entity->pos = {1, 0, 0};
    const float reach = 2.0f + work_->physics.radius;
    PlayerPushObjectAway(object->entity, work_, entity_);
    // The shape's centre, 0.5 beyond the object, lies at the reach.
    EXPECT_NEAR(object->entity->pos.x, reach - 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(object->entity->pos.y, 0.0f);
    EXPECT_FLOAT_EQ(object->entity->pos.z, 0.0f);
    // Out of reach already: it stays.
    object->entity->pos = {reach + 1.0f, 0, 0};
    PlayerPushObjectAway(object->entity, work_, entity_);
    EXPECT_FLOAT_EQ(object->entity->pos.x, reach + 1.0f);
}

TEST_F(InteractTest, JumpAidRefusesTargetsAboveAndOutsideTheFacing) {
    PlayerTarget* t = work_->targets;
    entity_->pos = {0, 50, 0};
    StickMagnitude[0] = 1.0f;
    work_->targetCount = 1;
    t[0] = {};
    t[0].position = {20, 60, 0}; // above the player
    t[0].reach = 100.0f;
    EXPECT_EQ(PlayerSelectFrontTarget(entity_, move_, work_), 0);
    // 0x1900 off the facing: refused without reach, and with reach it wins
    // but the aid gives up all the same.
    const float a = 0x1900 * kQzRadPerAng;
    t[0].position = {20 * std::cos(a), 0, 20 * std::sin(a)};
    t[0].reach = 1.0f;
    EXPECT_EQ(PlayerSelectFrontTarget(entity_, move_, work_), 0);
    t[0].reach = 30.0f;
    EXPECT_EQ(PlayerSelectFrontTarget(entity_, move_, work_), 0);
    EXPECT_NEAR(t[0].heading, 0x1900, 1);
    EXPECT_NEAR(t[0].angleDiff, 0x1900, 1);
    // Straight ahead and below with the stick toward it: the aid steers.
    t[0].position = {20, 0, 0};
    t[0].distance = 53.0f;
    move_->velocity = {1, 0, 0};
    EXPECT_EQ(PlayerSelectFrontTarget(entity_, move_, work_), 1);
    EXPECT_FLOAT_EQ(t[0].horizontal, 20.0f);
}

TEST_F(InteractTest, AnEventTakesAMissingCharacterIntoTheFirstEmptySlot) {
    PutHunterArchives();
    Task* third = MakeCharacter(2, 1, 1); // slots 0 and 2 taken: two players, slot 2 busy
    ASSERT_NE(third, nullptr);
    const EventAttachmentRecord record{};
    PlayerTakeForEvent(4, &record);
    ASSERT_NE(PlayerWorks[1], nullptr);
    EXPECT_EQ(PlayerWorks[1]->characterId, 4);
    EXPECT_EQ(PlayerTasks[2], third);
    EXPECT_EQ(PlayerWorks[2]->characterId, 1);
    EXPECT_NE(PlayerWorks[1]->powerUpFlags & kPowerEventCreated, 0);
    EXPECT_EQ(PlayerWorks[1]->attachments, &record);
    EXPECT_EQ(PlayerEntities[1]->action, 54);

    // Its hidden parts: the loaded slot 156 only; 157 to 159 are empty.
    const qzObject* torso = static_cast<const qzObject*>(PlayerModelTable[156].object->child);
    ASSERT_NE(torso, nullptr);
    ASSERT_EQ(PlayerModelTable[157].object, nullptr);
    PlayerHideModelParts(1);
    EXPECT_NE(torso->evalFlags & 8u, 0u);
    PlayerDrawAttachments(1);
    EXPECT_EQ(torso->evalFlags & 8u, 0u);

    // Released: the event's own character goes.
    Task* hunter = PlayerTasks[1];
    PlayerReleaseFromEvent(4);
    EXPECT_EQ(hunter->exec, TaskDelete);
    EXPECT_EQ(PlayerWorks[1]->attachments, nullptr);
}

// A slot with a shape motion is morphed at the event's frame whether or not
// it has a motion of its own; a slot with neither is drawn unmorphed.
TEST_F(InteractTest, AnAttachmentWithAShapeMotionIsMorphedEvenWithoutAMotion) {
    const float savedFrame = EventSceneFrame;
    const qzShapeContext savedShape = qzShapeMain;
    static qzObject node{};
    static qzMotion motion{};
    static qzMotion shape{};
    struct Case {
        qzMotion* motion;
        qzMotion* shape;
        bool morphed;
    } cases[] = {{nullptr, &shape, true}, {&motion, &shape, true}, {&motion, nullptr, false}, {nullptr, nullptr, false}};
    EventSceneFrame = 7.0f;
    for (const Case& c : cases) {
        EventAttachmentRecord record{};
        record.slots[0] = {&node, c.motion, c.shape};
        work_->attachments = &record;
        qzShapeMain.frame = -1.0f;
        PlayerDrawAttachments(work_->playerIndex);
        EXPECT_EQ(qzShapeMain.frame, c.morphed ? 7.0f : -1.0f) << (c.motion ? "motion" : "no motion") << ", "
                                                                << (c.shape ? "shape" : "no shape");
    }
    work_->attachments = nullptr;
    EventSceneFrame = savedFrame;
    qzShapeMain = savedShape;
}

TEST_F(InteractTest, AStagePlayerTakenByAnEventStandsAfterIt) {
    entity_->flags = kEntityPathSurface | kEntityOnPath | kEntityOnGround;
    work_->speed = {3, 0, 0};
    PlayerTakeForEvent(0, nullptr);
    EXPECT_EQ(entity_->action, 54);
    EXPECT_EQ(entity_->flags, kEntityOnGround);
    EXPECT_EQ(work_->speed.x, 0.0f);
    PlayerReleaseFromEvent(0);
    EXPECT_EQ(entity_->command, 15);
    EXPECT_NE(task_->exec, TaskDelete);
}

TEST_F(InteractTest, NoSlotOrAnUnknownCharacterTakesNothing) {
    for (int i = 1; i < 8; ++i) ASSERT_NE(MakeCharacter(i, 0, 0), nullptr);
    PlayerTakeForEvent(4, nullptr);
    PlayerTakeForEvent(8, nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PlayerWorks[i]->characterId, 0);
}

} // namespace
} // namespace playertest
