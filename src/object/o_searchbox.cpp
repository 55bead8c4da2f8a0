// Search boxes: ready, opening (lit fully), showing the next hint for the
// piece sought, then rising away for good; one use makes every box rest for
// 301 frames. The hints given for the piece are kept for the pause hints,
// which page through them in the message window while the game is paused.
#include "src/object/o_searchbox.h"

#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_hintbox.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/text/ef_message.h"
#include "src/world/set.h"

#include <cmath>

// Search boxes go through resting, ready, opening and showing, and once the message window has
// closed they rest, rise and delete themselves. SearchBoxManager is a shared cooldown task: while
// it counts, SearchBoxBusy keeps boxes from opening and makes them fade. Opening a box stores its
// hint in SearchHintTexts by hint level, and the single PauseHintTask, created when a box is set
// up, pages through those texts. Both kinds of task hand the message window code an address inside
// their work block, so their destructors release the window.
Task* SearchBoxManager;
std::uint8_t SearchHintMode;
const char* SearchHintTexts[3];
Task* PauseHintTask;
SearchBoxModelSet SearchBoxModels;

namespace {

constexpr const char* kSource = "o_searchbox";
constexpr float kNear = 50.0f;
constexpr float kPushOut = 12.0f;
constexpr int kPageFrames = 120;
constexpr int kOpenSound = 0x8013;
constexpr int kHintFrames = 180;
constexpr std::uint32_t kShoulderForward = 0x10000;
constexpr std::uint32_t kShoulderBack = 0x20000;
constexpr std::uint32_t kHintSuppress = 0x600;

SearchBoxWork* WorkOf(Task* task) { return static_cast<SearchBoxWork*>(task->work2); }

int Clip(Task* task) {
    const PlacementEntry* e = task->setEntry;
    return ClipObjectByDistance(task, e ? e->unloadRange : 0.0f);
}

bool Sunglasses(const EntityData* e) { return e->command == kSearchBoxSunglasses; }

bool PlayerAllowed(const EntityData* e, int i) {
    if (!PlayerEntities[i] || !PlayerWorks[i]) return false;
    // A sunglasses box reacts only to players whose bit in HuntersViewMask is set: a mask of 2
    // admits player 1 and not player 0.
    return !Sunglasses(e) || (HuntersViewMask >> i & 1);
}

void FaceServed(const EntityData* e, SearchBoxWork* w) { HintBoxFacePlayer(e, e->index & 1, &w->heading); }

// The box in the player's own frame: in front when its x there is negative.
bool InFrontOf(const EntityData* player, const qzVector& box) {
    qzMatrix m;
    qzMtxTranslationMake(&m, player->pos.x, player->pos.y, player->pos.z);
    qzMtxRotZ(&m, player->rot.z);
    qzMtxRotX(&m, player->rot.x);
    qzMtxRotY(&m, player->rot.y);
    qzMtxInvertSelf(&m);
    qzVector local;
    qzPointTransform(&m, &box, &local, 0);
    return local.x < 0.0f;
}

void Ready(Task* task, SearchBoxWork* w) {
    EntityData* e = task->entity;
    int candidate = -1;
    for (int i = 0; i < 2; ++i) {
        if (!PlayerAllowed(e, i)) continue;
        const EntityData* p = PlayerEntities[i];
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        if (dx * dx + dy * dy + dz * dz >= kNear * kNear) continue;
        // The opening is a handshake: the signal below asks the player for the hint action, and
        // the player becomes the candidate only when currentAction shows it. An open message
        // window also ends the search here, so nobody is signalled, and the test after the loop
        // then refuses to open.
        if (PlayerWorks[i]->currentAction == kHintBoxAction || MessageWindowTask) {
            candidate = i;
            break;
        }
        if (InFrontOf(p, e->pos)) PlayerWorks[i]->objectSignal = kHintBoxAction;
    }
    if (SearchBoxBusy() == 0 && candidate >= 0 && !MessageWindowTask && !w->window) {
        // Clearing currentAction uses up the request, and index keeps the served player for
        // FaceServed.
        PlayerWorks[candidate]->currentAction = 0;
        e->index = static_cast<std::uint8_t>(candidate);
        e->mode = kSearchBoxOpening;
    }
}

void Open(Task* task, SearchBoxWork* w) {
    const int level = EmeraldHunt ? EmeraldHunt->hintLevel : 2;
    const int t = level < 0 ? 0 : level > 2 ? 2 : level;
    // The hint at level 2 sets SearchHintMode, which makes SearchBoxBusy hold the boxes shut even
    // after the cooldown, for as long as the hunt's hint level stays above 1.
    SearchHintMode = t >= 2 ? 1 : 0;
    const char* text = EmeraldHuntNextHint();
    w->light = 1.0f;
    task->entity->mode = kSearchBoxShowing;
    if (!text) text = "NoText";
    // The level picks the slot and the slots above it are emptied: a hint at level 0 leaves only
    // slot 0 filled. PauseHintDisplay counts texts up to the first null, so leftovers from before
    // would be shown as current hints.
    SearchHintTexts[t] = text;
    for (int i = t + 1; i < 3; ++i) SearchHintTexts[i] = nullptr;
    EfMsgWndOpen(1, text, kPageFrames, TextLanguage, &w->window, 0);
    SePlay(kOpenSound);
}

// Sunglasses boxes have no collision: they keep their players at arm's length.
void PushPlayersOut(const EntityData* e) {
    for (int i = 0; i < 2; ++i) {
        if (!PlayerAllowed(e, i)) continue;
        const EntityData* p = PlayerEntities[i];
        const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // The lower limit avoids dividing by nearly zero when the player stands in the centre. A
        // player 6 units away along x ends up 12 away, at the same height.
        if (d >= kPushOut || d < 0.001f) continue;
        PlayerSetPosition(i, e->pos.x + dx * kPushOut / d, p->pos.y, e->pos.z + dz * kPushOut / d);
    }
}

void Remove(Task* task) {
    if (PlacementEntry* p = task->setEntry) p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    task->exec = TaskDelete;
}

void Init(Task* task, std::uint8_t kind) {
    if (!task->entity) return;
    if (MissionNumber == 1 || MissionNumber == 2) {
        Remove(task);
        return;
    }
    if (Clip(task)) return;
    auto* w = static_cast<SearchBoxWork*>(MemCallocTagged(1, sizeof(SearchBoxWork), kSource, __LINE__));
    if (!w) {
        TaskSetDeleted(task);
        return;
    }
    task->work2 = w;
    task->exec = ObjectSearchBoxExec;
    task->display = ObjectSearchBoxDisplay;
    task->displayShadow = ObjectSearchBoxDisplayFirst;
    task->destructor = ObjectSearchBoxDestructor;
    EntityData* e = task->entity;
    e->mode = kSearchBoxResting;
    e->command = kind;
    e->counter = 0;
    PauseHintCreate();
    // Only ordinary boxes get a sphere; ObjectSearchBoxExec makes the same distinction when it
    // adds to the collision list, and the two must agree.
    if (kind != kSearchBoxSunglasses) {
        CollisionShape sphere{};
        sphere.kind = kShapeSphere;
        sphere.a = 18.0f;
        CollisionInit(task, &sphere, 1, 4);
    }
    w->alpha = 1.0f;
    w->heading = e->rot.y;
    w->ground = e->pos;
}

} // namespace

