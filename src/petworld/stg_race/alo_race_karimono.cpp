// The borrowing race: the question board, the answer panels with their
// queues and verdicts, the toy table and its refills, the falling doll; and
// the toys' held and placed modes, which are the course objects' carried
// steps.
#include "src/petworld/stg_race/alo_race_karimono.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_race_toy.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/alo_race_fruit.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "src/stage_module/stage_services.h"
#include "src/world/move.h"

// Runs the borrowing race as a set of tasks that meet through AL_RaceBorrow, AL_RacePanelQueue and
// AL_RaceDelivered. AL_RaceCreatePanels comes first, since it empties the queues and flags, draws
// the wanted kind and fills the toy table. A creature then claims a panel and its delivery raises
// a flag; the panel's own exec consumes the flag, judges the toy its active claimant holds and
// later moves the queue up. The toy modes at the end pass the result of the shared carried steps
// on to the toy.
RaceBorrowTables AL_RaceBorrow;
RacePanelQueue AL_RacePanelQueue[kRacePanels];
int AL_RaceDelivered[kRacePanels];

namespace {

using platform::crt::Rand01;

constexpr const char* kSource = "Vobi/stg_race/alo_race_karimono";
// Panels and toys share these rows, 11.5 apart, so panel 1 stands in line with toys 1 and 5.
constexpr float kRowZ[4] = {-152.5f, -164.0f, -175.5f, -187.0f};
constexpr int kAnswerField = 200;
constexpr int kBody = 129;
constexpr int kTexNeutral = 0, kTexRight = 1, kTexWrong = 2;

// A full turn is 65536 angle units, so a draw of 0.25 gives 16384, a quarter turn.
int RandomYaw() { return static_cast<int>(Rand01() * 65536.0f); }

void Sound(Task* task, int id) {
    if (AL_RaceStageActive()) SePlay(id, task, 0, 0);
}

// Returns a task that has its work, or null: when the work can't be allocated the task is deleted
// here. The work starts zeroed, which puts both execs in state 0 with a counter of 0.
Task* PanelTask(TaskFunc exec, const char* name, int index) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (!task) return nullptr;
    auto* w = static_cast<RacePanelWork*>(MemCallocTagged(1, sizeof(RacePanelWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    w->index = index;
    task->work4 = w;
    return task;
}

// The caller sets the textures first. The model is looked up before the push, so a missing one
// leaves the matrix stack balanced.
void DrawBoard(const EntityData* e, const char* name) {
    const auto* board = static_cast<const qzObject*>(StageSymbol(name));
    if (!board || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDraw(board);
    qzMtxPop();
}

void QuestionDisplay(Task* task) {
    const RacePanelWork* w = AL_RacePanelWork(task);
    // The board blinks by its exec's counter: 0 to 29 draws, 30 to 59 does not, 60 draws again.
    if (!w || w->counter % 60 >= 30) return;
    AL_RaceUseCommonTextures();
    DrawBoard(task->entity, "object_race_obj_question_a");
    DrawBoard(task->entity, "object_race_obj_question_b");
}

void PanelDisplay(Task* task) {
    const RacePanelWork* w = AL_RacePanelWork(task);
    // The panel stays hidden until a delivery is taken, shows steadily while it waits to judge,
    // and blinks during the verdict.
    if (!w || w->state < 2 || (w->state == 3 && w->counter % 60 >= 30)) return;
    AL_RaceUseCommonTextures();
    DrawBoard(task->entity, "object_race_obj_answer_panel");
}

// Clearing the flag makes one mark start one judging. The counter restarts because state 2
// measures its wait with it.
void TakeDelivery(RacePanelWork* w) {
    if (!AL_RaceDelivered[w->index]) return;
    AL_RaceDelivered[w->index] = 0;
    w->texture = kTexNeutral;
    w->counter = 0;
    w->state = 2;
}

// The toy the panel's active claimant holds; null when none.
Task* HeldToy(int panel) {
    Task* claimant = AL_RacePanelQueue[panel].active;
    const WorldEntity* held = claimant ? ALW_GetMutualPartner(claimant) : nullptr;
    return held ? held->owner : nullptr;
}

// The toy is looked up now, not when the delivery was marked, so the claimant must still hold it.
// With no toy, or a kind below 0, there is no sound and no new texture, but state 3 still follows,
// so the queue moves on.
void Verdict(Task* task, RacePanelWork* w) {
    const EntityData* e = task->entity;
    Task* toy = HeldToy(w->index);
    if (toy && AL_RaceToyKind(toy) >= 0) {
        if (AL_RaceToyKind(toy) == AL_RaceBorrow.itemKind) {
            w->texture = kTexRight;
            AL_CreateField(kAnswerField, &e->pos, 3.0f, 10);
            Sound(task, 3);
        } else {
            const qzVector above = {e->pos.x, e->pos.y + 30.0f, e->pos.z};
            AL_RaceCreateFallingDoll(&above);
            w->texture = kTexWrong;
            Sound(task, 4);
        }
    }
    w->counter = 0;
    w->state = 3;
}

// --- The falling doll ---

const CollisionShape kDollShape = {195, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0};

void DollExec(Task* task) {
    EntityData* e = task->entity;
    auto* move = static_cast<MoveWork*>(task->work2);
    if (e->action == 0) {
        CollisionQueryReset();
        // The test for falling keeps a doll on its way up from counting as a hit, and it makes the
        // flip below point upwards: a speed of -2 becomes 1.2.
        if (move->velocity.y < 0.0f && CollisionHitByAttribute(task, kBody)) {
            move->velocity.y *= -0.6f;
            const int a = RandomYaw();
            // Sine and cosine of one angle give a sideways speed of 0.5 whatever the direction.
            move->velocity.x = qzSinAng(a) * 0.5f;
            move->velocity.z = qzCosAng(a) * 0.5f;
            e->action = 1;
            e->counter = 0;
        }
    } else if (++e->counter > 60) {
        // Reached on the 61st frame after the bounce; returning here keeps the deleted doll out of
        // the collision list.
        TaskSetDeleted(task);
        return;
    }
    MoveIntegrate(task);
    if (!(move->flags & 0x10)) AL_MoveWithCollision(task);
    CollisionListAdd(task);
}

void DollDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* doll = static_cast<const qzObject*>(StageSymbol("object_race_tut_original_original"));
    if (!doll || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(1.2f, 1.2f, 1.2f);
    qzObjectDraw(doll);
    qzMtxPop();
}

} // namespace

// The mask keeps the index within the four rows.
qzVector AL_RacePanelPosition(int panel) { return {278.0f, 30.05f, kRowZ[panel & 3]}; }

// Two columns of four: toy 5 lies at x 338 in row 1, z -164.
qzVector AL_RaceToyPosition(int toy) { return {toy < 4 ? 318.0f : 338.0f, 70.05f, kRowZ[toy & 3]}; }

// The exec identifies the work's type, so a task of another kind gives null instead of a wrong
// cast.
RacePanelWork* AL_RacePanelWork(Task* task) {
    return task && (task->exec == AL_RaceAnswerPanelExec || task->exec == AL_RaceQuestionBoardExec)
               ? static_cast<RacePanelWork*>(task->work4)
               : nullptr;
}

void AL_RaceCreatePanels() {
    // The board takes index -1 because it has no slot in the queue or delivery tables.
    if (Task* board = PanelTask(AL_RaceQuestionBoardExec, "ALO_RaceKarimonoQuestionPanelExecutor", -1))
        board->display = QuestionDisplay;
    for (int i = 0; i < kRacePanels; ++i) {
        Task* panel = PanelTask(AL_RaceAnswerPanelExec, "ALO_RaceKarimonoAnswerPanelExecutor", i);
        // Both tables are cleared before the null check, so a panel that could not be made still
        // starts with empty slots.
        AL_RaceDelivered[i] = 0;
        AL_RacePanelQueue[i] = {nullptr, nullptr};
        if (!panel) continue;
        panel->entity->pos = AL_RacePanelPosition(i);
        panel->display = PanelDisplay;
        const CollisionShape shape = {198, kShapeSphere, 0x77, 0, 0, {0.0f, 3.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        CollisionInit(panel, &shape, 1, 5);
    }
    // The factor just under 4 keeps the kind within 0 to 3: even a draw of 1.0 is cut to 3.
    AL_RaceBorrow.itemKind = static_cast<std::uint8_t>(Rand01() * 3.9999f);
    for (int i = 0; i < kRaceToys; ++i) AL_RaceRespawnToy(i);
}

// An index outside the table is ignored. The entry is overwritten with what creation returns; the
// toy it named before is not deleted here.
void AL_RaceRespawnToy(int index) {
    if (index < 0 || index >= kRaceToys) return;
    const qzVector at = AL_RaceToyPosition(index);
    const qzVector still = {0.0f, 0.0f, 0.0f};
    AL_RaceBorrow.toys[index] = AL_CreateRaceKariToy(index, &at, RandomYaw(), &still);
}

// Returns 1 for an active place, 0 for a waiting one and 4 when both are full everywhere. From
// empty queues, the first four creatures become active at panels 0 to 3, the fifth waits at panel
// 0 and the ninth gets 4. A creature that already has a place is not recognised, so a second call
// takes a second one.
int AL_RaceClaimPanel(Task* creature) {
    int i = 0;
    int result = 4;
    for (i = 0; i < kRacePanels; ++i)
        if (!AL_RacePanelQueue[i].active) {
            AL_RacePanelQueue[i].active = creature;
            result = 1;
            break;
        }
    if (result == 4)
        for (i = 0; i < kRacePanels; ++i)
            if (!AL_RacePanelQueue[i].waiting) {
                AL_RacePanelQueue[i].waiting = creature;
                result = 0;
                break;
            }
    if (result == 4) return 4;
    // Here i is the slot at which one of the loops stopped, which is why the full case returns
    // first. A waiting creature gets the same target point as the active one.
    if (auto* move = static_cast<MoveWork*>(creature->work2)) move->targetPoint = AL_RacePanelPosition(i);
    return result;
}

int AL_RacePanelOf(const Task* creature) {
    // Empty slots hold null, so a null creature would otherwise match the first of them.
    if (!creature) return -1;
    for (int i = 0; i < kRacePanels; ++i)
        if (AL_RacePanelQueue[i].active == creature || AL_RacePanelQueue[i].waiting == creature) return i;
    return -1;
}

// Gives 1 for a creature that is waiting behind another, and 0 for the active one or one without a
// panel.
int AL_RacePointIsOthers(Task* racer) {
    const int panel = AL_RacePanelOf(racer);
    return panel >= 0 && AL_RacePanelQueue[panel].active != racer ? 1 : 0;
}

void AL_RaceMarkDelivered(Task* racer) {
    const int panel = AL_RacePanelOf(racer);
    // A waiting creature's mark is dropped; otherwise the panel would judge the toy of the one in
    // front.
    if (panel >= 0 && AL_RacePanelQueue[panel].active == racer) AL_RaceDelivered[panel] = 1;
}

void AL_RaceQuestionBoardExec(Task* task) {
    RacePanelWork* w = AL_RacePanelWork(task);
    if (!w) return;
    ++w->counter;
    if (w->state == 0) {
        w->texture = 0;
        w->state = 1;
    } else if (w->state == 1 && w->counter > 300) {
        // The counter runs on from state 0, so the question appears at count 301. Kind 2 gives
        // texture 5, as 0 to 2 are the verdict textures.
        w->texture = 3 + AL_RaceBorrow.itemKind;
        w->state = 2;
    }
}

void AL_RaceAnswerPanelExec(Task* task) {
    RacePanelWork* w = AL_RacePanelWork(task);
    if (!w) return;
    ++w->counter;
    switch (w->state) {
    case 0:
        // A delivery marked during this opening wait keeps its flag and is taken once state 1
        // runs.
        if (w->counter > 1800) w->state = 1;
        break;
    case 1:
        TakeDelivery(w);
        break;
    case 2:
        if (w->counter > 60) Verdict(task, w);
        break;
    case 3:
        // The exact match moves the queue up once per verdict; a "greater than" test would also
        // throw out the next creature a frame later.
        if (w->counter == 150) {
            RacePanelQueue& q = AL_RacePanelQueue[w->index];
            q.active = q.waiting;
            q.waiting = nullptr;
        }
        if (w->counter > 300) {
            w->counter = 0;
            w->state = 1;
        }
        // Coming after the timeout, a delivery on that same frame still wins and sets state 2.
        TakeDelivery(w);
        break;
    default:
        break;
    }
    CollisionListAdd(task);
}

Task* AL_RaceCreateFallingDoll(const qzVector* position) {
    Task* task = TaskCreateWithWork(kTaskEntity, 4, DollExec, "FallObjectExecutor");
    if (!task) return nullptr;
    MoveWork* move = MoveWorkCreate(task);
    // DollExec uses the move work unchecked, so a doll lacking it or its shape must not outlive
    // creation.
    if (!move || !CollisionInit(task, &kDollShape, 1, 4)) {
        TaskDelete(task);
        return nullptr;
    }
    move->gravity = -0.05f;
    move->turnRate = 3328;
    move->radius = 3.0f;
    move->wallRestitution = 0.0f;
    move->groundRestitution = 0.7f;
    task->entity->pos = *position;
    task->entity->rot.y = RandomYaw();
    task->display = DollDisplay;
    return task;
}

// --- The toys' modes ---

void AL_RaceToyHeldMode(Task* toy) { AL_RaceToySetMode(toy, AL_RaceHeldStep(toy)); }

// The step's return value is the next mode, so the toy's mode numbers must agree with the fruit's
// held, lying and eaten states.
void AL_RaceToyPlacedMode(Task* toy) { AL_RaceToySetMode(toy, AL_RaceLyingStep(toy)); }

// Kept while a creature still has it; given back, it goes back to the table.
int AL_RaceToyKept(Task* toy) { return AL_RaceToyLinked(toy); }

void AL_RaceToyTaken(int index) { AL_RaceRespawnToy(index); }
