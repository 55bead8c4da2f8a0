// The learned skills on the creature rig: the choice among the knowledge bits
// (skills without a behaviour and bits past the table skipped), the timed
// skills' motions and ends, the skills ended by the motion, and the book
// with its pages and its task.
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/behavior/al_skill_behavior.h"
#include "src/petworld/creature/vobi_memory.h"

#include <algorithm>

namespace skill_behavior_test {

using creaturetest::CreatureRig;

// Drives the skill behaviours by hand on one spawned creature: a test sets a behaviour, calls its
// function once per simulated frame and looks at the motion, the timers and the side task. Motion
// ends are forged by writing the motion's flags and indices, so no animation has to run.
// AL_SetBehavior must come before the first call, since that call starts the motion and fills the
// timers the later calls work on. The book is a task of its own, stepped through BookExecutor.
class SkillTest : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        task_ = Spawn();
        ASSERT_NE(task_, nullptr);
    }
    // Replaces the whole word of bits, so skills given by an earlier call are forgotten.
    void Knows(std::uint32_t bits) { vobi::Set<std::uint32_t>(Record(task_), kKnowledgeBits, bits); }
    // A requested motion waits in nextIndex, which is negative when nothing is pending. The
    // pending row wins because the tests do not advance the motion themselves.
    int MotionRow() const {
        const MotionCtrl& m = Work(task_)->motion;
        return m.nextIndex >= 0 ? m.nextIndex : m.index;
    }
    VobiWork* W() { return Work(task_); }
    Task* task_ = nullptr;
};

TEST_F(SkillTest, OnlyKnownSkillsWithABehaviourArePlayed) {
    // Bits 3, 8, 10 and 11 are known skills that play nothing, alone or together; 0xFFFFF000 sets
    // only bits 12 to 31.
    const struct {
        std::uint32_t bits;
        int played;
    } rows[] = {{0u, 0}, {1u << 3, 0}, {1u << 8, 0}, {(1u << 3) | (1u << 8) | (1u << 10) | (1u << 11), 0},
                {0xFFFFF000u, 0}, {1u << 9, 1}, {1u << 0, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bits);
        // Starting each row from standing still shows that a refused choice leaves the current
        // behaviour untouched.
        AL_SetBehavior(task_, AL_BehaviorStandStill, -1);
        Knows(row.bits);
        EXPECT_EQ(AL_PlayLearnedSkill(task_), row.played);
        if (!row.played) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStandStill);
        }
    }
    Knows(1u << 9);
    AL_PlayLearnedSkill(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSkill9);
}

TEST_F(SkillTest, TwoKnownSkillsAreChosenAboutEvenly) {
    // Bit 3 has no behaviour and must not take a share of the draws: all 400 have to fall on the
    // other two.
    Knows((1u << 0) | (1u << 2) | (1u << 3));
    int first = 0, book = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(AL_PlayLearnedSkill(task_), 1);
        first += AL_CurrentBehavior(task_) == AL_BehaviorSkill0;
        book += AL_CurrentBehavior(task_) == AL_BehaviorSkillBook;
    }
    EXPECT_EQ(first + book, 400);
    // Even odds give about 200 each with a standard deviation of 10, so a fair choice practically
    // never falls to 160.
    EXPECT_GT(first, 160);
    EXPECT_GT(book, 160);
}

TEST_F(SkillTest, TimedSkillsPlayTheirMotionAndEndWhenTheirFramesRunOut) {
    // An eye of -1 means the row makes no check of the eye.
    const struct {
        VobiBehavior behavior;
        int motion, eye, a, b;
    } rows[] = {
        {AL_BehaviorSkill0, 330, 4, 600, 800}, {AL_BehaviorSkill5, 334, 4, 600, 800},
        {AL_BehaviorSkill6, 331, 4, 600, 800}, {AL_BehaviorSkill7, 332, 4, 600, 900},
        {AL_BehaviorSkill1, 335, -1, 300, 400},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.motion);
        int low = 100000, high = 0;
        for (int run = 0; run < 200; ++run) {
            AL_SetBehavior(task_, row.behavior, -1);
            ASSERT_EQ(row.behavior(task_), kBehaviorKeep);
            // The length is drawn on the first call after the behaviour is set, so it can be read
            // only now.
            const int frames = Behavior(task_).timerA;
            low = std::min(low, frames);
            high = std::max(high, frames);
        }
        EXPECT_GE(low, row.a);
        EXPECT_LE(high, row.b);
        EXPECT_LT(low, row.a + 40) << "the range is used from its start";
        EXPECT_GT(high, row.b - 40) << "to its end";
        EXPECT_EQ(MotionRow(), row.motion);
        if (row.eye >= 0) {
            EXPECT_EQ(W()->face.eye, row.eye);
        }
        // Carries on from the last of the 200 runs. With 600 frames left, 599 calls keep going and
        // the 600th ends the skill.
        const int frames = Behavior(task_).timerA;
        for (int i = 1; i < frames; ++i)
            ASSERT_EQ(row.behavior(task_), kBehaviorKeep) << i;
        EXPECT_EQ(row.behavior(task_), kBehaviorDone);
    }
}