void ObjectSearchBox(Task* task) { Init(task, 0); }
void ObjectSearchBoxSG(Task* task) { Init(task, kSearchBoxSunglasses); }

void ObjectSearchBoxExec(Task* task) {
    EntityData* e = task->entity;
    // A used box, with its counter running, is no longer clipped by distance; it leaves through
    // the vanish count below.
    if (e->counter == 0 && Clip(task)) return;
    SearchBoxWork* w = WorkOf(task);
    if (!w) return;
    HintBoxGroundProbe(e, &w->ground);
    w->spin = static_cast<std::int32_t>(FrameCounter * 512);
    w->bob = qzSinAng(w->bobAngle) * 0.7f;

    switch (e->mode) {
    case kSearchBoxResting:
        if (w->light > 0.0f) {
            w->light = std::fmax(0.0f, w->light - 0.05f);
        } else {
            const std::int32_t before = w->heading;
            w->heading = AngleApproach(e->rot.y, 512, w->heading);
            // An unchanged heading means the box has turned back to its placed yaw. The old value
            // is masked so that both are compared in the range 0 to 0xFFFF.
            if (w->heading == (before & 0xFFFF)) e->mode = kSearchBoxReady;
        }
        break;
    case kSearchBoxReady: Ready(task, w); break;
    case kSearchBoxOpening:
        w->light += 0.05f;
        if (w->light >= 1.0f) Open(task, w);
        FaceServed(e, w);
        w->bobAngle += 768;
        break;
    case kSearchBoxShowing:
        // The window code was given the address of w->window, and a null there is taken as closed.
        // The shared cooldown and this box's own rise then start together.
        if (w->window) {
            FaceServed(e, w);
            w->bobAngle += 768;
        } else {
            e->mode = kSearchBoxResting;
            SearchBoxManCreate();
            e->counter = 1;
        }
        break;
    default: break;
    }

    // While the boxes are busy, one without a window of its own fades by 0.09 a frame and reaches
    // 0.4 in seven frames. An alpha below 1 also moves its drawing to the other display pass.
    if (w->window || SearchBoxBusy() == 0) {
        w->alpha = std::fmin(1.0f, w->alpha + 0.09f);
    } else if (w->alpha > 0.4f) {
        w->alpha -= 0.09f;
        if (w->alpha < 0.4f) w->alpha = 0.4f;
    }

    if (e->counter != 0) {
        if (++e->counter >= kSearchBoxVanish) {
            if (PlacementEntry* p = task->setEntry)
                p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
            // The return matters: the lines below would go on using the entity and work of a
            // deleted task.
            TaskDelete(task);
            return;
        }
        e->pos.y += 1.0f;
        w->heading = (w->heading + 273) & 0xFFFF;
    }
    if (Sunglasses(e))
        PushPlayersOut(e);
    else
        CollisionListAdd(task);
}

