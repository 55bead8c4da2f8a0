// The item auras ("NBarrier", "TBarrier", "Muteki") and the stand-alone
// thunder flare ("TProminence"). An aura lives as long as its power-up bit
// and draws through short-lived children; the first child of a run sets up
// the shared fog, matrix and blending and the last one puts them back.
#include "src/figure/commoneffect/commoneffect.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/figure/characters.h"
#include "src/player/player.h"

#include <algorithm>

// Each aura is a level-3 task that checks its player once per update and spawns child tasks at
// random angles, and the children do most of the visible drawing. Display functions pick a picture
// with SelectPicture, then draw a kept model or a strip quad under a pushed matrix. Siblings share
// render state by position: the first child opens it and the last closes it, so the display
// functions of a run depend on being called in sibling order. A flare can also stand without a
// parent, and then its neighbours in the level-3 task list play the part of siblings.
qzTexList* PlayerEffectTexList;
void* BarrierShellModel;
void* BarrierBoltModel;
void* MutekiGlowModel;
void* MutekiSparkleModel;

namespace {

constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr int kAuraSound = 0x801a;

// Angles count 65536 to a full turn, so a fraction of 0.25 gives 16384, a quarter turn.
std::int32_t RandTurn() { return static_cast<std::int32_t>(EffectRandom() * 65536.0f); }


// CreateAura stores the player number in command and AuraChild copies it to the children, so this
// works for both. The mask keeps the index within 0 to 7.
int PlayerOf(const Task* task) { return task->entity->command & 7; }
bool IsWalker(const PlayerWork* w) { return w->characterId == 6 || w->characterId == 7; }

// Only the blend bits of the current material change, and they stay changed for later draws.
// Whoever sets additive blending here has to set kMaterialBlendAlpha again afterwards.
void Blend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}
// Picture k of the player effect list as a list of its own, so that models
// (whose texture chunks name entry 0) and quads draw it alike. False when
// the list is not loaded.
bool SelectPicture(int k) {
    // The single static list is overwritten by each call, so a picture has to be drawn before the
    // next one is selected.
    static qzTexList one;
    if (!PlayerEffectTexList || k < 0 || static_cast<std::uint32_t>(k) >= PlayerEffectTexList->count) return false;
    one.textures = PlayerEffectTexList->textures.get() + k;
    one.count = 1;
    qzTexListSetCurrent(&one);
    qzTextureSetCurrent(0);
    return true;
}

void DrawModel(void* model) {
    if (model) qzChunkModelDrawCached(model);
}

// The strip quad: a unit square in the XY plane, the upper or lower half of
// the picture, white with the given alpha.
void DrawStripQuad(float alpha, bool lowerHalf) {
    // The clamp keeps the product within a byte before it is shifted into the top bits: alpha 0.5
    // gives 127, hence the colour 0x7FFFFFFF.
    const std::uint32_t a = static_cast<std::uint32_t>(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    const std::uint32_t c = a << 24 | 0x00FFFFFFu;
    const float v0 = lowerHalf ? 0.5f : 0.0f;
    const qzScreenVertexTex quad[4] = {{-0.5f, 0.5f, 0.0f, 0.0f, v0, c},
                                       {0.5f, 0.5f, 0.0f, 1.0f, v0, c},
                                       {-0.5f, -0.5f, 0.0f, 0.0f, v0 + 0.5f, c},
                                       {0.5f, -0.5f, 0.0f, 1.0f, v0 + 0.5f, c}};
    qzPolyStateUnlit(0);
    qzPolyStateTextured();
    qzPolyStripDraw(quad, 4);
}

// Siblings form a ring, so the last child is the one whose next is the first child again. An only
// child passes both tests and opens and closes the shared state in one call.
bool FirstChild(const Task* task) { return task->parent && task->parent->firstChild == task; }
bool LastChild(const Task* task) { return task->parent && task->next == task->parent->firstChild; }

// The task gets its entity record on creation, and command must be set here because PlayerOf reads
// it on the first update. Null means nothing was made.
Task* CreateAura(int player, TaskFunc exec, const char* name, TaskFunc display) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, exec, name);
    if (!task) return nullptr;
    task->entity->command = static_cast<std::uint8_t>(player);
    task->displayAfterSorted = display;
    task->destructor = EffectNoDestructor;
    return task;
}

