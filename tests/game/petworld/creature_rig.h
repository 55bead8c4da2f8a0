// The creature rig: a garden without its stage around creatures made by
// CreateVobi, for the tests of the creature and of its behaviours. It gives a
// fake motion player (a motion table of still motions in the low arena, put
// in place of the data library's), the move work CreateVobi made, collision
// hits entered by hand, world entities and player 1 placed where a test
// wants them, and a seeded rand. Everything it changes it puts back.
#pragma once
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/player.h"
#include "src/world/move.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace creaturetest {

// A motion table of `rows` rows over one still motion of 30 frames, looping;
// the rows' motions are in the low arena as the library's would be. Eight
// more rows just as playable follow it in memory, as other data of a library
// would, so that a row past the table is not refused by chance.
class FakeMotionTable {
  public:
    static constexpr int kBeyond = 8;
    explicit FakeMotionTable(int rows) : rows_(rows) {
        motion_ = static_cast<qzMotion*>(platform::LowCalloc(1, sizeof(qzMotion)));
        motion_->frameCount = 30;
        table_ = static_cast<MotionTableEntry*>(platform::LowCalloc(rows + kBeyond, sizeof(MotionTableEntry)));
        for (int i = 0; i < rows + kBeyond; ++i) {
            table_[i].motion = motion_;
            table_[i].next = -1;
            table_[i].blendFrames = -1;
            table_[i].end = 29.0f;
            table_[i].speed = 1.0f;
        }
    }
    ~FakeMotionTable() {
        platform::LowFree(table_);
        platform::LowFree(motion_);
    }
    FakeMotionTable(const FakeMotionTable&) = delete;
    FakeMotionTable& operator=(const FakeMotionTable&) = delete;
    MotionTableEntry* rows() { return table_; }
    int count() const { return rows_; }
    const qzMotion* motion() const { return motion_; }

  private:
    int rows_;
    qzMotion* motion_;
    MotionTableEntry* table_;
};

class CreatureRig : public tasktest::TaskTest {
  protected:
    static constexpr int kRigMotionRows = 600;

    void SetUp() override {
        TaskTest::SetUp();
        CollisionListsInit();
        ALW_InitWorld();
        // Empty tables, for tests of the engine with behaviours of their own;
        // the behaviour families' tests install the program's rows.
        AL_ResetBehaviorTables();
        savedCopyFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_CurrentKind() = AL_NextKind() = 1;
        AlwControl.worldActive = 1;
        platform::crt::Srand(7);
        SavePlayerSlots();
    }
    void TearDown() override {
        TaskDeleteAll();
        RestorePlayerSlots();
        AL_InstallBehaviorRows();
        AlwControl.worldActive = 0;
        AL_CurrentKind() = AL_NextKind() = -1;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        GardenCopyFlag = savedCopyFlag_;
        ALW_InitWorld();
        CollisionListsReset();
        TaskTest::TearDown();
    }

    // A creature at `at` facing `facing`, playing the rig's motion table.
    Task* Spawn(qzVector at = {0.0f, 0.0f, 0.0f}, int facing = 0, VobiRecord* record = nullptr, int copy = 0) {
        Task* task = CreateVobi(record, copy, nullptr, &at, facing);
        if (VobiWork* work = AL_GetVobiWork(task)) {
            MotionCtrlInit(&work->motion, motions_.rows());
            work->motionRows = motions_.count();
        }
        return task;
    }
    static VobiWork* Work(Task* task) { return AL_GetVobiWork(task); }
    static MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }
    static VobiBehaviorBlock& Behavior(Task* task) { return AL_GetVobiWork(task)->behavior; }
    static VobiRecord* Record(Task* task) { return AL_GetVobiWork(task)->record; }

    // One frame of the creature task.
    static void Frame(Task* task, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            task->exec(task);
    }

    // A task with entity data at `at`, registered in the world entity table
    // as `kind` (kinds below 0: not registered).
    Task* PutEntity(int kind, qzVector at) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, nullptr, "rig entity");
        task->entity->pos = at;
        if (kind >= 0) ALW_RegisterEntity(kind, task, 0, nullptr);
        return task;
    }

    // Player 1 at `at` as character `character`.
    Task* PutPlayer(qzVector at, int character = 0) {
        Task* task = TaskCreateWithWork(kTaskEntity, 1, nullptr, "rig player");
        task->entity->pos = at;
        player_ = PlayerWork{};
        player_.characterId = static_cast<std::int8_t>(character);
        PlayerTasks[0] = task;
        PlayerEntities[0] = task->entity;
        PlayerWorks[0] = &player_;
        return task;
    }

    // Enters a hit of `other` on the creature's shape `ownShape`, as the
    // collision pass would.
    static void Hit(Task* creature, Task* other, int ownShape = 0, int otherShape = 0) {
        CollisionInfo* c = creature->entity->colli;
        for (CollisionHitRecord& h : c->hits)
            if (h.otherShape == 0xFF) {
                h = CollisionHitRecord{static_cast<std::uint8_t>(ownShape), static_cast<std::uint8_t>(otherShape), 0,
                                       other};
                ++c->hitCount;
                return;
            }
    }

    FakeMotionTable motions_{kRigMotionRows};

  private:
    void SavePlayerSlots() {
        savedTask_ = PlayerTasks[0];
        savedEntity_ = PlayerEntities[0];
        savedWork_ = PlayerWorks[0];
        PlayerTasks[0] = nullptr;
        PlayerEntities[0] = nullptr;
        PlayerWorks[0] = nullptr;
    }
    void RestorePlayerSlots() {
        PlayerTasks[0] = savedTask_;
        PlayerEntities[0] = savedEntity_;
        PlayerWorks[0] = savedWork_;
    }
    Task* savedTask_ = nullptr;
    EntityData* savedEntity_ = nullptr;
    PlayerWork* savedWork_ = nullptr;
    PlayerWork player_{};
    std::int32_t savedCopyFlag_ = 0;
};

} // namespace creaturetest
