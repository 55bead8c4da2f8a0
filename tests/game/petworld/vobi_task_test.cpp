// The creature task on the creature rig: creation from no record, a fresh,
// an applied, a refused, an egg, a copied and a living record; the task level
// and icon pass by pet stage kind; the frame with the world active and not;
// the movement step; the end; the motion rows it refuses; and the demo data
// library's motion table attached to a new creature; what the action button
// offers a player around a creature.
#include "tests/game/petworld/creature_rig.h"
#include "tests/game/petworld/pet_library_rig.h"

#include "src/core/data_library.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_special.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/objects/al_minimal.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/pl_action.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace vobi_task_test {

using creaturetest::CreatureRig;
using creaturetest::FakeMotionTable;

int CountTasks(const char* name) {
    return tasktest::CountTasksNamed(name);
}

int g_behaved = 0;
int CountingBehavior(Task*) {
    ++g_behaved;
    return 0;
}

class VobiTaskTest : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        std::memset(&record_, 0, sizeof record_);
        g_behaved = 0;
    }
    VobiRecord record_;
};

TEST_F(VobiTaskTest, WithoutARecordAFreshChildIsBornWithItsOwnRecord) {
    const qzVector at = {3.0f, 4.0f, 5.0f};
    Task* task = CreateVobi(nullptr, 0, nullptr, &at, 0x1234);
    ASSERT_NE(task, nullptr);
    VobiWork* work = Work(task);
    EXPECT_STREQ(task->name, "VOBI");
    EXPECT_EQ(work->recordOwned, 1u);
    ASSERT_NE(work->record, nullptr);
    const VobiRecord* r = work->record;
    for (int i = kVobiRecordBytes; i < static_cast<int>(sizeof(VobiRecord)); ++i)
        ASSERT_EQ(r->bytes[i], 0) << i;
    EXPECT_EQ(r->bytes[vobi::kType], 2);
    EXPECT_EQ(r->bytes[vobi::kStatus], 0xFF);
    EXPECT_EQ(r->bytes[vobi::kGenes + vobi_genes::kApplied], 1);
    EXPECT_EQ(r->bytes[vobi::kGarden], 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->bytes[vobi::kPartSlots + i], 0xFF);
    EXPECT_EQ(work->head.pos.x, 3.0f);
    EXPECT_EQ(work->head.pos.z, 5.0f);
    EXPECT_EQ(work->head.rot.y, 0x1234);
    EXPECT_EQ(work->flags, kVobiFlagsAtCreation);
    EXPECT_EQ(work->flags, 0x1E027Eu);
    EXPECT_EQ(work->head.colli->shapeCount, 5);
    EXPECT_EQ(work->head.colli->type, 9);
    ASSERT_NE(Move(task), nullptr);
    EXPECT_FLOAT_EQ(Move(task)->gravity, -0.055f);
    EXPECT_EQ(Move(task)->flags, kMoveRestAllowed);
    const WorldEntity* entry = ALW_EntryOf(task);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kAlwCreature);
    EXPECT_EQ(entry->data, nullptr) << "the table keeps no record the creature owns";
    EXPECT_EQ(AL_CurrentBehavior(task), AL_BehaviorIdle);
    EXPECT_EQ(Behavior(task).home.x, 3.0f);
    EXPECT_EQ(work->sight.range, 50.0f);
}

