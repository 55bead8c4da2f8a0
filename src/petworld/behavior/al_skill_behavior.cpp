// The learned skills: the choice among the creature's knowledge bits, the
// skills' timed performances with their props, the bubbles of skill 9 and
// the book with its pages, drawn in the creature's hands.
#include "src/petworld/behavior/al_skill_behavior.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/kit/al_draw_model.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/pet_activities.h"

namespace {

// Part nodes given to AL_StartPartMotion: skill 4 uses this one, skills 0, 5, 6 and 7 the next,
// and skill 9 puts the same prop on both.
constexpr int kHandNode = 4;
constexpr int kPropNode = 11;
// A skill's prop is part motion kSkillPropBase + the skill (40 to 49), clear
// of the garden tools' and the instruments' numbers and of 0, which is none.
constexpr int kSkillPropBase = 40;

// a + trunc(u x (b - a + 1)): a..b frames.
int Frames(int a, int b) { return a + static_cast<int>(platform::crt::Rand01() * static_cast<float>(b - a + 1)); }

bool MotionEnded(const VobiWork* w) { return MotionCtrlIsEnd(&w->motion) != 0; }
bool MotionHeld(const VobiWork* w) { return MotionCtrlIsHeld(&w->motion) != 0; }

// A timed performance: motion, eye 4, the prop, and an end after a..b frames.
int Timed(Task* task, int motion, int node, int skill, int a, int b) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& bl = w->behavior;
    if (bl.step == 0) {
        AL_SetMotion(task, motion);
        AL_FaceSetEye(task, 4, -1);
        AL_StartPartMotion(task, node, kSkillPropBase + skill);
        bl.timerA = Frames(a, b);
        bl.step = 1;
        return kBehaviorKeep;
    }
    // The setup call does not count, so a draw of 600 returns done on the 600th call after it.
    return --bl.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

} // namespace

