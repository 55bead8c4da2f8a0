// The kart course's decorations and the services the kart objects share: the
// distance clip by the players' karts, the texture pattern and scroll through
// "PlistTblData", the poster, the airships, the road lines, the restart
// marker, the kart kinds' sounds and the invincibility aura.
#include "src/Cart/ModeMain/cart_objects.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pathctrl.h"
#include "src/world/set.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kDefaultRangeSq = 168100.0f;

bool Within(const qzVector& a, const qzVector& b, float rangeSq) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz <= rangeSq;
}

// Rows of the table: a table of the library is read no further than its
// room; one of our own is read to its end row.
int PatternRows(const CartPatternTable* table) {
    if (!table) return 0;
    const std::size_t room = DataLibRoom(table);
    return room ? static_cast<int>(room / sizeof(CartPatternRow)) : std::numeric_limits<int>::max();
}

template <class F> void ForEntries(const CartPatternTable* table, const qzObject* model, F f) {
    const int rows = PatternRows(table);
    for (int r = 0; r < rows && table[r].model; ++r) {
        if (table[r].model.get() != model || !table[r].entries) continue;
        for (int i = 0; i < table[r].count; ++i) f(table[r].entries.get()[i]);
    }
}

qzTexList* CourseList() { return static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")); }

const qzObject* Model(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// At the object, turned Z, X, Y, scaled by `scale` when given.
void DrawAt(const EntityData* e, const qzObject* model, const qzVector* at = nullptr, const qzVector* scale = nullptr) {
    if (!model) return;
    const qzVector p = at ? *at : e->pos;
    qzTexListSetCurrent(CourseList());
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (scale) qzMtxScaleV(nullptr, scale->x, scale->y, scale->z);
    qzObjectDrawCollected(model);
    qzMtxPop();
}

} // namespace

int CartObjectClip(Task* task, void (*display)(Task*)) {
    EntityData* e = task->entity;
    if (!e) return 1;
    const PlacementEntry* entry = task->setEntry;
    const float rangeSq = entry ? entry->unloadRange : kDefaultRangeSq;
    bool keep = (entry && (entry->flags & kPlacementNoClip)) || rangeSq == 0.0f;
    // Every kart writes player slot 0, so the slot names the last kart made,
    // not player 1's: the clip measures from the human players' own karts.
    for (int p = 0; p < CartPlayerCount && p < 2 && !keep; ++p)
        if (Task* kart = CartRacers[p]; kart && kart->entity) keep = Within(e->pos, kart->entity->pos, rangeSq);
    if (!keep && CameraViews[0]) keep = Within(e->pos, CameraViews[0]->position, rangeSq);
    if (!keep) {
        task->exec = TaskDelete;
        return 1;
    }
    if (e->mode == 0) {
        e->mode = 1;
        task->display = display;
    }
    return 0;
}

void CartTexPattern(const CartPatternTable* table, int t, const qzObject* model, int m) {
    ForEntries(table, model, [&](const CartPatternEntry& entry) {
        if (entry.id != m || !entry.texWord) return;
        std::uint16_t& word = *entry.texWord.get();
        word = static_cast<std::uint16_t>((word & 0xC000u) | (static_cast<unsigned>(t) & 0x3FFFu));
    });
}

void CartUvScroll(const CartPatternTable* table, const qzObject* model, int du, int dv) {
    ForEntries(table, model, [&](const CartPatternEntry& entry) {
        if (entry.id != 66 || !entry.uv) return;
        std::int16_t* uv = entry.uv.get();
        uv[0] = static_cast<std::int16_t>(du + entry.baseU);
        uv[1] = static_cast<std::int16_t>(dv + entry.baseV);
    });
}

void CartPosterDraw(const CartPosterEntry* entry, int variant) {
    const qzObject* poster = Model("object_poster_body_body");
    if (!entry || !poster || variant < 0 || variant > 3) return;
    CartTexPattern(static_cast<const CartPatternTable*>(DataLibGetSymbol("PlistTblData")), kCartPosterTextures[variant],
                   poster, 39);
    qzTexListSetCurrent(CourseList());
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, entry->x, entry->y, entry->z);
    qzMtxRotYOrTop(nullptr, entry->yaw);
    qzObjectDrawCollected(poster);
    qzMtxPop();
}

// --- "RESTART_OBJ" ---

namespace {

std::int32_t RaceSetUpPending = 1;
// The game has no debug display switch: the marker stays hidden.
constexpr bool CartDebugDisplay = false;

void RestartDestroy(Task*) { RaceSetUpPending = 1; }

void RestartDisplay(Task* t) {
    // The marker shows only on the debug display.
    if (!CartDebugDisplay) return;
    EntityData* e = t->entity;
    e->rot.x += 0x71C;
    e->rot.y += 0xE38;
    e->rot.z += 0x1555;
    const std::int32_t rot[3] = {e->rot.x, e->rot.y, e->rot.z};
    const float scale[3] = {1.0f, 1.0f, 1.0f};
    DrawCommonModelColored(&e->pos, rot, scale, 0);
}

} // namespace

void CartRestartObjExec(Task* t) {
    if (!RaceSetUpPending) return;
    CartRaceSetUp();
    CartCameraStart(0);
    RaceSetUpPending = 0;
    t->destructor = RestartDestroy;
    t->display = RestartDisplay;
}

// --- Decorations ---

namespace {

void HikousenDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    DrawAt(e, Model(e->scale.x < 1.0f ? "object_cartobj_balloon_ring_balloon_ring"
                                       : "object_cartobj_balloon_soap_balloon_soap"));
}