TEST_F(VobiTaskTest, RecordsByTypeAndAppliedGenes) {
    struct Row {
        const char* what;
        int type, firstByte, applied;
        bool created;
        int typeAfter;
    };
    const Row rows[] = {
        {"an unset slot marked 0xFF is refused", 0, 0xFF, 0, false, 0},
        {"an unset record becomes a child", 0, 0, 0, true, 2},
        {"an egg makes no creature", 1, 0, 0, false, 1},
        {"a child with applied genes keeps them", 2, 0, 1, true, 2},
        {"an adult with applied genes keeps its form", 9, 0xFF, 1, true, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::memset(&record_, 0, sizeof record_);
        record_.bytes[vobi::kType] = static_cast<std::uint8_t>(row.type);
        record_.bytes[vobi::kFirstByte] = static_cast<std::uint8_t>(row.firstByte);
        record_.bytes[vobi::kGenes + vobi_genes::kApplied] = static_cast<std::uint8_t>(row.applied);
        record_.bytes[vobi::kGrades] = 4;
        vobi::Set<std::uint16_t>(&record_, vobi::kLifeMax, 1234);
        const int before = CountTasks("VOBI");
        Task* task = CreateVobi(&record_, 0, nullptr, nullptr, 0);
        EXPECT_EQ(CountTasks("VOBI") - before, row.created ? 1 : 0);
        if (row.created) {
            EXPECT_NE(task, nullptr);
        }
        EXPECT_EQ(record_.bytes[vobi::kType], row.typeAfter);
        if (row.applied) {
            EXPECT_EQ(record_.bytes[vobi::kGrades], 4) << "no new derivation";
            EXPECT_EQ(vobi::Get<std::uint16_t>(&record_, vobi::kLifeMax), 1234);
        } else if (row.created) {
            EXPECT_EQ(record_.bytes[vobi::kGenes + vobi_genes::kApplied], 1);
            EXPECT_GE(vobi::Get<std::uint16_t>(&record_, vobi::kLifeMax), 3000);
        }
        if (task) TaskDelete(task);
    }
}

TEST_F(VobiTaskTest, ACopiedRecordIsTheCreaturesOwnAndALivingOneStaysTheCallers) {
    record_.bytes[vobi::kType] = 2;
    record_.bytes[vobi::kGenes + vobi_genes::kApplied] = 1;
    record_.bytes[1243] = 0x5A;
    record_.bytes[1244] = 0x77; // beyond the creature: not copied
    Task* copied = CreateVobi(&record_, 1, nullptr, nullptr, 0);
    Task* living = CreateVobi(&record_, 0, nullptr, nullptr, 0);
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(living, nullptr);
    EXPECT_NE(Record(copied), &record_);
    EXPECT_EQ(Work(copied)->recordOwned, 1u);
    EXPECT_EQ(Record(copied)->bytes[1243], 0x5A);
    // The copy is a whole record: the garden's part is there, and clear.
    for (int i = kVobiRecordBytes; i < static_cast<int>(sizeof(VobiRecord)); ++i)
        ASSERT_EQ(Record(copied)->bytes[i], 0) << i;
    EXPECT_EQ(ALW_EntryOf(copied)->data, nullptr);
    EXPECT_EQ(Record(living), &record_);
    EXPECT_EQ(Work(living)->recordOwned, 0u);
    EXPECT_EQ(ALW_EntryOf(living)->data, &record_);
    Record(copied)->bytes[1243] = 1;
    EXPECT_EQ(record_.bytes[1243], 0x5A);
}

TEST_F(VobiTaskTest, TheStageKindChoosesTheLevelAndTheIconPass) {
    struct Row {
        int kind;
        int level;
        bool plainPass;
        int garden; // the record's garden byte after creation (applied genes)
    };
    const Row rows[] = {{1, 2, false, 1}, {3, 2, false, 3}, {4, 2, false, 9}, {5, 4, true, 9},  {6, 2, false, 9},
                        {7, 2, false, 9}, {8, 4, true, 9},  {9, 2, false, 9}, {10, 4, true, 9}, {12, 4, true, 9},
                        {13, 2, false, 9}};
    for (const Row& row : rows) {
        AL_CurrentKind() = row.kind;
        std::memset(&record_, 0, sizeof record_);
        record_.bytes[vobi::kType] = 2;
        record_.bytes[vobi::kGarden] = 9;
        record_.bytes[vobi::kGenes + vobi_genes::kApplied] = 1;
        Task* task = CreateVobi(&record_, 0, nullptr, nullptr, 0);
        ASSERT_NE(task, nullptr);
        Task* head = TaskLevelHeads[row.level];
        bool onLevel = false;
        for (Task* t = head; t && !onLevel;) {
            onLevel = t == task;
            t = t->next;
            if (t == head) break;
        }
        EXPECT_TRUE(onLevel) << row.kind;
        EXPECT_EQ(task->display, VobiDisplayer);
        EXPECT_EQ(task->destructor, VobiDestructor);
        EXPECT_EQ(task->displayAfterSorted == VobiIconDisplayer, row.plainPass) << row.kind;
        EXPECT_EQ(task->displaySorted == VobiIconDisplayer, !row.plainPass) << row.kind;
        EXPECT_EQ(record_.bytes[vobi::kGarden], row.garden) << row.kind;
        TaskDelete(task);
    }
}

TEST_F(VobiTaskTest, WithTheWorldInactiveTheCreatureNeitherBehavesNorMoves) {
    Task* task = Spawn({0.0f, 10.0f, 0.0f});
    AL_SetBehavior(task, CountingBehavior, -1);
    AlwControl.worldActive = 0;
    Frame(task, 5);
    EXPECT_EQ(g_behaved, 0);
    EXPECT_EQ(Work(task)->frame, 0u);
    EXPECT_EQ(Work(task)->head.pos.y, 10.0f);
    AlwControl.worldActive = 1;
    Frame(task, 5);
    EXPECT_EQ(g_behaved, 5);
    EXPECT_EQ(Work(task)->frame, 5u);
    EXPECT_LT(Work(task)->head.pos.y, 10.0f) << "gravity pulls it down";
    // Without its movement flag it stays where it is.
    const float y = Work(task)->head.pos.y;
    Work(task)->flags &= ~kVobiFlagMove;
    Move(task)->velocity = {};
    Frame(task);
    EXPECT_EQ(Work(task)->head.pos.y, y);
}

TEST_F(VobiTaskTest, TheMovementStepSetsTheFloorByGardenUnlessItIsAtRest) {
    struct Row {
        int kind;
        std::uint16_t flags;
        float floor;
        std::uint16_t flagsAfter;
    };
    constexpr float kLeft = 123.0f;
    // Outside the gardens the floor is what the land probe found (here no land).
    const Row rows[] = {{1, 0, -2.0f, 0},          {2, 0, -1.5f, 0},       {3, 0, -1.0f, 0},
                        {7, 0, kMoveNoWater, 0},   {1, 0x10, kLeft, 0x10}, {1, 0x0F00, -2.0f, 0}};
    Task* task = Spawn();
    for (const Row& row : rows) {
        AL_CurrentKind() = row.kind;
        Move(task)->waterHeight = kLeft;
        Move(task)->flags = row.flags;
        AL_VobiMove(task);
        EXPECT_EQ(Move(task)->waterHeight, row.floor) << row.kind;
        EXPECT_EQ(Move(task)->flags & 0x0F10, row.flagsAfter) << row.kind;
    }
}

TEST_F(VobiTaskTest, TheEndUnregistersAndFreesAnOwnedRecordOnly) {
    Task* owned = Spawn();
    record_.bytes[vobi::kType] = 2;
    record_.bytes[vobi::kGenes + vobi_genes::kApplied] = 1;
    Task* living = CreateVobi(&record_, 0, nullptr, nullptr, 0);
    ASSERT_NE(living, nullptr);
    EXPECT_EQ(ALW_GetEntityTask(kAlwCreature, 0), owned);
    EXPECT_EQ(ALW_GetEntityTask(kAlwCreature, 1), living);
    TaskDelete(owned);
    TaskDelete(living);
    EXPECT_EQ(ALW_GetEntityTask(kAlwCreature, 0), nullptr);
    EXPECT_EQ(ALW_GetEntityTask(kAlwCreature, 1), nullptr);
    EXPECT_EQ(record_.bytes[vobi::kType], 2) << "the caller's record outlives the creature";
}

TEST_F(VobiTaskTest, DeletingWithTheRecordClearsTheCreaturesBytesOnly) {
    std::memset(record_.bytes, 0x33, sizeof record_.bytes);
    record_.bytes[vobi::kType] = 2;
    record_.bytes[vobi::kGenes + vobi_genes::kApplied] = 1;
    Task* task = CreateVobi(&record_, 0, nullptr, nullptr, 0);
    ASSERT_NE(task, nullptr);
    AL_VobiDeleteWithRecord(task);
    EXPECT_EQ(task->exec, TaskDelete);
    for (int i = 0; i < kVobiRecordBytes; ++i)
        ASSERT_EQ(record_.bytes[i], 0) << i;
    EXPECT_EQ(record_.bytes[kVobiRecordBytes], 0x33) << "the garden's part of the slot stays";
}

TEST_F(VobiTaskTest, MotionRowsOutsideTheTableAreRefused) {
    Task* task = Spawn();
    const int rows = AL_MotionRows(task);
    ASSERT_EQ(rows, kRigMotionRows);
    struct Row {
        int row;
        int played;
    };
    const Row table[] = {{0, 1}, {rows - 1, 1}, {rows, 0}, {rows + FakeMotionTable::kBeyond - 1, 0}, {-1, 0}};
    for (const Row& row : table) {
        EXPECT_EQ(AL_SetMotionNow(task, row.row), row.played) << row.row;
        EXPECT_EQ(AL_SetMotion(task, row.row), row.played) << row.row;
        EXPECT_EQ(AL_SetMotionBlend(task, row.row, 10), row.played) << row.row;
        if (row.played) {
            EXPECT_EQ(Work(task)->motion.nextIndex, row.row);
        }
    }
    // A row without a motion is refused too.
    motions_.rows()[7].motion = nullptr;
    EXPECT_EQ(AL_SetMotionNow(task, 7), 0);
    // Without a table nothing plays.
    Task* bare = CreateVobi(nullptr, 0, nullptr, nullptr, 0);
    EXPECT_EQ(AL_MotionRows(bare), 0) << "no data library here";
    EXPECT_EQ(AL_SetMotionNow(bare, 0), 0);
    Frame(bare, 3);
}

// --- How far a table from the data library can be played ---

const void* g_library[2]; // what the fake library holds: the table and one motion
std::size_t g_tableBytes;

std::size_t FakeRoom(const void* address) {
    if (address == g_library[0]) return g_tableBytes;
    if (address == g_library[1]) return sizeof(qzMotion);
    return 0;
}

TEST(VobiMotionTable, ATableEndsAtItsFirstUnplayableRow) {
    FakeMotionTable table(8);
    qzMotion* outside = static_cast<qzMotion*>(platform::LowCalloc(1, sizeof(qzMotion)));
    g_library[0] = table.rows();
    g_library[1] = table.motion();
    struct Row {
        const char* what;
        int roomRows; // rows the library holds from the table on
        int nullAt, outsideAt;
        int nextFrom, nextTo;
        int playable;
    };
    const Row rows[] = {
        {"all eight", 8, -1, -1, -1, -1, 8},
        {"the library ends after five", 5, -1, -1, -1, -1, 5},
        {"a row without a motion ends it", 8, 3, -1, -1, -1, 3},
        {"a motion outside the library ends it", 8, -1, 2, -1, -1, 2},
        {"row 1 hands on to row 7 of 8", 8, -1, -1, 1, 7, 8},
        {"row 1 hands on to row 8: beyond", 8, -1, -1, 1, 8, 1},
        {"row 6 hands on to row 5 of a table cut at 5", 8, 5, -1, 6, 4, 5},
        {"row 4 hands on to row 6 of a table cut at 5", 8, 5, -1, 4, 6, 4},
        {"a negative row other than -1", 8, -1, -1, 0, -2, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int i = 0; i < 8; ++i) {
            table.rows()[i].motion = table.motion();
            table.rows()[i].next = -1;
        }
        g_tableBytes = static_cast<std::size_t>(row.roomRows) * sizeof(MotionTableEntry);
        if (row.nullAt >= 0) table.rows()[row.nullAt].motion = nullptr;
        if (row.outsideAt >= 0) table.rows()[row.outsideAt].motion = outside;
        if (row.nextFrom >= 0) table.rows()[row.nextFrom].next = row.nextTo;
        EXPECT_EQ(AL_PlayableMotionRows(table.rows(), FakeRoom), row.playable);
    }
    EXPECT_EQ(AL_PlayableMotionRows(nullptr, FakeRoom), 0);
    platform::LowFree(outside);
}

// --- With the demo data library ---

// A player's body (a speed character's: radius 4 at 5.4 up) around a creature
// that faces +z, after one collision pass: before its face the action button
// offers petting (43) ahead of the lift (19); beside it, behind it or a step
// back from its face only the lift; beyond the take-up field nothing. The
// rows pin the petting sphere's reach straight before the face (5.67 from the
// centre) and the field's (9).
TEST_F(VobiTaskTest, TheActionButtonPetsBeforeTheFaceAndTakesUpBesideOrBehind) {
    Task* creature = Spawn({0.0f, 0.0f, 0.0f}, 0);
    ASSERT_NE(creature, nullptr);
    Task* player = PutPlayer({0.0f, 0.0f, 0.0f});
    CollisionShape body{};
    body.kind = kShapePlayerBody;
    body.contact = 0x07;
    body.flags = kShapeWorldCentre;
    body.a = 4.0f;
    body.b = 4.0f;
    body.c = 0.65f;
    ASSERT_EQ(CollisionInit(player, &body, 1, 0), 1);
    const struct {
        const char* where;
        float degrees; // around the creature from its face
        float distance;
        std::vector<int> offered;
    } rows[] = {
        {"before its face", 0.0f, 4.45f, {43, 19}},
        {"before its face, 30 degrees off", 30.0f, 4.45f, {43, 19}},
        {"straight before it, within the petting sphere", 0.0f, 5.6f, {43, 19}},
        {"straight before it, a step back", 0.0f, 5.75f, {19}},
        {"beside it", 90.0f, 4.45f, {19}},
        {"behind it", 180.0f, 4.45f, {19}},
        {"behind it, the field's edge", 180.0f, 8.9f, {19}},
        {"behind it, beyond the field", 180.0f, 9.1f, {}},
    };
    PlayerWork* work = PlayerWorks[0];
    EntityData* e = player->entity;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.where);
        const float a = r.degrees * 3.14159265f / 180.0f;
        // The creature faces (sin r, 0, cos r); the player looks at it: its
        // yaw y faces (cos y, 0, sin y).
        e->pos = {r.distance * std::sin(a), 0.0f, r.distance * std::cos(a)};
        e->rot.y = static_cast<std::int32_t>(std::atan2(-e->pos.z, -e->pos.x) * 10430.38f);
        e->flags = kEntityOnGround;
        e->colli->shapes[0].centre = {e->pos.x, 5.4f, e->pos.z};
        work->facedTask = nullptr;
        work->contextActionCount = 0;
        CollisionListAdd(player);
        CollisionListAdd(creature);
        CollisionPass();
        PlayerAddObjectContextActions(e, work);
        std::vector<int> offered;
        for (int i = 0; i < work->contextActionCount; ++i) offered.push_back(work->contextActions[i]);
        EXPECT_EQ(offered, r.offered);
    }
    work->facedTask = nullptr;
    CollisionFree(player);
}


