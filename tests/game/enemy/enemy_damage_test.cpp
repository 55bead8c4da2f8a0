// Enemy damage and death: who is recoiled and when, the kill test of the
// explosions, the catching shot that does not kill, the death's score, hunt
// piece, counters, puff stand-in, drive and animal, the ball of a caught
// enemy, and the blocks all of it leaves behind once it is over.
#include "src/enemy/enemy_damage.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_debris.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/hud/hud.h"
#include "src/object/minimal.h"
#include "src/object/murakdrive.h"
#include "src/player/pl_command.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace enemy_damage_test {

// Three body pieces of an enemy model (never drawn here).
qzObject g_nodes[3];
// The null ends the list, so its three entries become the three pieces the death tests count on
// top of the sparks.
const qzObject* const kPieces[] = {&g_nodes[0], &g_nodes[1], &g_nodes[2], nullptr};
// The tests compare just the address of this model with the one the ball carries, so it can stay
// empty.
qzObject g_ballModel;

// The kill test of an explosion that covers everything, and one that covers nothing.
int CoversAll(const qzVector*) { return 1; }
int CoversNothing(const qzVector*) { return 0; }

// Fixture that builds by hand the state a collision pass would leave behind, so a test can run the
// damage and death functions directly. A usual test makes its attackers with Attacker(), an enemy
// with Enemy(), joins them with Hit() and then calls one enemy function. The globals these
// functions read outlive a test, which is why Reset() runs on both sides of it.
class EnemyDamageTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        Reset();
        ItemStockReset();
    }
    void TearDown() override {
        // Tasks go before the counters are zeroed, because the destructor of an enemy that is
        // still counted lowers its entry in EnemyTagCounters.
        TaskDeleteAll();
        Reset();
        ObjectTest::TearDown();
    }
    // Clears the hooks and the hunt pointer as well as the numbers: one test points EmeraldHunt at
    // a local variable, which must not be reachable from the next test.
    static void Reset() {
        std::memset(EnemyTagCounters, 0, sizeof EnemyTagCounters);
        ExplosionHitHook = nullptr;
        EmeraldHunt = nullptr;
        PieceSpawnHook = nullptr;
        TwoPlayerMode = 0;
        TimeStopMask = 0;
        Score = 0;
    }

    // A counted enemy at (10, 20, 30) with one sphere (its centre 5 up) in
    // list 3, the death flags and tag given; its work in slot 2.
    static Task* Enemy(std::uint16_t deathFlags = 0, std::uint8_t tag = 0xFF) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, nullptr, "TestEnemy");
        if (!t) return nullptr;
        // Set before the collision shape is attached. With the sphere's centre 5 above it, the
        // world centre of an unturned enemy is at y = 20 + 5 = 25, the height the drive and animal
        // tests expect.
        t->entity->pos = {10.0f, 20.0f, 30.0f};
        CollisionShape s{};
        s.kind = kShapeSphere;
        s.centre = {0.0f, 5.0f, 0.0f};
        s.a = 6.0f;
        CollisionInit(t, &s, 1, 3);
        EnemyWork* w = EnemyInit(t);
        if (!w) return nullptr;
        // The tag is also the index of the counter. 0xFF means untagged but still has its own
        // counter, so the array is indexed without a special case.
        w->tag = tag;
        ++EnemyTagCounters[tag];
        // The counter and this flag go up together. The flag records that the enemy still owes one
        // decrement, which either its death or its destructor pays, but not both.
        w->flags |= kEnemyCounted | deathFlags;
        t->destructor = EnemyDestructor;
        // Leaves an empty hit list, so that the first Hit() of a test lands in record 0 and the
        // order of the calls is the order of the records.
        ClearHits(t);
        return t;
    }
    static EnemyWork* EnemyWorkOf(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    static void ClearHits(Task* t) {
        CollisionInfo* c = t->entity->colli;
        // A record with a null task and 0xFF in its first two fields stands for no hit; hitCount
        // says how many records are in use.
        for (CollisionHitRecord& h : c->hits) h = {0xFF, 0xFF, 0, nullptr};
        c->hitCount = 0;
    }
    // A hit of `other` on the enemy, after those already there; `damaging`
    // sets the entity's hit flag as the collision pass does.
    static void Hit(Task* enemy, Task* other, bool damaging = true) {
        CollisionInfo* c = enemy->entity->colli;
        // Appends at the current count. There is no bounds check, so a test must stay within the
        // size of the hits array; the tests here add at most two.
        c->hits[c->hitCount++] = {0, 0, 0, other};
        // The flag belongs to the entity and not to the record. Passing false therefore gives a
        // touch that is listed but did no damage.
        if (damaging) enemy->entity->flags |= kEnemyEntityHit;
    }
    // Player n as an attacker in the air (attack flag up, no contact).
    Task* Attacker(int n, int character, int action = 1) {
        Task* p = AddPlayer(n, character, {0.0f, 0.0f, 0.0f});
        if (!p) return nullptr;
        // Assigned and not or-ed in, so whatever flags AddPlayer set are dropped and the player
        // starts from a known state.
        p->entity->flags = 0x400;
        p->entity->action = static_cast<std::uint8_t>(action);
        // The fall of -3 is what the recoil checks look at: a player who recoils ends with y = 2,
        // one who does not keeps -3.
        MoveOf(p)->velocity = {1.0f, -3.0f, 1.0f};
        return p;
    }
    static int Count(int level, const char* name) {
        int n = 0;
        Task* head = TaskLevelHeads[level];
        // The level's list is a ring, so the walk stops when the next task is the head again; an
        // empty level has a null head and gives 0. Tasks whose exec is already TaskDelete are
        // waiting to be removed and count as gone.
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) ++n;
        return n;
    }
    static Task* Find(int level, const char* name) {
        Task* head = TaskLevelHeads[level];
        // Same walk as in Count(), but it returns the first live match in list order, or null when
        // there is none.
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec != TaskDelete && t->name && std::strcmp(t->name, name) == 0) return t;
        return nullptr;
    }
    // ballScale is not among the values given here and keeps its default, for which the ball test
    // expects a target scale of 0.1. Tests that need another ball or no pieces change the returned
    // copy.
    static EnemyDeathKind Kind(int score = 100) { return {kPieces, nullptr, score, &g_ballModel, nullptr}; }
};

