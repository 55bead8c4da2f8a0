// The treasure-hunt stand "GWKDAI": moving land that offers the flute to a
// player who comes near, marks its group played when the flute is played and
// explains itself in the message window; and the group registry the waiting
// objects (warp holes, doors, footholds, hidden rings) ask.
#include "src/object/o_gwkdai.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs the stands and answers questions about their groups from two shared records: a bit per
// played group and a table of registered stands. Each frame a stand looks for a near player and,
// by its group's bit, hands that player's action to the unplayed or the played handler. The
// handlers offer an action through the player's objectSignal, set the bit or open a text window.
// The entity's index counts frames with a player near and keeps a text from reopening. The
// destructor undoes the window, the land and the table entry.
std::uint32_t GwkDaiPlayedFlags;
Task* GwkDaiTable[kGwkDaiGroups];
GwkDaiModelSet GwkDaiModels;

const char GwkDaiCannotPlayText[] = "\x90\x81\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x69\x83\x81\x83\x62\x83\x5a\x81\x5b"
                                    "\x83\x57\x82\xe0\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x6a";
const char GwkDaiOnceOnlyText[] = "\x82\xa2\x82\xbf\x82\xc7\x82\xbe\x82\xaf\x82\xc5\x82\xb7\x81\x69\x83\x81\x83\x62"
                                  "\x83\x5a\x81\x5b\x83\x57\x82\xe0\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x6a";

namespace {

constexpr const char* kSource = "o_gwkdai";
constexpr float kPlayRadius = 38.0f;
constexpr int kFluteSound = 0x101E;
constexpr int kStandTexts = 114;

GwkDaiWork* WorkOf(Task* t) { return static_cast<GwkDaiWork*>(t->work2); }
// The mask keeps the group inside the eight-entry table: a rotation x of 10 gives group 2.
int GroupOf(const Task* t) { return t->entity->rot.x & 7; }
float LandReach() { return GwkDaiModels.radius + 32.0f; }

// Picks the land attributes by size, with strict limits: a model radius of 80 gives a reach of 112
// and so 0x20000081, while a reach of exactly 200 gets that value too.
std::uint32_t LandClass(float reach) {
    if (reach > 200.0f) return 0x81;
    if (reach > 100.0f) return 0x20000081;
    if (reach > 30.0f) return 0x40000081;
    return 0x60000081;
}

void OpenWindow(GwkDaiWork* w, const char* text, bool builtIn) {
    EfMsgWndOpen(4, text, builtIn ? 200 : 600, TextLanguage, &w->window, 0);
}

// The stand's pair of texts for player n (0-based): the message file's when
// it holds the stand's entries, else the built-in stand-ins.
const char* PairText(int n, int second, bool* builtIn) {
    // Each character has two consecutive entries from 28 on, so character 3 uses 34 and 35. A
    // missing player work or a negative id falls back to character 0, and a null entry to the
    // built-in text.
    if (StageMessageCount >= kStandTexts) {
        const PlayerWork* pw = PlayerWorks[n];
        const int c = pw && pw->characterId >= 0 ? pw->characterId : 0;
        if (const char* s = MsgerStageMessage(28 + 2 * c + second)) {
            *builtIn = false;
            return s;
        }
    }
    *builtIn = true;
    return second ? GwkDaiOnceOnlyText : GwkDaiCannotPlayText;
}

void Sound(Task* task) { SePlayOwnedIfIdleAt(kFluteSound, &task->entity->pos.x, task, 0, 160); }

const PlayerMotionRecord* LeadMotion() { return PlayerWorks[0] ? &PlayerWorks[0]->motion : nullptr; }

void Unplayed(Task* task, GwkDaiWork* w, int n, int action) {
    EntityData* e = task->entity;
    bool builtIn = false;
    switch (action) {
    case 45:
        Sound(task);
        // From the next frame on, the exec step sends this group's stands to Played instead.
        GwkDaiPlayedFlags |= 1u << GroupOf(task);
        e->index = 0;
        break;
    case 46:
    case 47: {
        if (action == 46) Sound(task);
        const PlayerMotionRecord* m = LeadMotion();
        if (e->index > 10 && m && m->currentEntry == 83 && m->previousEntry == 82) {
            const char* text = PairText(n, 0, &builtIn);
            OpenWindow(w, text, builtIn);
        }
        e->index = 0;
        break;
    }
    case 48:
        // Zeroing the counter below, followed by the exec step's increment, holds it at 1 while
        // this action lasts, so the text opens once and not every frame.
        if (e->index > 10) {
            const char* text = PairText(n, 0, &builtIn);
            OpenWindow(w, text, builtIn);
        }
        e->index = 0;
        break;
    default:
        if (!MessageWindowTask && PlayerWorks[n]) PlayerWorks[n]->objectSignal = 45;
        break;
    }
}

void Played(Task* task, GwkDaiWork* w, int n, int action) {
    EntityData* e = task->entity;
    switch (action) {
    case 46:
    case 47: {
        const PlayerMotionRecord* m = LeadMotion();
        // Without a motion record, -1 matches neither entry and nothing happens.
        const int current = m ? m->currentEntry : -1;
        if (current == 82) {
            Sound(task);
        } else if (current == 83) {
            // Entry 82 leaves the counter running, so it can pass 10 before entry 83 begins; the
            // reset then stops a second window while 83 continues.
            if (e->index > 10) {
                bool builtIn = false;
                const char* text = PairText(n, 1, &builtIn);
                OpenWindow(w, text, builtIn);
            }
            e->index = 0;
        }
        break;
    }
    // Listed so that this action does not fall into the default and get a new offer.
    case 48: break;
    default:
        if (!MessageWindowTask && PlayerWorks[n]) PlayerWorks[n]->objectSignal = 46;
        break;
    }
}

// The reader turns a third of the way toward the stand each frame.
void TurnToward(const Task* task, int n) {
    EntityData* p = PlayerEntities[n];
    if (!p) return;
    const EntityData* e = task->entity;
    const float dx = e->pos.x - p->pos.x, dz = e->pos.z - p->pos.z;
    const std::int32_t target = 0x4000 - static_cast<std::int32_t>(std::atan2(dx, dz) * kRadiansToAngle);
    // Narrowing to 16 bits picks the shorter way round: target 0x1000 with rotation 0xF000 gives
    // 0x2000, not -0xE000, and the player turns by 2730. The cast below truncates, so a difference
    // of one or two units no longer turns the player.
    const std::int16_t diff = static_cast<std::int16_t>(target - p->rot.y);
    p->rot.y += static_cast<std::int32_t>(diff * 0.33333334f);
    if (PlayerMoveWork* mw = PlayerMoveWorks[n]) mw->wantedRotation.y = p->rot.y;
}

} // namespace