class VobiDemoData : public petlibtest::PetLibraryTest {};

TEST_F(VobiDemoData, ANewCreaturePlaysTheLibrarysMotionTable) {
    Task* task = CreateVobi(nullptr, 0, nullptr, nullptr, 0);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(AL_MotionRows(task), DEMO_AL_MOTION_ROWS);
    VobiWork* work = AL_GetVobiWork(task);
    EXPECT_EQ(work->motion.table, DataLibGetSymbol("al_motion_table"));
    EXPECT_EQ(AL_SetMotion(task, DEMO_AL_MOTION_ROWS - 1), 1);
    EXPECT_EQ(AL_SetMotion(task, DEMO_AL_MOTION_ROWS), 0);
    // Its behaviours held (it would fall without land and swim), so that
    // only the motion set here plays.
    work->flags &= ~kVobiFlagBehave;
    for (int i = 0; i < 40; ++i)
        task->exec(task);
    EXPECT_EQ(work->frame, 40u);
    EXPECT_EQ(work->motion.index, DEMO_AL_MOTION_ROWS - 1) << "the blend went through";
}

// A creature built from the library has its body and face, and casts one
// shadow a frame between its body point and its head-top point; without its
// shadow flag it casts none.
TEST_F(VobiDemoData, ACreatureFromTheLibraryHasItsBodyAndCastsItsShadowUnderIt) {
    Task* shadows = AL_CreateShadowTex();
    ASSERT_NE(shadows, nullptr);
    auto* list = static_cast<AlShadowWork*>(shadows->work2);
    const qzVector at = {4.0f, 0.0f, -6.0f};
    Task* task = CreateVobi(nullptr, 0, nullptr, &at, 0);
    ASSERT_NE(task, nullptr);
    VobiWork* work = AL_GetVobiWork(task);
    ASSERT_NE(work->shape.root, nullptr) << "the shape tree is built at creation";
    EXPECT_NE(work->face.eyeModel[0], nullptr) << "the face found its eyes in the tree";
    work->shape.body = {2.0f, 1.5f, 8.0f};
    work->shape.headTop = {10.0f, 9.0f, 4.0f};
    list->count = 0;
    // The walk that captures the points runs when drawing; the executor reads
    // the ones set above.
    task->exec(task);
    ASSERT_EQ(AL_ShadowCount(), 1);
    EXPECT_FLOAT_EQ(list->entries[0].x, 6.0f);
    EXPECT_FLOAT_EQ(list->entries[0].z, 6.0f);
    EXPECT_FLOAT_EQ(list->entries[0].size, 0.3f);
    list->count = 0;
    work->flags &= ~kVobiFlagShadow;
    task->exec(task);
    EXPECT_EQ(AL_ShadowCount(), 0);
}