// A child of the aura at random angles; null when it cannot be made.
Task* AuraChild(Task* aura, TaskFunc exec, TaskFunc display) {
    Task* child = TaskCreateChild(kTaskEntity, exec, aura);
    if (!child) return nullptr;
    child->entity->rot.x = RandTurn();
    child->entity->rot.y = RandTurn();
    child->entity->command = aura->entity->command;
    child->entity->index = 0;
    child->displayAfterSorted = display;
    return child;
}

// The barrier auras end once the bit is clear or the player is gone.
bool AuraHolds(Task* task, std::uint16_t bit) {
    const PlayerWork* w = PlayerWorks[PlayerOf(task)];
    if (PlayerTasks[PlayerOf(task)] && w && (w->powerUpFlags & bit)) return true;
    TaskDelete(task);
    return false;
}

// The spark and flare life: a fresh frame (and spark variant) for the first
// 11 frames, then fading from at most 0.5. True when it has faded out.
bool FlickerStep(EntityData* e, bool variant) {
    if (e->index <= 10) {
        if (variant) e->flags = static_cast<std::uint16_t>(EffectRandom() * 3.0f);
        e->counter = static_cast<std::uint16_t>(EffectRandom() * 16.0f);
    } else {
        e->scale.z = std::min(e->scale.z, 0.5f) - 0.025f;
        if (e->scale.z <= 0.0f) return true;
    }
    // Stopping at 255 keeps a long-lived index from wrapping round into the flickering phase.
    if (e->index < 255) ++e->index;
    return false;
}

} // namespace

Task* CreateNBarrier(int player) {
    // The shapes have to be in BarrierShellModel before the first bubble is drawn, since DrawModel
    // silently skips a null model.
    EffectShapesMake();
    Task* task = CreateAura(player, NBarrier, "NBarrier", AuraLateDisplay);
    if (task) SePlay(kAuraSound);
    return task;
}

Task* CreateTBarrier(int player) {
    EffectShapesMake();
    Task* task = CreateAura(player, TBarrier, "TBarrier", AuraLateDisplay);
    if (task) SePlay(kAuraSound);
    return task;
}

Task* CreateMuteki(int player) {
    MutekiModelsMake();
    return CreateAura(player, Muteki, "Muteki", MutekiDisplay);
}

// A bubble appears on roughly one update in five. With a life of 30 updates that keeps about six
// alive at a time.
void NBarrier(Task* task) {
    if (!AuraHolds(task, kPowerBarrier)) return;
    if (EffectRandom() > 0.8f) AuraChild(task, BarrierBubbleExec, BarrierBubbleDisplay);
}

void TBarrier(Task* task) {
    if (!AuraHolds(task, kPowerThunderBarrier)) return;
    if (EffectRandom() > 0.8f) {
        // AuraChild leaves scale.z alone, so the strength is set here; FlickerStep fades from it
        // and the display uses it as alpha.
        if (Task* spark = AuraChild(task, ThunderSparkExec, ThunderSparkDisplay)) spark->entity->scale.z = 1.0f;
    }
}

// Unlike the barrier auras, which end when their bit is cleared, this one sets its own bit again
// on every update and ends by its counter, by the end of the stage or with the player. The bit is
// cleared on the way out whenever the player's work still exists.
void Muteki(Task* task) {
    EntityData* e = task->entity;
    const int n = PlayerOf(task);
    const int before = e->counter;
    e->counter = static_cast<std::uint16_t>(before + 1);
    PlayerWork* w = PlayerWorks[n];
    // The test uses the count before the increment, so a counter starting at 0 passes for 0 to
    // 1260, which is 1261 updates.
    if (PlayerTasks[n] && w && before <= kMutekiLastCount && !StageOver) {
        w->powerUpFlags |= kPowerInvincible;
        AuraChild(task, MutekiSparkleExec, MutekiSparkleDisplay);
        // Odd counts add a second sparkle, so updates alternate between two and one. At 16 updates
        // of life each, about 24 sparkles are alive at once.
        if (e->counter & 1) AuraChild(task, MutekiSparkleExec, MutekiSparkleDisplay);
        return;
    }
    if (w) w->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
    TaskDelete(task);
}

void BarrierBubbleExec(Task* task) {
    if (++task->entity->index >= kBarrierChildLife) TaskDelete(task);
}

void MutekiSparkleExec(Task* task) {
    if (++task->entity->index >= kMutekiSparkleLife) TaskDelete(task);
}