// The variant sits in p1, stored on the first frame.
void KanbanDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    const qzObject* poster = Model("object_poster_body_body");
    const int variant = std::clamp(static_cast<int>(e->scale.x), 0, 3);
    CartTexPattern(static_cast<const CartPatternTable*>(DataLibGetSymbol("PlistTblData")), kCartPosterTextures[variant],
                   poster, 39);
    DrawAt(e, poster);
}

void KakusiDisplay(Task* t) {
    const EntityData* e = t->entity;
    if (CartFarFromCamera(e->pos)) return;
    const qzVector at{e->pos.x, e->pos.y + 0.2f, e->pos.z};
    DrawAt(e, Model("object_cart_obj_line_line"), &at, &e->scale);
}

} // namespace

void CartHikousenExec(Task* t) { CartObjectClip(t, HikousenDisplay); }

void CartKanbanExec(Task* t) {
    const bool first = t->entity && t->entity->mode == 0;
    if (CartObjectClip(t, KanbanDisplay)) return;
    if (first) t->entity->scale.x = static_cast<float>(static_cast<int>(platform::crt::Rand01() * 4.0f));
}

void CartKakusiExec(Task* t) {
    const bool first = t->entity && t->entity->mode == 0;
    if (CartObjectClip(t, KakusiDisplay)) return;
    if (first) t->entity->scale = {1.0f, 1.0f, 1.0f};
}

// --- Sounds of the kart kinds ---

void CartKindSound(const CartCarWork* work, int which) {
    if (!work || work->playerNumber < 0 || which < 0 || which > 1) return;
    const int kind = work->start.kartKind;
    if (kind < 0 || kind >= 8) return;
    const int sound = kCartKindSounds[kind][which];
    if (sound >= 0) SePlay(sound, work);
}

// --- The invincibility aura ---

qzTexList* CartMutekiTexList;

namespace {

// One picture of the aura's list as a list of its own.
qzTexList* MutekiPicture(int k) {
    static qzTexList one[1 + kCartMutekiSparkLists];
    const qzTexList* all = CartMutekiTexList;
    if (!all || !all->textures || k < 0 || static_cast<std::uint32_t>(k) >= all->count || k > kCartMutekiSparkLists)
        return nullptr;
    one[k] = {all->textures.get() + k, 1};
    return &one[k];
}

// The kart in work3 (borrowed); a spark's frame byte is its age, 0 to 16.
void SparkExec(Task* t) {
    if (t->entity && ++t->entity->counter > 16) TaskSetDeleted(t);
}

void MutekiDestroy(Task* t) { t->work3 = nullptr; }

const Task* KartOf(const Task* t) {
    const Task* aura = t->parent ? t->parent : t; // a spark's parent is the aura
    return static_cast<const Task*>(aura->work3);
}

bool FirstChild(const Task* t) { return t->parent && t->parent->firstChild == t; }
bool LastChild(const Task* t) { return t->parent && t->next == t->parent->firstChild; }

// At the kart, scaled by `scale`, turned Y then X by the task's angles.
void DrawAtKart(const Task* t, qzTexList* list, void* model, float scale) {
    const Task* kart = KartOf(t);
    if (!kart || !kart->entity || !list || !model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateTopV(&kart->entity->pos);
    qzMtxRotYOrTop(nullptr, t->entity->rot.y);
    qzMtxRotXOrTop(nullptr, t->entity->rot.x);
    qzMtxScale(scale, scale, scale);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void MutekiExec(Task* t) {
    auto* kart = static_cast<Task*>(t->work3);
    const CartCarWork* w = CartWorkOf(kart);
    if (!w || !w->invincible) {
        t->exec = TaskDelete;
        return;
    }
    EntityData* e = t->entity;
    ++e->counter;
    const int sparks = (e->counter & 1) ? 2 : 1;
    for (int i = 0; i < sparks; ++i) {
        Task* c = TaskCreateChild(kTaskEntity, SparkExec, t);
        if (!c || !c->entity) continue;
        c->entity->rot.x = platform::crt::Rand() * 2;
        c->entity->rot.y = platform::crt::Rand() * 2;
        c->entity->pos = kart->entity ? kart->entity->pos : e->pos;
        c->display = CartAuraSparkDisplay;
    }
}

} // namespace

qzTexList* CartMutekiAuraList() { return MutekiPicture(0); }

qzTexList* CartMutekiSparkList(std::uint8_t frame) { return MutekiPicture(1 + (frame & 7)); }

void CartMutekiDisplay(Task* t) {
    if (!t->entity) return;
    EffectFogOff();
    DrawAtKart(t, CartMutekiAuraList(), MutekiGlowModel, kCartMutekiScale);
    EffectFogRestore();
}

void CartAuraSparkDisplay(Task* t) {
    if (!t->entity) return;
    if (FirstChild(t)) EffectFogOff();
    DrawAtKart(t, CartMutekiSparkList(static_cast<std::uint8_t>(t->entity->counter)), MutekiSparkleModel, 1.0f);
    if (LastChild(t)) EffectFogRestore();
}

void CartMutekiCreate(Task* kart) {
    if (!kart || !kart->entity) return;
    MutekiModelsMake();
    Task* t = TaskCreateWithWork(kTaskEntity, 3, MutekiExec, "Muteki");
    if (!t) return;
    t->work3 = kart;
    t->destructor = MutekiDestroy;
    t->display = CartMutekiDisplay;
    if (t->entity) t->entity->pos = kart->entity->pos;
}