// --- The damage test ---

TEST_F(EnemyDamageTest, AHitByAPlayerOrItsAttackRecoilsThatPlayerAndStartsTheWobble) {
    struct Row {
        const char* what;
        bool byAttack; // the player's attack object (list 1) instead of its body
    } rows[] = {{"body", false}, {"attack", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, 0);
        Task* e = Enemy();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(e, nullptr);
        // The body and the attack object are different tasks, yet both must lead back to the same
        // player, whose velocity is checked below.
        Hit(e, row.byAttack ? AttackOf(p) : p);
        EXPECT_EQ(EnemyCheckDamage(e->entity, EnemyWorkOf(e)), 1);
        EXPECT_TRUE(EnemyWorkOf(e)->flags & kEnemyDamaged);
        EXPECT_FLOAT_EQ(EnemyWorkOf(e)->squashSpeed, 0.35f);
        EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, 2.0f);
        // Each row adds player 0 and an enemy anew, so the tasks of the row before have to be gone
        // first.
        TaskDeleteAll();
    }
}

TEST_F(EnemyDamageTest, APlayerBodyHitIsPreferredOverAnAttackObjectListedBeforeIt) {
    Task* p0 = Attacker(0, 0);
    Task* p1 = Attacker(1, 0);
    Task* e = Enemy();
    // The attack object of player 0 takes record 0 and the body of player 1 record 1. If the
    // search simply took the first record that leads to a player, player 0 would recoil; the two
    // velocities show that bodies are looked for first and that one player alone recoils.
    Hit(e, AttackOf(p0));
    Hit(e, p1);
    EXPECT_EQ(EnemyCheckDamage(e->entity, EnemyWorkOf(e)), 1);
    EXPECT_FLOAT_EQ(MoveOf(p1)->velocity.y, 2.0f);
    EXPECT_FLOAT_EQ(MoveOf(p0)->velocity.y, -3.0f);
}