// The page angle is read as the frame of the book's page motion (0 to 23).
void AL_BookDisplay(Task* task) {
    const EntityData* e = task->entity;
    const VobiWork* w = AL_GetVobiWork(task->parent);
    // A scale of 0 or less is a book not yet grown or fully shrunk, so BookExecutor hides it
    // through scale x alone.
    if (!e || !w || e->scale.x <= 0.0f) return;
    const auto* book = static_cast<const qzObject*>(DataLibGetSymbol("object_al_book"));
    // The model is tested before the push, and a failed push returns, so the pop at the end
    // matches exactly one push.
    if (!book || !qzMtxPush()) return;
    const auto* turn = static_cast<const qzMotion*>(DataLibGetSymbol("motion_al_book"));
    if (qzTexList* list = AL_FindTexList("AL_OBJECT")) qzTexListSetCurrent(list);
    const qzVector& a = w->shape.hand[0];
    const qzVector& b = w->shape.hand[1];
    // The place is the midpoint of the hands, taken anew on each draw: x values of 1 and 3 put the
    // book at 2. The entity's own position is not used here.
    qzMtxTranslateOrTop(nullptr, (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Scale x serves all three axes, because scale y holds the page angle and is no size.
    qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
    AL_DrawMotion(book, turn, e->scale.y);
    qzMtxPop();
}

namespace {

// The creature's book: a new one replaces an earlier one.
Task* OpenBook(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    // A reference to the block's own slot, so the assignment below also overwrites the deleted
    // task's pointer, with null if creation fails.
    Task*& slot = w->behavior.sideTasks[0];
    if (slot) TaskSetDeleted(slot);
    slot = TaskCreateChild(kTaskEntity, BookExecutor, task);
    if (slot) {
        slot->entity->action = kBookOpening;
        slot->entity->scale.x = 0.0f;
        slot->entity->scale.y = 0.0f;
        slot->display = AL_BookDisplay;
    }
    return slot;
}

} // namespace

// The position in the table is the knowledge bit, so the order must stay. Bits 3, 8, 10 and 11 are
// null; the last two are the planting and watering bits of al_seed_hat.h.
const VobiBehavior AL_SkillBehaviors[kLearnedSkills] = {
    AL_BehaviorSkill0, AL_BehaviorSkill1, AL_BehaviorSkillBook, nullptr, AL_BehaviorSkill4, AL_BehaviorSkill5,
    AL_BehaviorSkill6, AL_BehaviorSkill7, nullptr,              AL_BehaviorSkill9, nullptr, nullptr,
};

int AL_PlayLearnedSkill(Task* task) {
    VobiBehavior known[kLearnedSkills];
    int n = 0;
    for (int k = 0; k < kLearnedSkills; ++k)
        if (AL_SkillBehaviors[k] && AL_HasKnowledge(task, k)) known[n++] = AL_SkillBehaviors[k];
    if (n == 0) return 0;
    // The known skills are packed at the front of the array, so one draw is even among them: with
    // n = 3, a draw of 0.5 gives 1.49995 and picks entry 1. The small subtraction and the clamp
    // keep even a draw of 1 inside the filled part.
    int pick = static_cast<int>(platform::crt::Rand01() * (static_cast<float>(n) - 0.0001f));
    if (pick >= n) pick = n - 1;
    AL_SetBehavior(task, known[pick], -1);
    return 1;
}

// These four differ only in motion, prop number and length; the prop is 40 plus the skill, so
// skill 7 shows 47.
int AL_BehaviorSkill0(Task* task) { return Timed(task, 330, kPropNode, 0, 600, 800); }
int AL_BehaviorSkill5(Task* task) { return Timed(task, 334, kPropNode, 5, 600, 800); }
int AL_BehaviorSkill6(Task* task) { return Timed(task, 331, kPropNode, 6, 600, 800); }
int AL_BehaviorSkill7(Task* task) { return Timed(task, 332, kPropNode, 7, 600, 900); }

int AL_BehaviorSkill1(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    if (b.step == 0) {
        AL_SetMotion(task, 335);
        b.timerA = Frames(300, 400);
        b.step = 1;
        return kBehaviorKeep;
    }
    // Each pass of the dance starts somewhere else in it.
    if (MotionEnded(w)) {
        AL_SetMotionNow(task, 335);
        const MotionCtrlPlay& play = w->motion.current;
        // A random point in the first half of the motion: with start 0 and end 100, a draw of 0.6
        // gives frame 30.
        MotionCtrlFrameSet(&w->motion, play.start + platform::crt::Rand01() * 0.5f * (play.end - play.start));
    }
    // The timer runs across passes and takes no notice of them, so the dance can stop in the
    // middle of one.
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorSkill4(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    if (b.step == 0) {
        AL_SetMotion(task, 328);
        AL_FaceSetEye(task, 4, -1);
        AL_StartPartMotion(task, kHandNode, kSkillPropBase + 4);
        b.step = 1;
        return kBehaviorKeep;
    }
    // There is no timer here. The draw is made only on calls where the motion reports its end, and
    // one in five of those finishes the skill on average.
    return MotionEnded(w) && platform::crt::Rand01() < 0.2f ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorSkill9(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    if (b.step == 0) {
        AL_SetMotion(task, 326);
        AL_FaceSetEye(task, 4, -1);
        AL_StartPartMotion(task, kHandNode, kSkillPropBase + 9);
        AL_StartPartMotion(task, kPropNode, kSkillPropBase + 9);
        b.timerA = 0;
        b.step = 1;
        return kBehaviorKeep;
    }
    ++b.timerA;
    // The first chance comes at 70, since 61 to 69 fail the division by ten; after that there is a
    // 40% chance on every tenth call.
    if (b.timerA > 60 && b.timerA % 10 == 0 && platform::crt::Rand01() < 0.4f) {
        // Sideways drift lies between -0.02 and 0.02 on x and z, and the rise between 0.03 and
        // 0.05.
        const qzVector drift{(platform::crt::Rand01() - 0.5f) * 0.04f, 0.03f + platform::crt::Rand01() * 0.02f,
                             (platform::crt::Rand01() - 0.5f) * 0.04f};
        ALO_CreateBubble(&w->shape.hand[1], &drift);
    }
    // One time in four the held motion ends the skill. Otherwise it is set again and the count
    // restarts, so the wait before the first bubble applies to each round.
    if (MotionHeld(w)) {
        if (platform::crt::Rand01() < 0.25f) return kBehaviorDone;
        AL_SetMotion(task, 326);
        b.timerA = 0;
    }
    return kBehaviorKeep;
}

int AL_BehaviorSkillBook(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    VobiBehaviorBlock& b = w->behavior;
    // Read before the switch, so in step 0 this is still the earlier book or null; later steps see
    // the one OpenBook stored. It stays null if creation failed, and the reading then goes on
    // without a book.
    Task* book = b.sideTasks[0];
    switch (b.step) {
    case 0:
        AL_SetMotion(task, 337);
        if (platform::crt::Rand01() < 0.5f) AL_FaceSetEye(task, 4, -1);
        OpenBook(task);
        // Timer A is the length of the whole reading, timer B the wait until the next page, drawn
        // again after each turn.
        b.timerA = Frames(300, 400);
        b.timerB = Frames(120, 300);
        b.step = 1;
        return kBehaviorKeep;
    case 1: // reading
        if (--b.timerB <= 0) {
            AL_SetMotion(task, 338);
            if (book) AL_BookSetState(book, kBookTurning);
            b.step = 2;
        }
        break;
    case 2: // turning a page
        if (MotionEnded(w)) {
            AL_SetMotion(task, 337);
            if (book) AL_BookSetState(book, kBookHeld);
            b.timerB = Frames(120, 300);
            b.step = 1;
        }
        break;
    default:
        break;
    }
    // Reading and turning both fall through to this count, so the behaviour can end while a page
    // is still turning.
    if (--b.timerA > 0) return kBehaviorKeep;
    // This only starts the closing; BookExecutor shrinks the book over later calls and then
    // deletes it.
    if (book) AL_BookSetState(book, kBookClosing);
    return kBehaviorDone;
}

void BookExecutor(Task* task) {
    EntityData* e = task->entity;
    if (const Task* owner = task->parent; owner && owner->entity) {
        e->pos = owner->entity->pos;
        e->rot.y = owner->entity->rot.y;
    }
    switch (e->action) {
    case kBookOpening:
        // Growing by 0.1 a call takes about ten calls to reach full size.
        e->scale.x += 0.1f;
        if (e->scale.x >= 1.0f) {
            e->scale.x = 1.0f;
            e->action = kBookHeld;
        }
        break;
    case kBookTurning:
        // From 0, about 154 calls reach frame 23, where the clamp holds the page at the motion's
        // last frame.
        e->scale.y += 0.15f;
        if (e->scale.y > 23.0f) e->scale.y = 23.0f;
        break;
    case kBookClosing:
        e->scale.x -= 0.1f;
        if (e->scale.x <= 0.0f) {
            e->scale.x = 0.0f;
            // The creature forgets the book, so no later change ends it twice.
            if (VobiWork* w = AL_GetVobiWork(task->parent))
                for (Task*& side : w->behavior.sideTasks)
                    if (side == task) side = nullptr;
            TaskSetDeleted(task);
        }
        break;
    // A held book changes nothing here; it only follows its owner through the copy above.
    default:
        break;
    }
}

// -1 lies outside the states, so a missing book is not mistaken for kBookOpening, which is 0.
int AL_BookState(const Task* book) { return book && book->entity ? book->entity->action : -1; }
void AL_BookSetState(Task* book, int state) {
    if (book && book->entity) book->entity->action = static_cast<std::uint8_t>(state);
}
