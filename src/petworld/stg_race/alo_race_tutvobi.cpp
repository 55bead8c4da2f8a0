// The Tutvobi figures: a private copy of the figure's tree with the hand
// items on its hidden hand nodes, a small motion machine and the drawing.
#include "src/petworld/stg_race/alo_race_tutvobi.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/race_course_common.h"
#include "src/stage_module/stage_services.h"

namespace {

// Each figure task derives a kind from its placement's angle X, copies the figure's object tree
// and hangs borrowed item models on two nodes of the copy. After that the exec function steps a
// state that begins as the kind and sets the motion number, while the display function draws the
// copy. The destructor hands the borrowed models back and then frees the copy. These functions
// share one work record, reached through AL_RaceFigureWork.
constexpr const char* kSource = "Vobi/stg_race/alo_race_tutvobi";
constexpr const char* kFigure = "object_race_tut_original_original";
constexpr int kHandNodes[2] = {6, 8};

struct Hands {
    const char* item;
    bool node6, node8;
    int motion;
};
// The row number is both the kind and the first state of AL_RaceFigureExec, so rows cannot be
// reordered alone: row 5 has to stay the one that watches the race state.
constexpr Hands kHands[kRaceFigureKinds] = {
    {"object_race_obj_hata_hata", true, true, 0},       {"object_race_obj_yajirushi_yajirushi", false, true, 1},
    {"object_race_obj_yajirushi_yajirushi", true, false, 2}, {"object_race_obj_batsu_batsu", false, true, 1},
    {"object_race_obj_batsu_batsu", true, false, 2},    {"object_race_obj_pistol_pistol", true, false, 3},
};

// The count n is shared by reference through the recursion, so a subtree uses up its share before
// the next sibling is tried. With n = 2, a root with childless children A and B gives B.
qzObject* Walk(qzObject* node, int& n) {
    for (; node; node = node->sibling) {
        if (n-- == 0) return node;
        if (qzObject* found = Walk(node->child, n)) return found;
    }
    return nullptr;
}

void FigureDisplay(Task* task) {
    const RaceFigureWork* w = AL_RaceFigureWork(task);
    const EntityData* e = task->entity;
    if (!w || !e || !w->tree) return;
    AL_RaceUseCommonTextures();
    if (!qzMtxPush()) return;
    // The scale is applied to the model first, then the turn, then the move, so the figure grows
    // about its own origin. Angle X is left out because it carries the kind.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(1.25f, 1.25f, 1.25f);
    qzObjectDraw(w->tree);
    qzMtxPop();
}

void FigureDestructor(Task* task) {
    RaceFigureWork* w = AL_RaceFigureWork(task);
    if (!w) return;
    // The items are the data library's: they go back off the copy's nodes
    // before the copy is freed.
    for (int h = 0; h < 2; ++h) {
        if (!w->hands[h]) continue;
        w->hands[h]->model = w->handModels[h];
        w->hands[h]->evalFlags |= kQzEvalHide;
    }
    AL_FreeObjectTree(w->tree);
    w->tree = nullptr;
}

} // namespace

int AL_RaceFigureKind(int angleX) {
    if (angleX >= 0) return angleX % kRaceFigureKinds;
    // The inner remainder lies in 0 to 5, which keeps the difference positive: -1 gives 9 mod 6 =
    // 3, and -6 gives 10 mod 6 = 4.
    return (10 - (-angleX % kRaceFigureKinds)) % kRaceFigureKinds;
}

qzObject* AL_RaceTreeNode(qzObject* root, int n) { return n < 0 ? nullptr : Walk(root, n); }

RaceFigureWork* AL_RaceFigureWork(Task* figure) {
    // The exec pointer identifies the task before the cast; a task whose exec has been replaced
    // gives null, and its display and destructor then do nothing.
    return figure && figure->exec == AL_RaceFigureExec ? static_cast<RaceFigureWork*>(figure->work4) : nullptr;
}

void AL_RaceFigureCreate(Task* task) {
    auto* w = static_cast<RaceFigureWork*>(AL_RaceObjectArm(task, sizeof(RaceFigureWork), kSource, nullptr, 0, 0,
                                                            AL_RaceFigureExec, FigureDisplay, FigureDestructor));
    if (!w) return;
    const int kind = AL_RaceFigureKind(task->entity->rot.x);
    const Hands& hands = kHands[kind];
    w->state = kind;
    w->motion = hands.motion;
    w->tree = AL_CopyObjectTree(static_cast<const qzObject*>(StageSymbol(kFigure)));
    const auto* item = static_cast<const qzObject*>(StageSymbol(hands.item));
    const bool on[2] = {hands.node6, hands.node8};
    for (int h = 0; w->tree && h < 2; ++h) {
        qzObject* node = AL_RaceTreeNode(w->tree, kHandNodes[h]);
        if (!node) continue;
        // Recorded for an empty hand too, because the destructor restores the model of every
        // recorded node.
        w->hands[h] = node;
        w->handModels[h] = node->model;
        if (!on[h] || !item) continue;
        node->model = item->model.get();
        node->evalFlags &= ~kQzEvalHide;
    }
}

void AL_RaceFigureExec(Task* task) {
    RaceFigureWork* w = AL_RaceFigureWork(task);
    if (!w) return;
    using platform::crt::Rand01;
    switch (w->state) {
    case 0:
        if (w->counter % 60 != 0 && Rand01() < 0.3f) {
            w->state = 8;
            w->motion = 6;
        }
        break;
    case 5:
        if (AL_RaceGetState() == 2) {
            w->motion = 4;
            w->state = 6;
        }
        break;
    case 6:
        if (AL_RaceGetState() != 2) {
            w->motion = 5;
            w->state = 7;
            // Restarts the wait of state 7: the increment below makes it 1 this frame, so the test
            // for more than 120 passes 121 frames later.
            w->counter = 0;
        }
        break;
    case 7:
        if (w->counter > 120) {
            w->motion = 3;
            w->state = 5;
        }
        break;
    case 8:
        if (w->counter % 60 == 0 && Rand01() < 0.3f) w->motion = 0;
        break;
    default:
        break;
    }
    ++w->counter;
}