// The hit flag alone decides that the enemy dies. Who is recoiled and whether kEnemyDamaged is set
// depend on the hit records, and the rows take these away step by step.
TEST_F(EnemyDamageTest, ADamagedEnemyWithoutAPlayerHitStillDies) {
    struct Row {
        const char* what;
        bool noCollision;
        bool otherObject; // hit by an object in list 1 that belongs to no player
    } rows[] = {{"no collision info", true, false}, {"no hit record", false, false}, {"a stray object", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, 0);
        Task* e = Enemy();
        if (row.otherObject) {
            Task* o = TaskCreateWithWork(kTaskEntity, 2, nullptr, "Stray");
            CollisionShape s{};
            CollisionInit(o, &s, 1, 1);
            Hit(e, o);
        }
        // The first two rows never call Hit(), so the flag is raised here for all of them.
        e->entity->flags |= kEnemyEntityHit;
        // Frees the collision info after the flag is up, which leaves a damaged enemy without any
        // hit list to read.
        if (row.noCollision) CollisionFree(e);
        EXPECT_EQ(EnemyCheckDamage(e->entity, EnemyWorkOf(e)), 1);
        // Expected in the stray object's row only: kEnemyDamaged needs a hit record, even one that
        // leads to no player, while the wobble checked next starts in all three rows.
        EXPECT_EQ((EnemyWorkOf(e)->flags & kEnemyDamaged) != 0, row.otherObject);
        EXPECT_FLOAT_EQ(EnemyWorkOf(e)->squashSpeed, 0.35f);
        EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, -3.0f) << "nobody recoils";
        TaskDeleteAll();
    }
}

// Without the hit flag the result comes from ExplosionHitHook, and a null hook means no explosion.
// A death by explosion returns 1 like a hit but leaves the wobble, kEnemyDamaged and the touching
// player alone.
TEST_F(EnemyDamageTest, AnUnhurtEnemyDiesOnlyInsideAnExplosionAndThenRecoilsNobody) {
    struct Row {
        const char* what;
        int (*hook)(const qzVector*);
        int result;
    } rows[] = {{"no explosion", nullptr, 0}, {"outside", CoversNothing, 0}, {"inside", CoversAll, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, 0);
        Task* e = Enemy();
        Hit(e, p, false); // touched, but the touch did no damage
        ExplosionHitHook = row.hook;
        EXPECT_EQ(EnemyCheckDamage(e->entity, EnemyWorkOf(e)), row.result);
        EXPECT_FLOAT_EQ(EnemyWorkOf(e)->squashSpeed, 0.0f);
        EXPECT_FALSE(EnemyWorkOf(e)->flags & kEnemyDamaged);
        EXPECT_FLOAT_EQ(MoveOf(p)->velocity.y, -3.0f);
        ExplosionHitHook = nullptr;
        TaskDeleteAll();
    }
}

// --- The death sequence ---

TEST_F(EnemyDamageTest, AKillBreaksTheEnemyScoresAndMarksItDying) {
    Task* p = Attacker(0, 0);
    Task* e = Enemy();
    Hit(e, p);
    // Any value but 0 will do, so that the check for 0 below shows the death clearing it.
    e->entity->counter = 77;
    EXPECT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind(100)), 1);
    const EntityData* ed = e->entity;
    EXPECT_EQ(ed->action, kEnemyActionDying);
    EXPECT_TRUE(ed->colli->shapes[0].flags & kShapeDisabled);
    EXPECT_EQ(ed->counter, 0);
    EXPECT_FLOAT_EQ(EnemyWorkOf(e)->home.y, 20.0f);
    EXPECT_EQ(ed->flags & (kEnemyEntityDied | kEnemyEntityDying), kEnemyEntityDied | kEnemyEntityDying);
    EXPECT_EQ(Score, 100u);
    // Pieces and sparks share the task name "exec" and level 3, so one count covers both: 3 from
    // kPieces and the 64 of one-player play.
    EXPECT_EQ(Count(3, "exec"), 3 + 64) << "three pieces and 64 sparks";
    EXPECT_EQ(EnemyTagCounters[0xFF], 0) << "the untagged counter is lowered";
    EXPECT_FALSE(EnemyWorkOf(e)->flags & kEnemyCounted);
    EXPECT_EQ(Count(2, "EnemyBallExec"), 0) << "nobody caught it";
    // Runs the destructor on an enemy that has already died. The cleared kEnemyCounted is what
    // keeps the counter from being lowered a second time.
    TaskDelete(e);
    EXPECT_EQ(EnemyTagCounters[0xFF], 0) << "the destructor does not lower it again";
}