int GwkDaiGroupState(int g) {
    if (g < 0 || g >= kGwkDaiGroups) return 0;
    // The bit is tested before the table, so a played group still answers 1 after its stand has
    // unloaded.
    if (GwkDaiPlayedFlags & (1u << g)) return 1;
    const Task* t = GwkDaiTable[g];
    return t && t->entity ? t->entity->command : 0;
}

int GwkDaiGroupPosition(int g, qzVector* out) {
    if (g < 0 || g >= kGwkDaiGroups) return 0;
    qzVector p{};
    if (!(GwkDaiPlayedFlags & (1u << g))) {
        const Task* t = GwkDaiTable[g];
        // On failure `out` is left unwritten, so callers must check the result before using it.
        if (!t || !t->entity) return 0;
        p = t->entity->pos;
    }
    if (out) *out = p;
    return 1;
}

void ObjectGwkDai(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GwkDaiWork*>(MemCallocTagged(1, sizeof(GwkDaiWork), kSource, __LINE__));
    if (!w) {
        task->exec = nullptr;
        return;
    }
    task->work2 = w;
    task->exec = GwkDaiExec;
    task->display = GwkDaiDisplay;
    task->destructor = GwkDaiDestructor;
    EntityData* e = task->entity;
    e->index = 0;
    if (const qzObject* model = GwkDaiModels.stand) {
        // Each stand places its own copy, leaving the shared model unchanged. The copy's address
        // is registered as land, so the work area must outlive that registration.
        std::memcpy(&w->land, model, sizeof(qzObject));
        w->land.evalFlags &= ~3u;
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        w->land.scl[0] = w->land.scl[1] = w->land.scl[2] = 1.0f;
        LandDynamicAdd(LandClass(LandReach()), &w->land, task);
        w->landAdded = 1;
    }
    // A later stand of the same group does not displace the one registered first.
    if (!GwkDaiTable[GroupOf(task)]) GwkDaiTable[GroupOf(task)] = task;
}

void GwkDaiExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    GwkDaiWork* w = WorkOf(task);
    EntityData* e = task->entity;
    const int near = PlayerWithinRadius(&e->pos, kPlayRadius);
    if (near) {
        // The radius test returns a 1-based player number, 0 for none. A missing entity gives
        // action -1, which lands in the handlers' default case.
        const int n = near - 1;
        const int action = PlayerEntities[n] ? PlayerEntities[n]->action : -1;
        if (GwkDaiPlayedFlags & (1u << GroupOf(task)))
            Played(task, w, n, action);
        else
            Unplayed(task, w, n, action);
        // Counts after the handler has run and stops at 30. With no player near, the count is
        // kept, not reset.
        if (e->index < 30) ++e->index;
        if (w->window) TurnToward(task, n);
    }
    const qzVector landAt{w->land.pos[0], w->land.pos[1], w->land.pos[2]};
    // Without a model the land copy is still zero-filled, so landAdded is checked before its
    // position is used.
    if (w->landAdded && PlayerWithinRadius(&landAt, LandReach()))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100);
}

void GwkDaiDisplay(Task* task) {
    const qzObject* model = GwkDaiModels.stand;
    // The push comes last in the test, so an absent model returns without leaving a matrix on the
    // stack.
    if (!model || !model->model.get() || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    LightsGatherNear(&e->pos, GwkDaiModels.radius);
    LightsApply(&e->pos, &e->rot);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(GwkDaiModels.texList);
    qzModelDraw(static_cast<const qzModel*>(model->model.get()));
    qzMtxPop();
    LightsEnd();
}

void GwkDaiDestructor(Task* task) {
    if (GwkDaiWork* w = WorkOf(task)) {
        if (w->window) {
            // The window would clear this slot after the work is freed.
            if (auto* window = static_cast<EfMsgWindow*>(w->window->work2)) window->ownerSlot = nullptr;
            TaskSetDeleted(w->window);
            VoiceStopAll();
            w->window = nullptr;
        }
        // The land copy lies inside the work area, so it must be unregistered before the free.
        if (w->landAdded) LandDynamicRemove(task, &w->land);
        MemFreeTagged(w, kSource, __LINE__);
        task->work2 = nullptr;
    }
    // Runs even when there is no work area, so the group queries cannot follow a pointer to a
    // deleted stand.
    for (Task*& slot : GwkDaiTable)
        if (slot == task) slot = nullptr;
}