namespace {

bool Shown(Task* task) {
    const EntityData* e = task->entity;
    if (Sunglasses(e) && !(HuntersViewMask >> (CameraViewIndex & 7) & 1)) return false;
    const SearchBoxWork* w = WorkOf(task);
    qzVector view;
    qzPointTransform(&qzViewMatrix, &w->ground, &view, 0);
    return view.z <= 20.0f; // the camera looks down -z: more than 20 behind is skipped
}

void Draw(const SearchBoxWork* w, float alpha) {
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->ground.x, w->ground.y + w->bob, w->ground.z);
    qzMtxRotYOrTop(nullptr, w->heading);
    // Alpha goes into the top byte: 0.4 x 255 = 102, so 0x66000000. At full alpha the models take
    // the cached draw instead of the tinted one.
    const auto a = static_cast<std::uint32_t>(std::fmin(1.0f, std::fmax(0.0f, alpha)) * 255.0f) << 24;
    const bool opaque = alpha >= 1.0f;
    auto model = [&](void* m) {
        if (!m) return;
        if (opaque) qzChunkModelDrawCached(m);
        else DrawChunkModelMaterialsTinted(a | 0xFFFFFFu, static_cast<qzChunkModel*>(m));
    };
    model(SearchBoxModels.box);
    if (auto* lamp = static_cast<qzChunkModel*>(SearchBoxModels.lamp)) {
        const auto grey = static_cast<std::uint32_t>(std::fmin(1.0f, std::fmax(0.0f, w->light)) * 255.0f);
        DrawChunkModelMaterialColour(a | grey << 16 | grey << 8 | grey, lamp);
    }
    if (SearchBoxModels.ornament && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, kSearchBoxOrnamentHeight, 0.0f);
        qzMtxRotYOrTop(nullptr, w->spin);
        model(SearchBoxModels.ornament);
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

void ObjectSearchBoxDisplay(Task* task) {
    const SearchBoxWork* w = WorkOf(task);
    if (!w || w->alpha < 1.0f || !Shown(task)) return;
    Draw(w, 1.0f);
}

void ObjectSearchBoxDisplayFirst(Task* task) {
    const SearchBoxWork* w = WorkOf(task);
    if (!w || !Shown(task)) return;
    // ObjectSearchBoxDisplay takes the box at full alpha and this pass takes it below that, so it
    // isn't drawn twice. The round shadow is drawn here in both cases.
    if (w->alpha < 1.0f) Draw(w, w->alpha);
    if (task->entity->pos.y != w->ground.y && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, w->ground.x, w->ground.y + 0.2f, w->ground.z);
        qzMtxScale(3.0f, 1.0f, 3.0f);
        RoundShadeDraw();
        qzMtxPop();
    }
}

void ObjectSearchBoxDestructor(Task* task) {
    // The window may still hold an address inside this work block, so it has to be released before
    // the block goes.
    if (SearchBoxWork* w = WorkOf(task)) EfMsgWndRelease(&w->window);
}