TEST_F(SkillTest, SkillOneReplaysItsMotionWhenItEnds) {
    AL_SetBehavior(task_, AL_BehaviorSkill1, -1);
    AL_BehaviorSkill1(task_);
    // Row 7 is a marker no skill here asks for; with nothing pending, MotionRow shows whether the
    // next call requested a motion.
    W()->motion.index = 7;
    W()->motion.nextIndex = -1;
    W()->motion.flags = 0;
    AL_BehaviorSkill1(task_);
    EXPECT_EQ(MotionRow(), 7);
    W()->motion.flags = kMotionCtrlEnd;
    AL_BehaviorSkill1(task_);
    EXPECT_EQ(MotionRow(), 335);
    const MotionCtrlPlay& p = W()->motion.current;
    EXPECT_GE(p.frame, p.start);
    // The replay may start anywhere in the first half: for a motion from 0 to 60, at frame 0 to
    // 30.
    EXPECT_LE(p.frame, p.start + 0.5f * (p.end - p.start));
}

TEST_F(SkillTest, SkillFourEndsAtAMotionEndOneTimeInFive) {
    AL_SetBehavior(task_, AL_BehaviorSkill4, -1);
    EXPECT_EQ(AL_BehaviorSkill4(task_), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 328);
    W()->motion.flags = 0;
    // Without the end flag no number of frames ends this skill, unlike the timed ones.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(AL_BehaviorSkill4(task_), kBehaviorKeep);
    W()->motion.flags = kMotionCtrlEnd;
    int ends = 0;
    // The flag stays set, so every call is a fresh draw: about 200 ends in 1,000, with 50 allowed
    // either way.
    for (int i = 0; i < 1000; ++i)
        ends += AL_BehaviorSkill4(task_) == kBehaviorDone;
    EXPECT_GT(ends, 150);
    EXPECT_LT(ends, 250);
}

TEST_F(SkillTest, SkillNineEndsAtAHeldEndOneTimeInFourElseStartsAgain) {
    AL_SetBehavior(task_, AL_BehaviorSkill9, -1);
    EXPECT_EQ(AL_BehaviorSkill9(task_), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 326);
    W()->motion.flags = kMotionCtrlEnd; // an end that does not hold
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(AL_BehaviorSkill9(task_), kBehaviorKeep);
    // This timer counts up: the first call leaves it at 0 and each of the 100 calls adds one.
    EXPECT_EQ(Behavior(task_).timerA, 100);
    int ends = 0, again = 0;
    for (int i = 0; i < 1000; ++i) {
        // A restart changes the motion and the timer, so the held end is forged anew each round.
        // The row 5 and the 70 are there to be seen replaced by 326 and 0.
        W()->motion.flags = kMotionCtrlEnd | kMotionCtrlHeld;
        W()->motion.index = 5;
        W()->motion.nextIndex = -1;
        Behavior(task_).timerA = 70;
        if (AL_BehaviorSkill9(task_) == kBehaviorDone) {
            ++ends;
        } else {
            ++again;
            ASSERT_EQ(MotionRow(), 326);
            ASSERT_EQ(Behavior(task_).timerA, 0);
        }
    }
    EXPECT_GT(ends, 200);
    EXPECT_LT(ends, 300);
}