TEST_F(EnemyDamageTest, AnUnhurtEnemyLivesUnlessItsDeathIsForced) {
    struct Row {
        const char* what;
        bool forced;
        int result;
    } rows[] = {{"unhurt", false, 0}, {"forced", true, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* e = Enemy();
        // Sets the flag with no hit and no player, so this death cannot owe anything to
        // EnemyCheckDamage finding damage.
        if (row.forced) e->entity->flags |= kEnemyEntityDied;
        EXPECT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind()), row.result);
        EXPECT_EQ(e->entity->action == kEnemyActionDying, row.forced);
        EXPECT_EQ(Score, row.forced ? 100u : 0u);
        EXPECT_EQ(EnemyTagCounters[0xFF], row.forced ? 0 : 1);
        // The destructor of the enemy that lived lowers the counter here. The next row thus starts
        // from 0, goes to 1 in Enemy() and back to 0 by its death; left at 1, the counter would
        // end the forced row at 1 and fail it.
        TaskDeleteAll();
        Score = 0;
    }
}

// An attack object whose mode is 6 catches. While the enemy has no catcher (0xFF) such a shot must
// return 0 and wipe both the entity's hit flag and kEnemyDamaged, or the same hit would kill it on
// a later call. Once a catcher is set, the same shot kills like any other.
TEST_F(EnemyDamageTest, ACatchingShotHoldsAnUncaughtEnemyInsteadOfKillingIt) {
    struct Row {
        const char* what;
        std::uint8_t shotKind;
        std::uint8_t catcher;
        bool dies;
    } rows[] = {
        {"catching shot, not yet caught", 6, 0xFF, false},
        {"catching shot, already caught", 6, 0, true},
        {"any other attack object", 7, 0xFF, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, 6);
        Task* e = Enemy();
        Task* shot = AttackOf(p);
        shot->entity->mode = row.shotKind;
        Hit(e, shot);
        // The catcher is a player number, so 0 means caught by player 0 and not free.
        EnemyWorkOf(e)->catcher = row.catcher;
        EXPECT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind()), row.dies ? 1 : 0);
        EXPECT_EQ((e->entity->flags & kEnemyEntityHit) != 0, row.dies) << "the hit is forgotten when it only catches";
        EXPECT_EQ((EnemyWorkOf(e)->flags & kEnemyDamaged) != 0, row.dies);
        EXPECT_EQ(e->entity->action == kEnemyActionDying, row.dies);
        TaskDeleteAll();
    }
}

// Every kill here is worth 200. It becomes 400 when the body of character 0 or 1 makes the hit in
// an action from 61 to 68; the rows with 60 and 69 fix both ends of that range, and a hit through
// the attack object is never doubled.
TEST_F(EnemyDamageTest, TheScoreIsDoubledForASpeedCharactersSpinAttack) {
    struct Row {
        const char* what;
        int character;
        int action;
        bool byAttackObject;
        std::uint32_t score;
    } rows[] = {
        {"speed 0, action 61", 0, 61, false, 400},  {"speed 0, action 68", 0, 68, false, 400},
        {"speed 1, action 65", 1, 65, false, 400},  {"action 60", 0, 60, false, 200},
        {"action 69", 0, 69, false, 200},           {"hunter in action 65", 4, 65, false, 200},
        {"through an attack object", 0, 65, true, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, row.character, row.action);
        Task* e = Enemy();
        Hit(e, row.byAttackObject ? AttackOf(p) : p);
        // A death adds to Score, so the sum of the row before has to be removed.
        Score = 0;
        EXPECT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind(200)), 1);
        EXPECT_EQ(Score, row.score);
        TaskDeleteAll();
    }
}

TEST_F(EnemyDamageTest, TheKillerIsTheFirstPlayerHitEvenAfterTheDamageTestReadIt) {
    Task* p0 = Attacker(0, 0);
    Task* p1 = Attacker(1, 0);
    Task* e = Enemy();
    // Player 1 is put in record 0 on purpose: the expected killer, 1, then differs both from the
    // lower player number and from a plain zero.
    Hit(e, p1);
    Hit(e, p0);
    ASSERT_EQ(EnemyCheckDamage(e->entity, EnemyWorkOf(e)), 1);
    EXPECT_EQ(EnemyDie(e->entity, EnemyWorkOf(e)), 1);
    // EnemyDie returns the number of the killer. Neither the damage test nor the first call may
    // use up the hit records, so asking again gives the same answer.
    EXPECT_EQ(EnemyDie(e->entity, EnemyWorkOf(e)), 1);
}