void SearchBoxManDestructor(Task*) { SearchBoxManager = nullptr; }

void SearchBoxManCreate() {
    if (!SearchBoxManager) {
        SearchBoxManager = TaskCreateWithWork(kTaskEntity, 3, SearchBoxManExec, "SearchBoxManExec");
        if (!SearchBoxManager) return;
        SearchBoxManager->destructor = SearchBoxManDestructor;
    }
    // This is set for an existing manager too, so a box that closes during the cooldown starts the
    // count again.
    SearchBoxManager->entity->counter = 1;
}

void SearchBoxManExec(Task* task) {
    if (++task->entity->counter >= kSearchBoxManagerEnd) TaskDelete(task);
}

int SearchBoxBusy() {
    if (SearchBoxManager && SearchBoxManager->entity->counter != 0) return 1;
    // This branch outlasts the manager: with SearchHintMode set, the boxes open again only when
    // the hint level drops to 1 or less, or the hunt is gone.
    if (SearchHintMode) return EmeraldHunt && EmeraldHunt->hintLevel > 1 ? 1 : 0;
    return 0;
}

// --- Pause hints ---

namespace {

PauseHintWork* HintWorkOf(Task* task) { return static_cast<PauseHintWork*>(task->work2); }

void PauseHintDestructor(Task* task) {
    if (PauseHintWork* w = HintWorkOf(task)) EfMsgWndRelease(&w->window);
    PauseHintTask = nullptr;
}

void HintOpen(PauseHintWork* w, const char* text) {
    EfMsgWndRelease(&w->window);
    EfMsgWndOpen(0, text, 0, TextLanguage, &w->window, 0);
}

} // namespace

void PauseHintCreate() {
    if (PauseHintTask) return;
    Task* t = TaskCreateWithWork(kTaskEntity, 2, PauseHintExec, "PauseHintExec");
    if (!t) return;
    t->work2 = MemCallocTagged(1, sizeof(PauseHintWork), kSource, __LINE__);
    if (!t->work2) {
        TaskDelete(t);
        return;
    }
    t->display = PauseHintDisplay;
    t->destructor = PauseHintDestructor;
    PauseHintTask = t;
}

void PauseHintExec(Task* task) {
    // Closes the page whenever exec runs. Pages are opened only from PauseHintDisplay in the
    // paused stage, so none is left open once normal execution resumes.
    if (PauseHintWork* w = HintWorkOf(task)) EfMsgWndRelease(&w->window);
}

void PauseHintDisplay(Task* task) {
    PauseHintWork* w = HintWorkOf(task);
    if (!w || StageState != kStagePause) return;
    const GamePad* pad = PausedBy == 1 ? &GamePads[0] : PausedBy == 2 ? &GamePads[1] : nullptr;
    if (pad && (pad->held & kHintSuppress) == kHintSuppress) return;
    // Only the first view goes on, so the counter moves once a frame even with several views.
    if ((CameraViewIndex & 7) != 0 || !EmeraldHunt || EmeraldHunt->hintLevel <= 0) return;
    std::uint16_t& counter = task->entity->counter;
    if (!MessageWindowTask && !w->window) counter = 0;
    // A page opens at a multiple of 180, unless another window is up. With three hints, counter
    // 360 opens index 2 and 540 wraps to index 0.
    if (counter % kHintFrames == 0 && (!MessageWindowTask || MessageWindowTask == w->window)) {
        int count = 0;
        while (count < 3 && SearchHintTexts[count]) ++count;
        if (count > 1)
            HintOpen(w, SearchHintTexts[(counter / kHintFrames) % count]);
        else if (count == 1 && !MessageWindowTask)
            HintOpen(w, SearchHintTexts[0]);
    }
    if (!pad) {
        ++counter;
        return;
    }
    const std::uint32_t shoulders = kShoulderForward | kShoulderBack;
    if ((pad->held & shoulders) == shoulders) return;
    // Paging forward jumps to the next multiple of 180: at counter 250 the page is 1 and the
    // counter becomes 360, so the next frame opens page 2. Holding a shoulder button keeps the
    // count still.
    const int page = counter / kHintFrames;
    if (pad->pressed & kShoulderBack)
        counter = static_cast<std::uint16_t>((page - 1) * kHintFrames);
    else if (pad->pressed & kShoulderForward)
        counter = static_cast<std::uint16_t>((page + 1) * kHintFrames);
    else if (!(pad->held & shoulders))
        ++counter;
}