TEST_F(SkillTest, ReadingTurnsPagesAndTheBookIsTheCreaturesSideTask) {
    AL_SetBehavior(task_, AL_BehaviorSkillBook, -1);
    EXPECT_EQ(AL_BehaviorSkillBook(task_), kBehaviorKeep);
    EXPECT_EQ(MotionRow(), 337);
    Task* book = Behavior(task_).sideTasks[0];
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->parent, task_);
    EXPECT_EQ(AL_BookState(book), kBookOpening);
    // timerB holds the frames until the next page turn, timerA those left for the whole reading.
    const int pageIn = Behavior(task_).timerB;
    EXPECT_GE(pageIn, 120);
    EXPECT_LE(pageIn, 300);
    // Keeps the reading from ending during the page wait, which can last 300 frames.
    Behavior(task_).timerA = 10000;
    W()->motion.flags = 0;
    // With a wait of 120, these 119 calls leave the page alone and the next one turns it.
    for (int i = 1; i < pageIn; ++i)
        AL_BehaviorSkillBook(task_);
    EXPECT_EQ(MotionRow(), 337);
    AL_BehaviorSkillBook(task_);
    EXPECT_EQ(MotionRow(), 338);
    EXPECT_EQ(AL_BookState(book), kBookTurning);
    AL_BehaviorSkillBook(task_);
    EXPECT_EQ(MotionRow(), 338) << "until the page motion ends";
    W()->motion.flags = kMotionCtrlEnd;
    AL_BehaviorSkillBook(task_);
    EXPECT_EQ(MotionRow(), 337);
    EXPECT_EQ(AL_BookState(book), kBookHeld);
    // The reading ends: the book closes.
    Behavior(task_).timerA = 2;
    W()->motion.flags = 0;
    // From 2 the first call leaves one frame, and the second uses it up and ends the reading.
    EXPECT_EQ(AL_BehaviorSkillBook(task_), kBehaviorKeep);
    EXPECT_EQ(AL_BehaviorSkillBook(task_), kBehaviorDone);
    // The end of the reading only starts the closing; the book task still has its closing frames
    // to play.
    EXPECT_EQ(AL_BookState(book), kBookClosing);
    // A new book replaces the old one; a change of behaviour ends it.
    AL_SetBehavior(task_, AL_BehaviorSkillBook, -1);
    AL_BehaviorSkillBook(task_);
    Task* second = Behavior(task_).sideTasks[0];
    ASSERT_NE(second, nullptr);
    AL_SetBehavior(task_, AL_BehaviorStandStill, -1);
    EXPECT_EQ(Behavior(task_).sideTasks[0], nullptr);
}

TEST_F(SkillTest, TheBookOpensTurnsAndClosesByItsState) {
    AL_SetBehavior(task_, AL_BehaviorSkillBook, -1);
    AL_BehaviorSkillBook(task_);
    Task* book = Behavior(task_).sideTasks[0];
    ASSERT_NE(book, nullptr);
    // Moves the head away from its start so that the book's place and heading can only match by
    // following it.
    W()->head.pos = {1.0f, 2.0f, 3.0f};
    W()->head.rot.y = 0x1234;
    // Opening takes ten frames: after nine the book is still opening, and the tenth brings it to
    // full scale and the held state.
    for (int i = 0; i < 9; ++i)
        BookExecutor(book);
    EXPECT_EQ(AL_BookState(book), kBookOpening);
    EXPECT_FLOAT_EQ(book->entity->pos.z, 3.0f);
    EXPECT_EQ(book->entity->rot.y, 0x1234);
    BookExecutor(book);
    EXPECT_EQ(AL_BookState(book), kBookHeld);
    EXPECT_FLOAT_EQ(book->entity->scale.x, 1.0f);
    AL_BookSetState(book, kBookTurning);
    for (int i = 0; i < 200; ++i)
        BookExecutor(book);
    EXPECT_FLOAT_EQ(book->entity->scale.y, 23.0f);
    AL_BookSetState(book, kBookClosing);
    // Closing takes ten frames as well. The creature's slot keeps the book through the ninth and
    // is cleared on the tenth.
    for (int i = 0; i < 9; ++i)
        BookExecutor(book);
    EXPECT_EQ(Behavior(task_).sideTasks[0], book);
    BookExecutor(book);
    EXPECT_EQ(Behavior(task_).sideTasks[0], nullptr) << "the creature forgets a book that closed";
}

} // namespace skill_behavior_test