// Body kind 3: the special-model table holds two entries (the stone and the
// lantern, each of two nodes) and ends at the third; the four rows follow the
// template with the entry's motions (row 1 the 61-frame turn, so it ends at
// frame 60); a creature of the kind starts row 1 of its second player, which
// its frame advances, and one whose entry is missing keeps no second player.
TEST_F(VobiDemoData, ABodyOfKindThreePlaysItsSpecialModelsOwnRows) {
    const AlSpecialModel* stone = AL_SpecialModelOf(0);
    const AlSpecialModel* lantern = AL_SpecialModelOf(1);
    ASSERT_NE(stone, nullptr);
    ASSERT_NE(lantern, nullptr);
    EXPECT_NE(stone->model.get(), lantern->model.get());
    for (int index : {-1, 2, 3, 255})
        EXPECT_EQ(AL_SpecialModelOf(index), nullptr) << index;
    MotionTableEntry rows[kSpecialRows];
    ASSERT_EQ(AL_SetupSpecialMotion(rows, 1), 1);
    const struct {
        int endMode, next;
        float end;
    } want[kSpecialRows] = {{kMotionEndLoop, -1, 30.0f}, {kMotionEndLoop, -1, 60.0f},
                            {kMotionEndHoldBlend, 1, 40.0f}, {kMotionEndHoldBlend, 1, 40.0f}};
    for (int k = 0; k < kSpecialRows; ++k) {
        EXPECT_EQ(rows[k].motion.get(), lantern->motion[k].get()) << k;
        EXPECT_EQ(rows[k].endMode, want[k].endMode) << k;
        EXPECT_EQ(rows[k].next, want[k].next) << k;
        EXPECT_FLOAT_EQ(rows[k].start, 0.0f) << k;
        EXPECT_FLOAT_EQ(rows[k].end, want[k].end) << k;
        EXPECT_GT(rows[k].speed, 0.0f) << k;
    }
    EXPECT_EQ(AL_SetupSpecialMotion(rows, 2), 0);
    EXPECT_EQ(rows[1].motion.get(), nullptr) << "the rows emptied";

    VobiRecord record{};
    record.bytes[vobi::kType] = 2;
    record.bytes[221] = 3;
    record.bytes[222] = 1;
    Task* task = CreateVobi(&record, 1, nullptr, nullptr, 0);
    ASSERT_NE(task, nullptr);
    VobiWork* work = AL_GetVobiWork(task);
    EXPECT_EQ(work->specialMotion.table, work->specialRows);
    EXPECT_EQ(work->specialMotion.index, 1);
    EXPECT_EQ(work->specialMotion.current.motion, lantern->motion[1].get());
    work->flags &= ~kVobiFlagBehave;
    task->exec(task); // the first update starts the row
    const float before = work->specialMotion.current.frame;
    task->exec(task);
    task->exec(task);
    EXPECT_FLOAT_EQ(work->specialMotion.current.frame, before + 1.0f) << "two frames at half speed";
    record.bytes[222] = 2;
    Task* missing = CreateVobi(&record, 1, nullptr, nullptr, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(AL_GetVobiWork(missing)->specialMotion.table, nullptr);
    record.bytes[221] = 0;
    record.bytes[222] = 1;
    Task* plain = CreateVobi(&record, 1, nullptr, nullptr, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(AL_GetVobiWork(plain)->specialMotion.table, nullptr) << "only body kind 3";
}

// The race toys' models: the table holds one per kind (kind 0 the smallest,
// drawn at the toy scale) and the marker after them; a kind outside the four
// has none, and the marker is not a kind's model.
TEST_F(VobiDemoData, EachRaceToyKindHasItsOwnModelAndTheMarkerFollowsThem) {
    const qzObject* models[kRaceToyKinds];
    for (int k = 0; k < kRaceToyKinds; ++k) {
        models[k] = AL_RaceToyModel(k);
        ASSERT_NE(models[k], nullptr) << k;
        for (int j = 0; j < k; ++j)
            EXPECT_NE(models[k], models[j]) << k << " " << j;
    }
    EXPECT_EQ(AL_RaceToyModel(-1), nullptr);
    EXPECT_EQ(AL_RaceToyModel(kRaceToyKinds), nullptr) << "the marker is no kind";
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* toy = AL_CreateRaceKariToy(2, &at, 0, nullptr);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->display, ALO_RaceKariToyDisplayer);
    toy->exec(toy);
    const WorldEntity* e = ALW_EntryOf(toy);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->size, 1.0f);
    EXPECT_FLOAT_EQ(e->interest, 1.0f);
    EXPECT_FALSE(AL_RaceToyMarked(toy)) << "nothing touches it";
}