TEST_F(EnemyDamageTest, ATaggedEnemyHandsItsPieceOverAtItsCentreAndAnUntaggedOneNever) {
    // Static, so the lambda below can reach it without a capture and still be assigned as a plain
    // hook.
    static std::vector<std::vector<float>> s_spawned;
    struct Row {
        const char* what;
        std::uint8_t tag;
        std::uint8_t pieceKey;
        bool handed;
    } rows[] = {{"tag 5", 5, 5, true}, {"tag 4 is not piece 5", 4, 5, false}, {"untagged", 0xFF, 0xFF, false}};
    // The last row gives the piece the key 0xFF, equal to the enemy's tag. A bare comparison of
    // the two would hand it over, so the untagged value has to be ruled out on its own.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EmeraldHuntWork hunt{};
        for (EmeraldCandidate& c : hunt.pieces) c.kind = kEmeraldSlotFree;
        // Put in the second slot while all the others are free, so the search has to go past a
        // free slot to find it.
        hunt.pieces[1] = {10, row.pieceKey, {0.0f, 0.0f, 0.0f}};
        EmeraldHunt = &hunt;
        s_spawned.clear();
        PieceSpawnHook = [](const qzVector* at, int kind, int key) {
            // Stored in the order x, y, z, kind, key; the checks below read the kind at index 3
            // and the key at index 4.
            s_spawned.push_back({at->x, at->y, at->z, static_cast<float>(kind), static_cast<float>(key)});
        };
        Task* e = Enemy(0, row.tag);
        e->entity->rot.x = 0x4000; // a quarter turn about x: the centre is no longer 5 straight up
        qzVector centre;
        // Taken before the death, from the same shape and rotation the death will use, so the two
        // centres can be compared exactly.
        CollisionShapeWorldCenter(e->entity, &e->entity->colli->shapes[0], &centre);
        EXPECT_EQ(EnemyDie(e->entity, EnemyWorkOf(e)), -1) << "no player hit it";
        EXPECT_EQ(EnemyTagCounters[row.tag], 0);
        if (row.handed) {
            ASSERT_EQ(s_spawned.size(), 1u);
            EXPECT_FLOAT_EQ(s_spawned[0][0], centre.x);
            EXPECT_FLOAT_EQ(s_spawned[0][1], centre.y);
            EXPECT_FLOAT_EQ(s_spawned[0][2], centre.z);
            EXPECT_NE(centre.y, 25.0f) << "the turned centre, not the upright one";
            EXPECT_EQ(s_spawned[0][3], 10.0f);
            EXPECT_EQ(s_spawned[0][4], 5.0f);
        } else {
            EXPECT_TRUE(s_spawned.empty());
        }
        // hunt ends with this pass of the loop, so the global pointer must be dropped before that.
        EmeraldHunt = nullptr;
        PieceSpawnHook = nullptr;
        TaskDeleteAll();
    }
}