void ThunderSparkExec(Task* task) {
    if (FlickerStep(task->entity, true)) TaskDelete(task);
}

// Works on auras and sparkles alike, because both carry the player number. If the player is gone
// it returns early and the entity keeps its last position and scale.
void AuraPlaceAtPlayer(Task* task) {
    const int n = PlayerOf(task);
    const PlayerWork* w = PlayerWorks[n];
    const EntityData* p = PlayerEntities[n];
    if (!w || !p) return;
    EntityData* e = task->entity;
    if (IsWalker(w)) PlayerHeadPoint(n, &e->pos, nullptr);
    else PlayerBodyPoint(n, &e->pos);
    e->scale.x = p->scale.x;
    // For a player of scale 1 this gives 6, or 13 for a walker; the displays take a fifth of it as
    // their drawing size.
    e->scale.y = p->scale.x * (IsWalker(w) ? 13.0f : 6.0f);
}

void AuraLateDisplay(Task* task) {
    AuraPlaceAtPlayer(task);
    // Replaces the plain player scale just stored in scale.x: a player of scale 1 gets 1.2, a
    // walker 2.6. The bubbles and sparks read this value and the position from their parent.
    task->entity->scale.x = 0.2f * task->entity->scale.y;
}

// The barrier's bubbles share one matrix at the aura.
void BarrierBubbleDisplay(Task* task) {
    const EntityData* aura = task->parent->entity;
    // This push stays open for the whole run, so the siblings draw relative to the aura's
    // position. The last child pops it, after its own inner push and pop.
    if (FirstChild(task)) {
        qzFogSwitch(0);
        qzMtxPush();
        qzMtxTranslateTopV(&aura->pos);
    }
    if (qzMtxPush()) {
        const int age = task->entity->index;
        // Each picture lasts two counts. Age 5 gives frame 2 and entry 5, age 20 gives frame 10
        // and entry 2; ages stay below 30, so the run ends on frame 14 with entry 6.
        const int frame = (age / 2) & 15;
        // Shell n08 down to n01, then back up to n08.
        if (SelectPicture(kPicBarrierShell + (frame < 8 ? 7 - frame : frame - 8))) {
            qzMtxRotYOrTop(nullptr, task->entity->rot.y);
            qzMtxRotXOrTop(nullptr, task->entity->rot.x);
            qzMtxScale(aura->scale.x, aura->scale.x, aura->scale.x);
            DrawModel(BarrierShellModel);
        }
        qzMtxPop();
    }
    if (LastChild(task)) {
        qzMtxPop();
        qzFogSwitch(1);
    }
}

// One spark is two draws under the same rotation and scale: a bolt model in one of three pictures,
// then a strip quad. Both fade with scale.z.
void ThunderSparkDisplay(Task* task) {
    const EntityData* aura = task->parent->entity;
    const EntityData* e = task->entity;
    if (FirstChild(task)) {
        qzFogSwitch(0);
        qzMtxPush();
        qzMtxTranslateTopV(&aura->pos);
        Blend(kBlendAdditive);
    }
    if (qzMtxPush()) {
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxScale(aura->scale.x, aura->scale.x, aura->scale.x);
        const float alpha = e->scale.z;
        if (SelectPicture(kPicThunderBolt + std::min<int>(e->flags, 2))) {
            // The model has no alpha argument, so the fade is made by a colour offset: strength 1
            // gives 0 and leaves the model as it is, strength 0.475 gives -0.525 on all four
            // channels. The matching End must follow the draw.
            EffectColourOffsetBegin(alpha - 1.0f, alpha - 1.0f, alpha - 1.0f, alpha - 1.0f);
            DrawModel(BarrierBoltModel);
            EffectColourOffsetEnd();
        }
        // Sixteen frames come from eight pictures with two halves each: frame 13 uses the seventh
        // strip picture, lower half.
        const int frame = e->counter & 15;
        if (SelectPicture(kPicThunderStrip + frame / 2)) DrawStripQuad(alpha, frame & 1);
        qzMtxPop();
    }
    if (LastChild(task)) {
        qzMtxPop();
        qzFogSwitch(1);
        Blend(kMaterialBlendAlpha);
    }
}