// The small animals' four rows come from the library's motion tables by
// kind (the demo's: bob 31 frames, sway 31, turn 61, lunge 41), looping at
// half speed; kind 17 plays its row 1 motion in row 0; a kind outside 0..20
// gets rows without motions. A free animal roams in row 0.
TEST_F(VobiDemoData, ASmallAnimalsRowsPlayItsKindsMotionsFromTheLibrary) {
    const auto* motions = static_cast<const Ptr32<const qzMotion>*>(DataLibGetSymbol(kMinimalMotionsName));
    ASSERT_NE(motions, nullptr);
    MotionTableEntry rows[kMinimalMotionTables];
    const float ends[kMinimalMotionTables] = {30.0f, 30.0f, 60.0f, 40.0f};
    for (int kind : {0, 5, 20}) {
        AL_MinimalMotionRows(rows, kind);
        for (int r = 0; r < kMinimalMotionTables; ++r) {
            EXPECT_EQ(rows[r].motion.get(), motions[r * kMinimalAnimalKinds + kind].get()) << kind << " " << r;
            EXPECT_NE(rows[r].motion.get(), nullptr) << kind << " " << r;
            EXPECT_FLOAT_EQ(rows[r].end, ends[r]) << kind << " " << r;
            EXPECT_EQ(rows[r].endMode, kMotionEndLoop);
            EXPECT_FLOAT_EQ(rows[r].speed, 0.5f);
        }
    }
    AL_MinimalMotionRows(rows, 17);
    EXPECT_EQ(rows[0].motion.get(), rows[1].motion.get()) << "kind 17 plays row 1 in row 0";
    EXPECT_NE(rows[0].motion.get(), nullptr);
    for (int kind : {-1, 21}) {
        AL_MinimalMotionRows(rows, kind);
        for (int r = 0; r < kMinimalMotionTables; ++r)
            EXPECT_EQ(rows[r].motion.get(), nullptr) << kind << " " << r;
    }
    const qzVector at = {0.0f, 0.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    Task* animal = AL_CreateMinimal(5, &at, 0, &still, nullptr);
    ASSERT_NE(animal, nullptr);
    MinimalAnimalWork* w = AL_MinimalWork(animal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->table[1].motion.get(), motions[1 * kMinimalAnimalKinds + 5].get()) << "its own rows";
    animal->exec(animal);
    EXPECT_EQ(w->motion.current.motion, motions[5].get()) << "roaming free, it plays row 0, the bob";
}

} // namespace vobi_task_test