// The credit needs all of the conditions at once. The first row meets them and each later row
// breaks exactly one, so a count of 0 points at the condition named in its row.
TEST_F(EnemyDamageTest, AWalkersShotThatKillsAFreeEnemyIsCreditedWithIt) {
    struct Row {
        const char* what;
        bool lockedOn;          // a lock-on marker holds the enemy
        std::int16_t lastShape; // the enemy's last touching shape
        std::uint32_t shapeFlags;
        std::uint8_t shotKind;
        int kills;
    } rows[] = {
        {"free enemy, walker shot", false, 0, 0, 7, 1},
        {"held by a marker", true, 0, 0, 7, 0},
        {"no last touching shape", false, -1, 0, 7, 0},
        {"the shape takes no credit", false, 0, 0x800000, 7, 0},
        {"not a walker shot", false, 0, 0, 6, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* p = Attacker(0, 6);
        Task* shot = AttackOf(p);
        shot->entity->mode = row.shotKind;
        auto* marker = static_cast<WalkerLockMarker*>(MemCallocTagged(1, sizeof(WalkerLockMarker), "test", __LINE__));
        // The kill count lives in the work4 record of the shot and not in the player, which is why
        // the test keeps the pointer and reads it before the tasks are deleted.
        shot->work4 = marker;
        Task* e = Enemy();
        Hit(e, shot);
        CollisionInfo* c = e->entity->colli;
        // An index into the enemy's own shapes, with -1 for none. The flag in shapeFlags is tested
        // on the shape it names, here shape 0.
        c->lastOwnShape = row.lastShape;
        c->lastOther = shot->entity->colli;
        c->shapes[0].flags |= row.shapeFlags;
        // Any task will do, since a pointer that is not null already means the enemy is held.
        EnemyWorkOf(e)->lockOnMarker = row.lockedOn ? shot : nullptr;
        EnemyDie(e->entity, EnemyWorkOf(e));
        EXPECT_EQ(marker->kills, row.kills);
        EnemyWorkOf(e)->lockOnMarker = nullptr;
        TaskDeleteAll();
    }
}

// No player hits these enemies, so what appears follows from the flags and the game mode alone.
// Two-player play drops the drive and the animal but keeps the dmyEnemy task.
TEST_F(EnemyDamageTest, DeathFlagsLeaveAStandInADriveAndAnAnimalOutsideTwoPlayerPlay) {
    struct Row {
        const char* what;
        std::uint16_t flags;
        std::uint8_t twoPlayer;
        int standIns, drives, animals;
    } rows[] = {
        {"none", 0, 0, 0, 0, 0},
        {"bomb", kEnemyDeathBomb, 0, 1, 0, 0},
        {"drive", kEnemyDeathDrive, 0, 0, 1, 0},
        {"animal", kEnemyDeathAnimal, 0, 0, 0, 1},
        {"all three", kEnemyDeathBomb | kEnemyDeathDrive | kEnemyDeathAnimal, 0, 1, 1, 1},
        {"all three in two-player play", kEnemyDeathBomb | kEnemyDeathDrive | kEnemyDeathAnimal, 1, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TwoPlayerMode = row.twoPlayer;
        Task* e = Enemy(row.flags);
        EnemyDie(e->entity, EnemyWorkOf(e));
        EXPECT_TRUE(e->entity->flags & kEnemyEntityDying);
        EXPECT_EQ(Count(3, "dmyEnemy"), row.standIns);
        EXPECT_EQ(Count(2, "MurakDrive"), row.drives);
        EXPECT_EQ(Count(3, "Minimal_Exec"), row.animals);
        if (Task* d = Find(2, "MurakDrive")) {
            EXPECT_FLOAT_EQ(d->entity->pos.y, 25.0f) << "at the centre of the first shape";
        }
        if (Task* a = Find(3, "Minimal_Exec")) {
            EXPECT_FLOAT_EQ(a->entity->pos.y, 25.0f);
            EXPECT_TRUE(a->entity->flags & kMinimalUncounted) << "not counted on the HUD";
        }
        if (Task* s = Find(3, "dmyEnemy")) {
            // counter is the first timer and command the number of reloads still to come. Their
            // ranges, 4 to 11 and 1 to 2, set the bounds of the lifetime test further down.
            EXPECT_GE(s->entity->counter, 4);
            EXPECT_LE(s->entity->counter, 11);
            EXPECT_GE(s->entity->command, 1);
            EXPECT_LE(s->entity->command, 2);
            EXPECT_EQ(s->entity->colli, nullptr);
            EXPECT_EQ(s->display, nullptr);
        }
        TaskDeleteAll();
        TwoPlayerMode = 0;
    }
}

TEST_F(EnemyDamageTest, TwoPlayerPlayBurstsSixteenSparks) {
    TwoPlayerMode = 1;
    Task* e = Enemy();
    // Forces the death without an attacker. The three pieces stay as they are in two-player play;
    // the sparks alone drop from 64 to 16.
    e->entity->flags |= kEnemyEntityDied;
    ASSERT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind()), 1);
    EXPECT_EQ(Count(3, "exec"), 3 + 16);
}

TEST_F(EnemyDamageTest, WithoutMemoryForTheStandInTheRestOfTheDeathStillRuns) {
    Task* e = Enemy(kEnemyDeathBomb);
    // Called after Enemy(), which needs memory itself. The allocator is put back before the checks
    // so the teardown works with the normal one.
    playertest::FailAllocationsAfter(0);
    EnemyDie(e->entity, EnemyWorkOf(e));
    AllocatorInstall();
    EXPECT_EQ(Count(3, "dmyEnemy"), 0);
    EXPECT_TRUE(e->entity->flags & kEnemyEntityDying);
    EXPECT_EQ(EnemyTagCounters[0xFF], 0);
}