void MutekiDisplay(Task* task) {
    AuraPlaceAtPlayer(task);
    const EntityData* e = task->entity;
    const int n = PlayerOf(task);
    // The player's own camera is used when there is one, otherwise camera 0. Without either, the
    // angles are zero.
    const CameraView* view = CameraViews[n < kCameraMax && CameraViews[n] ? n : 0];
    const qzAngle3 cam = view ? view->angles : qzAngle3{0, 0, 0};
    EffectFogOff();
    if (qzMtxPush()) {
        if (SelectPicture(kPicMutekiGlow)) {
            qzMtxTranslateTopV(&e->pos);
            // Turning by the camera's angles makes the glow face the viewer; the entity's own
            // rotation is added on top.
            qzMtxRotYOrTop(nullptr, cam.y + e->rot.y);
            qzMtxRotXOrTop(nullptr, cam.x + e->rot.x);
            qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
            DrawModel(MutekiGlowModel);
        }
        qzMtxPop();
    }
    EffectFogRestore();
}

// Each sparkle places itself at the player instead of using the aura's matrix, so the run shares
// only the fog switch and no matrix is left pushed between siblings.
void MutekiSparkleDisplay(Task* task) {
    AuraPlaceAtPlayer(task);
    EntityData* e = task->entity;
    e->scale.x = 0.2f * e->scale.y;
    if (FirstChild(task)) qzFogSwitch(0);
    if (qzMtxPush()) {
        // The index stays below 16, so the eight pictures play through twice in a sparkle's life.
        if (SelectPicture(kPicMutekiSparkle + (e->index & 7))) {
            qzMtxTranslateTopV(&e->pos);
            qzMtxRotYOrTop(nullptr, e->rot.y);
            qzMtxRotXOrTop(nullptr, e->rot.x);
            qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
            DrawModel(MutekiSparkleModel);
        }
        qzMtxPop();
    }
    if (LastChild(task)) qzFogSwitch(1);
}

// --- Flares ---

Task* CreateTProminence(Task* parent, const qzVector* centre, float radius) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, TProminence, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, TProminence, "TProminence");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    // Draws up to 0x3800 (78.75 degrees) stay positive and larger ones are negated: 0.25 gives
    // 7168, while 0.75 gives 21504 and becomes -21504.
    std::int32_t lat = static_cast<std::int32_t>(EffectRandom() * 28672.0f);
    if (lat > 0x3800) lat = -lat;
    const std::int32_t lon = RandTurn();
    e->rot = {lat, lon, 0};
    e->index = 0;
    const float cx = qzCosAng(lat);
    // The same two angles serve as position and rotation: the offset from the centre is the
    // direction local z takes after the Y and X turns in ProminenceDisplay, so the strip lies flat
    // against the sphere. The position is fixed here, and the flare does not follow the centre if
    // that moves later.
    e->pos = {centre->x + radius * cx * qzSinAng(lon), centre->y - radius * qzSinAng(lat),
              centre->z + radius * cx * qzCosAng(lon)};
    e->scale.z = 1.0f;
    task->displayAfterSorted = ProminenceDisplay;
    task->destructor = EffectNoDestructor;
    return task;
}

void TProminence(Task* task) {
    if (FlickerStep(task->entity, false)) TaskDelete(task);
}

void ProminenceDisplay(Task* task) {
    // A run of neighbouring flares shares the state: the first of the run
    // sets it up and the last puts it back.
    Task* head = TaskLevelHeads[3];
    // The level list is a ring too, so the comparison with the head stops a run from continuing
    // across the wrap from the last task to the first.
    const bool first = task->parent ? FirstChild(task) : task == head || task->prev->exec != TProminence;
    const bool last = task->parent ? LastChild(task) : task->next == head || task->next->exec != TProminence;
    const EntityData* e = task->entity;
    if (first) {
        qzFogSwitch(0);
        Blend(kBlendAdditive);
        // Only the state is shared here, not a position: each flare translates by its own point
        // inside its own push.
        qzMtxPush();
    }
    if (qzMtxPush()) {
        const int frame = e->counter & 15;
        if (SelectPicture(kPicThunderStrip + std::min(frame / 2, 7))) {
            qzMtxTranslateTopV(&e->pos);
            qzMtxRotYOrTop(nullptr, e->rot.y);
            qzMtxRotXOrTop(nullptr, e->rot.x);
            DrawStripQuad(e->scale.z, frame & 1);
        }
        qzMtxPop();
    }
    if (last) {
        Blend(kMaterialBlendAlpha);
        qzFogSwitch(1);
        qzMtxPop();
    }
}