TEST_F(EnemyDamageTest, TheStandInLivesOutItsTimerOnceForEachCount) {
    // Run by run: the timer counts down to 0; at 0 it is reloaded with
    // 6 + r x 8 (the first value after seed 1 is 41: r = 0.00125, so 6) and
    // the count goes down; at a count already 0 the task goes.
    struct Row {
        const char* what;
        int timer, count;
        int lastRun; // the run that deletes it
    } rows[] = {{"timer 0, count 0", 0, 0, 1}, {"timer 2, count 0", 2, 0, 3}, {"timer 2, count 1", 2, 1, 10}};
    // Timer 2 with count 1 goes like this: runs 1 and 2 bring the timer to 0, run 3 reloads 6 and
    // lowers the count to 0, runs 4 to 9 count the 6 down, and run 10 finds both at 0 and deletes
    // the task.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Seeded again for each row, so that a reload draws the first value of the sequence, 41,
        // and gives 6.
        platform::crt::Srand(1);
        Task* t = TaskCreateWithWork(kTaskEntity, 3, DmyEnemyExec, "dmyEnemy");
        t->entity->counter = static_cast<std::uint16_t>(row.timer);
        t->entity->command = static_cast<std::uint8_t>(row.count);
        int run = 0;
        // The task marks its end by changing its exec. The limit of 100 turns a task that never
        // ends into a failed check and not a hang.
        while (t->exec == DmyEnemyExec && run < 100) {
            DmyEnemyExec(t);
            ++run;
        }
        EXPECT_EQ(run, row.lastRun);
        TaskDeleteAll();
    }
}

TEST_F(EnemyDamageTest, TheStandInMadeByADeathLivesTwelveToFortyFrames) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        platform::crt::Srand(seed);
        Task* e = Enemy(kEnemyDeathBomb);
        EnemyDie(e->entity, EnemyWorkOf(e));
        Task* s = Find(3, "dmyEnemy");
        ASSERT_NE(s, nullptr);
        int frames = 0;
        while (s->exec == DmyEnemyExec && frames < 100) {
            DmyEnemyExec(s);
            ++frames;
        }
        // The shortest life is timer 4 with one reload of 6: 4 + 1 + 6 + 1 = 12 runs. The longest
        // is timer 11 with two reloads of 13: 11 + 1 + 13 + 1 + 13 + 1 = 40.
        EXPECT_GE(frames, 12);
        EXPECT_LE(frames, 40);
        TaskDeleteAll();
    }
}

// --- The ball of a caught enemy ---

TEST_F(EnemyDamageTest, ACaughtEnemyBecomesABallTheCatcherPicksUp) {
    Task* p = Attacker(0, 0);
    // The ball is expected at exactly this point, far from the enemy's (10, 20, 30), which shows
    // that it starts in the catcher's hand.
    WorkOf(p)->nodePoints[kNodeHand] = {1.0f, 2.0f, 3.0f};
    Task* e = Enemy();
    Hit(e, p);
    EnemyWorkOf(e)->flags |= kEnemyCaptured;
    // Goes with kEnemyCaptured: the flag says that the enemy is caught, this number says whose
    // hand point, held request and command the ball uses.
    EnemyWorkOf(e)->catcher = 0;
    ASSERT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind()), 1);
    Task* ball = Find(2, "EnemyBallExec");
    ASSERT_NE(ball, nullptr);
    const auto* bw = static_cast<const EnemyBallWork*>(ball->work2);
    EXPECT_EQ(bw->model, &g_ballModel);
    EXPECT_FLOAT_EQ(bw->targetScale.x, 0.1f);
    EXPECT_FLOAT_EQ(bw->targetScale.y, 0.1f);
    EXPECT_FLOAT_EQ(bw->targetScale.z, 0.1f);
    EXPECT_FLOAT_EQ(ball->entity->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(ball->entity->pos.y, 2.0f);
    EXPECT_FLOAT_EQ(ball->entity->pos.z, 3.0f);
    EXPECT_EQ(WorkOf(p)->heldRequestTask, ball);
    // The catcher learns of the ball in two parts that belong together: the task in
    // heldRequestTask and the hold command waiting for player 0.
    EXPECT_EQ(TakeCommand(0), kCommandHold);
    EXPECT_EQ(ball->entity->mode, 10) << "carriable of kind 10";
    EXPECT_EQ(ball->entity->flags & 0x240, 0x240);
    ASSERT_NE(ball->entity->colli, nullptr);
    EXPECT_EQ(ball->entity->colli->type, 4);
    EXPECT_EQ(ball->entity->colli->shapeCount, 2);
}

TEST_F(EnemyDamageTest, AKindSetsTheSizeItsBallShrinksTo) {
    Task* p = Attacker(0, 0);
    Task* e = Enemy();
    Hit(e, p);
    EnemyWorkOf(e)->flags |= kEnemyCaptured;
    EnemyWorkOf(e)->catcher = 0;
    EnemyDeathKind kind = Kind();
    // Replaces the default of 0.1 on all three axes.
    kind.ballScale = 0.026f; // a large enemy in the hand
    ASSERT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), kind), 1);
    Task* ball = Find(2, "EnemyBallExec");
    ASSERT_NE(ball, nullptr);
    const auto* bw = static_cast<const EnemyBallWork*>(ball->work2);
    EXPECT_FLOAT_EQ(bw->targetScale.x, 0.026f);
    EXPECT_FLOAT_EQ(bw->targetScale.y, 0.026f);
    EXPECT_FLOAT_EQ(bw->targetScale.z, 0.026f);
}

TEST_F(EnemyDamageTest, AKindWithoutABallModelLeavesNoBall) {
    Task* p = Attacker(0, 0);
    Task* e = Enemy();
    Hit(e, p);
    EnemyWorkOf(e)->flags |= kEnemyCaptured;
    EnemyWorkOf(e)->catcher = 0;
    EnemyDeathKind kind = Kind();
    kind.ballModel = nullptr;
    // The null piece list switches off pieces and sparks, the null ball model switches off the
    // ball; the death itself still returns 1.
    kind.pieces = nullptr;
    ASSERT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), kind), 1);
    EXPECT_EQ(Count(2, "EnemyBallExec"), 0);
    EXPECT_EQ(Count(3, "exec"), 0) << "no pieces and no sparks either";
    // -1 means no command is waiting. Without a ball the catcher must not be told to hold
    // something.
    EXPECT_EQ(TakeCommand(0), -1);
}

// Every block the death makes (pieces, sparks, stand-in, drive, animal, ball)
// is given back once they have all run their course.
std::int64_t g_liveBlocks;
void* CountingAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    // Failed allocations are not counted, just as CountingFree ignores null, so the number stays
    // equal to the blocks really in use.
    if (p) ++g_liveBlocks;
    return p;
}
void CountingFree(void* block, const char* file, int line) {
    if (block) --g_liveBlocks;
    GameAllocatorTable.free(block, file, line);
}
const AllocatorTable kCountingTable = {CountingAlloc, CountingFree, GameAllocatorTable.calloc,
                                       GameAllocatorTable.realloc};

TEST_F(EnemyDamageTest, EverythingADeathMakesIsFreedAgain) {
    g_liveBlocks = 0;
    // Installed before the first task is made, so the player and the enemy are counted too and the
    // final balance can be exactly 0.
    AllocatorInstall(&kCountingTable);
    Task* p = Attacker(0, 0);
    Task* e = Enemy(kEnemyDeathBomb | kEnemyDeathDrive | kEnemyDeathAnimal);
    Hit(e, p);
    EnemyWorkOf(e)->flags |= kEnemyCaptured;
    EnemyWorkOf(e)->catcher = 0;
    const std::int64_t before = g_liveBlocks;
    ASSERT_EQ(EnemyDeathSequence(e, e->entity, EnemyWorkOf(e), Kind()), 1);
    // The 3 pieces and 64 sparks account for 67 blocks at the least; more than that must have come
    // from the rest of the death.
    EXPECT_GT(g_liveBlocks, before + 3 + 64);
    // Longer than any of them lives: a piece ends on run 147, a spark on run 120 and the dmyEnemy
    // task after 40 runs at most.
    Frame(200); // the pieces, sparks and stand-in run out
    EXPECT_EQ(Count(3, "exec"), 0);
    EXPECT_EQ(Count(3, "dmyEnemy"), 0);
    // Removes whatever does not end by itself, so a block still counted afterwards has lost its
    // owner.
    TaskDeleteAll();
    EXPECT_EQ(g_liveBlocks, 0);
    AllocatorInstall();
}

} // namespace enemy_damage_test
